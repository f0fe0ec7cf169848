#include <gtest/gtest.h>

#include "tests/customers/customer_fixture.h"

namespace qm {
namespace {

using testing::BuiltRecord;
using testing::CustomerRecord;

std::string Customer1(double balance, double balanceForward) {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = "C1    ";
  c.name = "FIRST CUSTOMER";
  c.accountType = "B";
  c.currentBalance = c.currentActivity = balance;
  c.balanceForward = balanceForward;
  return BuiltRecord(c);
}

bool AnyScreenHas(const std::string& screens, std::string_view text) {
  return testing::ScreenHas(screens, text);
}

struct BirkRun {
  RunOutcome outcome;
  std::string screens;
  std::string passed;
};

BirkRun RunBirk(const std::string& keys, const std::function<void(Program&)>& setUp = {}) {
  BirkRun run;
  Program p = testing::BirkProgram(keys, &run.screens);
  if (setUp) setUp(p);
  run.outcome = testing::RunBirkWith(p);
  run.passed = p.common.PassedCustomerId;
  return run;
}

TEST(BirkRules, WithoutChangesAllowedEveryAnswerIsRefused) {
  testing::ScopedDataDir dir;
  testing::ArCompanySpec spec;
  spec.options.allowChanges = 0;
  testing::MakeArCompany(spec);
  testing::PutCustomerRecord(Customer1(0, 0));
  for (const char* answer : {"Y", "N", "D"}) {
    // The message, then straight back to the ID prompt, where ESC ends.
    const BirkRun run = RunBirk("N{ENTER}C1{ENTER}" + std::string(answer) + "{ENTER}{ENTER}{ESC}");
    EXPECT_TRUE(AnyScreenHas(run.screens, "CHANGES AND DELETIONS NOT ALLOWED!")) << answer;
    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver) << answer;
    EXPECT_EQ(CustomerRecord("C1"), Customer1(0, 0)) << answer;
  }
  // Adding is still allowed.
  RunBirk(
      "N{ENTER}C2{ENTER}{ENTER}SECOND{ENTER}"
      "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
      "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ESC}");
  EXPECT_EQ(CustomerRecord("C2").substr(6, 6), "SECOND");
}

TEST(BirkRules, ACustomerOwingAnythingIsNotDeleted) {
  struct Case {
    double balance, balanceForward;
    bool deleted;
  };
  for (const Case& c :
       {Case{0, 100, false}, Case{1, 0, false}, Case{-1, 0, false}, Case{0, 0, true}}) {
    testing::ScopedDataDir dir;
    testing::MakeArCompany();
    testing::PutCustomerRecord(Customer1(c.balance, c.balanceForward));
    // D; when refused the accept prompt comes again, and ESC leaves it.
    const BirkRun run = RunBirk(c.deleted ? "N{ENTER}C1{ENTER}D{ENTER}Y{ENTER}{ESC}"
                                          : "N{ENTER}C1{ENTER}D{ENTER}{ENTER}{ESC}{ESC}");
    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver) << c.balanceForward;
    EXPECT_EQ(AnyScreenHas(run.screens, "CANNOT DELETE! - CURRENT BALANCE NOT EQUAL TO ZERO!"),
              !c.deleted);
    EXPECT_EQ(CustomerRecord("C1").empty(), c.deleted) << c.balance << " " << c.balanceForward;
  }
}

TEST(BirkRules, NothingSavedWritesAndPrintsNothing) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  testing::PutCustomerRecord(Customer1(0, 0));
  const std::string fields17 = "NEW ONE{ENTER}" + [] {
    std::string keys;
    for (int i = 0; i < 16; ++i) keys += "{ENTER}";
    return keys;
  }();
  // With the control report on: C1 accepted unchanged; a new customer
  // abandoned with D at its accept prompt; another with ESC in its screen;
  // a third refused at the add question.
  const BirkRun run =
      RunBirk("{ENTER}{ENTER}C1{ENTER}{ENTER}" + std::string("C2{ENTER}{ENTER}") + fields17 +
              "D{ENTER}" + "C3{ENTER}{ENTER}AB{ESC}" + "C4{ENTER}N{ENTER}" + "{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(CustomerRecord("C1"), Customer1(0, 0));
  EXPECT_EQ(testing::ReadAllRecords(testing::kCustomerFile).size(), 1u);
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");  // not even the end line
}

