// Screen scripts drawn on the virtual screen, compared as whole screens.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/dates.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::Expected;
using testing::ScreenLines;

// The first two digits of a box header, 06 and 10 here, are the number by which W06 and W10 in a
// script write inside that box.
constexpr std::string_view kBanner = "060401010480<>";
constexpr std::string_view kMessageBox = "101015052275< SYSTEM ERROR >";

TEST(ScreenScript, PositionsAreWorkAreaRowsAndColumns) {
  // Work row n is screen row n + 4. From DEF in row 3, R goes to row 4 and RM0005 to row 5, column
  // 5. M0024 keeps row 5, since its row is 00, and RR passes over row 6 to put L in row 7, screen
  // row 11.
  Console c = HeadlessConsole("");
  // R starts the next row at column 1 whatever column the last M named.
  EXPECT_EQ(RunScreen(c, "[M0101]ABC[M0310]DEF[R]GHI[RM0005]J[M0024]K[RR]L<>"), 0);
  // An M with one digit too many works as the M alone.
  RunScreen(c, "[M1520]X[M15011H]Y[M16200]Z<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




ABC

         DEF
GHI
    J                  K

L







Y                  X
                   Z
)"));
}

// A column heading over a wide row: after M0071 the R row is the full width.
TEST(ScreenScript, RowAfterAnIndentedHeadingStartsAtColumnOne) {
  Console c = HeadlessConsole("");
  // R must forget column 71: the second row has 78 characters and would not fit from there. Work
  // rows 5 and 6 are read back as screen rows 9 and 10.
  RunScreen(c,
            "[M0519L]PROD[M0033]Q U A N T I T Y[M0051]PRICE[M0071]DISC[R]TYPE..PRODUCT.ID...CD.U/"
            "M.....ORDERED.....SHIPPED..CD...UNIT.PRICE....PCT..T/E<>");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 9)),
            "                  PROD          Q U A N T I T Y   PRICE               DISC");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 10)),
            "TYPE..PRODUCT.ID...CD.U/M.....ORDERED.....SHIPPED..CD...UNIT.PRICE....PCT..T/E");
}

// Label scripts run one after another build one screen: each goes on where
// the one before stopped, also when it starts with plain text or with R.
TEST(ScreenScript, EachScriptGoesOnWhereTheOneBeforeStopped) {
  Console c = HeadlessConsole("");
  // The first label script starts in work row 4 with L, which clears the rows below, so AND BELOW
  // in row 12 must vanish while row 1 stays.
  RunScreen(c, "[M0101]LEFT OVER FROM BEFORE[M1201]AND BELOW<>");
  // The R that ends the first script leads to row 6, where the plain text of the second begins.
  // PRINTER CODES lands in row 9 in the same way.
  for (const char* labels :
       {"[M0401KL]COMPANY NAME..................:[R]ADDRESS LINE 1................:[R]",
        "ADDRESS LINE 2................:[R]ADDRESS LINE 3................:[R]",
        "G/L ACCOUNT # SIZE.(5 or 6)...:[R]",
        "PRINTER CODES[RM0005]TOP OF FORM CODE..........:[RM0005]COMPRESS PRINT CODE.......:",
        "[RM0005]EXPAND PRINT CODE.........:[RM0005]RESET PRINT CODE..........:",
        "[M1501KL]ACCEPT (Y/N).:"})
    RunScreen(c, std::string(labels) + "<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




LEFT OVER FROM BEFORE


COMPANY NAME..................:
ADDRESS LINE 1................:
ADDRESS LINE 2................:
ADDRESS LINE 3................:
G/L ACCOUNT # SIZE.(5 or 6)...:
PRINTER CODES
    TOP OF FORM CODE..........:
    COMPRESS PRINT CODE.......:
    EXPAND PRINT CODE.........:
    RESET PRINT CODE..........:

ACCEPT (Y/N).:
)"));
  // A script in a window leaves the work-area position alone; C starts again
  // at the corner.
  OpenBox(c, "101015052275<>");
  RunScreen(c, "[W10M0202]IN THE BOX<>");
  CloseBox(c, "101015052275<>");
  // ACCEPT was written in work row 15, so R gives row 16, screen row 20. Had the box script moved
  // that position, NEXT would land elsewhere.
  RunScreen(c, "[R]NEXT<>");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 20)), "NEXT");
  RunScreen(c, "[C]<>");
  // Row 00 means the current row, here row 1, where C left the position. Column 24 puts 23 blanks
  // before the text.
  RunScreen(c, "[M0024]TOP ROW<>");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 5)), "                       TOP ROW");
}

