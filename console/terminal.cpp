// The terminal backend: the virtual screen shown through ncurses in UTF-8,
// only the cells that changed since the last time redrawn, and the keyboard
// read as the console's key codes (function keys, Alt + letter, page keys).
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/impl.h"
#include "console/keys.h"

namespace qm {

TerminalTooSmall::TerminalTooSmall(int c, int r)
    : std::runtime_error(
          "Quillmark A/R needs a terminal of at least 80 columns and 24 rows; "
          "this one has " +
          std::to_string(c) + " columns and " + std::to_string(r) + " rows"),
      cols(c),
      rows(r) {}

TerminalUnavailable::TerminalUnavailable(const std::string& reason)
    : std::runtime_error("no terminal: " + reason) {}

namespace {

// ESC alone answers after this many milliseconds; Alt + letter arrives as ESC
// and the letter together, well inside it.
constexpr int kEscDelayMs = 25;
constexpr int kMinCols = kMinTerminalCols;
constexpr int kMinRows = kMinTerminalRows;

struct Look {
  attr_t attr = A_NORMAL;
  short pair = 0;
};

struct TerminalState {
  SCREEN* screen = nullptr;
  bool colours = false;
  bool ended = false;
  VirtualScreen shown;  // what the terminal shows now (or would, once large enough)
  bool shownValid = false;
  bool noticeShown = false;  // the terminal is too small: the size notice stands
  Look looks[kAttrLegend + 1];
};

// Colour pairs by attribute: white on blue for the page, yellow for
// highlighted text, black on cyan for fields and the legend, cyan frames,
// black on white for the chosen list row. Without colours: bold, underline
// and reverse.
void ChooseLooks(TerminalState& t) {
  const char* noColour = std::getenv("NO_COLOR");
  t.colours = has_colors() && (noColour == nullptr || *noColour == '\0');
  if (t.colours) t.colours = start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 5;
  if (t.colours) {
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_YELLOW, COLOR_BLUE);
    init_pair(3, COLOR_BLACK, COLOR_CYAN);
    init_pair(4, COLOR_CYAN, COLOR_BLUE);
    init_pair(5, COLOR_BLACK, COLOR_WHITE);
    t.looks[kAttrNormal] = {A_NORMAL, 1};
    t.looks[kAttrHigh] = {A_BOLD, 2};
    t.looks[kAttrField] = {A_NORMAL, 3};
    t.looks[kAttrFrame] = {A_BOLD, 4};
    t.looks[kAttrSelected] = {A_NORMAL, 5};
    t.looks[kAttrLegend] = {A_NORMAL, 3};
  } else {
    t.looks[kAttrNormal] = {A_NORMAL, 0};
    t.looks[kAttrHigh] = {A_BOLD, 0};
    t.looks[kAttrField] = {A_UNDERLINE, 0};
    t.looks[kAttrFrame] = {A_NORMAL, 0};
    t.looks[kAttrSelected] = {A_REVERSE, 0};
    t.looks[kAttrLegend] = {A_REVERSE, 0};
  }
}

// Box-drawing characters need a UTF-8 locale; when the user's is not one,
// the character type alone is switched to C.UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The terminal modes the user's shell had when the run began. A program
// started by a hand-over finds the terminal in the modes of the program
// before it; it puts the shell's modes back first, so that the modes curses
// keeps for the end of the run are the shell's, not raw ones. The first
// program of the run records them in the environment, which every hand-over
// passes on.
constexpr const char* kShellModesVariable = "QM_TTY_MODES";

std::string HexOf(const termios& modes) {
  return ToHex(std::string_view(reinterpret_cast<const char*>(&modes), sizeof modes));
}

bool ModesOf(std::string_view hex, termios& modes) {
  const std::optional<std::string> bytes = FromHex(hex);
  if (!bytes || bytes->size() != sizeof modes) return false;
  std::memcpy(&modes, bytes->data(), sizeof modes);
  return true;
}

void UseShellModes() {
  termios modes{};
  const char* saved = std::getenv(kShellModesVariable);
  if (saved != nullptr && ModesOf(saved, modes)) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  } else if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    ::setenv(kShellModesVariable, HexOf(modes).c_str(), 1);
  }
}

