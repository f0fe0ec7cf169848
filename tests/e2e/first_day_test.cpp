// The first day of a new user, from an empty data directory through the
// programs only: a company created, A/R installed with service charges set,
// tax code 000 and the "V" accounts added on screen, a customer added, a
// sale and a payment entered, then a trial service-charge run.
#include <gtest/gtest.h>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/customer.h"
#include "shared/convert.h"
#include "tests/support/testing.h"
#include "tools/books_check.h"

namespace qm {
namespace {

using testing::Day;

TEST(FirstDay, FromAnEmptyDirectoryToATrialServiceChargeRun) {
  testing::ScopedDataDir dir;
  const testing::Session s = testing::RunSession(
      testing::ReadWholeFile(std::string(QM_SOURCE_DIR) + "/tests/e2e/keys/first_day.keys"));
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "G - TRANSACTION ENTRY")) << s.lastScreen();
  for (const std::string& screen : s.screenList())
    for (const char* failure : {"SYSTEM ERROR", "INVALID", "NOT FOUND OR EMPTY", "NOT SET UP FOR"})
      EXPECT_FALSE(testing::ScreenHas(screen, failure)) << screen;

  // The customer with the sale and the payment: its figures, and its items
  // under the invoice, the sale due by the terms.
  Customer expected = testing::NewCustomer("HARBOR");
  expected.name = "HARBOR LIGHT CAFE";
  expected.currentBalance = 30000;
  expected.lastDebitDate = Day("10/15/26");
  expected.lastDebitAmount = expected.ytdDebits = 50000;
  expected.lastCreditDate = Day("12/01/26");
  expected.lastCreditAmount = expected.ytdCredits = -20000;
  EXPECT_EQ(testing::ReadKeyedRecord("ARMST000.DNW", "HARBOR"), testing::BuiltRecord(expected));
  const auto items = testing::ReadAllRecords("ARTRN000.DNW");
  ASSERT_EQ(items.size(), 2u);
  const Item payment = DecodeItem(items[0].second);
  const Item sale = DecodeItem(items[1].second);
  EXPECT_EQ(items[0].first.substr(0, 13), "HARBOR001001P");
  EXPECT_EQ(payment.amount, -20000);
  EXPECT_EQ(items[1].first.substr(0, 13), "HARBOR001001S");
  EXPECT_EQ(sale.dueDate, Day("11/14/26"));
  EXPECT_EQ(CheckBooks(".", "NW"), std::vector<std::string>{});

  // The trial run charged the overdue balance and posted nothing.
  const std::vector<std::string> lines = testing::PrintedLines();
  const auto trial = testing::LinesWith(lines, "TRIAL RUN");
  const auto harbor = testing::LinesWith(lines, " HARBOR  HARBOR LIGHT CAFE");
  ASSERT_EQ(trial.size(), 1u);
  ASSERT_EQ(harbor.size(), 1u);
  EXPECT_NE(lines[harbor[0]].find("300.00        300.00          4.44"), std::string::npos)
      << lines[harbor[0]];
}

}  // namespace
}  // namespace qm
