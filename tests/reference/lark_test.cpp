/*
 * Tests the upkeep of G/L distribution codes, first through its checking functions and then
 * through whole sessions at the keyboard. A session starts from a company made in a scratch
 * directory, is driven by one string of keystrokes, and is judged afterwards by the screens shown,
 * the keyed records read back and the lines printed. The keystrokes answer the prompts in a fixed
 * order, so a change to the prompts means changing the strings too. Records are compared as whole
 * strings, which also catches changes to bytes the program does not own.
 */
#include <gtest/gtest.h>

#include "reference/lark.h"
#include "tests/reference/reference_fixture.h"

namespace qm {
namespace {

using testing::DistributionRecord;
using testing::LineWith;
using testing::ReadKeyedRecord;
using testing::ScreenHas;

TEST(LarkChecks, CodesUsesAndAccountRanges) {
  // The key is the code in capitals, filled with a blank to two characters. Anything but a letter
  // or digit gives no key.
  EXPECT_EQ(lark::DistributionKey("v"), "V ");
  EXPECT_EQ(lark::DistributionKey("7"), "7 ");
  for (const char* bad : {"-", " ", "", "%"}) EXPECT_EQ(lark::DistributionKey(bad), std::nullopt);

  EXPECT_EQ(lark::DistributionUse('V'), "SERVICE CHARGES");
  EXPECT_EQ(lark::DistributionUse('X'), "STATE SALES TAX ON INVOICES");
  EXPECT_EQ(lark::DistributionUse('Z'), "CITY SALES TAX ON INVOICES");
  EXPECT_EQ(lark::DistributionUse('A'), "PRODUCT CODE OF INVOICE LINES");

  // The size is the number of digits in an account: 5 allows 0 to 99999 and 6 allows 0 to 999999.
  // Field 1 is the credit account and field 2 the debit account.
  struct Case {
    long long credit, debit;
    int size;
    int failedField;  // 0: accepted
  };
  // Each limit is tried at its last good value and one past it; -1 tries the lower end on the
  // debit side.
  for (const Case& c : {Case{99999, 0, 5, 0}, Case{100000, 0, 5, 1}, Case{0, -1, 5, 2},
                        Case{999999, 100000, 6, 0}, Case{1000000, 0, 6, 1}}) {
    const auto failure = lark::CheckDistribution({"V ", c.credit, c.debit, ""}, c.size);
    EXPECT_EQ(failure ? failure->field : 0, c.failedField) << c.credit << " " << c.debit;
  }
  EXPECT_EQ(lark::CheckDistribution({"V ", 100000, 0, ""}, 5)->message,
            "INVALID CREDIT G/L ACCOUNT - MUST BE 0 TO 99999");
}

// A product code whose record is as long as the installation makes them,
// with bytes after the fields that the program does not own.
const std::string kTail = "\x01\x02 KEEP ME \xFE\xFF";

class LarkSession : public ::testing::Test {
 protected:
  // As a member the directory exists before SetUp runs, so the company's files are made inside it,
  // and each test gets a new one.
  testing::ScopedDataDir dir;
  void SetUp() override {
    // Only A carries the extra bytes, because it is the record that gets changed and must keep
    // them.
    testing::MakeReferenceCompany(
        {.distributions = {{"A ", DistributionRecord('A', 4100, 1200, "SALES") + kTail},
                           {"Z ", DistributionRecord('Z', 2330, 1200, "CITY TAX")}}});
  }
};

TEST_F(LarkSession, AddsChangesDeletesAndLogsEachOnTheControlReport) {
  // An ENTER with nothing typed keeps a field. The change of A therefore skips the credit account,
  // types 1300 for the debit account and skips the text before Y accepts.
  const testing::ProgramRun run = testing::RunLarkSession(
      "{ENTER}{ENTER}"                                                // control report, paper
      "V{ENTER}{ENTER}4010{ENTER}1200{ENTER}SERV CHG{ENTER}Y{ENTER}"  // add V
      "A{ENTER}N{ENTER}{ENTER}1300{ENTER}{ENTER}Y{ENTER}"             // change A's debit account
      "{LIST}{DOWN}{DOWN}{ENTER}D{ENTER}{ESC}"  // Z from the list; ESC at DELETE: ACCEPT again
      "D{ENTER}Y{ENTER}"                        // deleted
      "{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");

  // The service-charge accounts 4010 (credited) and 1200 (debited) in the
  // 4-character form, as the README loads them by hand.
  EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "V "),
            std::string("V h\x1E\x06\x00\xC0\xD4\x01\x00SERV CHG  ", 20));
  // Only the debit account differs from the record made in SetUp; the bytes after the fields have
  // survived the rewrite.
  EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "A "),
            DistributionRecord('A', 4100, 1300, "SALES") + kTail);
  // An empty string means that no record is left under the key.
  EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "Z "), "");

  const std::vector<std::string> lines = testing::PrintedLines();
  const int add = LineWith(lines, "ADD A DISTRIBUTION CODE");
  const int change = LineWith(lines, "CHANGE A DISTRIBUTION CODE");
  const int remove = LineWith(lines, "DELETE A DISTRIBUTION CODE");
  // The offsets below count from these lines, so each must be found first. Their order is the
  // order in which the changes were typed.
  ASSERT_GT(add, 0);
  ASSERT_GT(change, add);
  ASSERT_GT(remove, change);
  EXPECT_EQ(lines[add + 2], "CODE           FIELD            CURRENT VALUE");
  // Accounts are printed at the company's full size, so 4010 shows as 04010.
  EXPECT_EQ(lines[add + 4], "V      CREDIT G/L ACCOUNT: 04010");
  EXPECT_EQ(lines[change + 2],
            "CODE           FIELD            CURRENT VALUE            ORIGINAL VALUE");
  EXPECT_EQ(lines[change + 5], "       DEBIT G/L ACCOUNT.: 01300                       01200");
  EXPECT_EQ(lines[remove + 4], "Z      CREDIT G/L ACCOUNT: 02330");  // the values as read
  EXPECT_GT(LineWith(lines, "*** END OF G/L DISTRIBUTION MAINTENANCE Control Report ***"), remove);
}

