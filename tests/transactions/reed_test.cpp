// Transaction entry in-process: items posted with the customer's figures,
// the entry screen, the refusals, the type list and the control report.
#include "transactions/reed.h"

#include <gtest/gtest.h>

#include "console/dates.h"
#include "shared/convert.h"
#include "tests/transactions/entry_fixture.h"
#include "tools/books_check.h"

namespace qm {
namespace {

using testing::CustomerOnFile;
using testing::Day;
using testing::EntryKeys;
using testing::FieldKeys;
using testing::ItemsOnFile;

// A std::string rather than a literal, so that key strings can be joined to it with +.
const std::string kNoReport = "N{ENTER}";
const std::string kReport = "{ENTER}{ENTER}";  // Y, and the paper is set

// An item record as the file holds it, from the positions of the layout.
std::string ItemRecord(const std::string& key, const std::string& date, const std::string& due,
                       double cents, const std::string& description) {
  // After the 13-character key and a blank come the transaction date, the due date, the
  // transaction date again, a zero and the amount in cents. A new item carries its own date in the
  // third place, so one argument serves both.
  return key + " " + PackInt2(Day(date)) + PackInt2(Day(due)) + PackInt2(Day(date)) + PackInt2(0) +
         PackNumber(cents) + FixedWidth(description, 10);
}

// Checks the company in the current directory; an empty list means that the items and the
// customers' figures agree.
std::vector<std::string> Findings() {
  return CheckBooks(".", testing::kCompany);
}

TEST(ReedProgram, ASaleAndAPaymentArePostedWithTheCustomersFigures) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // The type is typed in lower case and the payment with a minus sign: neither may change what is
  // stored. Both due dates are left empty, to be filled in by the program.
  const auto run = testing::RunEntry(kNoReport + "R00001{ENTER}" +
                                     EntryKeys("SA", "123", "12/10/26", "", "100", "WIDGETS") +
                                     EntryKeys("pa", "123", "12/22/26", "", "-40"));
  // No ESC ends the keys, so the run stops waiting at the next prompt, and the last screen is the
  // one after the second posting.
  EXPECT_EQ(run.outcome.kind, RunOutcome::kKeysExhausted);

  const auto items = testing::ReadAllRecords(testing::kItemFile);
  ASSERT_EQ(items.size(), 2u);
  // Records come in key order, not in order of posting: 000123P sorts before 000123S. The payment
  // is due on its own date, while the sale is due 30 days after 12/10.
  EXPECT_EQ(items[0].second, ItemRecord("R00001000123P", "12/22/26", "12/22/26", -4000, "PAYMENT"));
  EXPECT_EQ(items[1].second, ItemRecord("R00001000123S", "12/10/26", "01/09/27", 10000, "WIDGETS"));

  // Built from the untouched customer plus the figures that should move, then compared as a whole
  // record, so a change to any other field fails too.
  Customer expected = testing::RegularCustomer();
  expected.currentBalance = 6000;
  expected.lastDebitDate = Day("12/10/26");
  expected.lastDebitAmount = expected.ytdDebits = 10000;
  expected.lastCreditDate = Day("12/22/26");
  expected.lastCreditAmount = expected.ytdCredits = -4000;
  EXPECT_EQ(testing::ReadKeyedRecord(testing::kCustomerFile, "R00001"),
            testing::BuiltRecord(expected));
  EXPECT_EQ(Findings(), std::vector<std::string>{});