TEST(ScreenScript, BannerWindowAndMessageBoxThatRestoresWhatWasBeneath) {
  Console c = HeadlessConsole("");
  OpenBox(c, kBanner);
  // S45 blanks columns 12 to 56 before the heading goes to column 30, so an older heading would be
  // gone while the text in columns 1 to 10 stays.
  RunScreen(c, "[W06M0101]TUVO V4.20[M0012S45M0030]CHANGE FILE SIZES<>");
  RunScreen(c, "[M1401]LINE BENEATH THE BOX[M1501]SECOND LINE<>");
  const std::string before = ScreenLines(Screen(c));
  ASSERT_EQ(OpenBox(c, kMessageBox), 0);
  // Scripts take CP437 text and the pictures are UTF-8, hence the conversion. K stops at the right
  // border of the box. Row 4, column 2 of the box is screen row 19, column 7, the cell checked for
  // the highlight below.
  RunScreen(c, "[W10M0402KH]" + Utf8ToCp437("PRESS ◄──┘ TO CONTINUE") + "[H]<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║TUVO V4.20                   CHANGE FILE SIZES                                ║
║                                                                              ║
╚══════════════════════════════════════════════════════════════════════════════╝










    ╔═══════════════════════════ SYSTEM ERROR ════════════════════════════╗
    ║                                                                     ║
    ║                                                                     ║
LINE║                                                                     ║
SECO║ PRESS ◄──┘ TO CONTINUE                                              ║
    ║                                                                     ║
    ║                                                                     ║
    ╚═════════════════════════════════════════════════════════════════════╝
)"));
  EXPECT_EQ(Screen(c).at(19, 7).attr, kAttrHigh);
  ASSERT_EQ(CloseBox(c, kMessageBox), 0);
  EXPECT_EQ(ScreenLines(Screen(c)), before);
  EXPECT_NE(CloseBox(c, kMessageBox), 0) << "the box is no longer open";
}

TEST(ScreenScript, NestedBoxesRestoreTheirOwnBeneath) {
  Console c = HeadlessConsole("");
  RunScreen(c, "[M0101]BACKGROUND TEXT ON THE FIRST ROW OF THE WORK AREA<>");
  const std::string plain = ScreenLines(Screen(c));
  OpenBox(c, "070203011040< DETAIL >");
  RunScreen(c, "[W07M0101]IN SEVEN<>");
  // Box 08 lies on top of box 07, so they are closed in reverse order: closing 08 must give back
  // the inside of 07, and closing 07 the background text. There is one snapshot for each of these
  // two levels.
  const std::string withSeven = ScreenLines(Screen(c));
  OpenBox(c, "080205200730<>");
  RunScreen(c, "[W08M0101]EIGHT<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(


┌─────────────── DETAIL ───────────────┐
│IN SEVEN                              │
│                  ┌─────────┐         │WORK AREA
│                  │EIGHT    │         │
│                  └─────────┘         │
│                                      │
│                                      │
└──────────────────────────────────────┘
)"));
  CloseBox(c, "080205200730<>");
  EXPECT_EQ(ScreenLines(Screen(c)), withSeven);
  CloseBox(c, "070203011040< DETAIL >");
  EXPECT_EQ(ScreenLines(Screen(c)), plain);
}

