// Selection lists: the window drawn from the header, choosing a row, the
// page and back results, and what closing the window leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::Expected;
using testing::ScreenLines;

// Work rows 4.. (screen rows 8..), columns 20-60, two columns of two rows,
// selection letters A-D.
std::vector<std::string> TwoColumnList(char show = 'Y', const char* preselect = "00") {
  // Position 2 holds the show flag and positions 3-4 the two-digit preselected row, so with "02"
  // the header begins 01Y02. preselect must have exactly two characters: another length would
  // shift the rest of the header.
  std::string header = "01Y00021042007600204ABCD<< PROGRAM OPTIONS >";
  header[2] = show;
  header.replace(3, 2, preselect);
  return {header, " A - ALPHA <000>", " B - BRAVO", " C - CHARLIE", " D - DELTA"};
}

TEST(SelectionList, TwoColumnsWithSelectionLetters) {
  // The lower-case key finds letter C. Rows are numbered down the first column and then down the
  // second, so A, B, C, D give 1, 2, 3, 4 and the key returns 3.
  Console c = HeadlessConsole("c");
  RunScreen(c,
            "[M0101]UNDER THE LIST[M0501]ALSO UNDER IT, ACROSS THE WHOLE WIDTH OF THE SCREEN RIGHT "
            "TO THE END.<>");
  const std::string before = ScreenLines(Screen(c));
  std::vector<std::string> list = TwoColumnList();
  EXPECT_EQ(ShowList(c, list), 3) << "a selection letter chooses its row at once";
  EXPECT_EQ(ScreenLines(Screen(c)), Expected(R"(




UNDER THE LIST


                   ┌─────────── PROGRAM OPTIONS ───────────┐
ALSO UNDER IT, ACRO│ A - ALPHA          C - CHARLIE        │ THE END.
                   │ B - BRAVO          D - DELTA          │
                   └───────────────────────────────────────┘













 ↑↓=Move  ENTER=Choose  ESC=Back
)"));
  // Screen column 20 is the border; the first cell starts at 21 and the second at 40, with the
  // blank before its letter. The highlight must have moved from A to C although ENTER was not
  // pressed.
  EXPECT_EQ(Screen(c).at(9, 40).attr, kAttrSelected);
  EXPECT_EQ(Screen(c).at(9, 21).attr, kAttrNormal);
  CloseList(c, list);
  EXPECT_EQ(ScreenLines(Screen(c)), before) << "the window and its legend are gone";
}

struct ListCase {
  const char* keys;
  int result;
  const char* preselect;
};

TEST(SelectionList, KeysAndResults) {
  // RIGHT adds the two rows of a column, 1 to 3; DOWN then gives 4 and LEFT 2. After an alarm the
  // selection stays, so ENTER still returns 1.
  const ListCase cases[] = {
      {"{ENTER}", 1, "00"},
      {"{ENTER}", 2, "02"},  // the preselected row
      {"{DOWN}{ENTER}", 2, "00"},
      {"{RIGHT}{ENTER}", 3, "00"},  // across the columns
      {"{RIGHT}{DOWN}{LEFT}{ENTER}", 2, "00"},
      {"{UP}{ENTER}", 1, "00"},  // nothing above the first row: alarm
      {"d", 4, "00"},
      {"{ESC}", key::kListBack, "00"},
      {"{PGUP}", key::kListPrevPage, "00"},
      {"{PGDN}", key::kListNextPage, "00"},
      {"{TOPMENU}", key::kListTopMenu, "00"},
      {"x{ENTER}", 1, "00"},  // not a selection letter: alarm
  };
  for (const ListCase& t : cases) {
    Console c = HeadlessConsole(t.keys);
    std::vector<std::string> list = TwoColumnList('Y', t.preselect);
    EXPECT_EQ(ShowList(c, list), t.result) << t.keys << " " << t.preselect;
  }
}

TEST(SelectionList, SetUpWithoutShowingThenReselected) {
  std::string screens;
  // The first call leaves both keys unread, because the N list is drawn and returns 0 at once.
  // They serve the second call, which goes from row 3 to row 4.
  Console c = HeadlessConsole("{DOWN}{ENTER}", &screens);
  std::vector<std::string> list = TwoColumnList('N', "03");
  EXPECT_EQ(ShowList(c, list), 0);
  EXPECT_TRUE(screens.empty()) << "an N list waits for no key";
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 9)),
            "                   │ A - ALPHA          C - CHARLIE        │");
  list[0][2] = 'Y';
  EXPECT_EQ(ReselectList(c, list), 4) << "the selection starts on the preselected row";
}

TEST(SelectionList, MenuRowsWithoutLettersAndHelpCodes) {
  // Two steps down a single column of three rows reach row 3.
  Console c = HeadlessConsole("{DOWN}{DOWN}{ENTER}");
  std::vector<std::string> list = {"01Y000310101144401@@< MAIN MENU >", "GENERAL LEDGER<010100>",
                                   "ACCOUNTS RECEIVABLE<070100>", "UTILITIES<200100>"};
  EXPECT_EQ(ShowList(c, list), 3);
  EXPECT_EQ(testing::TrimRight(RowText(Screen(c), 8)),
            "│UTILITIES                                 │")
      << "help codes are not shown";
}

}  // namespace
}  // namespace qm
