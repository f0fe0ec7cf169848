// Transaction entry in a whole run of the system: sign-on, the A/R menu,
// the transaction entry row, a sale and its payment with the control
// report, a customer picked from the list, then back to the menu.
#include <gtest/gtest.h>

#include "tests/transactions/entry_fixture.h"
#include "tools/books_check.h"

namespace qm {
namespace {

TEST(ReedSession, ASaleAndItsPaymentFromTheMenu) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  const testing::Session s = testing::RunSession(
      "XY{ENTER}CG"     // company XY, the A/R menu, TRANSACTION ENTRY
      "{ENTER}{ENTER}"  // a control report, the paper set
      "R00001{ENTER}" +
      testing::EntryKeys("SA", "1001", "12/01/26", "", "250") +
      testing::EntryKeys("PA", "1001", "", "", "100") +
      "{ESC} {ENTER}{ENTER}"  // a blank ID: the customer list, its first row
      + testing::EntryKeys("MD", "77", "", "", "5", "LATE FEE") +
      "{ESC}{ESC}");  // back to the A/R menu, where the keys end
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "G - TRANSACTION ENTRY")) << s.lastScreen();

  const std::vector<Item> items = testing::ItemsOnFile();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].customerId + items[0].document + items[0].typeLetter, "B00001000077B");
  EXPECT_EQ(items[0].description, "LATE FEE  ");
  EXPECT_EQ(testing::CustomerOnFile("R00001").currentBalance, 15000);
  EXPECT_EQ(testing::CustomerOnFile("B00001").currentBalance, 30500);
  EXPECT_EQ(CheckBooks(".", testing::kCompany), std::vector<std::string>{});

  const std::vector<std::string> lines = testing::PrintedLines();
  std::size_t entries = 0;
  for (const std::string& line : lines)
    entries += line.find("ADD A TRANSACTION") != std::string::npos;
  EXPECT_EQ(entries, 3u);
  // The balance-forward customer's entry, four lines of ageing longer, does
  // not fit below the other two: it starts the second page.
  ASSERT_EQ(lines.size(), 2u * 66);
  EXPECT_EQ(lines[66 + 2].substr(0, 17), "RUN DATE 12/22/26");
  EXPECT_EQ(lines[66 + 5 + 22], "*** END OF TRANSACTION ENTRY Control Report ***");
}

}  // namespace
}  // namespace qm
