#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/customers/customer_fixture.h"

namespace qm {
namespace {

using testing::ProgramRun;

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

ProgramRun RunBirk(const std::string& keys, const std::function<void(Program&)>& setUp = {}) {
  return testing::RunCustomerMaintenance(keys, setUp);
}

TEST(BirkRules, WithoutChangesAllowedEveryAnswerIsRefused) {
  testing::ScopedDataDir dir;
  testing::ArData spec;
  spec.options.allowChanges = 0;
  testing::MakeArCompany(spec);
  testing::PutCustomerRecord(Customer1(0, 0));
  for (const char* answer : {"Y", "N", "D"}) {
    // The message, then straight back to the ID prompt, where ESC ends.
    const ProgramRun run =
        RunBirk("N{ENTER}C1{ENTER}" + std::string(answer) + "{ENTER}{ENTER}{ESC}");
    EXPECT_TRUE(AnyScreenHas(run.screens(), "CHANGES AND DELETIONS NOT ALLOWED!")) << answer;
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
    const ProgramRun run = RunBirk(c.deleted ? "N{ENTER}C1{ENTER}D{ENTER}Y{ENTER}{ESC}"
                                             : "N{ENTER}C1{ENTER}D{ENTER}{ENTER}{ESC}{ESC}");
    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver) << c.balanceForward;
    EXPECT_EQ(AnyScreenHas(run.screens(), "CANNOT DELETE! - CURRENT BALANCE NOT EQUAL TO ZERO!"),
              !c.deleted);
    EXPECT_EQ(CustomerRecord("C1").empty(), c.deleted) << c.balance << " " << c.balanceForward;
  }
}

// The account type takes a small letter as its capital: "b" is stored as B.
TEST(BirkRules, AccountTypeTakesASmallLetter) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  const ProgramRun run =
      RunBirk("N{ENTER}C2{ENTER}{ENTER}SECOND{ENTER}" + testing::Repeat("{ENTER}", 4) + "b{ENTER}" +
              testing::Repeat("{ENTER}", 11) + "{ENTER}{ESC}");
  EXPECT_FALSE(AnyScreenHas(run.screens(), "INVALID ACCOUNT TYPE"));
  EXPECT_EQ(DecodeCustomer(CustomerRecord("C2")).accountType, "B");
}

// ESC at DELETE (Y/N): goes back to the ACCEPT question, where D asks again.
// Were it taken as N, the keys after it would land at the ID prompt and C1
// would stay.
TEST(BirkRules, EscAtTheDeleteQuestionGoesBackToAccept) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  testing::PutCustomerRecord(Customer1(0, 0));
  const ProgramRun run = RunBirk("N{ENTER}C1{ENTER}D{ENTER}{ESC}D{ENTER}Y{ENTER}{ESC}");
  const std::vector<std::string> screens = run.screenList();
  const auto deleteAsked = std::find_if(screens.begin(), screens.end(), [](const std::string& s) {
    return testing::ScreenHas(s, "DELETE (Y/N):");
  });
  ASSERT_NE(deleteAsked, screens.end());
  ASSERT_NE(deleteAsked + 1, screens.end());
  EXPECT_TRUE(testing::ScreenHas(*(deleteAsked + 1), "ACCEPT (Y/N):"));
  EXPECT_EQ(CustomerRecord("C1"), "");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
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
  const ProgramRun run =
      RunBirk("{ENTER}{ENTER}C1{ENTER}{ENTER}" + std::string("C2{ENTER}{ENTER}") + fields17 +
              "D{ENTER}" + "C3{ENTER}{ENTER}AB{ESC}" + "C4{ENTER}N{ENTER}" + "{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(CustomerRecord("C1"), Customer1(0, 0));
  EXPECT_EQ(testing::ReadAllRecords(testing::kCustomerFile).size(), 1u);
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");  // not even the end line
}

