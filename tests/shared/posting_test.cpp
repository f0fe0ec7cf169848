// Postings through the slot routines: one customer's service charge over the
// customer file, the item file, the G/L transfer file and the company file's
// system record, made whole or not at all.
#include "shared/posting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/gl_transfer.h"
#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadKeyedRecord;

constexpr int kCompany = 1, kCustomers = 2, kItems = 3, kTransfers = 4;

// The file routines used in SetUp get a key at its full length; the slot routines in Post are
// given it without the blanks.
std::string Padded(std::string key) {
  key.resize(kMaxKeyLength, ' ');
  return key;
}

// Each test gets its own data directory and files, since the fixture is made anew for each one.
// The customer record is kept as it was stored, so that the file can be compared with it byte for
// byte after a failed posting.
struct PostingTest : ::testing::Test {
  testing::ScopedDataDir dir;
  std::string customer = testing::BuiltRecord(testing::NewCustomer("C00001"));
  void SetUp() override {
    testing::MakeCompany({.ar = testing::ArData{.dataFiles = false}});
    for (const auto& [name, length] : {std::pair{"ARMST000.DXY", kCustomerFileRecordLength},
                                       std::pair{"ARTRN000.DXY", kItemFileRecordLength},
                                       std::pair{"TGLT.DXY", kGlTransferRecordLength}}) {
      ASSERT_EQ(CreateFile(name, testing::kRunDate, length, 100, ""), 0);
    }
    // Local to SetUp, so it is gone before Post opens the same files.
    FileServices fs;
    int h = 0;
    RecPtr ptr = 0;
    ASSERT_EQ(OpenFile(fs, "ARMST000.DXY", openmode::kShared, h), 0);
    ASSERT_EQ(AddKey(fs, h, 1, Padded("C00001"), ptr, customer), 0);
  }

  // The posting of a 1.50 charge on invoice 000007: the customer's balance,
  // the item, the two G/L entries and the next invoice number. `fail` makes
  // the last write fail.
  RunOutcome Post(bool fail, std::string* screens = nullptr) {
    Program p = testing::TestProgram("{ENTER}{ENTER}", screens);
    p.common.CompanyId = "XY";
    // DONE.OVL must exist, or a posting that worked would also end at the menu.
    p.systemDir = testing::StandInSystemDir({"HALL8.OVL", "DONE.OVL"});
    return RunProgram(p, [&](Program& q) {
      DefineFile(q, kCompany, "COMPANY.DXY", "COMPANY FILE FOR XY", 4);
      DefineFile(q, kCustomers, "ARMST000.DXY", "CUSTOMER FILE FOR XY", 4);
      DefineFile(q, kItems, "ARTRN000.DXY", "ITEM FILE FOR XY", 4);
      DefineFile(q, kTransfers, "TGLT.DXY", "TEMP. G/L TRANS. FILE FOR XY", 4);
      OpenAll(q);
      // The posting names the slots it will write before the first write, and their files are
      // already open by then.
      RequireDone(q, BeginPosting(q, {kCustomers, kItems, kTransfers, kCompany}));
      auto slot = [&](int s) -> FileSlot& { return q.files.slot(static_cast<std::size_t>(s)); };
      slot(kCustomers).KeyText = "C00001";
      RequireDone(q, FindKey(q, kCustomers, findmode::kExact));
      RequireDone(q, ReadRecord(q, kCustomers));
      // Amounts are in cents, so 150 is the 1.50 charge. The record was read first because it is
      // written back whole, and its other fields must keep their values.
      RequireDone(q,
                  PutAmount(slot(kCustomers).RecText, custfield::kCurrentBalance,
                            GetAmount(slot(kCustomers).RecText, custfield::kCurrentBalance) + 150));
      RequireDone(q, WriteRecord(q, kCustomers));
      slot(kItems).KeyText = ItemKey("C00001", "000007", kServiceChargeLetter);
      RequireDone(
          q, BuildItem(ServiceChargeItem("C00001", "000007", 9000, 150), slot(kItems).RecText));
      RequireDone(q, AddKey(q, kItems));
      const GlTransferPair pair = ServiceChargeTransfers(4010, 1200, "000007", 9000, 150);
      // Credit and debit go in as two records, each with a key made from its own account.
      for (const GlTransfer& entry : {pair.credit, pair.debit}) {
        slot(kTransfers).KeyText = GlTransferKey(entry.account);
        RequireDone(q, BuildGlTransfer(entry, slot(kTransfers).RecText));
        RequireDone(q, AddKey(q, kTransfers));
      }
      // By now the other three files have been written, so a failure on this last record shows
      // whether their changes are taken back.
      slot(kCompany).KeyText = "AR";
      RequireDone(q, FindKey(q, kCompany, findmode::kExact));
      RequireDone(q, ReadRecord(q, kCompany));
      RequireDone(q, PutInt(slot(kCompany).RecText, arfield::kStartingNumber, 8));
      if (fail) slot(kCompany).RecText.resize(300, ' ');  // too long: the write fails
      RequireDone(q, WriteRecord(q, kCompany));
      // Reached only when the steps above were done; a failed one leaves the body through the
      // error handler, and the posting is not completed here.
      EndPosting(q);
      q.NextProgram = "DONE.OVL";
    });
  }
};