  // After the posting the screen shows the new figures and asks for the
  // next type.
  EXPECT_EQ(testing::ScreenLines(run.lastScreen()), testing::Expected(R"(

 REED M4.20                     TRANSACTION ENTRY




CUSTOMER ID.: R00001   ('ESC' TO END)

CUSTOMER NAME.....: RIVERSIDE FARMS           CURRENT BALANCE...:       60.00
ACCOUNT TYPE (R/B): R                         DATE LAST DEBIT...: 12/10/26
TERMS CODE........: 1                         AMOUNT LAST DEBIT.:      100.00
                                              DATE LAST CREDIT..: 12/22/26
                                              AMOUNT LAST CREDIT:      -40.00

TRANSACTION TYPE..:
DOCUMENT NUMBER...:
TRANSACTION DATE..: 12/22/26
DUE DATE..........:
AMOUNT............:         0.00
DESCRIPTION.......:




 ENTER=Continue  F2=List  ESC=Back
)"));
}

TEST(ReedProgram, TheEntryScreenAtTheAcceptPrompt) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // ENTER alone takes the date, the due date and the description offered. The keys stop short of
  // the ENTER that would answer the accept prompt, so the screen can be seen with its Y still
  // waiting.
  const auto run = testing::RunEntry(
      kNoReport + "B00001{ENTER}ST{ENTER}4711{ENTER}{ENTER}{ENTER}12.5{ENTER}{ENTER}");
  EXPECT_EQ(testing::ScreenLines(run.lastScreen()), testing::Expected(R"(

 REED M4.20                     TRANSACTION ENTRY




CUSTOMER ID.: B00001   ('ESC' TO END)

CUSTOMER NAME.....: BAYVIEW MARINA            CURRENT BALANCE...:      300.00
ACCOUNT TYPE (R/B): B                         DATE LAST DEBIT...:
TERMS CODE........: 0                         AMOUNT LAST DEBIT.:        0.00
BALANCE FORWARD...:       300.00              DATE LAST CREDIT..:
                                              AMOUNT LAST CREDIT:        0.00

TRANSACTION TYPE..: ST - STATE SALES TAX
DOCUMENT NUMBER...: 004711
TRANSACTION DATE..: 12/22/26
DUE DATE..........: 01/21/27
AMOUNT............:        12.50
DESCRIPTION.......: STATE SALE



ACCEPT (Y/N):   Y
 ENTER=Continue  ESC=Back
)"));
  // The Y shown is only an offer: until it is confirmed nothing is on file.
  EXPECT_TRUE(ItemsOnFile().empty());
}

TEST(ReedProgram, AnOpenCreditIsStoredNegativeUnderDocumentZero) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // The amount is typed without a sign; the credit type makes it -2500. An open credit refers to
  // no invoice, hence the document 0.
  testing::RunEntry(kNoReport + "R00001{ENTER}" + EntryKeys("CR", "0", "", "12/31/26", "25"));
  const std::vector<Item> items = ItemsOnFile();
  ASSERT_EQ(items.size(), 1u);
  // Zero is not filled up to 000000 as other numbers are.
  EXPECT_EQ(items[0].document, "0     ");
  EXPECT_EQ(items[0].typeLetter, 'C');
  EXPECT_EQ(items[0].amount, -2500);
  EXPECT_EQ(items[0].dueDate, Day("12/31/26"));  // typed: kept
  EXPECT_EQ(CustomerOnFile("R00001").currentBalance, -2500);
  EXPECT_EQ(Findings(), std::vector<std::string>{});
}

TEST(ReedProgram, ABalanceForwardCustomersAgeingStaysTheBalance) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // The sale makes the figures 100 / 50 / 80 / 150, from current to oldest, 380.00 in all. The
  // payment of 200.00 takes the 150.00 and then 50.00 of the 80.00, leaving 100 / 50 / 30 / 0,
  // which is the new balance of 180.00.
  testing::RunEntry(kNoReport + "B00001{ENTER}" + EntryKeys("SA", "9", "11/01/26", "", "80") +
                    EntryKeys("PA", "9", "", "", "200"));
  const Customer c = CustomerOnFile("B00001");
  EXPECT_EQ(c.currentBalance, 30000 + 8000 - 20000);
  // The sale, 51 days old, ages in the second period; the payment pays the
  // 150.00 over the periods and then the second period.
  EXPECT_EQ(c.overAgeingPeriods, 0);
  EXPECT_EQ(c.ageingPeriod2, 3000);
  EXPECT_EQ(c.ageingPeriod1, 5000);
  EXPECT_EQ(c.currentActivity, 10000);
  // Posting moves the current balance and the ageing, but the balance brought forward stays as it
  // was.
  EXPECT_EQ(c.balanceForward, 30000);
  EXPECT_EQ(Findings(), std::vector<std::string>{});
}

