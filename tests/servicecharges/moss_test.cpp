// MOSS, the set-up of a service-charge run: the checks before any question,
// the billing period, the questions with their ESC paths and what is handed
// to MOSS81.
#include "servicecharges/moss.h"

#include <gtest/gtest.h>

#include "servicecharges/run_parameters.h"
#include "tests/servicecharges/charge_fixture.h"

namespace qm::testing {
namespace {

bool AnyScreenHas(const std::vector<std::string>& screens, std::string_view text) {
  for (const std::string& s : screens)
    if (ScreenHas(s, text)) return true;
  return false;
}

// The refusals and the billing period through the real programs, from the
// A/R menu.
TEST(MossSession, RefusalsAndBillingPeriods) {
  struct SessionCase {
    const char* name;
    void (*change)(ChargeCompanySpec&);
    std::string keys;
    std::vector<std::string> shown;  // on the screens, in this order of checks
    std::string lastShown;           // on the last screen
    bool asksQuestions;
  };
  const std::string toMoss = "XY{ENTER}CC";
  const std::string toStartingDate = toMoss + "N{ENTER}{ENTER}";
  const SessionCase cases[] = {
      {"TypeOfCustomersZero",
       [](ChargeCompanySpec& s) { s.options.customerType = 0; },
       toMoss + "{ENTER}",
       {"SERVICE CHARGE CALCULATION FLAG IS SET TO ZERO.", "MUST BE 1, 2, OR 3",
        "RUN MAINTAIN SYSTEM FILE TO DEFINE THESE - PRESS 'RETURN'"},
       "C - SERVICE CHARGES",
       false},
      {"AllRatesZero",
       [](ChargeCompanySpec& s) {
         s.options.chargePercent = {0, 0, 0, 0};
       },
       toMoss + "{ENTER}",
       {"SERVICE CHARGE PERCENTAGE RATES ARE ZERO FOR", "ALL SERVICE CHARGE CODES",
        "RUN MAINTAIN SYSTEM FILE TO DEFINE THESE - PRESS 'RETURN'"},
       "C - SERVICE CHARGES",
       false},
      {"NoServiceChargeAccounts",
       [](ChargeCompanySpec& s) { s.serviceChargeGlad = false; },
       toMoss + "{ENTER}",
       {"G/L ACCOUNT RECORDS NOT SET UP FOR SERVICE CHARGE"},
       "C - SERVICE CHARGES",
       false},
      {"OneRateIsEnough",
       [](ChargeCompanySpec& s) {
         s.options.chargePercent = {0, 0, 1500, 0};
       },
       toMoss,
       {},
       "PRINT CONTROL REPORT (Y/N): Y",
       true},
      // 12/22/26 less 100 days is 09/13/26.
      {"AverageDaily100DaysRefused",
       [](ChargeCompanySpec&) {},
       toStartingDate + "091326{ENTER}",
       {},
       "INVALID DATE",
       true},
      {"AverageDaily99DaysTaken",
       [](ChargeCompanySpec&) {},
       toStartingDate + "091426{ENTER}",
       {},
       "TRIAL OR FINAL RUN (T/F): T",
       true},
      {"EndingBalance120DaysTaken",
       [](ChargeCompanySpec& s) { s.options.averageOrEnding = "E"; },
       toStartingDate + "082426{ENTER}",
       {},
       "TRIAL OR FINAL RUN (T/F): T",
       true},
      {"StartingOnEndingDateRefused",
       [](ChargeCompanySpec& s) { s.options.averageOrEnding = "E"; },
       toStartingDate + "122226{ENTER}",
       {},
       "INVALID DATE",
       true},
  };
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    ChargeCompanySpec spec;
    c.change(spec);
    MakeChargeCompany(spec);
    AddCustomer({"R00001", "RIVERSIDE FARMS"});
    const Session s = RunSession(c.keys);
    EXPECT_EQ(s.exitStatus, 3) << s.errors;
    const std::vector<std::string> screens = s.screenList();
    for (const std::string& text : c.shown) EXPECT_TRUE(AnyScreenHas(screens, text)) << text;
    EXPECT_TRUE(ScreenHas(s.lastScreen(), c.lastShown)) << s.lastScreen();
    EXPECT_EQ(AnyScreenHas(screens, "PRINT CONTROL REPORT"), c.asksQuestions);
  }
}

struct HandOverCase {
  const char* name;
  bool invoicing;
  bool forced;
  std::string keys;
  std::string flags;  // HandOver(4)
  const char* endingDate;
  const char* startingDate;
  bool asksCreateInvoices;
};

// The questions in-process, to the hand-over texts MOSS81 receives.
TEST(MossQuestions, HandOverTexts) {
  const HandOverCase cases[] = {
      {"FinalRegularInvoicesReviewNoReport", true, false,
       "N{ENTER}{ENTER}{ENTER}F{ENTER}{ENTER}R{ENTER}{ENTER}", "-1 3-1 0", "12/22/26", "11/22/26",
       true},
      {"TrialNeverAsksForInvoices", true, false, "N{ENTER}{ENTER}{ENTER}T{ENTER}N{ENTER}",
       " 0 0 0 0", "12/22/26", "11/22/26", false},
      {"NoInvoicingNeverAsksForInvoices", false, false,
       "{ENTER}{ENTER}{ENTER}{ENTER}F{ENTER}{ENTER}", "-1 0-1-1", "12/22/26", "11/22/26", false},
      // Back and forth: ESC at the ending date returns to the paper prompt;
      // a new ending date moves the starting date with it; ESC at CREATE
      // INVOICES and at REVIEW returns to TRIAL OR FINAL, at the customer
      // question to CREATE INVOICES.
      {"EscapePaths", true, false,
       "{ENTER}{ENTER}{ESC}{ENTER}121826{ENTER}{ENTER}F{ENTER}{ESC}F{ENTER}{ENTER}{ESC}{ENTER}"
       "B{ENTER}{ESC}F{ENTER}{ENTER}B{ENTER}N{ENTER}",
       "-1 2 0-1", "12/18/26", "11/18/26", true},
      {"StartingDateTypedOnItsOwn", true, false,
       "N{ENTER}{ENTER}{ESC}{ENTER}120126{ENTER}T{ENTER}{ENTER}", " 0 0-1 0", "12/22/26",
       "12/01/26", false},
      {"ForcedReportAsksOnlyForPaper", true, true, "{ENTER}{ENTER}{ENTER}T{ENTER}{ENTER}",
       " 0 0-1-1", "12/22/26", "11/22/26", false},
  };
  for (const HandOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    ChargeCompanySpec spec;
    spec.invoicing = c.invoicing;
    spec.options.forceControlReports = c.forced ? -1 : 0;
    MakeChargeCompany(spec);
    AddCustomer({"R00001", "RIVERSIDE FARMS"});
    std::string screens;
    Program p = ChargeProgram(c.keys, &screens);
    const RunOutcome outcome = RunProgram(p, RunMoss);
    EXPECT_EQ(outcome.kind, RunOutcome::kHandOver);
    EXPECT_EQ(outcome.next, "MOSS81.OVL");
    EXPECT_EQ(p.common.HandOver(5), "001200004010");
    EXPECT_EQ(p.common.HandOver(4), c.flags);
    EXPECT_EQ(p.common.HandOver(3), " " + std::to_string(Day(c.endingDate)));
    EXPECT_EQ(p.common.HandOver(2), " " + std::to_string(Day(c.startingDate)));
    const std::vector<std::string> shown = SplitScreens(screens);
    EXPECT_EQ(AnyScreenHas(shown, "CREATE INVOICES"), c.asksCreateInvoices);
    EXPECT_EQ(AnyScreenHas(shown, "PRINT CONTROL REPORT"), !c.forced);
    // The first question leaves for the next program: the legend says so.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(ScreenHas(shown[0], "ESC=Back  F3=Select program  F10=Main menu")) << shown[0];
    EXPECT_TRUE(ScreenHas(Row(p, 24), "PROCESSING SERVICE CHARGES...")) << Row(p, 24);
  }
}

// With forced control reports the paper prompt says ESC ends (with the keys
// for the next program), and ESC at the ending date ends the program.
TEST(MossQuestions, ForcedReportEscapeAtEndingDateEnds) {
  ScopedDataDir dir;
  ChargeCompanySpec spec;
  spec.options.forceControlReports = -1;
  MakeChargeCompany(spec);
  AddCustomer({"R00001", "RIVERSIDE FARMS"});
  std::string screens;
  Program p = ChargeProgram("{ENTER}{ESC}", &screens);
  const RunOutcome outcome = RunProgram(p, RunMoss);
  EXPECT_EQ(outcome.next, "HALL8.OVL");
  const std::vector<std::string> shown = SplitScreens(screens);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(ScreenHas(shown[0], "SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)"));
  EXPECT_TRUE(ScreenHas(shown[0], "ESC=Back  F3=Select program  F10=Main menu")) << shown[0];
  EXPECT_EQ(p.common.HandOver(4), "");
}

// An empty customer file is told at start-up, before the options are
// checked: its message comes first even when the options would refuse too.
TEST(MossQuestions, AnEmptyCustomerFileIsToldBeforeTheOptionChecks) {
  const struct {
    const char* name;
    void (*change)(ArOptions&);
    const char* refusal;
  } cases[] = {
      {"TypeOfCustomersZero", [](ArOptions& o) { o.customerType = 0; },
       "SERVICE CHARGE CALCULATION FLAG IS SET TO ZERO."},
      {"AllRatesZero",
       [](ArOptions& o) {
         o.chargePercent = {0, 0, 0, 0};
       },
       "SERVICE CHARGE PERCENTAGE RATES ARE ZERO FOR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    ChargeCompanySpec spec;
    c.change(spec.options);
    MakeChargeCompany(spec);
    std::string screens;
    Program p = ChargeProgram("{ENTER}{ENTER}", &screens);
    const RunOutcome outcome = RunProgram(p, RunMoss);
    EXPECT_EQ(outcome.next, "HALL8.OVL");
    const std::vector<std::string> shown = SplitScreens(screens);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(ScreenHas(shown[0], "CUSTOMER FILE FOR XY NOT FOUND OR EMPTY")) << shown[0];
    EXPECT_FALSE(AnyScreenHas(shown, c.refusal));
  }
}

TEST(MossRunParameters, ReadBackAsWrittenAndRefusedWhenNotARun) {
  moss::RunParameters r;
  r.finalRun = true;
  r.invoiceMode = moss::kRegularOnly;
  r.review = true;
  r.controlReport = false;
  r.endingDate = -120;
  r.startingDate = -150;
  r.debitAccount = 1200;
  r.creditAccount = 999999;
  CommonArea c;
  moss::WriteRunParameters(r, c);
  EXPECT_EQ(c.HandOver(4), "-1 3-1 0");
  EXPECT_EQ(c.HandOver(5), "001200999999");
  EXPECT_EQ(c.HandOver(3), "-120");
  EXPECT_EQ(moss::ReadRunParameters(c), r);
  CommonArea notARun;
  EXPECT_EQ(moss::ReadRunParameters(notARun), std::nullopt);
  c.HandOver(4) = "-1 7-1 0";  // no such invoice mode
  EXPECT_EQ(moss::ReadRunParameters(c), std::nullopt);
}

}  // namespace
}  // namespace qm::testing
