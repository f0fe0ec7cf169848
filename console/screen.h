// The virtual screen: 25 rows of 80 cells, each a byte of the PC character
// set (code page 437) and a display attribute. Everything the system shows is
// drawn here first; the backends only present it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Display attributes. The terminal backend chooses the colours.
enum Attr : std::uint8_t {
  kAttrNormal = 0,
  kAttrHigh = 1,      // highlighted text ([H] ... [H])
  kAttrField = 2,     // an input field's value
  kAttrFrame = 3,     // box and list frames
  kAttrSelected = 4,  // the highlighted row of a selection list
  kAttrLegend = 5,    // the key legend on row 25
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kAttrNormal;
  bool operator==(const Cell&) const = default;
};

struct VirtualScreen {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursorRow = 1;  // 1-based screen coordinates
  int cursorCol = 1;
  bool cursorVisible = false;

  Cell& at(int row, int col) { return cells.at((row - 1) * kScreenCols + (col - 1)); }
  const Cell& at(int row, int col) const { return cells.at((row - 1) * kScreenCols + (col - 1)); }
};

// Unicode text of one code-page-437 byte, as UTF-8.
std::string_view Cp437ToUtf8(std::uint8_t ch);
// The Unicode code point of one code-page-437 byte.
char32_t Cp437ToUnicode(std::uint8_t ch);
// The code-page-437 byte of a Unicode code point; '?' when there is none.
std::uint8_t UnicodeToCp437(char32_t cp);
// A UTF-8 text turned into code-page-437 bytes (the form scripts are kept in).
std::string Utf8ToCp437(std::string_view utf8);

// One screen row (1-25) as UTF-8, 80 characters, trailing blanks kept.
std::string RowText(const VirtualScreen& s, int row);
// The whole screen: 25 rows joined with '\n'.
std::string ScreenText(const VirtualScreen& s);

}  // namespace qm