std::shared_ptr<TerminalState> OpenTerminal() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0)
    throw TerminalUnavailable("standard input and output are not a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw TerminalUnavailable("TERM is not set");
  UseUtf8Locale();
  UseShellModes();
  auto t = std::make_shared<TerminalState>();
  t->screen = newterm(term, stdout, stdin);
  if (t->screen == nullptr)
    throw TerminalUnavailable(std::string("the terminal type ") + term + " is not known");
  if (COLS < kMinCols || LINES < kMinRows) {
    const int cols = COLS, rows = LINES;
    endwin();
    delscreen(t->screen);
    throw TerminalTooSmall(cols, rows);
  }
  set_escdelay(kEscDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  ChooseLooks(*t);
  bkgdset(COLOR_PAIR(t->looks[kAttrNormal].pair));
  return t;
}

void PutCell(const TerminalState& t, int row, int col, const Cell& cell) {
  const Look& look = t.looks[cell.attr <= kAttrLegend ? cell.attr : int{kAttrNormal}];
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  if (text[0] == 0) text[0] = L' ';
  cchar_t cc;
  setcchar(&cc, text, look.attr, look.pair, nullptr);
  mvadd_wch(row - 1, col - 1, &cc);
}

bool TooSmall() {
  return COLS < kMinCols || LINES < kMinRows;
}

// In place of a screen cropped without a word: the notice, in the middle of
// the terminal.
void ShowSizeNotice(TerminalState& t) {
  const std::vector<std::string> lines = TerminalSizeNotice(COLS, LINES);
  bkgdset(COLOR_PAIR(t.looks[kAttrNormal].pair));
  erase();
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  const int left = std::max(0, (COLS - static_cast<int>(widest)) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i)
    mvaddstr(top + static_cast<int>(i), left, lines[i].c_str());
  curs_set(0);
  refresh();
  t.noticeShown = true;
}

// Rows beyond the terminal's height are not shown: an 80x24 terminal shows
// every screen of the system, and only the key legend of row 25 is lost. A
// smaller one shows the size notice until it is large enough again; the
// screen is kept meanwhile and then drawn whole.
void PresentScreen(TerminalState& t, const VirtualScreen& s) {
  if (t.ended) return;
  if (TooSmall()) {
    t.shown = s;
    t.shownValid = false;
    if (!t.noticeShown) ShowSizeNotice(t);
    return;
  }
  if (t.noticeShown) {
    t.noticeShown = false;
    t.shownValid = false;
    clearok(curscr, TRUE);
  }
  const int rows = std::min(LINES, kScreenRows);
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= kScreenCols && col <= COLS; ++col)
      if (!t.shownValid || !(t.shown.at(row, col) == s.at(row, col)))
        PutCell(t, row, col, s.at(row, col));
  t.shown = s;
  t.shownValid = true;
  if (s.cursorVisible && s.cursorRow <= rows) {
    curs_set(1);
    move(s.cursorRow - 1, s.cursorCol - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

void RedrawAll(TerminalState& t) {
  t.shownValid = false;
  t.noticeShown = false;  // drawn again for the new size
  clearok(curscr, TRUE);
  PresentScreen(t, VirtualScreen(t.shown));
}

int FunctionKey(int n) {
  static constexpr int kKeys[] = {key::F1, key::F2, key::F3, key::F4,  key::F5,  key::F6,
                                  key::F7, key::F8, key::F9, key::F10, key::F11, key::F12};
  return n >= 1 && n <= 12 ? kKeys[n - 1] : 0;
}

// A curses key code as the console's; 0 for a key the console has no use for.
int SpecialKey(wint_t k) {
  if (k >= static_cast<wint_t>(KEY_F(1)) && k <= static_cast<wint_t>(KEY_F(12)))
    return FunctionKey(static_cast<int>(k - KEY_F0));
  switch (k) {
    case KEY_UP:
      return key::Up;
    case KEY_DOWN:
      return key::Down;
    case KEY_LEFT:
      return key::Left;
    case KEY_RIGHT:
      return key::Right;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return key::Home;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return key::End;
    case KEY_PPAGE:
    case KEY_A3:
      return key::PgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return key::PgDn;
    case KEY_IC:
      return key::Ins;
    case KEY_DC:
      return key::Del;
    case KEY_BTAB:
      return key::BackTab;
    case KEY_BACKSPACE:
      return key::Backspace;
    case KEY_ENTER:
      return key::Enter;
    default:
      return 0;
  }
}

// ESC followed at once by a letter or digit is Alt + that key; anything else
// after it is kept for the next read.
int AfterEscape() {
  timeout(0);
  wint_t next = 0;
  const int rc = get_wch(&next);
  timeout(-1);
  if (rc == OK && next < 128 && key::HotKeyScanCode(static_cast<char>(next)))
    return key::Alt(static_cast<char>(next));
  if (rc == OK || rc == KEY_CODE_YES) unget_wch(static_cast<wchar_t>(next));
  return key::Esc;
}

// A typed character as the console's; 0 for one it has no use for.
int CharacterKey(wint_t ch) {
  switch (ch) {
    case L'\r':
    case L'\n':
      return key::Enter;
    case L'\t':
      return key::Tab;
    case 8:
    case 127:
      return key::Backspace;
    case 27:
      return AfterEscape();
    default:
      break;
  }
  if (ch < 32) return 0;
  const std::uint8_t b = UnicodeToCp437(static_cast<char32_t>(ch));
  return b == '?' && ch != L'?' ? 0 : b;
}

// Reads that fail one after another mean the terminal has gone away.
constexpr int kFailedReadsLimit = 100;

int ReadTerminalKey(TerminalState& t) {
  for (int failed = 0;;) {
    wint_t k = 0;
    const int rc = get_wch(&k);
    if (rc == ERR) {
      if (++failed >= kFailedReadsLimit || ::isatty(STDIN_FILENO) == 0) throw KeysExhausted{};
      continue;
    }
    failed = 0;
    if (rc == KEY_CODE_YES && k == static_cast<wint_t>(KEY_RESIZE)) {
      RedrawAll(t);
      continue;
    }
    const int code = rc == KEY_CODE_YES ? SpecialKey(k) : CharacterKey(k);
    if (code == 0) continue;
    // Keys typed at the size notice would work a screen nobody sees.
    if (t.noticeShown) {
      beep();
      continue;
    }
    return code;
  }
}

}  // namespace

std::vector<std::string> TerminalSizeNotice(int cols, int rows) {
  // What matters most comes first: a tiny terminal shows only the start.
  const std::string text = "Quillmark A/R needs a terminal of at least " +
                           std::to_string(kMinCols) + " columns and " + std::to_string(kMinRows) +
                           " rows; this one has " + std::to_string(cols) + " columns and " +
                           std::to_string(rows) +
                           " rows. Please make it larger: the screen comes back as it was. "
                           "Keys are not taken until then.";
  // Short lines read more easily; a narrow terminal gets narrower ones.
  constexpr int kWidest = 56;
  const auto width = static_cast<std::size_t>(std::clamp(cols, 1, kWidest));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word longer than the line is cut into pieces of the line's width.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::exchange(line, ""));
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width)
      lines.push_back(std::exchange(line, ""));
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  if (rows >= 1 && lines.size() > static_cast<std::size_t>(rows))
    lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

Backend TerminalBackend() {
  auto t = OpenTerminal();
  Backend b;
  b.readKey = [t] { return ReadTerminalKey(*t); };
  b.present = [t](const VirtualScreen& s) { PresentScreen(*t, s); };
  b.beep = [t] {
    if (!t->ended) beep();
  };
  b.suspend = [t] {
    def_prog_mode();
    endwin();
  };
  b.resume = [t] {
    reset_prog_mode();
    RedrawAll(*t);
  };
  b.shutdown = [t] {
    if (t->ended) return;
    t->ended = true;
    endwin();
  };
  return b;
}

}  // namespace qm
