// Customer maintenance in a whole run of the system: sign-on, the A/R menu,
// the customer row, then back to the menu.
#include <gtest/gtest.h>

#include "tests/customers/customer_fixture.h"

namespace qm {
namespace {

TEST(BirkEndToEnd, FromTheMenuAddsCustomersAndShowsOne) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  const std::string keys =
      "XY{ENTER}C"  // company, the A/R menu (no passwords set)
      "B"           // customer maintenance
      "{ENTER}{ENTER}"
      "R1{ENTER}{ENTER}RIVERSIDE FARMS{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}R{ENTER}"
      "{ENTER}{ENTER}5{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}-12.34{ENTER}{ENTER}"
      "{ENTER}"
      "B1{ENTER}{ENTER}BAYVIEW{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}B{ENTER}"
      "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
      "{ENTER}"
      "B1{ENTER}{ESC}"
      "{ESC}";  // back to the A/R menu; the keys end there
  const testing::Session s = testing::RunSession(keys);
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  const std::vector<std::string> screens = s.screenList();
  bool balanceForwardShown = false;
  for (const std::string& screen : screens)
    balanceForwardShown =
        balanceForwardShown || (testing::ScreenHas(screen, "CUSTOMER NAME.....: BAYVIEW") &&
                                testing::ScreenHas(screen, "  1 -  30.........:") &&
                                testing::ScreenHas(screen, "BALANCE FORWARD...:"));
  EXPECT_TRUE(balanceForwardShown);
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "CUSTOMER MAINTENANCE")) << s.lastScreen();

  Customer regular = DecodeCustomer(NewCustomerTemplate());
  regular.id = "R1";
  regular.name = "RIVERSIDE FARMS";
  regular.salesTaxCode = 5;
  regular.lastCreditAmount = -1234;
  EXPECT_EQ(testing::CustomerRecord("R1"), testing::BuiltRecord(regular));
  Customer bf = DecodeCustomer(NewCustomerTemplate());
  bf.id = "B1";
  bf.name = "BAYVIEW";
  bf.accountType = "B";
  EXPECT_EQ(testing::CustomerRecord("B1"), testing::BuiltRecord(bf));

  const std::string printed = testing::ReadWholeFile("PRINTER.TXT");
  EXPECT_NE(printed.find("ADD A CUSTOMER"), std::string::npos);
  EXPECT_NE(printed.find("AMOUNT LAST CREDIT:       -12.34"), std::string::npos);
  EXPECT_NE(printed.find("*** END OF CUSTOMER MAINTENANCE Control Report ***"), std::string::npos);
}

}  // namespace
}  // namespace qm