TEST(BirkRules, ForcedControlReportAsksOnlyForThePaper) {
  testing::ScopedDataDir dir;
  testing::ArData spec;
  spec.options.forceControlReports = -1;
  testing::MakeArCompany(spec);
  const ProgramRun forced = RunBirk("{ENTER}{ESC}");
  const auto screens = forced.screenList();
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
  const ProgramRun run = RunBirk("{ENTER}{ESC}N{ENTER}{ESC}");
  const auto screens = run.screenList();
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
  const ProgramRun run = RunBirk("N{ENTER}{ESC}{F3}{ENTER}", [](Program& p) {
    p.common.PassedCustomerId = "C1";
    p.common.NextProgramFile(1) = "KELP8.OVL";
    p.common.NextProgramTitle(1) = "A - APPLY OPEN CREDITS";
  });
  const auto screens = run.screenList();
  ASSERT_GE(screens.size(), 3u);
  EXPECT_TRUE(testing::ScreenHas(screens[2], "CUSTOMER NAME.....: FIRST CUSTOMER"));
  EXPECT_EQ(run.outcome.next, "KELP8.OVL");
  EXPECT_EQ(run.p.common.PassedCustomerId, "C1    ");
}

// A next program that is missing sends the user to the main menu, so nothing
// is passed on.
TEST(BirkRules, NothingIsPassedWhenTheNextProgramIsMissing) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  testing::PutCustomerRecord(Customer1(0, 0));
  const ProgramRun run = RunBirk("N{ENTER}{ESC}{F3}{ENTER}{ENTER}", [](Program& p) {
    p.common.PassedCustomerId = "C1";
    p.common.NextProgramFile(1) = "KELP8.OVL";
    p.common.NextProgramTitle(1) = "A - APPLY OPEN CREDITS";
  });
  EXPECT_TRUE(AnyScreenHas(run.screens(), "PROGRAM NOT FOUND"));
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  EXPECT_EQ(run.p.common.PassedCustomerId, "");
}

// Each check of a new customer: the bad value typed in its field, the
// message, then the value typed where the cursor comes back must land in that
// field, and the customer is saved with it.
TEST(BirkRules, EditingResumesAtTheFieldOfTheFailedCheck) {
  struct Case {
    int field;
    const char* bad;
    const char* fix;
    const char* message;
    std::function<void(Customer&)> fixed;
  };
  const Case cases[] = {
      {6, "X", "R", "INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)",
       [](Customer&) {}},
      {7, "4", "3", "INVALID SERVICE CHARGE CODE!", [](Customer& c) { c.serviceChargeCode = 3; }},
      {8, "5", "4", "INVALID TERMS CODE!", [](Customer& c) { c.termsCode = 4; }},
      {9, "7", "5", "INVALID TAX CODE!", [](Customer& c) { c.salesTaxCode = 5; }},
      {10, "-1", "1.25", "INVALID DISCOUNT PERCENT AMOUNT",
       [](Customer& c) { c.discountPercent = 125; }},
      {10, "327.68", "327.67", "INVALID DISCOUNT PERCENT AMOUNT",
       [](Customer& c) { c.discountPercent = 32767; }},
      {11, "-1", "4", "INVALID CREDIT LIMIT AMOUNT", [](Customer& c) { c.creditLimit = 400; }},
      {13, "-1", "2", "INVALID AMOUNT LAST DEBIT AMOUNT",
       [](Customer& c) { c.lastDebitAmount = 200; }},
      {14, "-1", "3", "INVALID YTD DEBITS AMOUNT", [](Customer& c) { c.ytdDebits = 300; }},
      {16, "1", "-1", "INVALID AMOUNT LAST CREDIT AMOUNT",
       [](Customer& c) { c.lastCreditAmount = -100; }},
      {17, "1", "-2", "INVALID YTD CREDITS AMOUNT", [](Customer& c) { c.ytdCredits = -200; }},
  };
  constexpr int kFields = 17;
  for (const Case& c : cases) {
    testing::ScopedDataDir dir;
    testing::MakeArCompany();
    const std::string toTheEnd = testing::Repeat("{ENTER}", kFields - c.field + 1);
    const std::string keys = "N{ENTER}C9{ENTER}{ENTER}" + testing::Repeat("{ENTER}", c.field - 1) +
                             c.bad + toTheEnd + "{ENTER}" + c.fix + toTheEnd + "{ENTER}{ESC}";
    const ProgramRun run = RunBirk(keys);
    EXPECT_TRUE(AnyScreenHas(run.screens(), c.message)) << c.message;
    EXPECT_EQ(run.outcome.next, "HALL8.OVL") << c.message;
    Customer expected = testing::NewCustomer("C9");
    c.fixed(expected);
    EXPECT_EQ(CustomerRecord("C9"), BuiltRecord(expected)) << c.message << " " << c.bad;
  }
}

