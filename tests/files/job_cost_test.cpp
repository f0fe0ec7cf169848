// The records the data-file utility writes into other modules' files: the
// first records of job-cost files and the payroll control block.
#include "files/job_cost.h"

#include <gtest/gtest.h>

#include "files/payroll.h"

namespace qm {
namespace {

TEST(JobCostRecords, HeaderWordsEmptyRecordAndTheCostCodeAll) {
  std::string header;
  ASSERT_EQ(JobCostHeader({1, 250, 0}, 17, header), 0);
  // 250 appears as FA 00 at offset 4, low byte first. The explicit length 8 keeps the zero bytes,
  // and 9 blanks fill the record to 17.
  EXPECT_EQ(header, std::string("\x01\x00\x00\x00\xFA\x00\x00\x00", 8) + std::string(9, ' '));
  EXPECT_EQ(ReadJobCostHeader(header), (JobCostHeaderWords{1, 250, 0}));
  // Changing the capacity rewrites the second word only; the words beside it must read back the
  // same.
  ASSERT_EQ(WithCapacity(header, 300), 0);
  EXPECT_EQ(ReadJobCostHeader(header), (JobCostHeaderWords{1, 300, 0}));
  EXPECT_NE(JobCostHeader({1, 40000, 0}, 17, header), 0) << "beyond a 2-byte integer";
  EXPECT_EQ(EmptyJobCostRecord(6), std::string("\0\0    ", 6));
  EXPECT_EQ(AllCostsRecord(), std::string(10, '\0') + "ALL   COST DOES NOT APPLY      O    ");
}

TEST(PayrollControl, TheBlockOfANewEmployeeFile) {
  const MonthQuarterYear m = MonthQuarterYearOf("11/30/26");
  EXPECT_EQ(m.month, 11);
  EXPECT_EQ(m.quarter, 4);
  EXPECT_EQ(m.year, 26);
  // The last day of March still belongs to quarter 1, and April begins quarter 2.
  EXPECT_EQ(MonthQuarterYearOf("03/31/27").quarter, 1);
  EXPECT_EQ(MonthQuarterYearOf("04/30/27").quarter, 2);
  const AmountForm form;
  std::string block;
  ASSERT_EQ(PayrollControlBlock(m, form, block), 0);
  ASSERT_EQ(block.size(), 128u);
  EXPECT_EQ(block.substr(0, 11), std::string("\0\0", 2) + std::string(9, ' '));
  // The 26 packed zeros of 4 characters run from offset 11 to 114, so month, quarter and year
  // follow at 115 as 2-byte integers: 11, 4 and 26.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(block.substr(11 + 4 * i, 4), PackAmount4(0, form)) << i;
  EXPECT_EQ(block.substr(115, 6), std::string("\x0B\x00\x04\x00\x1A\x00", 6));
  EXPECT_EQ(block.substr(121), std::string(7, ' '));
}

}  // namespace
}  // namespace qm