// Each refusal shows its message, posts nothing and goes back to the field
// to mend (or to the prompt) with the values typed.
TEST(ReedProgram, RefusalsPostNothing) {
  struct Case {
    const char* what;
    std::string keys;
    std::string message;
    std::string rowAfter;  // a row of the screen after the message
  };
  const std::string customer = kNoReport + "R00001{ENTER}";
  // The first three are refused as soon as their one field is typed, the last three only after the
  // other fields have been filled in.
  const Case cases[] = {
      {"a customer not on file", kNoReport + "ZZ{ENTER}", "CUSTOMER NOT ON FILE!",
       "CUSTOMER ID.: ZZ       ('ESC' TO END)"},
      {"a code that is no type", customer + "QQ{ENTER}", "INVALID TRANSACTION TYPE!",
       "TRANSACTION TYPE..: QQ"},
      {"a type without items", customer + "EP{ENTER}",
       "TYPE EP HAS NO ITEMS - ENTER IT AS AN ADJUSTMENT (AD)", "TRANSACTION TYPE..: EP"},
      {"a sale as an open credit", customer + FieldKeys("SA", "0", "", "", "10"),
       "DOCUMENT 0 IS FOR OPEN CREDITS - TYPE THE INVOICE NUMBER", "DOCUMENT NUMBER...: 0"},
      {"nothing", customer + FieldKeys("PA", "77", "", "", "0"),
       "INVALID AMOUNT - MUST NOT BE ZERO", "AMOUNT............:         0.00"},
      {"the key of an item on file", customer + FieldKeys("PA", "000555", "", "", "5"),
       "ITEM ALREADY ON FILE - USE ANOTHER DOCUMENT NUMBER", "DOCUMENT NUMBER...: 000555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh company for each case, so that nothing one case leaves behind can affect the next.
    testing::ScopedDataDir dir;
    testing::MakeEntryCompany();
    // Filed directly, without touching the customer's figures. That lets the end of the loop
    // expect the customer exactly as created, and one item in the file.
    const std::string onFile = ItemRecord("R00001000555P", "12/01/26", "12/01/26", -100, "OLD");
    testing::AddRecords(testing::kItemFile, {{"R00001000555P", onFile}});
    // The extra ENTER dismisses the message. The message is therefore on the last screen but one,
    // and the last screen shows where entry resumes.
    const auto run = testing::RunEntry(c.keys + "{ENTER}");
    const std::vector<std::string> screens = run.screenList();
    // Guards the index size() - 2 below.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_TRUE(testing::ScreenHas(screens[screens.size() - 2], c.message))
        << screens[screens.size() - 2];
    EXPECT_TRUE(testing::ScreenHas(run.lastScreen(), c.rowAfter)) << run.lastScreen();
    EXPECT_FALSE(testing::ScreenHas(run.lastScreen(), c.message));
    EXPECT_EQ(testing::ReadAllRecords(testing::kItemFile).size(), 1u);
    // The whole record is compared, so a refusal that had already changed a single figure would
    // show.
    EXPECT_EQ(testing::ReadKeyedRecord(testing::kCustomerFile, "R00001"),
              testing::BuiltRecord(testing::RegularCustomer()));
  }
}

TEST(ReedProgram, TheTypeComesFromTheListOnTheListKeyOrAnEmptyCode) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // ENTER on the empty code opens the list; ESC there asks again; the list
  // key opens it on a typed code too; the third row is the payment.
  const auto run = testing::RunEntry(kNoReport + "R00001{ENTER}{ENTER}{ESC}SA{F2}{DOWN}{DOWN}" +
                                     "{ENTER}5{ENTER}{ENTER}{ENTER}12{ENTER}{ENTER}Y{ENTER}");
  bool listed = false;
  // All three texts must be on one and the same screen. BD is among them although it has no items:
  // the list shows types that entry itself does not post.
  for (const std::string& s : run.screenList())
    listed = listed || (testing::ScreenHas(s, "SELECT TRANSACTION TYPE") &&
                        testing::ScreenHas(s, "│ PA - PAYMENT") &&
                        testing::ScreenHas(s, "BD - B.D. WRITEOFF"));
  EXPECT_TRUE(listed);
  const std::vector<Item> items = ItemsOnFile();
  ASSERT_EQ(items.size(), 1u);
  // The SA typed before the list was opened is replaced by the type picked from it.
  EXPECT_EQ(items[0].typeLetter, 'P');
  EXPECT_EQ(items[0].amount, -1200);
}