TEST_F(PostingTest, APostingReachesEveryFile) {
  const RunOutcome out = Post(false);
  EXPECT_EQ(out.next, "DONE.OVL");
  // The new customer started at zero, so the balance is the charge alone.
  EXPECT_EQ(GetAmount(ReadKeyedRecord("ARMST000.DXY", "C00001"), custfield::kCurrentBalance), 150);
  // The key is the customer, the invoice and the service charge letter run together.
  EXPECT_EQ(DecodeItem(ReadKeyedRecord("ARTRN000.DXY", "C00001000007V")).amount, 150);
  EXPECT_EQ(testing::ReadAllRecords("TGLT.DXY").size(), 2u);
  EXPECT_EQ(GetInt(ReadKeyedRecord("COMPANY.DXY", "AR"), arfield::kStartingNumber), 8);
}

TEST_F(PostingTest, APostingThatFailsLeavesEveryFileAsItWas) {
  // Read before the run, because the fixture keeps a copy of the customer record but not of this
  // one.
  const std::string system = ReadKeyedRecord("COMPANY.DXY", "AR");
  const RunOutcome out = Post(true);
  EXPECT_NE(out.next, "DONE.OVL") << "the error handler ends the program";
  EXPECT_EQ(ReadKeyedRecord("ARMST000.DXY", "C00001"), customer);
  EXPECT_EQ(testing::ReadAllRecords("ARTRN000.DXY").size(), 0u);
  EXPECT_EQ(testing::ReadAllRecords("TGLT.DXY").size(), 0u);
  EXPECT_EQ(ReadKeyedRecord("COMPANY.DXY", "AR"), system);
}

// Something else in the group log's place: nothing is posted, and the
// message names the file to take away.
TEST_F(PostingTest, AGroupLogThatIsNoPlainFileIsNamedAndNothingIsPosted) {
  // The mode lets the owner read and write, so it is the kind of file that is refused, not the
  // permission.
  ASSERT_EQ(::mkfifo(".keyfile-group.DXY", 0600), 0);
  std::string screens;
  const RunOutcome out = Post(false, &screens);
  EXPECT_NE(out.next, "DONE.OVL");
  EXPECT_TRUE(testing::ScreenHas(screens, ".keyfile-group.DXY IS NOT A PLAIN FILE")) << screens;
  EXPECT_TRUE(testing::ScreenHas(screens, "ERROR CODE 130")) << screens;
  EXPECT_EQ(ReadKeyedRecord("ARMST000.DXY", "C00001"), customer);
  EXPECT_EQ(testing::ReadAllRecords("ARTRN000.DXY").size(), 0u);
}

}  // namespace
}  // namespace qm
