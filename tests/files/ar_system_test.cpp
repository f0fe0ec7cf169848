/*
 * Checks the 252-byte A/R system record in two ways: a new record against one laid out by hand,
 * and the options through a read, a change and a rewrite. Both sides of the first comparison pack
 * amounts with the same AmountForm, so they can be compared byte for byte. The second test starts
 * from a new record too, so a fault in building one can fail both.
 */
#include <gtest/gtest.h>

#include "files/ar_system.h"
#include "shared/convert.h"

namespace qm {
namespace {

// The record a new installation writes for path "/data/" and the default
// counts, assembled field by field from the record layout.
std::string HandBuiltDefaultRecord(const AmountForm& c) {
  std::string r(252, ' ');
  // Positions count from 1 as in the layout, hence the minus 1. Replacing as many bytes as are put
  // in keeps the length at 252, and positions never put stay blank.
  auto put = [&](int pos, const std::string& v) { r.replace(pos - 1, v.size(), v); };
  put(1, "AR");
  put(3, "/data/");
  put(33, PackAmount4(50, c));
  put(79, "000");
  put(82, "Y");
  put(83, "N");
  put(84, "N");
  put(85, PackAmount4(150, c));
  put(89, PackAmount4(200, c));
  put(93, PackAmount4(25, c));
  put(97, PackAmount4(50, c));
  put(101, PackAmount4(200, c));
  put(109, "030");
  put(112, "0");
  put(113, PackAmount4(0, c));
  put(117, "Y");
  put(118, "E");
  for (int i = 0; i < 4; ++i) put(119 + 4 * i, PackAmount4(0, c));
  // Eleven characters each, from 135 to 178; 179 to 189 stay blank because code 4 has no default
  // terms.
  for (int k = 0; k < 4; ++k) put(135 + 11 * k, "2/10,NET 30");
  for (int k = 0; k < 4; ++k) put(190 + 4 * k, PackAmount4(2, c));
  put(206, PackAmount4(0, c));
  for (int k = 0; k < 4; ++k) put(210 + 2 * k, "10");
  put(218, " 0");
  for (int k = 0; k < 4; ++k) put(220 + 2 * k, "30");
  put(228, " 0");
  put(230, "Y");
  put(231, "000001");
  put(237, "999999");
  put(243, "000001");
  put(249, "N");
  put(250, "N");
  return r;
}

TEST(ArSystemRecord, NewRecordMatchesTheLayout) {
  const AmountForm c;
  std::string record;
  ASSERT_EQ(NewArRecord("/data/", ArFileCounts{}, ArOptions{}, c, record), 0);
  ASSERT_EQ(record.size(), 252u);
  EXPECT_EQ(record, HandBuiltDefaultRecord(c));
}

TEST(ArSystemRecord, OptionsRoundTripAndRewriteLeavesOtherPositions) {
  const AmountForm c;
  std::string record;
  ASSERT_EQ(NewArRecord("/data/", ArFileCounts{}, ArOptions{}, c, record), 0);
  record.replace(36, 16, "SOMETHING ELSE..");  // positions TUVO keeps
  const std::string before = record;

  ArOptions o = ReadArOptions(record, c);
  // Percentages are held in hundredths, so 2 percent reads as 200.
  EXPECT_EQ(o.discountPercent[0], 200);
  EXPECT_EQ(o.discountDays[4], 0);  // code 4 never set reads back as 0
  EXPECT_EQ(o.dueDays[4], 0);
  o.controllerPassword = "SECRET  ";
  o.ageingPeriod = 45;
  o.discountDays[1] = 5;
  o.minimumCharge = 1234;  // 12.34 on the screen
  o.chargePercent[2] = 1800;
  o.termsDescription[4] = "SPECIAL";
  ASSERT_EQ(WriteArOptions(record, o, c), 0);

  EXPECT_EQ(record.substr(0, 62), before.substr(0, 62));
  EXPECT_EQ(record.substr(84, 24), before.substr(84, 24));
  // Code 1 has its days at 210 + 2 * 1 = 212, which is offset 211; one digit is padded on the
  // left.
  EXPECT_EQ(record.substr(211, 2), " 5");
  const ArOptions back = ReadArOptions(record, c);
  EXPECT_EQ(back.controllerPassword, "SECRET  ");
  EXPECT_EQ(back.ageingPeriod, 45);
  EXPECT_EQ(back.discountDays[1], 5);
  EXPECT_EQ(back.minimumCharge, 1234);
  EXPECT_EQ(back.chargePercent[2], 1800);
  EXPECT_EQ(back.termsDescription[4], "SPECIAL    ");
  EXPECT_EQ(DataPathOf(record), "/data/");
  EXPECT_EQ(GetText(record, arfield::kGeneration), "000");
  EXPECT_EQ(GetAmount(record, arfield::kCustomerSize, c), 150);
}

}  // namespace
}  // namespace qm
