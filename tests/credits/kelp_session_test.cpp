// KELP through the program on items built from the record table: the
// applications and moves of credit, down to the records' bytes, and what the
// user is told.
#include <gtest/gtest.h>

#include "tests/credits/credit_fixture.h"

namespace qm {
namespace {

using testing::Entry;
using testing::ItemAmounts;
using testing::ItemRecords;
using testing::LedgerCustomer;
using testing::PostedItemRecord;
using testing::RunOpenCredits;
using testing::ScreenHas;

const std::string kNoReport = "N{ENTER}";
const std::string kAllAutomatic = "AA{ENTER}";
const std::string kAllReview = "AR{ENTER}";
const std::string kSelectedReview = "SR{ENTER}";
const std::string kSelectedAutomatic = "SA{ENTER}";

// The screens of the run that show the text.
int ScreensWith(const testing::ProgramRun& run, std::string_view text) {
  int n = 0;
  for (const std::string& s : run.screenList()) n += ScreenHas(s, text) ? 1 : 0;
  return n;
}

class KelpSession : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override { testing::MakeCreditCompany(); }
};

// Open credit of 50.00 over invoices of 30.00 and 40.00: 30.00 and 20.00
// applied, one transfer of 50.00 under invoice "0", the records exactly.
TEST_F(KelpSession, OpenCreditAppliedInInvoiceNumberSequence) {
  testing::PutLedger(
      {{"C00001",
        "ACME SUPPLY",
        'R',
        {{"", "0", 'C', -5000}, {"", "001001", 'S', 3000}, {"", "001002", 'S', 4000}}}});
  const auto run = RunOpenCredits(kNoReport + kAllAutomatic);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  EXPECT_EQ(ScreensWith(run, "NO OPEN CREDIT APPLIED"), 0);

  const auto records = ItemRecords();
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records.at("C00001001001Q"), PostedItemRecord("C00001", "001001", 'Q', -3000));
  EXPECT_EQ(records.at("C00001001002Q"), PostedItemRecord("C00001", "001002", 'Q', -2000));
  EXPECT_EQ(records.at("C000010     T"), PostedItemRecord("C00001", "0", 'T', 5000));
  const auto balances = testing::InvoiceBalances();
  EXPECT_EQ(balances.at("C000010     "), 0);
  EXPECT_EQ(balances.at("C00001001001"), 0);
  EXPECT_EQ(balances.at("C00001001002"), 2000);
  EXPECT_EQ(testing::BooksCheck(), "");
}

// An invoice paid 10.00 too much: the scan moves the 10.00 into open credit
// ("T" on the invoice, "Q" under invoice "0"), and it pays another invoice.
TEST_F(KelpSession, AnOverpaidInvoiceIsMovedToOpenCreditAndAppliedElsewhere) {
  testing::PutLedger(
      {{"C00002",
        "BETA CO",
        'R',
        {{"", "002001", 'S', 3000}, {"", "002001", 'P', -4000}, {"", "002002", 'S', 2500}}}});
  RunOpenCredits(kNoReport + kAllAutomatic);
  const auto amounts = ItemAmounts();
  EXPECT_EQ(amounts.at("C00002002001T"), 1000);
  EXPECT_EQ(amounts.at("C000020     Q"), -1000);
  EXPECT_EQ(amounts.at("C00002002002Q"), -1000);
  EXPECT_EQ(amounts.at("C000020     T"), 1000);
  EXPECT_EQ(amounts.size(), 7u);
  EXPECT_EQ(ItemRecords().at("C00002002001T"), PostedItemRecord("C00002", "002001", 'T', 1000));
  EXPECT_EQ(testing::BooksCheck(), "");
}

// A second run adds to the "T" and "Q" records of the first instead of
// making new ones.
TEST_F(KelpSession, ASecondRunAddsToTheRecordsOfTheFirst) {
  testing::PutLedger(
      {{"C00003", "GAMMA LTD", 'R', {{"", "0", 'C', -2000}, {"", "003001", 'S', 3000}}}});
  RunOpenCredits(kNoReport + kAllAutomatic);
  EXPECT_EQ(ItemAmounts().at("C00003003001Q"), -2000);
  EXPECT_EQ(ItemAmounts().at("C000030     T"), 2000);

  testing::PutItems({{"C00003", "0", 'R', -500}});
  RunOpenCredits(kNoReport + kAllAutomatic);
  const auto records = ItemRecords();
  EXPECT_EQ(records.size(), 5u);  // C, S, Q, T and the new R
  EXPECT_EQ(records.at("C00003003001Q"), PostedItemRecord("C00003", "003001", 'Q', -2500));
  EXPECT_EQ(records.at("C000030     T"), PostedItemRecord("C00003", "0", 'T', 2500));
  EXPECT_EQ(testing::InvoiceBalances().at("C00003003001"), 500);
}