TEST_F(LarkSession, RefusesWhatItCannotStoreAndKeepsWhatWasTyped) {
  // The refusal comes after all the fields are typed. The next ENTER leaves the message, 99999
  // corrects the credit account, two ENTERs keep 700 and BANK, and Y stores the record.
  const testing::ProgramRun run = testing::RunLarkSession(
      "N{ENTER}"                                           // no control report
      "-{ENTER}{ENTER}"                                    // no code: the message
      "B{ENTER}{ENTER}100000{ENTER}700{ENTER}BANK{ENTER}"  // a 6-digit account in a 5-digit company
      "{ENTER}99999{ENTER}{ENTER}{ENTER}Y{ENTER}{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_TRUE(ScreenHas(run.screens(), "INVALID DISTRIBUTION CODE - TYPE A LETTER OR A DIGIT"));
  EXPECT_TRUE(ScreenHas(run.screens(), "INVALID CREDIT G/L ACCOUNT - MUST BE 0 TO 99999"));
  // Editing resumed at the credit account with the debit account and the
  // text kept.
  EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "B "), DistributionRecord('B', 99999, 700, "BANK"));
  // The control report was declined at the start, so even the stored record prints nothing.
  EXPECT_TRUE(testing::PrintedLines().empty());
}

TEST(LarkOptions, WithoutChangesAllowedACodeIsShownButNeverWritten) {
  testing::ScopedDataDir dir;
  ArOptions options;
  options.allowChanges = 0;
  const std::string a = DistributionRecord('A', 4100, 1200, "SALES");
  testing::MakeReferenceCompany({.options = options, .distributions = {{"A ", a}}});
  // Y, N and D are the answers that accept, change and delete in the sessions above. All three
  // runs use the same company, so the record must come through each of them unaltered.
  for (const char* answer : {"Y", "N", "D"}) {
    const testing::ProgramRun run =
        testing::RunLarkSession(std::string("N{ENTER}A{ENTER}") + answer + "{ENTER}{ENTER}{ESC}");
    EXPECT_TRUE(ScreenHas(run.screens(), "CHANGES AND DELETIONS NOT ALLOWED!")) << answer;
    EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "A "), a) << answer;
  }
}

}  // namespace
}  // namespace qm
