// Key codes of the console.
//
// A key read from the keyboard is either a character of the PC character set
// (code page 437, 32-255), one of the control keys ENTER, ESC, TAB and
// BACKSPACE, or an extended key: 256 + its keyboard scan code. Screens end
// with a KeyCode: 0 for ENTER, 2 for ESC, otherwise the extended key's code,
// so that Alt hot keys arrive as 256 + scan code.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qm::key {

constexpr int kExtended = 256;

// Raw keys.
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;

constexpr int BackTab = kExtended + 15;
constexpr int F1 = kExtended + 59;
constexpr int F2 = kExtended + 60;
constexpr int F3 = kExtended + 61;
constexpr int F4 = kExtended + 62;
constexpr int F5 = kExtended + 63;
constexpr int F6 = kExtended + 64;
constexpr int F7 = kExtended + 65;
constexpr int F8 = kExtended + 66;
constexpr int F9 = kExtended + 67;
constexpr int F10 = kExtended + 68;
constexpr int F11 = kExtended + 133;
constexpr int F12 = kExtended + 134;
constexpr int Home = kExtended + 71;
constexpr int Up = kExtended + 72;
constexpr int PgUp = kExtended + 73;
constexpr int Left = kExtended + 75;
constexpr int Right = kExtended + 77;
constexpr int End = kExtended + 79;
constexpr int Down = kExtended + 80;
constexpr int PgDn = kExtended + 81;
constexpr int Ins = kExtended + 82;
constexpr int Del = kExtended + 83;

// The keys the programs compare KeyCode with. ListKey + 8 must be the
// top-menu key: F2 + 8 = F10.
constexpr int ListKey = F2;
constexpr int NextProgramKey = F3;
constexpr int TopMenuKey = F10;
static_assert(ListKey + 8 == TopMenuKey);

// KeyCode values that end a screen.
constexpr int kEnterCode = 0;
constexpr int kEscCode = 2;

// List results above 200.
constexpr int kListBack = 201;
constexpr int kListPrevPage = 202;
constexpr int kListNextPage = 203;
constexpr int kListTopMenu = 204;

// Scan codes of Alt+A ... Alt+Z, then Alt+0 ... Alt+9, in the order of
// "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789".
constexpr std::string_view kHotKeyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::array<int, 36> kHotKeyScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23,  36,  37,  38,  50,  49,  24,  25,  16,  19,
    31, 20, 22, 47, 17, 45, 21, 44, 129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// Scan code of the Alt key of a letter or digit (either case); nullopt when the
// character has none.
constexpr std::optional<int> HotKeyScanCode(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto pos = kHotKeyLetters.find(c);
  if (pos == std::string_view::npos) return std::nullopt;
  return kHotKeyScanCodes[pos];
}

// The raw key of Alt + a letter or digit.
constexpr int Alt(char c) {
  return kExtended + HotKeyScanCode(c).value_or(0);
}

constexpr bool IsFunctionKey(int k) {
  return (k >= F1 && k <= F10) || k == F11 || k == F12;
}
constexpr bool IsAltKey(int k) {
  for (int scan : kHotKeyScanCodes)
    if (k == kExtended + scan) return true;
  return false;
}

// Keys that end a screen at once: ESC, the function keys, the Alt keys and the
// page keys. Everything else edits or moves between fields.
constexpr bool EndsScreen(int k) {
  return k == Esc || IsFunctionKey(k) || IsAltKey(k) || k == PgUp || k == PgDn;
}

// The KeyCode a screen-ending key leaves.
constexpr int KeyCodeOf(int k) {
  if (k == Enter) return kEnterCode;
  if (k == Esc) return kEscCode;
  return k;
}

}  // namespace qm::key
