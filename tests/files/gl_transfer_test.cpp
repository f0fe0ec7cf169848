// G/L transfer entries: the record bytes, and the entries of a service-charge
// run read back grouped by account.
#include "files/gl_transfer.h"

#include <gtest/gtest.h>

#include "console/dates.h"
#include "shared/convert.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using GlTransferFile = testing::KeyedFileFixture;

// The key is built from the account alone, so both charges share a key in each account. The walk
// must return equal keys in the order they were added, 000001 before 000002.
TEST_F(GlTransferFile, TwoChargesGiveFourEntriesGroupedByAccount) {
  int ending = 0;
  ASSERT_EQ(DateToDays("01/31/93", ending), 0);
  Make(kGlTransferRecordLength, 100);
  for (const auto& [number, cents] : {std::pair{"000001", 150.0}, std::pair{"000002", 225.0}}) {
    const GlTransferPair pair = ServiceChargeTransfers(4010, 1200, number, ending, cents);
    // The credit to 4010 goes in before the debit to 1200, so the expected order can only come
    // from the keys.
    for (const GlTransfer& entry : {pair.credit, pair.debit}) {
      std::string record;
      ASSERT_EQ(BuildGlTransfer(entry, record), 0);
      Add(GlTransferKey(entry.account), record);
    }
  }
  std::vector<std::string> records;
  std::string key;
  RecPtr ptr = 0;
  // Each kNext continues from the previous find, and any nonzero status ends the walk; the
  // comparison below catches one that stops early.
  for (int st = FindKey(fs, handle, findmode::kFirst, 1, key, ptr); st == 0;
       st = FindKey(fs, handle, findmode::kNext, 1, key, ptr)) {
    records.push_back(Read(ptr));
  }
  const std::string date = PackInt2(ending);
  auto entry = [&](const char* account, const char* number, double debit, double credit) {
    return std::string(account) + "R" + number + date + "SERV. CHG." + PackNumber(debit) +
           PackNumber(credit) + std::string(5, ' ');
  };
  // A debit stands positive in the first amount and a credit negative in the second, so each pair
  // sums to zero: 150 and -150.
  EXPECT_EQ(records, (std::vector<std::string>{
                         entry("001200", "000001", 150, 0), entry("001200", "000002", 225, 0),
                         entry("004010", "000001", 0, -150), entry("004010", "000002", 0, -225)}));
  EXPECT_EQ(DecodeGlTransfer(records[2]),
            (GlTransfer{4010, 'R', "000001", ending, "SERV. CHG.", 0, -150}));

  std::string record;
  // Seven digits do not fit the six-character account, nor seven characters the number.
  EXPECT_EQ(BuildGlTransfer({1000000, 'R', "1", ending, "", 0, 0}, record), status::kOverflow);
  EXPECT_EQ(BuildGlTransfer({4010, 'R', "1234567", ending, "", 0, 0}, record), status::kOverflow);
}

}  // namespace
}  // namespace qm
