// Menu files: the main menu "BAMENU.DAT" and each module's menus, plain text
// kept with the programs in the system directory.
//
// A menu file is a sequence of fields, each ending at a comma or at the end of
// a line; a field that holds a comma is written in double quotes. Fields are
// taken exactly as written (no blanks are trimmed: a menu row is read by
// character position), and fields missing at the end of the file are empty.
//
//   field 0      menu code; its first two characters are the menu's module
//   field 1      list title, shown in the list frame
//   field 2      menu kind; "M..." = the menu guards its rows (installation
//                flags, module installation) and carries next-program entries;
//                characters 2-3 go into the help codes of its rows
//   field 3      menu title, centred in the banner
//   field 4      file name of the parent menu (ESC goes back to it)
//   fields 5-18  the 14 menu rows
//   fields 19-54 the 36 next-program entries (kind "M" only)
//
// A menu row, by character position: 1 selection letter, 2 unused, 3 "P" when
// the row starts a program (anything else opens a menu), 4-15 the target file,
// 16.. the row title. Rows of the main menu name the target's module in
// positions 4-5 (the module's menu file starts with its code). The add-on row
// (module "SP") and the rows of a module-installation menu (module "MI") keep
// the module code in positions 4-5 and their file name after it: positions
// 6-17 (add-on) and 6-15 (installation program), each up to the first blank.
//
// A next-program entry: 1 letter, 2-13 program file, 14.. title.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/company.h"
#include "shared/common_area.h"

namespace qm::hall {

constexpr int kMenuRows = 14;
constexpr int kNextProgramEntries = 36;
constexpr int kMenuLevels = 4;
constexpr std::string_view kMainMenuFile = "BAMENU.DAT";

struct MenuFile {
  std::string code;       // field 0
  std::string listTitle;  // field 1
  std::string kind;       // field 2
  std::string title;      // field 3
  std::string parent;     // field 4
  std::array<std::string, kMenuRows> rows;
  std::array<std::string, kNextProgramEntries> nextPrograms;

  std::string moduleCode() const { return code.substr(0, 2); }
  // Kind "M": guarded rows and next-program entries.
  bool guarded() const { return !kind.empty() && kind[0] == 'M'; }
};

// The fields of a menu file's text, at most maxFields of them.
std::vector<std::string> MenuFields(std::string_view text, std::size_t maxFields);
// False when the text is not a menu (no menu code or no row at all).
bool ParseMenuFile(std::string_view text, MenuFile& menu);
// False when the file cannot be read or is not a menu.
bool ReadMenuFile(const std::string& path, MenuFile& menu);

// Parts of a menu row.
char RowLetter(std::string_view row);
bool RowStartsProgram(std::string_view row);
std::string RowTarget(std::string_view row);      // positions 4-15
std::string RowModule(std::string_view row);      // positions 4-5
std::string RowTitle(std::string_view row);       // positions 16.., trailing blanks cut
std::string AddOnFile(std::string_view row);      // positions 6-17 up to the first blank
std::string InstallTarget(std::string_view row);  // positions 6-15 up to the first blank
bool RowShown(std::string_view row);              // rows without text are not shown

// The module's two-digit number: where its code stands in
// "BAGLAPARSIINPRFAJCMIUTRD", counted in characters (BA 01, GL 03, AR 07);
// "00" for a code not in the sequence.
std::string ModuleNumber(std::string_view moduleCode);
// The identifier after "MENU " in the banner: the module's two-digit number
// and the first three characters of the menu kind ("01M00", "07M01").
std::string MenuIdentifier(const MenuFile& menu);
// Help code of list row k: module number, kind characters 2-3, and the row
// number as two digits ("00" in the main menu).
std::string HelpCode(const MenuFile& menu, int listRow, bool mainMenu);

// A menu level's selection list: header and rows, and for each list row the
// menu row (1-14) it shows.
struct MenuList {
  std::vector<std::string> rows;  // rows[0] = header
  std::vector<int> menuRow;       // menuRow[k - 1] for list row k
  int count() const { return static_cast<int>(menuRow.size()); }
};
MenuList BuildMenuList(const MenuFile& menu, int level, int preselect, bool show, bool mainMenu);
// Header positions 3 (shown now) and 4-5 (row to preselect) of a built list.
void SetListShowAndRow(MenuList& list, bool show, int row);

// The SELECT NEXT PROGRAM tables of the common area from a menu's entries;
// entries after the last are cleared.
void FillNextProgramTables(const MenuFile& menu, CommonArea& c);

// MenuPath(level): menu file + "," + the two-digit row chosen there.
std::string MenuPathEntry(std::string_view menuFile, int row);
// False when the entry is empty or malformed.
bool SplitMenuPath(std::string_view entry, std::string& menuFile, int& row);

}  // namespace qm::hall