TEST(ScreenScript, EraseDirectives) {
  Console c = HeadlessConsole("");
  const std::string row = "XXXXXXXXXXXXXXXXXXXX";
  std::string fill = "[M0101]" + row;
  for (int i = 0; i < 7; ++i) fill += "[R]" + row;
  RunScreen(c, fill + "<>");
  // K and Z erase from the column to the end of the row, S writes blanks, L
  // every row below, whole.
  RunScreen(c, "[M0205K][M0305Z][M0403S05][M0601L]<>");
  // K and Z at column 5 leave four X. S05 blanks columns 3 to 7 and leaves 13 X after them. L in
  // row 6 keeps that row and clears rows 7 and 8.
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




XXXXXXXXXXXXXXXXXXXX
XXXX
XXXX
XX     XXXXXXXXXXXXX
XXXXXXXXXXXXXXXXXXXX
XXXXXXXXXXXXXXXXXXXX
)"));
  // A heading with a second K further along its row keeps the first part
  // (and what stood left of column 15).
  RunScreen(c, "[M0315KL]FILE NAME[M0345KL]CURRENT     NEW<>");
  // The second K starts at column 45, past FILE NAME in columns 15 to 23. Work row 4, which still
  // held X, is emptied by L.
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 7)),
            "XXXX          FILE NAME                     CURRENT     NEW");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 8)), "");
  // C clears the work area below the banner and starts at its corner.
  OpenBox(c, kBanner);
  RunScreen(c, "[W06M0101]BANNER<>");
  RunScreen(c, "[C]AT THE CORNER<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║BANNER                                                                        ║
║                                                                              ║
╚══════════════════════════════════════════════════════════════════════════════╝
AT THE CORNER
)"));
}

TEST(ScreenScript, ClearAndEraseInsideAWindowStayInsideIt) {
  Console c = HeadlessConsole("");
  // RIGHT shares screen row 8 with the first row inside the box, and BELOW stands under it. Both
  // would be lost if C or L reached outside the window.
  RunScreen(c, "[M0101]OUTSIDE[M0460]RIGHT[M1001]BELOW<>");
  OpenBox(c, "070207101050<>");
  RunScreen(c, "[W07M0101]ONE[R]TWO<>");
  RunScreen(c, "[W07C]NEW<>");
  // L from row 1 erases SECOND in row 2 and keeps NEW in row 1.
  RunScreen(c, "[W07M0201]SECOND[M0101L]<>");
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




OUTSIDE

         ┌───────────────────────────────────────┐
         │NEW                                    │         RIGHT
         │                                       │
         └───────────────────────────────────────┘



BELOW
)"));
}

TEST(ScreenScript, DisplayOnlyFieldListShowsValuesWithoutWaiting) {
  std::string name = "ACME SUPPLY";
  int count = 1234, amount = -1234, flag = -1;
  double balance = 5;
  int date = 0;
  std::string screens;
  Console c = HeadlessConsole("", &screens);  // no keys: any wait would throw
  // A field gives its type letter, then two digits each for row, column and width, and takes the
  // next variable in order. The ! at the end asks for display only. Q and q put in two decimals:
  // -1234 shows as -12.34 and the double 5 as 0.05.
  EXPECT_EQ(RunScreen(c,
                      "[M0101]NAME:[M0201]COUNT:[M0301]AMOUNT:[M0401]DATE:[M0501]FLAG:"
                      "[M0601]BALANCE:[H]<A011020N021010Q031012D041008Y051001q061012!",
                      {name, count, amount, date, flag, balance}),
            0);
  EXPECT_TRUE(screens.empty());
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




NAME:    ACME SUPPLY
COUNT:         1234
AMOUNT:        -12.34
DATE:    01/01/00
FLAG:    Y
BALANCE:         0.05
)"));
  EXPECT_EQ(Screen(c).at(5, 10).attr, kAttrHigh) << "fields after [H] are highlighted";
  EXPECT_EQ(name, "ACME SUPPLY") << "a shown variable is not padded";
}

TEST(ScreenScript, EmptyFieldListOnlyDisplaysAndRowZeroKeepsTheRow) {
  std::string screens;
  Console c = HeadlessConsole("", &screens);
  int empty = kEmptyDate;
  std::string code = "AR";
  EXPECT_EQ(RunScreen(c, "[M0701]TEXT ONLY<>"), 0);
  RunScreen(c, "[M0801]CODE:<C000802D001508!", {code, empty});
  EXPECT_TRUE(screens.empty());
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 11)), "TEXT ONLY");
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 12)), "CODE:  AR");
  // The date field starts at column 15, so at offset 14, and is 8 wide. Byte offsets match columns
  // here because the row holds only ASCII.
  EXPECT_EQ(RowText(Screen(c), 12).substr(14, 8), "        ") << "the empty date shows blank";
}

}  // namespace
}  // namespace qm
