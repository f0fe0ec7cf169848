/*
 * Plays whole customer maintenance sessions from scripted keys and checks what they leave behind:
 * the customer file, the screens and the printed control report. The fixture makes company XY in
 * its own data directory before a test puts records there. A test then calls Run, which gathers
 * screens and the passed ID in the fixture and returns the outcome. A key script relies on the
 * state the one before it left, so order and counts of ENTER matter.
 */
#include <gtest/gtest.h>

#include "console/dates.h"
#include "shared/convert.h"
#include "tests/customers/customer_fixture.h"

namespace qm {
namespace {

using testing::Day;

using testing::BuiltRecord;
using testing::CustomerRecord;
using testing::LinesWith;
using testing::NewCustomer;
using testing::PrintedLines;
using testing::Repeat;

// A balance-forward customer owing 100.00, with service-charge fields and a
// record tail the program does not own.
std::string OwingCustomerRecord() {
  Customer c = NewCustomer("B00001");
  c.name = "OLD NAME";
  c.accountType = "B";
  c.currentBalance = 10000;
  c.currentActivity = 10000;
  std::string record = BuiltRecord(c);
  // 14 bytes replace 14, at 165 to 178, so the fields behind them keep their offsets. The literal
  // holds no zero byte, since a C string would end there.
  record.replace(165, 14, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\xC1\xC2\xD1\xD2");
  return record + std::string(57, '#');
}

const std::string kReportAndPaper = "{ENTER}{ENTER}";
// 17 fields in screen order, one ENTER each, then an ENTER to accept. Amounts and the percentage
// are stored in hundredths: 1500 becomes 150000, 2.5 becomes 250.
const std::string kAddRegular =
    "C00001{ENTER}{ENTER}"
    "ACME SUPPLY{ENTER}12 MAIN ST{ENTER}SPRINGFIELD{ENTER}IL 62701{ENTER}555-1234{ENTER}"
    "R{ENTER}1{ENTER}2{ENTER}5{ENTER}2.5{ENTER}1500{ENTER}"
    "12/01/26{ENTER}100{ENTER}2500{ENTER}12/15/26{ENTER}-12.34{ENTER}-12.34{ENTER}"
    "{ENTER}";
// The same 17 fields: name, 4 left empty, type, 11 left empty; the last ENTER accepts.
const std::string kAddBalanceForward = "C00002{ENTER}{ENTER}BETA CO{ENTER}" + Repeat("{ENTER}", 4) +
                                       "B{ENTER}" + Repeat("{ENTER}", 11) + "{ENTER}";
// Name changed; the ageing first refused (60.00 + 39.99), then 60.00 + 40.00.
const std::string kChangeOwing = "B00001{ENTER}N{ENTER}NEW NAME{ENTER}" + Repeat("{ENTER}", 16) +
                                 "60{ENTER}39.99{ENTER}{ENTER}{ENTER}" + "{ENTER}" +
                                 "{ENTER}40{ENTER}{ENTER}{ENTER}" + "{ENTER}";
const std::string kDeleteSecond = "C00002{ENTER}D{ENTER}Y{ENTER}";

class BirkSession : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  std::string screens;
  void SetUp() override { testing::MakeArCompany(); }
  // Screens are appended, so a second call in one test keeps those of the first.
  RunOutcome Run(const std::string& keys) {
    const testing::ProgramRun run = testing::RunCustomerMaintenance(keys);
    screens += run.screens();
    passed = run.p.common.PassedCustomerId;
    return run.outcome;
  }
  std::string passed;
};

TEST_F(BirkSession, AddsChangesDeletesAndPrintsTheControlReport) {
  testing::PutCustomerRecord(OwingCustomerRecord());
  // The delete takes out the C00002 this same run added, and the two adds fill page 1 ahead of the
  // change. Another order would move the line positions checked below.
  const RunOutcome out = Run(kReportAndPaper + kAddRegular + kAddBalanceForward + kChangeOwing +
                             kDeleteSecond + "{ESC}");
  EXPECT_EQ(out.kind, RunOutcome::kHandOver);
  EXPECT_EQ(out.next, "HALL8.OVL");
  EXPECT_EQ(passed, "");  // cleared on the way to the main menu

  Customer regular = NewCustomer("C00001");
  regular.name = "ACME SUPPLY";
  regular.address1 = "12 MAIN ST";
  regular.address2 = "SPRINGFIELD";
  regular.address3 = "IL 62701";
  regular.telephone = "555-1234";
  regular.serviceChargeCode = 1;
  regular.termsCode = 2;
  regular.salesTaxCode = 5;
  regular.discountPercent = 250;
  regular.creditLimit = 150000;
  regular.lastDebitDate = Day("12/01/26");
  regular.lastDebitAmount = 10000;
  regular.ytdDebits = 250000;
  regular.lastCreditDate = Day("12/15/26");
  regular.lastCreditAmount = -1234;
  regular.ytdCredits = -1234;
  EXPECT_EQ(CustomerRecord("C00001"), BuiltRecord(regular));

  // Built from the same bytes that were put in, so a session that disturbs the unowned fields or
  // the tail fails the comparison.
  std::string changed = OwingCustomerRecord();
  changed.replace(6, 25, "NEW NAME" + std::string(17, ' '));
  // 179 is 165 + 14, the first byte behind the unowned fields.
  changed.replace(179, 10, PackNumber(6000) + PackNumber(4000));
  EXPECT_EQ(CustomerRecord("B00001"), changed);
  EXPECT_EQ(CustomerRecord("C00002"), "");

  EXPECT_TRUE(testing::ScreenHas(screens,
                                 "THE SUM OF THE BAL. FWD. AGEING DOES NOT EQUAL CURRENT BALANCE"));

  const std::vector<std::string> lines = PrintedLines();
  const auto headings = LinesWith(lines, "RUN DATE 12/22/26");
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0], 2u);
  EXPECT_EQ(headings[1] - headings[0], 66u);  // the third entry starts page 2
  EXPECT_EQ(lines[headings[0]].substr(26),
            CentredCompanyName(testing::kCompanyName) + std::string(16, ' ') + "PAGE 1");
  EXPECT_EQ(lines[headings[1]].substr(67), "PAGE 2");
  EXPECT_EQ(lines[headings[0] + 1], std::string(29, ' ') + "Accounts Receivable");
  EXPECT_EQ(lines[headings[0] + 2], std::string(21, ' ') + "CUSTOMER MAINTENANCE Control Report");