TEST(BirkRules, ForcedControlReportAsksOnlyForThePaper) {
  testing::ScopedDataDir dir;
  testing::ArCompanySpec spec;
  spec.options.forceControlReports = -1;
  testing::MakeArCompany(spec);
  const BirkRun forced = RunBirk("{ENTER}{ESC}");
  const auto screens = testing::SplitScreens(forced.screens);
  ASSERT_FALSE(screens.empty());
  EXPECT_FALSE(testing::ScreenHas(screens[0], "PRINT CONTROL REPORT"));
  EXPECT_TRUE(testing::ScreenHas(screens[0],
                                 "SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)"));
  EXPECT_EQ(forced.outcome.next, "HALL8.OVL");
}

TEST(BirkRules, PaperPromptWithoutEscTextWhenTheReportIsAsked) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  // ESC at the paper prompt goes back to the question.
  const BirkRun run = RunBirk("{ENTER}{ESC}N{ENTER}{ESC}");
  const auto screens = testing::SplitScreens(run.screens);
  ASSERT_GE(screens.size(), 3u);
  EXPECT_TRUE(testing::ScreenHas(screens[1], "SET PAPER AT TOP OF FORM - PRESS 'ENTER'"));
  EXPECT_FALSE(testing::ScreenHas(screens[1], "'ENTER'      ('ESC' TO END)"));
  EXPECT_TRUE(testing::ScreenHas(screens[2], "PRINT CONTROL REPORT (Y/N):"));
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
}

TEST(BirkRules, StartsOnThePassedCustomerAndPassesTheLastOneOn) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  testing::PutCustomerRecord(Customer1(0, 0));
  testing::WriteWholeFile("system/KELP8.OVL", "");
  // The passed customer is shown at once; ESC at its accept prompt, then F3
  // and the first next program.
  const BirkRun run = RunBirk("N{ENTER}{ESC}{F3}{ENTER}", [](Program& p) {
    p.common.PassedCustomerId = "C1";
    p.common.NextProgramFile(1) = "KELP8.OVL";
    p.common.NextProgramTitle(1) = "A - APPLY OPEN CREDITS";
  });
  const auto screens = testing::SplitScreens(run.screens);
  ASSERT_GE(screens.size(), 3u);
  EXPECT_TRUE(testing::ScreenHas(screens[2], "CUSTOMER NAME.....: FIRST CUSTOMER"));
  EXPECT_EQ(run.outcome.next, "KELP8.OVL");
  EXPECT_EQ(run.passed, "C1    ");
}

TEST(BirkRules, UnknownTaxCodeIsRefusedAndEditingResumesThere) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  // Tax code 7 is not in the file: the message, then the cursor is on the
  // tax code, where 5 is typed and the rest of the screen is passed.
  std::string keys = "N{ENTER}C9{ENTER}{ENTER}NINTH{ENTER}";
  for (int i = 0; i < 7; ++i) keys += "{ENTER}";
  keys += "7{ENTER}";
  for (int i = 0; i < 8; ++i) keys += "{ENTER}";
  keys += "{ENTER}5{ENTER}";
  for (int i = 0; i < 8; ++i) keys += "{ENTER}";
  const BirkRun run = RunBirk(keys + "{ENTER}{ESC}");
  EXPECT_TRUE(AnyScreenHas(run.screens, "INVALID TAX CODE!"));
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(CustomerRecord("C9").substr(121, 3), "005");
}

TEST(BirkRules, FullCustomerFile) {
  testing::ScopedDataDir dir;
  testing::ArCompanySpec spec;
  spec.customerCapacity = 9;  // full once 2 records are in use
  testing::MakeArCompany(spec);
  testing::PutCustomerRecord(Customer1(0, 0));
  // The add that fills the file stands; the program then ends.
  std::string keys = "N{ENTER}C2{ENTER}{ENTER}SECOND{ENTER}";
  for (int i = 0; i < 16; ++i) keys += "{ENTER}";
  const BirkRun filled = RunBirk(keys + "{ENTER}{ENTER}");
  EXPECT_TRUE(AnyScreenHas(filled.screens, "ACCOUNTS RECEIVABLE MASTER FILE FOR XY"));
  EXPECT_EQ(filled.outcome.next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C2").substr(6, 6), "SECOND");
  // Full at start: a message, changes still possible, adding refused.
  const BirkRun full = RunBirk("{ENTER}N{ENTER}C3{ENTER}{ENTER}{ENTER}{ESC}");
  EXPECT_TRUE(
      AnyScreenHas(full.screens, "CUSTOMER FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED"));
  EXPECT_TRUE(AnyScreenHas(full.screens, "FILE IS FULL - NO ADDITIONS ALLOWED!"));
  EXPECT_EQ(full.outcome.next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C3"), "");
}

}  // namespace
}  // namespace qm