TEST(ReedProgram, TheControlReportShowsTheItemAndTheFiguresItChanged) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // The second entry is there to show that its original values are the ones the first entry left,
  // not those at the start of the run.
  testing::RunEntry(kReport + "R00001{ENTER}" +
                    EntryKeys("SA", "123", "12/10/26", "", "1234.56", "WIDGETS") +
                    EntryKeys("PA", "123", "", "", "34.56") + "{ESC}{ESC}{ESC}");
  const std::vector<std::string> lines = testing::PrintedLines();
  // The fixed line numbers below need one full page of 66 lines.
  ASSERT_GE(lines.size(), 66u);
  EXPECT_EQ(lines[2].substr(0, 17), "RUN DATE 12/22/26");
  EXPECT_EQ(lines[4], std::string(23, ' ') + "TRANSACTION ENTRY Control Report");
  // An entry for a regular customer takes 18 lines, here 5 to 22, so the payment's entry starts at
  // 23.
  const std::vector<std::string> sale(lines.begin() + 5, lines.begin() + 23);
  // The item's own fields have no original value, being new. Of the customer's figures only those
  // the sale changed are listed: the debit rows, and no credit rows.
  EXPECT_EQ(sale, (std::vector<std::string>{
                      "",
                      "                              ADD A TRANSACTION",
                      "",
                      "CUST. ID       FIELD            CURRENT VALUE            ORIGINAL VALUE",
                      std::string(80, '-'),
                      "R00001 CUSTOMER NAME.....: RIVERSIDE FARMS          ",
                      "       TRANSACTION TYPE..: SA - SALE",
                      "       DOCUMENT NUMBER...: 000123",
                      "       TRANSACTION DATE..: 12/10/26",
                      "       DUE DATE..........: 01/09/27",
                      "       AMOUNT............:     1,234.56",
                      "       DESCRIPTION.......: WIDGETS   ",
                      "       CURRENT BALANCE...:     1,234.56                        0.00",
                      "       DATE LAST DEBIT...: 12/10/26                            ",
                      "       AMOUNT LAST DEBIT.:     1,234.56                        0.00",
                      "       Y.T.D. DEBITS.....:     1,234.56                        0.00",
                      "",
                      "",
                  }));
  // Row 12 of an entry is the balance, as in the sale above: 1,234.56 less 34.56 leaves 1,200.00.
  // Row 14 now holds the last credit in place of the last debit.
  EXPECT_EQ(lines[23 + 12], "       CURRENT BALANCE...:     1,200.00                    1,234.56");
  EXPECT_EQ(lines[23 + 14], "       AMOUNT LAST CREDIT:       -34.56                        0.00");
  // Two entries of 18 lines after the five heading lines end at 40, so the closing line is 41; the
  // page is then filled up to 66.
  EXPECT_EQ(lines[41], "*** END OF TRANSACTION ENTRY Control Report ***");
  EXPECT_EQ(lines.size(), 66u);
}

