// Customer maintenance in a whole run of the system: sign-on, the A/R menu,
// the customer row, a morning's work on the customers, then back to the menu.
#include <gtest/gtest.h>

#include "tests/customers/customer_fixture.h"

namespace qm {
namespace {

using testing::BuiltRecord;
using testing::CustomerRecord;
using testing::LinesWith;
using testing::NewCustomer;
using testing::Repeat;

std::string PickedId(int n) {
  return "P" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "   ";
}

Customer Picked(int n) {
  Customer c = NewCustomer(PickedId(n));
  c.name = "PICKED CUSTOMER " + std::to_string(n);
  return c;
}

// The first customer ID of the pick list on each screen that shows the list.
std::vector<std::string> ListPages(const std::vector<std::string>& screens) {
  std::vector<std::string> firsts;
  for (const std::string& s : screens) {
    if (!testing::ScreenHas(s, "SELECT CUSTOMER ─")) continue;
    const auto row = s.find("│ P");
    firsts.push_back(row == std::string::npos ? "" : s.substr(row + std::string("│ ").size(), 3));
  }
  return firsts;
}

const std::string kToCustomerMaintenance =
    "XY{ENTER}C"
    "B";  // no passwords are set
const std::string kReportAndPaper = "{ENTER}{ENTER}";
// ENTER on the empty ID opens the list; three pages forward (the last one
// twice), one back, and the second row of that page: P13.
const std::string kPickThirteenth = "{ENTER}{PGDN}{PGDN}{PGDN}{PGUP}{DOWN}{ENTER}";
const std::string kRenameIt = "N{ENTER}RENAMED THIRTEEN{ENTER}" + Repeat("{ENTER}", 16) + "{ENTER}";
const std::string kAddRegular = "R1{ENTER}{ENTER}RIVERSIDE FARMS{ENTER}" + Repeat("{ENTER}", 7) +
                                "5{ENTER}" + Repeat("{ENTER}", 6) + "-12.34{ENTER}{ENTER}" +
                                "{ENTER}";
const std::string kAddBalanceForward = "B1{ENTER}{ENTER}BAYVIEW{ENTER}" + Repeat("{ENTER}", 4) +
                                       "B{ENTER}" + Repeat("{ENTER}", 11) + "{ENTER}";
// The new balance-forward customer shown with its ageing; ESC leaves it.
const std::string kShowBalanceForward = "B1{ENTER}{ESC}";
const std::string kDeleteFirst = "P01{ENTER}D{ENTER}Y{ENTER}";

TEST(BirkEndToEnd, AMorningOfCustomerMaintenanceFromTheMenu) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  for (int n = 1; n <= 25; ++n) testing::PutCustomerRecord(BuiltRecord(Picked(n)));

  const testing::Session s =
      testing::RunSession(kToCustomerMaintenance + kReportAndPaper + kPickThirteenth + kRenameIt +
                          kAddRegular + kAddBalanceForward + kShowBalanceForward + kDeleteFirst +
                          "{ESC}");  // back to the A/R menu, where the keys end
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  const std::vector<std::string> screens = s.screenList();
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "B - CUSTOMER MAINTENANCE")) << s.lastScreen();

  // Pages of 11, 11 and 3 rows; PgDn on the last shows it again, PgUp goes
  // back to the second; the row moved to keeps the page.
  EXPECT_EQ(ListPages(screens),
            (std::vector<std::string>{"P01", "P12", "P23", "P23", "P12", "P12"}));
  bool balanceForwardShown = false;
  for (const std::string& screen : screens)
    balanceForwardShown =
        balanceForwardShown || (testing::ScreenHas(screen, "CUSTOMER NAME.....: BAYVIEW") &&
                                testing::ScreenHas(screen, "  1 -  30.........:") &&
                                testing::ScreenHas(screen, "BALANCE FORWARD...:"));
  EXPECT_TRUE(balanceForwardShown);

  // The records, byte for byte.
  Customer renamed = Picked(13);
  renamed.name = "RENAMED THIRTEEN";
  EXPECT_EQ(CustomerRecord("P13"), BuiltRecord(renamed));
  Customer regular = NewCustomer("R1");
  regular.name = "RIVERSIDE FARMS";
  regular.salesTaxCode = 5;
  regular.lastCreditAmount = -1234;
  EXPECT_EQ(CustomerRecord("R1"), BuiltRecord(regular));
  Customer balanceForward = NewCustomer("B1");
  balanceForward.name = "BAYVIEW";
  balanceForward.accountType = "B";
  EXPECT_EQ(CustomerRecord("B1"), BuiltRecord(balanceForward));
  EXPECT_EQ(CustomerRecord("P01"), "");
  EXPECT_EQ(CustomerRecord("P12"), BuiltRecord(Picked(12)));
  EXPECT_EQ(testing::ReadAllRecords(testing::kCustomerFile).size(), 26u);

  // The control report: two entries a page, the third on a new page.
  const std::vector<std::string> lines = testing::PrintedLines();
  const auto headings = LinesWith(lines, "RUN DATE 12/22/26");
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[1] - headings[0], 66u);
  EXPECT_EQ(lines[headings[0] + 2], std::string(21, ' ') + "CUSTOMER MAINTENANCE Control Report");
  const auto changes = LinesWith(lines, "CHANGE A CUSTOMER");
  const auto adds = LinesWith(lines, "ADD A CUSTOMER");
  const auto deletes = LinesWith(lines, "DELETE A CUSTOMER");
  ASSERT_EQ(changes, (std::vector<std::size_t>{headings[0] + 4}));
  ASSERT_EQ(adds, (std::vector<std::size_t>{headings[0] + 29, headings[1] + 4}));
  ASSERT_EQ(deletes, (std::vector<std::size_t>{headings[1] + 29}));

  const std::size_t change = changes[0];
  EXPECT_EQ(lines[change + 2],
            "CUST. ID       FIELD            CURRENT VALUE            ORIGINAL VALUE");
  EXPECT_EQ(lines[change + 4],
            "P13    CUSTOMER NAME.....: RENAMED THIRTEEN            "
            "PICKED CUSTOMER 13       ");
  const std::size_t added = adds[0];
  EXPECT_EQ(lines[added + 4], "R1     CUSTOMER NAME.....: RIVERSIDE FARMS          ");
  EXPECT_EQ(lines[added + 12], "       SALES TAX CODE....:   5");
  EXPECT_EQ(lines[added + 19], "       AMOUNT LAST CREDIT:       -12.34");
  EXPECT_EQ(lines[adds[1] + 9], "       ACCOUNT TYPE (R/B): B");
  EXPECT_EQ(lines[deletes[0] + 4], "P01    CUSTOMER NAME.....: PICKED CUSTOMER 1        ");

  EXPECT_EQ(LinesWith(lines, "*** END OF CUSTOMER MAINTENANCE Control Report ***"),
            (std::vector<std::size_t>{deletes[0] + 24}));
  EXPECT_EQ(lines.size(), headings[1] - 2 + 66);  // the last page is filled out
}

}  // namespace
}  // namespace qm
