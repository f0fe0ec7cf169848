// Open credits in a whole run of the system: sign-on, the A/R menu, the
// open-credit row, a review of picked customers with the control report,
// then back to the menu.
#include <gtest/gtest.h>

#include "tests/credits/credit_fixture.h"

namespace qm {
namespace {

using testing::ScreenHas;

const std::string kToOpenCredits = "XY{ENTER}CD";  // no passwords are set
const std::string kReportAndPaper = "{ENTER}{ENTER}";
const std::string kSelectedReview = "SR{ENTER}";
// The customer pick list on the list key, its first row; a specific invoice
// from the invoice pick list (its second row), applied; then the rest in
// sequence.
const std::string kFirstCustomer =
    "{LIST}{ENTER}"
    "S{LIST}{DOWN}{ENTER}Y{ENTER}"
    "IY{ENTER}";
// The second customer typed, looked at and left.
const std::string kSecondCustomer = "C00002{ENTER}{ESC}";

TEST(KelpEndToEnd, AReviewOfPickedCustomersFromTheMenu) {
  testing::ScopedDataDir dir;
  testing::MakeCreditCompany();
  testing::PutLedger(
      {{"C00001",
        "ACME SUPPLY",
        'R',
        {{"", "0", 'C', -5000}, {"", "001001", 'S', 3000}, {"", "001002", 'S', 4000, "12/01/26"}}},
       {"C00002", "BETA CO", 'R', {{"", "0", 'C', -1000}, {"", "002001", 'S', 500}}}});
  const testing::Session s =
      testing::RunSession(kToOpenCredits + kReportAndPaper + kSelectedReview + kFirstCustomer +
                          kSecondCustomer + "{ESC}");  // back to the A/R menu, where the keys end
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "D - APPLY OPEN CREDITS")) << s.lastScreen();
  bool customerList = false;
  bool invoiceList = false;
  for (const std::string& screen : s.screenList()) {
    customerList |= ScreenHas(screen, "│ C00002 - BETA CO");
    invoiceList |= ScreenHas(screen, "│ 001002 - 12/01/26         40.00");
    EXPECT_FALSE(ScreenHas(screen, "NO OPEN CREDIT APPLIED"));
  }
  EXPECT_TRUE(customerList);
  EXPECT_TRUE(invoiceList);

  const auto amounts = testing::ItemAmounts();
  EXPECT_EQ(amounts.at("C00001001002Q"), -4000);
  EXPECT_EQ(amounts.at("C00001001001Q"), -1000);
  EXPECT_EQ(amounts.at("C000010     T"), 5000);
  EXPECT_EQ(amounts.size(), 8u);  // nothing for C00002
  EXPECT_EQ(testing::BooksCheck(), "");

  const std::vector<std::string> lines = testing::PrintedLines();
  const auto first = testing::LinesWith(lines, " C00001    ACME SUPPLY");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(lines[first[0]],
            " C00001    ACME SUPPLY                        50.00-   001002    12/01/26        40.00"
            "        40.00-            10.00-");
  EXPECT_EQ(lines[first[0] + 1],
            "                                              10.00-   001001    11/15/26        30.00"
            "        10.00-             0.00 ");
  EXPECT_EQ(lines[first[0] + 2].substr(77), "---------    ---------         ---------");
  EXPECT_EQ(testing::LinesWith(lines, "C00002").size(), 0u);
  const auto totals = testing::LinesWith(lines, "REPORT TOTALS");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(lines[totals[0]].substr(74), "       70.00        50.00-             0.00 ");
  EXPECT_EQ(lines[totals[0] + 3], "*** END OF APPLY OPEN CREDITS ***");
  EXPECT_EQ(testing::LinesWith(lines, "*** END OF").size(), 1u);
}

}  // namespace
}  // namespace qm