// Start-up on a company whose files are missing or damaged: a message, the
// program ends, nothing is written or printed.
TEST(BirkRules, MissingOrDamagedFilesEndTheProgramWithAMessage) {
  struct Case {
    const char* message;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"A/R SYSTEM RECORD FOR XY NOT FOUND",
       [] {
         std::filesystem::remove("COMPANY.DXY");
         CompanyHeaderFields header;
         header.name = testing::kCompanyName;
         testing::MakeCompany(
             {.id = testing::kCompany, .header = header, .moduleFlags = "NNYNNNNN", .records = {}});
       }},
      {"ACCOUNTS RECEIVABLE MASTER FILE FOR XY NOT FOUND OR EMPTY",
       [] { std::filesystem::remove(testing::kCustomerFile); }},
      {"SITAX FILE FOR XY NOT FOUND OR EMPTY", [] { std::filesystem::remove(testing::kTaxFile); }},
      {"ACCOUNTS RECEIVABLE MASTER FILE FOR XY NOT FOUND OR EMPTY",
       [] { testing::WriteWholeFile(testing::kCustomerFile, std::string(9000, 'x')); }},
  };
  for (const Case& c : cases) {
    testing::ScopedDataDir dir;
    testing::MakeArCompany();
    c.damage();
    const ProgramRun run = RunBirk("{ENTER}");
    EXPECT_TRUE(AnyScreenHas(run.screens(), c.message)) << c.message;
    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver) << c.message;
    EXPECT_EQ(run.outcome.next, "HALL8.OVL") << c.message;
    EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
  }
}

TEST(BirkRules, FullCustomerFile) {
  testing::ScopedDataDir dir;
  testing::ArData spec;
  spec.customerCapacity = 9;  // full once 2 records are in use
  testing::MakeArCompany(spec);
  testing::PutCustomerRecord(Customer1(0, 0));
  // The add that fills the file stands; the program then ends.
  std::string keys = "N{ENTER}C2{ENTER}{ENTER}SECOND{ENTER}";
  for (int i = 0; i < 16; ++i) keys += "{ENTER}";
  const ProgramRun filled = RunBirk(keys + "{ENTER}{ENTER}");
  EXPECT_TRUE(AnyScreenHas(filled.screens(), "ACCOUNTS RECEIVABLE MASTER FILE FOR XY"));
  EXPECT_EQ(filled.outcome.next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C2").substr(6, 6), "SECOND");
  // Full at start: a message, changes still possible, adding refused.
  const ProgramRun full = RunBirk("{ENTER}N{ENTER}C3{ENTER}{ENTER}{ENTER}{ESC}");
  EXPECT_TRUE(
      AnyScreenHas(full.screens(), "CUSTOMER FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED"));
  EXPECT_TRUE(AnyScreenHas(full.screens(), "FILE IS FULL - NO ADDITIONS ALLOWED!"));
  EXPECT_EQ(full.outcome.next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C3"), "");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A customer on file as the bookkeeper sees it, waiting at ACCEPT.
TEST(BirkScreens, ACustomerOnFileIsShownWholeWithItsBalance) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  testing::PutCustomerRecord(Customer1(123456, 0));
  const ProgramRun run = RunBirk("N{ENTER}C1{ENTER}");
  EXPECT_EQ(testing::ScreenLines(run.lastScreen()), testing::Expected(R"(

 BIRK M4.20                   CUSTOMER MAINTENANCE




CUSTOMER ID.: C1       ('ESC' TO END)         CURRENT BALANCE...:     1234.56

CUSTOMER NAME.....: FIRST CUSTOMER            DATE LAST DEBIT...:
ADDRESS...........:                           AMOUNT LAST DEBIT.:        0.00
ADDRESS...........:                           Y.T.D. DEBITS.....:        0.00
ADDRESS...........:                           DATE LAST CREDIT..:
TELEPHONE.........:                           AMOUNT LAST CREDIT:        0.00
ACCOUNT TYPE (R/B): B                         Y.T.D. CREDITS....:        0.00
SERVICE CHG. CODE.: 0
TERMS CODE........: 0                         CURRENT ACTIVITY..:     1234.56
SALES TAX CODE....:   0                         1 -  30.........:        0.00
DISCOUNT PERCENT..:   0.00                     31 -  60.........:        0.00
CREDIT LIMIT......:        0.00               OVER  60..........:        0.00

                                              BALANCE FORWARD...:        0.00


ACCEPT (Y/N):   Y (D=DELETE)
 ENTER=Continue  ESC=Back)"));
}

}  // namespace
}  // namespace qm