// A report command that fails only when its end is flushed (its exit
// status) is told before the program ends, as every other report does.
TEST(ReedProgram, AReportCommandThatFailsAtTheEndIsTold) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  // The callback alters the program before it runs. The command reads the whole report and only
  // then exits with 3, so its status is the one sign of the failure.
  const auto run = testing::RunEntry(
      kReport + "R00001{ENTER}" + EntryKeys("SA", "123", "12/10/26", "", "10", "WIDGETS") +
          "{ESC}{TOPMENU}",
      [](Program& p) { p.printer.destination = "|cat >/dev/null; exit 3"; });
  // All screens are searched, as the message need not be on the last one.
  EXPECT_NE(run.screens().find("REPORT NOT PRINTED - THE COMMAND ENDED WITH STATUS 3"),
            std::string::npos)
      << run.lastScreen();
}

// The customer handed over by customer maintenance is the first one shown;
// the customer worked on goes on to the next program, not to the menu.
TEST(ReedProgram, StartsOnThePassedCustomerAndPassesItOn) {
  // The same start with two ways out: a second ESC from the customer prompt leads to the menu, F3
  // and ENTER to the program set up as next.
  for (const bool toMenu : {false, true}) {
    SCOPED_TRACE(toMenu ? "to the menu" : "to the next program");
    testing::ScopedDataDir dir;
    testing::MakeEntryCompany();
    // The file bears the name given below as the first next program; its content is empty, since
    // the run ends at the handover.
    testing::WriteWholeFile("system/BIRK8.OVL", "");
    const auto run =
        testing::RunEntry(kNoReport + (toMenu ? "{ESC}{ESC}" : "{ESC}{F3}{ENTER}"), [](Program& p) {
          p.common.PassedCustomerId = "B00001";
          p.common.NextProgramFile(1) = "BIRK8.OVL";
          p.common.NextProgramTitle(1) = "A - CUSTOMER MAINTENANCE";
        });
    const auto screens = run.screenList();
    ASSERT_GE(screens.size(), 3u);  // the report question, N typed, the customer
    // No customer ID is among the keys, so the name on this screen can only come from the ID
    // passed in.
    EXPECT_TRUE(testing::ScreenHas(screens[2], "CUSTOMER NAME.....: BAYVIEW MARINA")) << screens[2];
    EXPECT_EQ(run.outcome.next, toMenu ? "HALL8.OVL" : "BIRK8.OVL");
    // Going to the menu clears the passed ID, so a program chosen there later does not start on
    // this customer.
    EXPECT_EQ(run.p.common.PassedCustomerId, toMenu ? "" : "B00001");
  }
}

TEST(ReedProgram, AFullTransactionFileTakesNoEntries) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany({}, 9);  // room for 11 items: full with fewer than 8 free
  // Four items leave 11 - 4 = 7 places, one fewer than the 8 required; with three items entry
  // would still open.
  for (int n = 0; n < 4; ++n) {
    // Numbering from 1 gives each item a key of its own, R00001000001S to R00001000004S.
    const std::string key = "R00001" + Digits(n + 1, 6) + "S";
    testing::AddRecords(testing::kItemFile,
                        {{key, ItemRecord(key, "12/01/26", "12/01/26", 100, "")}});
  }
  const auto run = testing::RunEntry("{ENTER}");
  // The refusal is the very first screen, ahead of the control report question, so nobody starts
  // typing a batch that cannot be posted.
  EXPECT_TRUE(testing::ScreenHas(run.screenList().front(),
                                 "TRANSACTION FILE IS FULL - NO ENTRIES ALLOWED"));
  // One ENTER is enough: the program hands over by itself and does not wait for more keys.
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
}

}  // namespace
}  // namespace qm
