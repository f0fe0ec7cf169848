// Menu files: reading fields, the lists built from menu rows, the
// next-program tables and MenuPath entries.
#include <gtest/gtest.h>

#include "menu/menu_file.h"

namespace qm::hall {
namespace {

// A module menu with rows 1-5 filled (the fourth without a letter), and
// next-program entries of which the second is blank.
std::string ModuleMenuText() {
  std::string text = "ARMENU,\" RECEIVABLES, A/R \",M01,ACCOUNTS RECEIVABLE,BAMENU.DAT\r\n";
  text += "A PGOWN8.OVL   A/R OPTIONS MAINTENANCE\r\n";
  text += "B PBIRK8.OVL   CUSTOMER MAINTENANCE\r\n";
  text += "C PMOSS8.OVL   SERVICE CHARGES\r\n";
  text += "  PKELP8.OVL   APPLY OPEN CREDITS\r\n";
  text += "E MSUBMENU.DAT MORE\r\n";
  for (int r = 6; r <= 14; ++r) text += "\r\n";
  text += "AGOWN8.OVL   A/R OPTIONS MAINTENANCE\r\n";
  text += " NOTHING.OVL  SKIPPED\r\n";
  text += "CMOSS8.OVL   SERVICE CHARGES\r\n";
  text += "\r\n";
  text += "DKELP8.OVL    AFTER THE END\r\n";
  return text;
}

TEST(MenuFile, FieldsQuotedPlainAndMissing) {
  const std::vector<std::string> fields = MenuFields("A,\"B, WITH COMMA\",  C  \nD\r\n\"E\"", 7);
  EXPECT_EQ(fields, (std::vector<std::string>{"A", "B, WITH COMMA", "  C  ", "D", "E", "", ""}));

  MenuFile menu;
  ASSERT_TRUE(ParseMenuFile(ModuleMenuText(), menu));
  EXPECT_EQ(menu.moduleCode(), "AR");
  EXPECT_EQ(menu.listTitle, " RECEIVABLES, A/R ");
  EXPECT_EQ(menu.parent, "BAMENU.DAT");
  EXPECT_TRUE(menu.guarded());
  EXPECT_EQ(RowTarget(menu.rows[1]), "BIRK8.OVL");
  EXPECT_EQ(RowTitle(menu.rows[1]), "CUSTOMER MAINTENANCE");
  EXPECT_TRUE(RowStartsProgram(menu.rows[1]));
  EXPECT_FALSE(RowStartsProgram(menu.rows[4]));
  EXPECT_EQ(menu.nextPrograms[2], "CMOSS8.OVL   SERVICE CHARGES");

  // Not a menu: no code, or no row at all.
  EXPECT_FALSE(ParseMenuFile("", menu));
  EXPECT_FALSE(ParseMenuFile("BAMENU,TITLE,M00,MAIN,\n\n\n", menu));
}

TEST(MenuFile, RowsOfTheMainMenuAndItsSpecialRows) {
  EXPECT_EQ(RowModule("C MARMENU.DAT  ACCOUNTS RECEIVABLE"), "AR");
  EXPECT_EQ(AddOnFile("S PSPKWX.EXE   ADD-ON PROGRAMS"), "KWX.EXE");
  EXPECT_EQ(InstallTarget("A PARDUNE8.OVL A/R INSTALLATION"), "DUNE8.OVL");
  EXPECT_EQ(RowTitle("A PARDUNE8.OVL A/R INSTALLATION"), "A/R INSTALLATION");
}

TEST(MenuList, HeaderRowsLettersAndHelpCodes) {
  MenuFile menu;
  ASSERT_TRUE(ParseMenuFile(ModuleMenuText(), menu));
  const MenuList list = BuildMenuList(menu, 2, 3, true, false);
  ASSERT_EQ(list.count(), 5);
  // Level 2 window, shown, row 3 preselected, 5 rows; the row without a
  // letter adds none.
  EXPECT_EQ(list.rows[0],
            "02Y030310418176101"
            "05ABCE<< RECEIVABLES, A/R >");
  EXPECT_EQ(list.rows[1], "A - A/R OPTIONS MAINTENANCE<070101>");
  EXPECT_EQ(list.rows[4], "  - APPLY OPEN CREDITS<070104>");
  EXPECT_EQ(list.rows[5], "E - MORE<070105>");

  // The main menu: help codes end in "00"; a level set up silently.
  menu.code = "BAMENU";
  menu.kind = "M00";
  const MenuList main = BuildMenuList(menu, 1, 9, false, true);
  EXPECT_EQ(main.rows[0].substr(0, 20),
            "01N000310101144401"
            "05");
  EXPECT_EQ(main.rows[2], "B - CUSTOMER MAINTENANCE<010000>");
  EXPECT_EQ(MenuIdentifier(menu), "01M00");
}

TEST(MenuList, ModuleNumbersAndTitles) {
  struct Case {
    const char* code;
    const char* number;
    const char* title;
  };
  for (const Case& c :
       {Case{"BA", "01", ""}, Case{"GL", "03", "General Ledger"},
        Case{"AP", "05", "Accounts Payable"}, Case{"AR", "07", "Accounts Receivable"},
        Case{"SI", "09", "Invoicing"}, Case{"JC", "17", "Job Cost"}, Case{"UT", "21", ""},
        Case{"RD", "23", ""}, Case{"XX", "00", ""}}) {
    EXPECT_EQ(ModuleNumber(c.code), c.number) << c.code;
    EXPECT_EQ(ModuleTitleOf(c.code), c.title) << c.code;
  }
}

TEST(NextProgramTables, EntriesUpToTheFirstEmptyOne) {
  MenuFile menu;
  ASSERT_TRUE(ParseMenuFile(ModuleMenuText(), menu));
  CommonArea c;
  c.NextProgramFile(5) = "OLD.OVL";
  c.NextProgramTitle(5) = "E - OLD";
  FillNextProgramTables(menu, c);
  EXPECT_EQ(c.NextProgramFile(1), "GOWN8.OVL");
  EXPECT_EQ(c.NextProgramTitle(1), "A - A/R OPTIONS MAINTENANCE");
  EXPECT_EQ(c.NextProgramHotKey(1), 30);
  // The blank entry is skipped: C follows A.
  EXPECT_EQ(c.NextProgramFile(2), "MOSS8.OVL");
  EXPECT_EQ(c.NextProgramTitle(2), "C - SERVICE CHARGES");
  EXPECT_EQ(c.NextProgramHotKey(2), 46);
  // The empty entry ends the list; what was there before is gone.
  EXPECT_EQ(c.NextProgramFile(3), "");
  EXPECT_EQ(c.NextProgramTitle(3), "");
  EXPECT_EQ(c.NextProgramFile(5), "");
}

TEST(MenuPathEntry, WrittenAndSplit) {
  EXPECT_EQ(MenuPathEntry("ARMENU.DAT", 2), "ARMENU.DAT,02");
  std::string file;
  int row = 0;
  ASSERT_TRUE(SplitMenuPath("ARMENU.DAT,12", file, row));
  EXPECT_EQ(file, "ARMENU.DAT");
  EXPECT_EQ(row, 12);
  for (const char* bad : {"", "ARMENU.DAT", ",01", "ARMENU.DAT,1", "ARMENU.DAT,1X"})
    EXPECT_FALSE(SplitMenuPath(bad, file, row)) << bad;
}

}  // namespace
}  // namespace qm::hall