// A run that finds nothing to apply says so at its end; a balance-forward
// customer is passed over in silence when all customers are processed.
TEST_F(KelpSession, NothingToApplyAndBalanceForwardPassedOverInSilence) {
  testing::PutLedger(
      {{"B00001", "FORWARD INC", 'B', {{"", "0", 'C', -700}, {"", "009001", 'S', 900}}},
       {"C00004", "PAID UP", 'R', {{"", "004001", 'S', 900}}}});
  const auto before = ItemRecords();
  const auto run = RunOpenCredits(kNoReport + kAllReview + "{ENTER}{ENTER}");
  EXPECT_EQ(ItemRecords(), before);
  EXPECT_EQ(ScreensWith(run, "B00001"), 0);  // no review screen, no message
  EXPECT_EQ(ScreensWith(run, "CUSTOMER C00004 HAS NO OPEN CREDIT TO APPLY"), 1);
  const std::vector<std::string> screens = run.screenList();
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(ScreenHas(screens.back(), "NO OPEN CREDIT APPLIED")) << screens.back();
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
}

// Selected customers: an unknown ID, a balance-forward customer and the two
// reasons a customer has nothing to do, each told; ESC ends the run.
TEST_F(KelpSession, SelectedCustomersAreRefusedWithTheirMessages) {
  testing::PutLedger(
      {{"B00001", "FORWARD INC", 'B', {{"", "0", 'C', -700}, {"", "009001", 'S', 900}}},
       {"C00004", "PAID UP", 'R', {{"", "004001", 'S', 900}}},
       {"C00005", "ALL CREDIT", 'R', {{"", "0", 'C', -100}}},
       {"C00006", "LOW NUMBERS", 'R', {{"", "0", 'C', -100}, {"", "  1234", 'S', 400}}}});
  const auto run =
      RunOpenCredits(kNoReport + kSelectedAutomatic + "NOSUCH{ENTER}{ENTER}" +
                     "B00001{ENTER}{ENTER}" + "C00004{ENTER}{ENTER}" + "C00005{ENTER}{ENTER}" +
                     "C00006{ENTER}{ENTER}" + "{ESC}" + "{ENTER}");
  EXPECT_EQ(ScreensWith(run, "CUSTOMER NOT FOUND"), 1);
  EXPECT_EQ(ScreensWith(run, "THIS IS A BALANCE FORWARD ACCOUNT"), 1);
  EXPECT_EQ(ScreensWith(run, "CUSTOMER C00004 HAS NO OPEN CREDIT TO APPLY"), 1);
  EXPECT_EQ(ScreensWith(run, "CUSTOMER C00005 HAS NO UNPAID INVOICES"), 1);
  EXPECT_EQ(ScreensWith(run, "NO INVOICES FOR THIS CUSTOMER"), 1);
  EXPECT_EQ(ScreensWith(run, "NO OPEN CREDIT APPLIED"), 1);
  // The ID prompt, whose ESC leaves, says so with the keys for the next program.
  EXPECT_GT(ScreensWith(run, "F2=List  ESC=Back  F10=Main menu"), 0);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  EXPECT_EQ(ItemAmounts().size(), 6u);  // nothing posted
}

// An item file that fills up: the posting that filled it is made whole, the
// file's message is shown and the run stops; what was posted stays.
TEST(KelpFullFile, AFullItemFileStopsTheRunAfterAWholePosting) {
  testing::ScopedDataDir dir;
  testing::MakeCreditCompany({.itemCapacity = 12});
  testing::PutLedger(
      {{"C00001", "ACME SUPPLY", 'R', {{"", "0", 'C', -5000}, {"", "001001", 'S', 3000}}},
       {"C00002", "BETA CO", 'R', {{"", "0", 'C', -1000}, {"", "002001", 'S', 500}}}});
  const auto before = testing::SumsByCustomer();
  const auto run = RunOpenCredits(kNoReport + kAllAutomatic + "{ENTER}");
  EXPECT_EQ(ScreensWith(run, "ACCOUNTS RECEIVABLE TRANSACTION FILE FOR XY IS FULL"), 1);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  const auto amounts = ItemAmounts();
  EXPECT_EQ(amounts.at("C00001001001Q"), -3000);
  EXPECT_EQ(amounts.at("C000010     T"), 3000);
  EXPECT_EQ(amounts.count("C00002002001Q"), 0u);
  EXPECT_EQ(testing::SumsByCustomer(), before);
}

// An empty item file: the program has nothing to work on.
TEST_F(KelpSession, AnEmptyItemFileEndsTheProgram) {
  testing::PutLedger({{"C00001", "ACME SUPPLY", 'R', {}}});
  const auto run = RunOpenCredits("{ENTER}");
  EXPECT_EQ(ScreensWith(run, "ACCOUNTS RECEIVABLE TRANSACTION FILE FOR XY NOT FOUND OR EMPTY"), 1);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
}

}  // namespace
}  // namespace qm
