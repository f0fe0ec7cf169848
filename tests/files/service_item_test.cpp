/*
 * Checks the conversion between a service item and its fixed-length record against bytes placed by
 * hand, so that the expected positions do not come from the code under test. One record is
 * decoded, compared field by field and encoded over a copy of itself, which must come out
 * identical. A new item shows the default values and the zero bytes after the last field. An
 * amount too large to pack must make the encoding fail and leave the record alone.
 */
#include <gtest/gtest.h>

#include "files/service_item.h"
#include "shared/convert.h"

namespace qm {
namespace {

// A record laid out by hand from the field table, with bytes outside every
// field that maintenance must keep.
std::string HandBuiltRecord() {
  std::string record(kServiceItemRecordLength, '\x7F');
  // Takes positions counted from 1 and replaces as many bytes as it is given, so the record keeps
  // its length. A text of the wrong width would run into the next field or leave filler bytes in
  // its own.
  auto put = [&](int position, const std::string& bytes) {
    record.replace(static_cast<std::size_t>(position - 1), bytes.size(), bytes);
  };
  put(1, "CONSULT      ");
  put(14, "A");
  put(15, "HR");
  put(17, PackNumber(4000));
  put(22, PackNumber(9500));
  put(27, "T");
  put(28, PackNumber(120000));
  put(33, PackNumber(285000));
  put(38, PackNumber(-1));
  // This needs 37 bits, so a packing that kept just 32 would lose its top. The -1 before it does
  // the same for the sign.
  put(43, PackNumber(99999999999.0));
  put(48, FixedWidth("HOURLY CONSULTING", 40));
  put(88, FixedWidth("BY A SENIOR ENGINEER", 40));
  put(128, std::string(40, ' '));
  put(168, FixedWidth("LINE FOUR", 40));
  return record;
}

TEST(ServiceItemRecord, EveryFieldComesFromItsPositionAndGoesBackUnchanged) {
  const std::string record = HandBuiltRecord();
  const ServiceItem item = DecodeServiceItem(record);
  EXPECT_EQ(item.code, "CONSULT      ");
  EXPECT_EQ(item.productCode, "A");
  EXPECT_EQ(item.unitOfMeasure, "HR");
  EXPECT_EQ(item.cost, 4000);
  EXPECT_EQ(item.price, 9500);
  EXPECT_EQ(item.taxable, "T");
  EXPECT_EQ(item.periodCost, 120000);
  EXPECT_EQ(item.periodPrice, 285000);
  EXPECT_EQ(item.yearCost, -1);
  EXPECT_EQ(item.yearPrice, 99999999999.0);
  EXPECT_EQ(item.description[1], FixedWidth("BY A SENIOR ENGINEER", 40));
  EXPECT_EQ(item.description[3], FixedWidth("LINE FOUR", 40));

  // Encoding writes into an existing record. The 7F bytes behind position 207 survive only if the
  // encoder leaves them alone, so callers updating an item must pass the record they read and not
  // an empty one.
  std::string again = record;
  ASSERT_EQ(EncodeServiceItem(again, item), 0);
  EXPECT_EQ(again, record);
}

TEST(ServiceItemRecord, ANewItemHoldsCodeZeroWhereNoFieldIs) {
  ServiceItem item;
  item.code = FixedWidth("NEW", kServiceCodeLength);
  std::string record = NewServiceItemRecord();
  ASSERT_EQ(EncodeServiceItem(record, item), 0);
  ASSERT_EQ(record.size(), 252u);
  // 13 characters of code, a blank product code, EA, two packed zeros and T: 13 + 1 + 2 + 10 + 1 =
  // 27.
  EXPECT_EQ(record.substr(0, 27), "NEW           EA" + PackNumber(0) + PackNumber(0) + "T");
  EXPECT_EQ(record.substr(27, 20), PackNumber(0) + PackNumber(0) + PackNumber(0) + PackNumber(0));
  EXPECT_EQ(record.substr(47, 160), std::string(160, ' '));
  EXPECT_EQ(record.substr(207), std::string(45, '\0'));
}

TEST(ServiceItemRecord, AnAmountBeyondThePackedFormLeavesTheRecordAsItWas) {
  const std::string record = HandBuiltRecord();
  ServiceItem item = DecodeServiceItem(record);
  // Five bytes with a sign reach 2^39 - 1 = 549755813887, well below this price.
  item.price = 1e13;  // beyond 40 bits of cents
  std::string changed = record;
  EXPECT_NE(EncodeServiceItem(changed, item), 0);
  EXPECT_EQ(changed, record);
}

}  // namespace
}  // namespace qm