  const auto adds = LinesWith(lines, "ADD A CUSTOMER");
  const auto changes = LinesWith(lines, "CHANGE A CUSTOMER");
  const auto deletes = LinesWith(lines, "DELETE A CUSTOMER");
  ASSERT_EQ(adds.size(), 2u);
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(adds[0], headings[0] + 4);
  EXPECT_EQ(adds[1], adds[0] + 25);
  EXPECT_EQ(changes[0], headings[1] + 4);
  EXPECT_EQ(deletes[0], changes[0] + 25);
  EXPECT_EQ(lines[adds[0]], std::string(32, ' ') + "ADD A CUSTOMER");

  // An added customer: the current values only.
  EXPECT_EQ(lines[adds[0] + 2], "CUST. ID       FIELD            CURRENT VALUE");
  // 27 characters of ID and label plus a 25-character value make 52.
  EXPECT_EQ(lines[adds[0] + 3], std::string(52, '-'));
  EXPECT_EQ(lines[adds[0] + 4], "C00001 CUSTOMER NAME.....: ACME SUPPLY" + std::string(14, ' '));
  EXPECT_EQ(lines[adds[0] + 10], "       SERVICE CHG. CODE.:   1");
  EXPECT_EQ(lines[adds[0] + 12], "       SALES TAX CODE....:   5");
  EXPECT_EQ(lines[adds[0] + 13], "       DISCOUNT PERCENT..:         2.50");
  EXPECT_EQ(lines[adds[0] + 14], "       CREDIT LIMIT......:     1,500.00");
  EXPECT_EQ(lines[adds[0] + 15], "       DATE LAST DEBIT...: 12/01/26");
  EXPECT_EQ(lines[adds[0] + 20], "       Y.T.D. CREDITS....:       -12.34");
  EXPECT_EQ(lines[adds[0] + 21], "");

  // A change: the original values beside the new ones.
  EXPECT_EQ(lines[changes[0] + 2],
            "CUST. ID       FIELD            CURRENT VALUE            ORIGINAL VALUE");
  // The original value starts at 55, and 55 + 25 makes 80.
  EXPECT_EQ(lines[changes[0] + 3], std::string(80, '-'));
  EXPECT_EQ(
      lines[changes[0] + 4],
      "B00001 CUSTOMER NAME.....: NEW NAME                    OLD NAME" + std::string(17, ' '));
  EXPECT_EQ(lines[changes[0] + 9], "       ACCOUNT TYPE (R/B): B                           B");

  // A deleted customer: its values as read, under CURRENT VALUE.
  EXPECT_EQ(lines[deletes[0] + 4], "C00002 CUSTOMER NAME.....: BETA CO" + std::string(18, ' '));

  const auto end = LinesWith(lines, "*** END OF CUSTOMER MAINTENANCE Control Report ***");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0], deletes[0] + 24);
  // With the second heading at 68 this is 68 - 2 + 66 = 132, two pages of 66 lines; the end line
  // stands at 97 + 24 = 121.
  EXPECT_EQ(lines.size(), headings[1] - 2 + 66);  // the last page is filled out
}

TEST_F(BirkSession, PicksFromAListPagedOverTwentyFiveCustomers) {
  for (int i = 1; i <= 25; ++i) {
    // Three blanks fill the ID to the 6 characters PutCustomerRecord takes as key. The leading
    // zero keeps key order and number order the same: P02 sorts before P10.
    Customer c = NewCustomer("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "   ");
    c.name = "PICKED CUSTOMER " + std::to_string(i);
    testing::PutCustomerRecord(BuiltRecord(c));
  }
  // No control report; ENTER on the empty ID opens the list.
  Run("N{ENTER}{ENTER}{PGDN}{PGDN}{PGDN}{PGUP}{DOWN}{ENTER}{ESC}");
  const std::vector<std::string> all = testing::SplitScreens(screens);
  // True when one and the same screen holds the list's title and the ID of the customer with this
  // number, so 1 looks for " P01".
  auto first = [&](int rows) {
    for (const std::string& s : all)
      if (testing::ScreenHas(s, "SELECT CUSTOMER ─") &&
          testing::ScreenHas(s, " P" + std::string(rows < 10 ? "0" : "") + std::to_string(rows)))
        return true;
    return false;
  };
  EXPECT_TRUE(first(1));
  EXPECT_TRUE(first(12));
  EXPECT_TRUE(first(25));
  // The 13th customer was picked and is shown.
  bool shown = false;
  // The list must be gone from the screen that shows the name. 13 is a number that begins no other
  // from 1 to 25; looking for 1 would also match 10 to 19.
  for (const std::string& s : all)
    shown = shown || (testing::ScreenHas(s, "CUSTOMER NAME.....: PICKED CUSTOMER 13") &&
                      !testing::ScreenHas(s, "SELECT CUSTOMER ─"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
}

}  // namespace
}  // namespace qm
