/*
 * Checks, character by character, the text lines of a printed credit report: the heading, a
 * customer's application lines, the subtotal and the closing totals. The tests pass plain values
 * to the line functions, and a helper cuts out pieces by print column, so no file or printer is
 * needed and no state is shared. Amounts go in as whole cents and come out 13 characters wide with
 * the sign last. The three sum columns start at 75, 88 and 106 in application, subtotal and total
 * lines alike, so a width changed in one must change in all.
 */
#include <gtest/gtest.h>

#include "console/dates.h"
#include "credits/control_report.h"
#include "tests/support/testing.h"

namespace qm::kelp {
namespace {

using qm::testing::Day;

// The text of a line from a 1-based column, width characters.
std::string At(const std::string& line, int column, int width) {
  // Padding lets a piece past the end of the line read as blanks. Columns start at 1: column 0
  // would wrap to a huge offset and make substr throw.
  std::string padded = line;
  padded.resize(200, ' ');
  return padded.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
}

TEST(CreditReportLines, HeadingHasItsEightLinesAndColumns) {
  const std::vector<std::string> h =
      HeadingLines({"\x1b\x0f", "12/22/26", "   QUILL TEST COMPANY    ", 3, "Accounts Receivable",
                    "APPLY OPEN CREDITS"});
  ASSERT_EQ(h.size(), 8u);
  EXPECT_EQ(h[0], "\x1b\x0f");
  EXPECT_EQ(At(h[1], 1, 17), "RUN DATE 12/22/26");
  EXPECT_EQ(At(h[1], 53, 25), "   QUILL TEST COMPANY    ");
  EXPECT_EQ(At(h[1], 78, 48), std::string(42, ' ') + "PAGE 3");  // "PAGE" at column 120
  EXPECT_EQ(h[2], std::string(55, ' ') + "Accounts Receivable");
  EXPECT_EQ(h[3], std::string(56, ' ') + "APPLY OPEN CREDITS");
  EXPECT_EQ(h[4], "");
  EXPECT_EQ(h[5], std::string(19, ' ') + "CUSTOMER" + std::string(14, ' ') +
                      "AVAILABLE     INVOICE    INVOICE     AMOUNT" + std::string(8, ' ') +
                      "CREDIT" + std::string(8, ' ') + "NEW OPEN");
  EXPECT_EQ(h[6], "CUST.ID" + std::string(14, ' ') + "NAME" + std::string(15, ' ') +
                      "OPEN CREDIT     NUMBER      DATE" + std::string(8, ' ') + "DUE" +
                      std::string(8, ' ') + "APPLIED     CREDIT BALANCE");
  EXPECT_EQ(h[7],
            "-------    -------------------------    -----------    -------    -------    "
            "---------    ---------    --------------");
}

TEST(CreditReportLines, ApplicationLinePutsEveryFigureInItsColumn) {
  // The 4000 due prints as 40.00. The applied 2000 prints with its sign turned, 20.00-, and the
  // credit of -2000 keeps its own. The first 39 characters, 7 + 4 + 25 + 3, are what later lines
  // leave blank.
  const Application a{"001002", Day("11/30/26"), 4000, 2000, -2000, 0};
  const std::string line = FirstApplicationLine("C00001", "ACME SUPPLY              ", a);
  EXPECT_EQ(At(line, 1, 7), " C00001");
  EXPECT_EQ(At(line, 8, 4), "    ");
  EXPECT_EQ(At(line, 12, 25), "ACME SUPPLY              ");
  EXPECT_EQ(At(line, 37, 3), "   ");
  EXPECT_EQ(At(line, 40, 13), "       20.00-");
  EXPECT_EQ(At(line, 53, 3), "   ");
  EXPECT_EQ(At(line, 56, 6), "001002");
  EXPECT_EQ(At(line, 62, 4), "    ");
  EXPECT_EQ(At(line, 66, 8), "11/30/26");
  EXPECT_EQ(At(line, 74, 1), " ");
  EXPECT_EQ(At(line, 75, 13), "       40.00 ");
  EXPECT_EQ(At(line, 88, 13), "       20.00-");
  EXPECT_EQ(At(line, 101, 5), "     ");
  EXPECT_EQ(At(line, 106, 13), "        0.00 ");
  EXPECT_EQ(line.size(), 118u);
  // Later lines of the customer leave the ID and name out.
  EXPECT_EQ(ApplicationLine(a), std::string(39, ' ') + line.substr(39));
}

TEST(CreditReportLines, SubtotalAndTotalsStandUnderTheSumColumns) {
  const std::vector<std::string> sub = SubtotalLines({7000, 5000, -250});
  ASSERT_EQ(sub.size(), 3u);
  // The dashes end above the last digit, column 86 for the first sum. The sign goes one column
  // further, in 87.
  EXPECT_EQ(sub[0],
            std::string(77, ' ') + "---------    ---------" + std::string(9, ' ') + "---------");
  EXPECT_EQ(At(sub[1], 75, 44), "       70.00        50.00-             2.50-");
  EXPECT_EQ(sub[2], "");

  const std::vector<std::string> totals = TotalLines({123456, 99900, -1}, "APPLY OPEN CREDITS");
  ASSERT_EQ(totals.size(), 7u);
  EXPECT_EQ(totals[0], "");
  EXPECT_EQ(totals[1],
            std::string(77, ' ') + "=========    =========" + std::string(9, ' ') + "=========");
  EXPECT_EQ(totals[2], "");
  EXPECT_EQ(At(totals[3], 1, 57), std::string(57, ' '));
  EXPECT_EQ(At(totals[3], 58, 13), "REPORT TOTALS");
  EXPECT_EQ(At(totals[3], 75, 44), "     1234.56       999.00-             0.01-");
  EXPECT_EQ(totals[4], "");
  EXPECT_EQ(totals[5], "");
  EXPECT_EQ(totals[6], "*** END OF APPLY OPEN CREDITS ***");
}

}  // namespace
}  // namespace qm::kelp
