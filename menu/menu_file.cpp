/*
 * Turns the text of a menu file into a MenuFile and derives from it what the menu shows and hands
 * on: selection lists, banner and help codes, and the next-program tables. Text is first split
 * into a fixed number of fields, and rows are then cut by character position whenever a part is
 * needed. A built list keeps the way back from a list row to its menu row, because blank rows are
 * left out. The last two functions write and read the path entries from which the levels are
 * rebuilt after a program. No state is kept between calls.
 */
#include "menu/menu_file.h"

#include <algorithm>

#include "console/keys.h"
#include "files/plain_files.h"
#include "shared/convert.h"

namespace qm::hall {

namespace {

// The order is part of the numbering: a code inserted before others would shift their numbers in
// the banner and in the help codes.
constexpr std::string_view kModuleSequence = "BAGLAPARSIINPRFAJCMIUTRD";

// List headers of the four levels (list number, window, columns); positions
// 3, 4-5 and 19-20 are filled in when a level is shown.
constexpr std::array<std::string_view, kMenuLevels> kLevelHeaders = {
    "01Y000310101144401@@", "02Y000310418176101@@", "03Y000310735207801@@", "04Y000310229146501@@"};

constexpr std::size_t kFieldsBeforeRows = 5;
constexpr std::size_t kFieldsOfPlainMenu = kFieldsBeforeRows + kMenuRows;
// 5 + 14 + 36 = 55 fields, with the rows from index 5 and the next-program entries from index 19.
constexpr std::size_t kFieldsOfGuardedMenu = kFieldsOfPlainMenu + kNextProgramEntries;

// Characters [from, from + count) of a text (1-based from), shorter at its end.
std::string Part(std::string_view text, std::size_t from, std::size_t count) {
  // A start beyond the end would make substr throw, so short rows give an empty part instead.
  // `from` must be at least 1.
  if (text.size() < from) return "";
  return std::string(text.substr(from - 1, count));
}

std::string UpToBlank(const std::string& text) {
  return text.substr(0, text.find(' '));
}

std::string CutTrailingBlanks(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One field starting at `at`: quoted (up to the closing quote; anything after
// it up to the separator is ignored) or plain (up to a comma or the end of the
// line). `at` moves past the separator.
std::string NextField(std::string_view text, std::size_t& at) {
  std::string field;
  const bool quoted = at < text.size() && text[at] == '"';
  if (quoted) {
    // The search also stops at a line end, so a missing closing quote cannot swallow the following
    // lines.
    std::size_t close = text.find_first_of("\"\n", at + 1);
    if (close == std::string_view::npos) close = text.size();
    field = std::string(text.substr(at + 1, close - at - 1));
    at = close < text.size() && text[close] == '"' ? close + 1 : close;
  }
  // For "A,B",C the closing quote is at 4, `at` becomes 5, the separator is found there, and the
  // next field starts at 6 with C.
  const std::size_t end = std::min(text.find_first_of(",\n", at), text.size());
  if (!quoted) field = std::string(text.substr(at, end - at));
  // Lines ending in CR LF would otherwise leave the CR on their last field.
  if (!field.empty() && field.back() == '\r') field.pop_back();
  // At the end of the text this is one past its size; the loop in MenuFields tests `at` before the
  // next call.
  at = end + 1;
  return field;
}

}  // namespace

std::vector<std::string> MenuFields(std::string_view text, std::size_t maxFields) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (fields.size() < maxFields && at < text.size()) fields.push_back(NextField(text, at));
  // Pads with empty fields, so ParseMenuFile can index every field even when the file is short.
  fields.resize(maxFields);
  return fields;
}

bool ParseMenuFile(std::string_view text, MenuFile& menu) {
  const std::vector<std::string> fields = MenuFields(text, kFieldsOfGuardedMenu);
  // Filled apart from `menu`, which stays as it was when the text is refused.
  MenuFile parsed;
  parsed.code = fields[0];
  parsed.listTitle = fields[1];
  parsed.kind = fields[2];
  parsed.title = fields[3];
  parsed.parent = fields[4];
  for (std::size_t r = 0; r < kMenuRows; ++r) parsed.rows[r] = fields[kFieldsBeforeRows + r];
  if (parsed.guarded()) {
    for (std::size_t e = 0; e < kNextProgramEntries; ++e)
      parsed.nextPrograms[e] = fields[kFieldsOfPlainMenu + e];
  }
  // Two characters are needed because moduleCode() takes the module from them; a menu without a
  // visible row would give an empty list.
  if (parsed.code.size() < 2 || std::none_of(parsed.rows.begin(), parsed.rows.end(),
                                             [](const std::string& r) { return RowShown(r); }))
    return false;
  menu = std::move(parsed);
  return true;
}

bool ReadMenuFile(const std::string& path, MenuFile& menu) {
  // A FIFO or a link in a menu file's place is not read: the menu is not
  // found rather than waited for.
  const std::optional<std::string> text = ReadPlainFile(path);
  return text && ParseMenuFile(*text, menu);
}

char RowLetter(std::string_view row) {
  return row.empty() ? ' ' : row[0];
}

bool RowStartsProgram(std::string_view row) {
  return row.size() >= 3 && row[2] == 'P';
}

std::string RowTarget(std::string_view row) {
  // The module code is part of the name here: "G  GLMENU.DAT" gives "GLMENU.DAT", while RowModule
  // gives "GL".
  return UpToBlank(Part(row, 4, 12));
}

std::string RowModule(std::string_view row) {
  return Part(row, 4, 2);
}

std::string RowTitle(std::string_view row) {
  return CutTrailingBlanks(Part(row, 16, std::string_view::npos));
}

std::string AddOnFile(std::string_view row) {
  return UpToBlank(Part(row, 6, 12));
}

std::string InstallTarget(std::string_view row) {
  return UpToBlank(Part(row, 6, 10));
}

bool RowShown(std::string_view row) {
  return row.find_first_not_of(' ') != std::string_view::npos;
}

std::string ModuleNumber(std::string_view moduleCode) {
  if (moduleCode.size() == 2) {
    // Steps by whole codes, so "AG", which only straddles BA and GL, is not found. AP is at offset
    // 4 and gives 05.
    for (std::size_t at = 0; at + 2 <= kModuleSequence.size(); at += 2)
      if (kModuleSequence.substr(at, 2) == moduleCode) return TwoDigits(static_cast<int>(at) + 1);
  }
  return "00";
}

std::string MenuIdentifier(const MenuFile& menu) {
  std::string kind = menu.kind.substr(0, 3);
  // Pads a short kind, so that the identifier keeps its width of five characters.
  kind.resize(3, ' ');
  return ModuleNumber(menu.moduleCode()) + kind;
}

std::string HelpCode(const MenuFile& menu, int listRow, bool mainMenu) {
  // Row 3 of an AR menu of kind "M01" gives 07 + 01 + 03, "070103".
  std::string kind = Part(menu.kind, 2, 2);
  kind.resize(2, ' ');
  return ModuleNumber(menu.moduleCode()) + kind + (mainMenu ? "00" : TwoDigits(listRow));
}

MenuList BuildMenuList(const MenuFile& menu, int level, int preselect, bool show, bool mainMenu) {
  MenuList list;
  // Holds the place of the header, so that list row k is rows[k].
  list.rows.emplace_back();
  std::string letters;
  for (int r = 1; r <= kMenuRows; ++r) {
    const std::string& row = menu.rows[static_cast<std::size_t>(r - 1)];
    if (!RowShown(row)) continue;
    // Must come before the row text is built, since count() then gives this row's own number. With
    // menu rows 1, 2 and 4 filled, list row 3 maps to menu row 4.
    list.menuRow.push_back(r);
    const char letter = RowLetter(row);
    if (letter != ' ') letters += letter;
    list.rows.push_back(std::string(1, letter) + " - " + RowTitle(row) + "<" +
                        HelpCode(menu, list.count(), mainMenu) + ">");
  }
  std::string header(kLevelHeaders.at(static_cast<std::size_t>(level - 1)));
  header.replace(18, 2, TwoDigits(list.count()));
  list.rows[0] = header + letters + "<<" + menu.listTitle + ">";
  // Needs the header in rows[0] and the final count, against which the row is checked.
  SetListShowAndRow(list, show, preselect);
  return list;
}

void SetListShowAndRow(MenuList& list, bool show, int row) {
  std::string& header = list.rows.at(0);
  header[2] = show ? 'Y' : 'N';
  // A row outside the list becomes "00", so a remembered row that no longer exists is not
  // preselected.
  header.replace(3, 2, row >= 1 && row <= list.count() ? TwoDigits(row) : "00");
}

void FillNextProgramTables(const MenuFile& menu, CommonArea& c) {
  // Clears all the slots first, so that nothing of the previous menu's tables remains.
  for (std::size_t k = 1; k <= kNextProgramEntries; ++k) {
    c.NextProgramFile(k).clear();
    c.NextProgramTitle(k).clear();
    c.NextProgramHotKey(k) = 0;
  }
  std::size_t k = 0;
  for (const std::string& entry : menu.nextPrograms) {
    // An empty entry ends the table, while one with a blank letter is only skipped; k counts
    // stored entries, so no gap is left.
    if (entry.empty()) break;
    const char letter = entry[0];
    if (letter == ' ') continue;
    ++k;
    c.NextProgramFile(k) = UpToBlank(Part(entry, 2, 12));
    c.NextProgramTitle(k) =
        std::string(1, letter) + " - " + CutTrailingBlanks(Part(entry, 14, std::string_view::npos));
    // A letter without a scan code gets 0, the same value as a cleared slot.
    c.NextProgramHotKey(k) = key::HotKeyScanCode(letter).value_or(0);
  }
}

std::string MenuPathEntry(std::string_view menuFile, int row) {
  return std::string(menuFile) + "," + TwoDigits(row);
}

bool SplitMenuPath(std::string_view entry, std::string& menuFile, int& row) {
  const auto comma = entry.rfind(',');
  // Wants a file name and exactly two characters after the last comma: in "BAMENU.DAT,07" the
  // comma is at 10 and the size is 13.
  if (comma == std::string_view::npos || comma == 0 || entry.size() != comma + 3) return false;
  const std::string_view digits = entry.substr(comma + 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return false;
  // The results are set only after every check has passed; RebuildMenuPath stops at the first
  // refused entry and clears the rest.
  menuFile = std::string(entry.substr(0, comma));
  row = (digits[0] - '0') * 10 + (digits[1] - '0');
  return true;
}

}  // namespace qm::hall
