/*
 * Tests the lists from which the user picks a program, a record or a row, and the page handling of
 * printed reports. Scripted keys drive a list while its screens gather in one string; the string
 * is split into one screen for each key, and the IDs read off a screen tell which page was shown.
 * A full page of records or rows has eleven lines, so 25 entries make pages of 11, 11 and 3,
 * beginning at C01, C12 and C23. The SelectNextProgram tests run inside RunProgram, because
 * starting another program ends the current one and shows in the RunOutcome.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/keyed.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::TestProgram;

// Fills entries 1 to n with the letters from A on; after Z they start over, so entry 27 would have
// the letter A again.
void FillNextPrograms(CommonArea& c, int n) {
  for (int i = 1; i <= n; ++i) {
    const char letter = static_cast<char>('A' + (i - 1) % 26);
    c.NextProgramFile(i) = "PROG" + std::to_string(i) + ".OVL";
    c.NextProgramTitle(i) = std::string(1, letter) + " - PROGRAM " + std::to_string(i);
    c.NextProgramHotKey(i) = *key::HotKeyScanCode(letter);
  }
}

TEST(NextProgramList, HeaderArithmetic) {
  struct Case {
    int entries;
    const char* bottom;
    const char* count;
  };
  // The bottom figure is half the number of entries, rounded up, plus 2: 20 entries give 10 + 2 =
  // 12, 21 give 11 + 2 = 13, and a single one gives 03.
  for (const Case& c : {Case{20, "12", "20"}, Case{21, "13", "21"}, Case{1, "03", "01"}}) {
    CommonArea area;
    FillNextPrograms(area, c.entries);
    const std::vector<std::string> list = NextProgramList(area);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.entries) + 1);
    EXPECT_EQ(list[0].substr(12, 2), c.bottom) << c.entries;
    EXPECT_EQ(list[0].substr(18, 2), c.count) << c.entries;
    EXPECT_EQ(list[1], " A - PROGRAM 1 <000>");
  }
  CommonArea area;
  FillNextPrograms(area, 3);
  // Behind the count of 03 stand the letters of the entries, ABC, and then the title of the box.
  EXPECT_EQ(NextProgramList(area)[0],
            "01Y000210101048002"
            "03ABC<< SELECT NEXT PROGRAM >");
}

// Runs SelectNextProgram as a program body with the key already pressed. When it starts a program
// it does not come back, and the RunOutcome names that program. A test that expects the return has
// to list RETURNED in its system directory, because a missing program leads to the menu.
RunOutcome SelectWith(Program& p, int keyCode) {
  return RunProgram(p, [keyCode](Program& prog) {
    prog.KeyCode = keyCode;
    SelectNextProgram(prog);
    prog.NextProgram = "RETURNED";  // marks that SelectNextProgram came back
  });
}

TEST(SelectNextProgram, AltHotKeyStartsTheProgramOfItsLetter) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL", "PROG3.OVL"});
  FillNextPrograms(p.common, 5);
  const RunOutcome out = SelectWith(p, 256 + 46);  // Alt+C
  EXPECT_EQ(out.next, "PROG3.OVL");
  // The title loses its leading letter and dash: C - PROGRAM 3 becomes PROGRAM 3.
  EXPECT_EQ(p.common.ProgramTitle, "PROGRAM 3");
}

TEST(SelectNextProgram, UnknownKeyReturnsToTheCaller) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL", "RETURNED"});
  FillNextPrograms(p.common, 2);
  EXPECT_EQ(SelectWith(p, key::Alt('Z')).next, "RETURNED");
}

TEST(SelectNextProgram, EscRunsTheQueueOneCodeAtATime) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL", "ARCU8.OVL"});
  p.common.ModuleCode = "AR";
  // One step takes two letters off the queue: CU with the module code AR makes ARCU8.OVL, and SC
  // stays for the next step.
  p.common.ProgramQueue = "CUSC";
  EXPECT_EQ(SelectWith(p, key::kEscCode).next, "ARCU8.OVL");
  EXPECT_EQ(p.common.ProgramQueue, "SC");
}

TEST(SelectNextProgram, TopMenuKeyClearsTheInnerLevels) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
  for (int level = 1; level <= 5; ++level) p.common.MenuPath(level) = "M" + std::to_string(level);
  EXPECT_EQ(SelectWith(p, key::ListKey + 8).next, "HALL8.OVL");
  EXPECT_EQ(p.common.MenuPath(1), "M1");
  EXPECT_EQ(p.common.MenuPath(2), "");
  EXPECT_EQ(p.common.MenuPath(5), "");
}

TEST(SelectNextProgram, ListChoiceStartsTheChosenProgram) {
  ScopedDataDir dir;
  Program p = TestProgram("{DOWN}{ENTER}");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL", "PROG2.OVL"});
  FillNextPrograms(p.common, 3);
  EXPECT_EQ(SelectWith(p, key::NextProgramKey).next, "PROG2.OVL");
}

// A keyed file of customers C01..Cnn with names.
void MakeCustomers(const std::string& name, int n) {
  ASSERT_EQ(CreateFile(name, testing::kRunDate, 256, 328, "CUSTOMERS"), 0);
  std::vector<std::pair<std::string, std::string>> customers;
  for (int i = 1; i <= n; ++i) {
    // The number is padded to two digits so that key order is number order: C02 comes before C10.
    // Three blanks bring the key to six characters.
    std::string id = "C" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "   ";
    std::string record = id + "CUSTOMER " + std::to_string(i);
    record.resize(199, ' ');
    customers.emplace_back(id, record);
  }
  testing::AddRecords(name, customers);
}

PickSpec CustomerPick() {
  return {1, "01Y010210324166201XX< SELECT CUSTOMER >", 6, 7, 25, true};
}

// The customer IDs a list screen shows (rows " Cnn    - ...").
std::vector<std::string> IdsShown(const std::string& screen) {
  std::vector<std::string> ids;
  // The customer names begin with a blank and a C too, so a hit counts only when the dash of a row
  // stands eight places after that blank.
  for (std::size_t at = screen.find(" C"); at != std::string::npos; at = screen.find(" C", at + 1))
    if (screen.compare(at + 7, 3, " - ") == 0) ids.push_back(screen.substr(at + 1, 3));
  return ids;
}

TEST(PickFromFile, PagesThroughTwentyFiveKeys) {
  ScopedDataDir dir;
  MakeCustomers("CUST.DXY", 25);
  std::string screens;
  Program p = TestProgram("{PGDN}{PGDN}{PGDN}{PGUP}{DOWN}{ENTER}", &screens);
  DefineFile(p, 1, "CUST.DXY", "CUSTOMER FILE", 4);
  OpenAll(p);
  const std::string picked = PickFromFile(p, CustomerPick(), "");
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 6u);  // one screen before each key
  EXPECT_EQ(IdsShown(shown[0]).size(), 11u);
  EXPECT_EQ(IdsShown(shown[0]).front(), "C01");
  EXPECT_EQ(IdsShown(shown[1]).size(), 11u);
  EXPECT_EQ(IdsShown(shown[1]).front(), "C12");
  EXPECT_EQ(IdsShown(shown[2]), (std::vector<std::string>{"C23", "C24", "C25"}));
  EXPECT_EQ(IdsShown(shown[3]), IdsShown(shown[2]));  // PgDn on the last page: same page
  EXPECT_EQ(IdsShown(shown[4]).front(), "C12");       // PgUp: back to the second page
  // PgUp shows C12 to C22, DOWN moves to C13, and the whole key comes back with its blanks.
  EXPECT_EQ(picked, "C13   ");
  EXPECT_EQ(p.KeyCode, 0);
}

// A file of whole pages: PgDn from the last one shows the empty page past
// the end, further PgDn keep it, and PgUp comes back to a page of rows.
TEST(PickFromFile, PagingPastTheEndOfWholePagesComesBack) {
  for (const int customers : {11, 22}) {
    ScopedDataDir dir;
    MakeCustomers("CUST.DXY", customers);
    const int pages = customers / 11;
    std::string keys;
    // Two more PgDn than there are pages: for 22 customers that is four, then PgUp and ENTER, so
    // six screens, of which numbers 2 to 4, counted from 0, are empty.
    for (int i = 0; i < pages + 2; ++i) keys += "{PGDN}";
    std::string screens;
    Program p = TestProgram(keys + "{PGUP}{ENTER}", &screens);
    DefineFile(p, 1, "CUST.DXY", "CUSTOMER FILE", 4);
    OpenAll(p);
    const std::string picked = PickFromFile(p, CustomerPick(), "");
    const std::vector<std::string> shown = testing::SplitScreens(screens);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(pages + 4)) << customers;
    for (int extra = 0; extra < 3; ++extra)  // the empty page, then PgDn twice on it
      EXPECT_TRUE(IdsShown(shown[static_cast<std::size_t>(pages + extra)]).empty()) << customers;
    EXPECT_EQ(IdsShown(shown.back()).size(), 11u) << customers;
    // This is C01 for 22 customers too: PgUp from beyond the end leads to the first page, not to
    // the one that starts at C12.
    EXPECT_EQ(picked, "C01   ") << customers;
    EXPECT_EQ(p.KeyCode, 0);
  }
}

TEST(PickFromRows, PagesOfElevenWithTheirCountsInTheHeader) {
  std::vector<std::string> rows;
  for (int i = 1; i <= 25; ++i)
    rows.push_back(" C" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "    - ROW");
  std::string screens;
  Program p = TestProgram("{PGUP}{PGDN}{PGDN}{PGDN}{PGUP}{DOWN}{ENTER}{ESC}", &screens);
  const std::string header = "01Y010210612184801XX< INVOICE  DUE DATE  ---AMOUNT--- >";
  // The result counts from 0: rows 0 to 10 fill the first page, so the second page starts at 11
  // and its second row is 12.
  EXPECT_EQ(PickFromRows(p, header, rows), 12);  // the second row of the second page
  EXPECT_EQ(p.KeyCode, 0);
  // Split before the next call adds to the string: the first call used seven keys, and ESC is left
  // for the second.
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(IdsShown(shown[0]).front(), "C01");  // PgUp on the first page: the same page
  EXPECT_EQ(IdsShown(shown[1]), IdsShown(shown[0]));
  EXPECT_EQ(IdsShown(shown[1]).size(), 11u);
  EXPECT_EQ(IdsShown(shown[2]).front(), "C12");
  EXPECT_EQ(IdsShown(shown[3]), (std::vector<std::string>{"C23", "C24", "C25"}));
  EXPECT_EQ(IdsShown(shown[4]), IdsShown(shown[3]));  // PgDn on the last page: the same page
  EXPECT_EQ(IdsShown(shown[5]).front(), "C12");

  EXPECT_EQ(PickFromRows(p, header, rows), -1);  // ESC: nothing chosen
  EXPECT_EQ(p.KeyCode, 2);
  Program empty = TestProgram("{ENTER}", &screens);
  EXPECT_EQ(PickFromRows(empty, header, {}), -1);
  EXPECT_NE(screens.find("NO SELECTIONS AVAILABLE"), std::string::npos);
}

TEST(PickFromFile, StartsAtTheKeyTypedAndReportsAnEmptyFile) {
  ScopedDataDir dir;
  MakeCustomers("CUST.DXY", 25);
  MakeCustomers("EMPTY.DXY", 0);
  std::string screens;
  Program p = TestProgram("{ESC}{ENTER}", &screens);
  DefineFile(p, 1, "CUST.DXY", "CUSTOMER FILE", 4);
  DefineFile(p, 2, "EMPTY.DXY", "EMPTY FILE", 4);
  OpenAll(p);
  // No key is just C2, so the list starts at the next key in order, C20.
  PickFromFile(p, CustomerPick(), "C2");
  EXPECT_EQ(p.KeyCode, 2);
  ASSERT_FALSE(testing::SplitScreens(screens).empty());
  EXPECT_EQ(IdsShown(testing::SplitScreens(screens)[0]).front(), "C20");
  PickSpec empty = CustomerPick();
  empty.slot = 2;
  PickFromFile(p, empty, "");
  EXPECT_EQ(p.KeyCode, 2);
  EXPECT_NE(screens.find("NO SELECTIONS AVAILABLE"), std::string::npos);
}

TEST(Report, NewPageFillsTheFormOrUsesTopOfForm) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  // With a zero byte as the code, no form feed is sent and line ends fill the page instead: 20 +
  // 46 makes a form of 66 lines.
  p.common.TopOfFormCode = std::string(1, '\0');
  p.report.LineCount = 20;
  NewPage(p);
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), [] {
    std::string lines;
    for (int i = 0; i < 46; ++i) lines += "\r\n";
    return lines;
  }());
  EXPECT_EQ(p.report.LineCount, 1);
  NewPage(p);  // at the top of a page: nothing
  p.common.TopOfFormCode = "\f";
  p.report.LineCount = 30;
  NewPage(p);
  ClosePrinter(p);
  const std::string printed = testing::ReadWholeFile("PRINTER.TXT");
  // 46 line ends of two bytes each, then three bytes for the form feed and its line end. The
  // NewPage at the top of a page added none.
  EXPECT_EQ(printed.size(), 46u * 2 + 3);
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
}

TEST(Report, HeadingAndEndLine) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.common.CompressPrintCode = "\x1B\x0F";
  p.common.NormalPrintCode = "\x12";
  p.common.ModuleTitle = "Accounts Receivable";
  p.report.CompanyName = std::string(11, ' ') + "ABC" + std::string(11, ' ');
  p.report.ReportTitle = "TEST REPORT";
  PrintEndOfReport(p);  // nothing printed yet: no end line, no eject
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
  PrintHeading(p, {"COLUMNS"});
  p.report.ReportWidth = 80;
  PrintHeading(p, {});
  ClosePrinter(p);
  const std::string printed = testing::ReadWholeFile("PRINTER.TXT");
  EXPECT_EQ(printed.substr(0, 4), "\x1B\x0F\r\n");  // 132 columns: compressed
  const std::string third = "RUN DATE 12/22/26" + std::string(35, ' ') + p.report.CompanyName;
  EXPECT_NE(printed.find(third), std::string::npos);  // name from column 53
  EXPECT_NE(printed.find("PAGE 1"), std::string::npos);
  EXPECT_NE(printed.find("\x12\r\n\r\nRUN DATE"), std::string::npos);  // 80: normal
  // Two headings take the number from 1 to 3: it is the page to print next.
  EXPECT_EQ(p.report.PageNo, 3);
}

}  // namespace
}  // namespace qm
