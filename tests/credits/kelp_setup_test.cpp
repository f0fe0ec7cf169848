// The set-up of a run: the control report question and the paper prompt,
// forced or asked; the customer choice, the mode and the acceptance, with
// every way back.
#include <gtest/gtest.h>

#include "tests/credits/credit_fixture.h"

namespace qm {
namespace {

using testing::ScreenHas;

struct Step {
  std::size_t screen;  // the screen waiting after that many keys
  const char* shows;
};

struct Case {
  const char* what;
  bool forced;
  const char* keys;
  std::vector<Step> steps;
};

const char* const kQuestion = "PRINT CONTROL REPORT (Y/N):";
// Not forced: the rest of the row is blank where "('ESC' TO END)" stood.
const std::string kPaperAskedRow =
    "SET PAPER AT TOP OF FORM - PRESS 'ENTER'" + std::string(40, ' ');
const char* const kPaperAsked = kPaperAskedRow.c_str();
const char* const kPaperForced = "SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)";
const char* const kChoice = "A - ALL CUSTOMERS";
const char* const kMode = "R - REVIEW EACH CUSTOMER";
const char* const kAccept = "ACCEPT (Y/N): Y";
// The question and the forced paper prompt leave for the next program too.
const char* const kNextProgramKeys = "ESC=Back  F10=Main menu";

TEST(KelpSetUp, EveryWayBackAndOut) {
  const Case cases[] = {
      {"ESC at the question leaves", false, "{ESC}", {{0, kQuestion}, {0, kNextProgramKeys}}},
      {"ESC at the paper prompt: the question again",
       false,
       "{ENTER}{ESC}{ESC}",
       {{1, kPaperAsked}, {2, kQuestion}}},
      {"ESC at the customer choice: the question",
       false,
       "N{ENTER}{ESC}{ESC}",
       {{2, kChoice}, {3, kQuestion}}},
      {"ESC at the mode: the customer choice",
       false,
       "N{ENTER}A{ESC}{ESC}{ESC}",
       {{3, kMode}, {4, kChoice}, {5, kQuestion}}},
      {"ESC at the acceptance: the mode",
       false,
       "N{ENTER}AR{ESC}{ESC}{ESC}{ESC}",
       {{4, kAccept}, {5, kMode}, {6, kChoice}, {7, kQuestion}}},
      {"N at the acceptance: the question",
       false,
       "N{ENTER}ARN{ENTER}{ESC}",
       {{5, "ACCEPT (Y/N): N"}, {6, kQuestion}}},
      {"forced: the paper prompt without the question; ESC leaves",
       true,
       "{ESC}",
       {{0, kPaperForced}, {0, kNextProgramKeys}}},
      {"forced: N at the acceptance comes back to the paper prompt",
       true,
       "{ENTER}SAN{ENTER}{ESC}",
       {{4, "ACCEPT (Y/N): N"}, {5, kPaperForced}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedDataDir dir;
    testing::ArData ar{.itemCapacity = 50};
    ar.options.forceControlReports = c.forced ? -1 : 0;
    testing::MakeCreditCompany(ar);
    testing::PutLedger(
        {{"C00001", "ACME SUPPLY", 'R', {{"", "0", 'C', -5000}, {"", "001001", 'S', 3000}}}});
    const auto before = testing::ItemRecords();
    const auto run = testing::RunOpenCredits(c.keys);
    const std::vector<std::string> screens = run.screenList();
    for (const Step& step : c.steps) {
      ASSERT_LT(step.screen, screens.size());
      EXPECT_TRUE(ScreenHas(screens[step.screen], step.shows)) << step.screen << ":\n"
                                                               << screens[step.screen];
    }
    for (const std::string& s : screens) {
      EXPECT_FALSE(ScreenHas(s, "NO OPEN CREDIT APPLIED"));
      if (c.forced) {
        EXPECT_FALSE(ScreenHas(s, kQuestion));
      }
    }
    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
    EXPECT_EQ(run.outcome.next, "HALL8.OVL");
    EXPECT_EQ(testing::ItemRecords(), before);
  }
}

}  // namespace
}  // namespace qm
