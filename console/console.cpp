// The console: opening it, the screens file, row 25, numbered boxes and the
// screen-script interpreter with its field editing.
#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "console/fields.h"
#include "console/impl.h"
#include "files/plain_files.h"

namespace qm {

Console::Console() : Console(std::make_unique<ConsoleImpl>()) {}
Console::Console(std::unique_ptr<ConsoleImpl> i) : impl(std::move(i)) {
  if (!impl->backend.readKey) impl->backend = HeadlessBackend([] { return -1; });
}
Console::Console(Console&&) noexcept = default;
Console& Console::operator=(Console&&) noexcept = default;
Console::~Console() = default;

namespace {

constexpr int kWorkTop = 5;      // screen row of work row 1
constexpr int kWorkRows = 20;    // screen rows 5-24; row 25 is the console's
constexpr int kBottomLine = 25;  // key legend or help line
constexpr int kBannerWindow = 6;
constexpr std::string_view kBannerBox = "060401010480<>";

std::string EnvOr(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::move(fallback);
}

std::optional<int> EnvFd(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  char* end = nullptr;
  const long fd = std::strtol(v, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 65535) return std::nullopt;
  return static_cast<int>(fd);
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void RecordScreen(ConsoleImpl& c) {
  if (!c.screens.active()) return;
  std::string block = "=== screen " + std::to_string(++c.screenCount) + " ===\n";
  for (int row = 1; row <= kScreenRows; ++row) block += RowText(c.screen, row) + "\n";
  if (c.screens.text != nullptr) *c.screens.text += block;
  if (c.screens.fd < 0) return;
  if (const int error = WriteAll(c.screens.fd, block); error != 0) {
    const std::string message =
        std::string("the screens file cannot be written: ") + std::strerror(error);
    WriteAll(STDERR_FILENO, "quillmark: " + message + "\n");
    throw ScreensFileError{message};
  }
}

// A key file with a key the notation does not know ends the run; the reason
// goes to standard error, where the person who wrote the file looks.
std::function<int()> ReportingNotationErrors(std::function<int()> readKey) {
  return [readKey = std::move(readKey)] {
    try {
      return readKey();
    } catch (const KeyNotationError& e) {
      WriteAll(STDERR_FILENO, "quillmark: " + e.message + "\n");
      throw;
    }
  };
}

std::unique_ptr<ConsoleImpl> NewImpl(Backend backend) {
  auto impl = std::make_unique<ConsoleImpl>();
  impl->backend = std::move(backend);
  impl->systemDir = EnvOr("QM_SYSTEM_DIR", "");
  return impl;
}

}  // namespace

Console OpenConsoleFromEnvironment() {
  const auto keysFd = EnvFd("QM_KEYS_FD");
  const auto screensFd = EnvFd("QM_SCREENS_FD");
  Backend backend;
  if (keysFd) {
    const int fd = *keysFd;
    backend = HeadlessBackend([fd]() -> int {
      unsigned char b = 0;
      for (;;) {
        const ssize_t n = ::read(fd, &b, 1);
        if (n == 1) return b;
        if (n < 0 && errno == EINTR) continue;
        return -1;
      }
    });
  } else {
    backend = TerminalBackend();
  }
  if (keysFd) backend.readKey = ReportingNotationErrors(std::move(backend.readKey));
  auto impl = NewImpl(std::move(backend));
  if (screensFd) impl->screens.fd = *screensFd;
  return Console(std::move(impl));
}

Console HeadlessConsole(std::string keys, std::string* screens) {
  auto source = std::make_shared<std::pair<std::string, std::size_t>>(std::move(keys), 0);
  auto impl = NewImpl(HeadlessBackend([source]() -> int {
    if (source->second >= source->first.size()) return -1;
    return static_cast<unsigned char>(source->first[source->second++]);
  }));
  impl->screens.text = screens;
  return Console(std::move(impl));
}

void ShutdownConsole(Console& c) {
  // The shell's prompt comes back on the bottom row: the key legend goes.
  ShowBottomLine(*c.impl, "");
  c.impl->screen.cursorVisible = false;
  Present(*c.impl);
  c.impl->backend.shutdown();
}

const VirtualScreen& Screen(const Console& c) {
  return c.impl->screen;
}

// ---------------------------------------------------------------------------
// Keys, the alarm, row 25.

void Present(ConsoleImpl& c) {
  c.backend.present(c.screen);
}

int WaitForKey(ConsoleImpl& c) {
  Present(c);
  RecordScreen(c);
  return c.backend.readKey();
}

void SoundAlarm(ConsoleImpl& c) {
  ++c.beeps;
  c.backend.beep();
}

void Beep(Console& c) {
  SoundAlarm(*c.impl);
}
int BeepCount(const Console& c) {
  return c.impl->beeps;
}

void ShowBottomLine(ConsoleImpl& c, std::string_view text) {
  for (int col = 1; col <= kScreenCols; ++col) {
    const auto i = static_cast<std::size_t>(col - 1);
    c.screen.at(kBottomLine, col) = {static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '),
                                     kAttrLegend};
  }
}

void ShowHelpAndKeys(ConsoleImpl& c, const std::optional<std::string>& help,
                     const std::vector<std::string>& keys) {
  const auto joined = [&keys](std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < keys.size(); ++i) text += (text.empty() ? "" : "  ") + keys[i];
    return text;
  };
  if (!help) {
    ShowBottomLine(c, " " + joined(0));
    return;
  }
  std::string line = *help;
  const std::string rest = joined(1);
  // The keys end at column 79, as the text starts at column 2.
  constexpr std::size_t kRoom = kScreenCols - 1;
  constexpr std::size_t kGap = 2;
  if (!rest.empty() && line.size() + kGap + rest.size() <= kRoom) {
    line.resize(kRoom - rest.size(), ' ');
    line += rest;
  }
  ShowBottomLine(c, line);
}

std::optional<std::string> HelpLine(const ConsoleImpl& c, std::string_view code) {
  if (code.empty()) return std::nullopt;
  const auto it = c.helpLines.find(code);
  if (it == c.helpLines.end()) return std::nullopt;
  return " " + it->second;
}

void SetConsoleSystemDirectory(Console& c, std::string dir) {
  c.impl->systemDir = std::move(dir);
}

int SetHelpFile(Console& c, std::string_view name) {
  auto& impl = *c.impl;
  impl.helpName = std::string(name);
  impl.helpLines.clear();
  const std::string dir = impl.systemDir.empty() ? "." : impl.systemDir;
  // A FIFO in the help file's place is not waited for: no help lines.
  const std::optional<std::string> file = ReadPlainFile(dir + "/" + std::string(name) + ".HLP");
  if (!file) return 2;
  std::istringstream in(*file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto blank = line.find(' ');
    const bool typed = blank == 4 && std::isupper(static_cast<unsigned char>(line[3])) != 0;
    if (blank != 3 && blank != 6 && !typed) continue;
    const auto text = line.find_first_not_of(' ', blank);
    if (text == std::string::npos) continue;
    impl.helpLines[line.substr(0, blank)] = Utf8ToCp437(line.substr(text));
  }
  return 0;
}

void AllowListKey(Console& c) {
  c.impl->listKeyAllowed = true;
}
void OfferKeys(Console& c, const OfferedKeys& keys) {
  c.impl->offered = keys;
}
void SetStartField(Console& c, int field) {
  c.impl->startField = std::max(0, field);
}

// ---------------------------------------------------------------------------
// Rectangles, frames, boxes.

bool ValidRect(const Rect& r) {
  return r.top >= 1 && r.left >= 1 && r.bottom <= kScreenRows && r.right <= kScreenCols &&
         r.top < r.bottom && r.left < r.right;
}

SavedCells SaveCells(const VirtualScreen& s, const Rect& r) {
  SavedCells saved{r, {}};
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) saved.cells.push_back(s.at(row, col));
  return saved;
}

void RestoreCells(VirtualScreen& s, const SavedCells& saved) {
  std::size_t i = 0;
  for (int row = saved.rect.top; row <= saved.rect.bottom; ++row)
    for (int col = saved.rect.left; col <= saved.rect.right && i < saved.cells.size(); ++col)
      s.at(row, col) = saved.cells[i++];
}

void FillRect(VirtualScreen& s, const Rect& r, std::uint8_t ch, std::uint8_t attr) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) s.at(row, col) = {ch, attr};
}

void DrawFrame(VirtualScreen& s, const Rect& r, bool doubled, std::string_view title) {
  // Corners and edges in code page 437.
  const std::uint8_t h = doubled ? 205 : 196, v = doubled ? 186 : 179;
  const std::uint8_t tl = doubled ? 201 : 218, tr = doubled ? 187 : 191;
  const std::uint8_t bl = doubled ? 200 : 192, br = doubled ? 188 : 217;
  for (int col = r.left + 1; col < r.right; ++col) {
    s.at(r.top, col) = {h, kAttrFrame};
    s.at(r.bottom, col) = {h, kAttrFrame};
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    s.at(row, r.left) = {v, kAttrFrame};
    s.at(row, r.right) = {v, kAttrFrame};
  }
  s.at(r.top, r.left) = {tl, kAttrFrame};
  s.at(r.top, r.right) = {tr, kAttrFrame};
  s.at(r.bottom, r.left) = {bl, kAttrFrame};
  s.at(r.bottom, r.right) = {br, kAttrFrame};
  const int room = r.right - r.left - 1;
  if (title.empty() || room <= 0) return;
  if (static_cast<int>(title.size()) > room)
    title = title.substr(0, static_cast<std::size_t>(room));
  const int start = r.left + 1 + (room - static_cast<int>(title.size())) / 2;
  for (std::size_t i = 0; i < title.size(); ++i)
    s.at(r.top, start + static_cast<int>(i)) = {static_cast<std::uint8_t>(title[i]), kAttrHigh};
}

namespace {

int Digits2(std::string_view s, std::size_t pos) {
  if (pos + 2 > s.size()) return -1;
  if (!std::isdigit(static_cast<unsigned char>(s[pos])) ||
      !std::isdigit(static_cast<unsigned char>(s[pos + 1])))
    return -1;
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// "nnsstlllbbrr<title>": window, style, top, left, bottom, right.
std::optional<BoxGeometry> ParseBox(std::string_view box) {
  BoxGeometry g;
  g.number = Digits2(box, 0);
  g.style = Digits2(box, 2);
  g.rect = {Digits2(box, 4), Digits2(box, 6), Digits2(box, 8), Digits2(box, 10)};
  if (g.number < 0 || g.style < 0 || !ValidRect(g.rect)) return std::nullopt;
  const auto lt = box.find('<', 12), gt = box.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt)
    g.title = std::string(box.substr(lt + 1, gt - lt - 1));
  return g;
}

bool DoubleFramed(int style) {
  return style == 4 || style == 10;
}

void DrawBox(VirtualScreen& s, const BoxGeometry& g) {
  DrawFrame(s, g.rect, DoubleFramed(g.style), g.title);
  FillRect(s, {g.rect.top + 1, g.rect.left + 1, g.rect.bottom - 1, g.rect.right - 1}, ' ',
           kAttrNormal);
}

OpenBoxWindow* TopmostBox(ConsoleImpl& c, int number) {
  for (auto it = c.boxes.rbegin(); it != c.boxes.rend(); ++it)
    if (it->geometry.number == number) return &*it;
  return nullptr;
}

}  // namespace

int OpenBox(Console& c, std::string_view box) {
  auto& impl = *c.impl;
  const auto g = ParseBox(box);
  if (!g) return 1;
  impl.boxes.push_back({*g, SaveCells(impl.screen, g->rect)});
  impl.lastGeometry[g->number] = *g;
  DrawBox(impl.screen, *g);
  Present(impl);
  return 0;
}

int ClearBox(Console& c, std::string_view box) {
  auto& impl = *c.impl;
  const auto g = ParseBox(box);
  if (!g) return 1;
  OpenBoxWindow* open = TopmostBox(impl, g->number);
  if (open == nullptr || !(open->geometry.rect == g->rect)) return OpenBox(c, box);
  open->geometry = *g;
  DrawBox(impl.screen, *g);
  Present(impl);
  return 0;
}

int CloseBox(Console& c, std::string_view box) {
  auto& impl = *c.impl;
  const auto g = ParseBox(box);
  if (!g) return 1;
  for (auto it = impl.boxes.rbegin(); it != impl.boxes.rend(); ++it) {
    if (it->geometry.number != g->number) continue;
    RestoreCells(impl.screen, it->beneath);
    impl.boxes.erase(std::next(it).base());
    Present(impl);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The screen-script interpreter.

namespace {

// Where positions count from: the work area or the inside of a window.
struct Area {
  int originRow = kWorkTop;
  int originCol = 1;
  int rows = kWorkRows;
  int cols = kScreenCols;
};

Area InsideOf(const Rect& r) {
  return {r.top + 1, r.left + 1, r.bottom - r.top - 1, r.right - r.left - 1};
}

Area WindowArea(ConsoleImpl& c, int number) {
  if (const OpenBoxWindow* open = TopmostBox(c, number)) return InsideOf(open->geometry.rect);
  if (const auto it = c.lastGeometry.find(number); it != c.lastGeometry.end())
    return InsideOf(it->second.rect);
  if (number == kBannerWindow) return InsideOf(ParseBox(kBannerBox)->rect);
  return Area{};
}

// Where a script writes. It starts in the work area at the position the
// previous script left there (label scripts go on one after another) with
// highlighting off; W moves it into a window for the rest of the script.
struct Pen {
  Area area;
  bool inWindow = false;
  int row = 1;
  int col = 1;
  bool high = false;
};

void PutChar(ConsoleImpl& c, Pen& p, std::uint8_t ch) {
  if (p.col > p.area.cols) {
    ++p.row;
    p.col = 1;
  }
  const int row = p.area.originRow + p.row - 1, col = p.area.originCol + p.col - 1;
  if (p.row >= 1 && p.row <= p.area.rows && p.col >= 1 && row <= kScreenRows && col <= kScreenCols)
    c.screen.at(row, col) = {ch, p.high ? kAttrHigh : kAttrNormal};
  ++p.col;
}

// Blanks columns from..to of one row of the area.
void EraseRow(ConsoleImpl& c, const Area& a, int row, int from, int to) {
  if (row < 1 || row > a.rows) return;
  const int screenRow = a.originRow + row - 1;
  if (screenRow > kScreenRows) return;
  for (int col = std::max(from, 1); col <= std::min(to, a.cols); ++col) {
    const int screenCol = a.originCol + col - 1;
    if (screenCol <= kScreenCols) c.screen.at(screenRow, screenCol) = {' ', kAttrNormal};
  }
}

void EraseRowsFrom(ConsoleImpl& c, const Area& a, int firstRow) {
  for (int row = firstRow; row <= a.rows; ++row) EraseRow(c, a, row, 1, a.cols);
}

// Runs one directive group ("W10M0202KHB") with the pen.
void RunDirectives(ConsoleImpl& c, Pen& p, std::string_view g) {
  for (std::size_t i = 0; i < g.size();) {
    const char d = g[i++];
    switch (d) {
      case 'W':
        if (const int n = Digits2(g, i); n >= 0) {
          i += 2;
          p.area = WindowArea(c, n);
          p.inWindow = true;
          p.row = p.col = 1;
        }
        break;
      case 'M': {
        const int row = Digits2(g, i), col = Digits2(g, i + 2);
        if (row < 0 || col < 0) break;
        i += 4;
        // Some scripts carry one extra digit after a complete M; it means nothing.
        if (i < g.size() && std::isdigit(static_cast<unsigned char>(g[i]))) ++i;
        if (row != 0) p.row = row;
        if (col != 0) p.col = col;
        break;
      }
      case 'R':  // a new line: the next row, column 1 ("[RM0005]" for column 5)
        ++p.row;
        p.col = 1;
        break;
      case 'C':
        EraseRowsFrom(c, p.area, 1);
        p.row = p.col = 1;
        break;
      case 'K':  // from the current column, so that "[M0345KL]" keeps what
                 // stands to the left of column 45 on its row
        EraseRow(c, p.area, p.row, p.col, p.area.cols);
        break;
      case 'L':
        EraseRowsFrom(c, p.area, p.row + 1);
        break;
      case 'Z':
        EraseRow(c, p.area, p.row, p.col, p.area.cols);
        break;
      case 'H':
        p.high = !p.high;
        break;
      case 'B':
        SoundAlarm(c);
        break;
      case 'S':
        if (const int n = Digits2(g, i); n >= 0) {
          i += 2;
          for (int k = 0; k < n; ++k) PutChar(c, p, ' ');
        }
        break;
      default:
        break;  // not a directive: ignored
    }
  }
}

void PaintDisplay(ConsoleImpl& c, Pen& p, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      const auto close = text.find(']', i);
      if (close != std::string_view::npos) {
        RunDirectives(c, p, text.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    }
    PutChar(c, p, static_cast<std::uint8_t>(text[i++]));
  }
}

struct PlacedField {
  FieldSpec spec;
  int row = 1;  // absolute screen position
  int col = 1;
  const FieldVar* var = nullptr;
  std::uint8_t attr = kAttrField;
  // Inside a window a field wider than the rest of its row goes on at the
  // window's left edge on the rows below (the 160-character description of
  // the service item window); 0 = no wrapping.
  int wrapLeft = 0;
  int wrapWidth = 0;
};

// The screen cell of character i of a field.
std::pair<int, int> FieldCell(const PlacedField& f, int i) {
  if (f.wrapWidth <= 0) return {f.row, f.col + i};
  const int offset = f.col - f.wrapLeft + i;
  return {f.row + offset / f.wrapWidth, f.wrapLeft + offset % f.wrapWidth};
}

std::vector<PlacedField> PlaceFields(const Pen& p, const FieldList& list,
                                     std::span<const FieldVar> vars) {
  std::vector<PlacedField> placed;
  for (std::size_t k = 0; k < list.specs.size(); ++k) {
    const FieldSpec& spec = list.specs[k];
    PlacedField f;
    f.spec = spec;
    f.row = p.area.originRow + (spec.row == 0 ? p.row : spec.row) - 1;
    f.col = p.area.originCol + (spec.col == 0 ? p.col : spec.col) - 1;
    f.var = k < vars.size() ? &vars[k] : nullptr;
    f.spec.editable = spec.editable && f.var != nullptr;
    // A text field of length 00 is as long as its variable.
    if (f.spec.len == 0 && f.var != nullptr)
      if (const auto text = std::get_if<std::string*>(&f.var->ref))
        f.spec.len = static_cast<int>((*text)->size());
    f.attr = p.high ? kAttrHigh : kAttrField;
    if (p.inWindow) {
      f.wrapLeft = p.area.originCol;
      f.wrapWidth = p.area.cols;
    }
    placed.push_back(std::move(f));
  }
  return placed;
}

void DrawFieldText(ConsoleImpl& c, const PlacedField& f, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto [row, col] = FieldCell(f, static_cast<int>(i));
    if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols)
      c.screen.at(row, col) = {static_cast<std::uint8_t>(text[i]), f.attr};
  }
}

void DrawFieldValue(ConsoleImpl& c, const PlacedField& f) {
  DrawFieldText(c, f, FormatField(f.spec, f.var));
}

// An I field of one character is a wait for the ENTER key.
bool IsWaitForEnter(const FieldSpec& f) {
  return f.type == 'I' && f.len <= 1;
}

// The keys a field answers: ENTER, the list key where allowed, and what
// ESC and the function keys do here.
std::vector<std::string> FieldKeys(const FieldSpec& f, bool onlyField, bool listKey,
                                   const OfferedKeys& offered) {
  std::vector<std::string> keys{IsWaitForEnter(f) || onlyField ? "ENTER=Continue"
                                                               : "ENTER=Next field"};
  if (listKey) keys.emplace_back("F2=List");
  if (offered.othersLeave) {
    keys.emplace_back("other keys=Leave");
    return keys;
  }
  keys.emplace_back(std::string("ESC=") + offered.escape);
  if (offered.selectProgram) keys.emplace_back("F3=Select program");
  if (offered.mainMenu) keys.emplace_back("F10=Main menu");
  return keys;
}

// An edit of one field: the text typed so far and the cursor in it. A fresh
// edit still shows the variable; its first printable key replaces it all. An
// edit whose text was refused is fresh again, showing the refused text: the
// next printable key replaces it, an editing key edits it in place.
struct FieldEdit {
  std::string text;
  int cursor = 0;
  bool fresh = true;
  bool refused = false;
};

bool IsPrintable(int k) {
  return k >= 32 && k <= 255;
}

bool TryText(const FieldSpec& f, FieldEdit& e, std::string candidate, int cursor) {
  if (!AcceptsTyping(f.type, candidate, f.len)) return false;
  e.text = std::move(candidate);
  e.cursor = cursor;
  return true;
}

// One-letter codes (Y/N answers, account types, A/E) are capitals: a small
// letter typed there is taken as its capital.
bool TakesCapitals(const FieldSpec& f) {
  return f.type == 'Y' || (f.type == 'C' && f.len == 1);
}

bool TypeCharacter(const FieldSpec& f, FieldEdit& e, char ch, bool insert) {
  if (TakesCapitals(f) && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (f.type == 'Y') {
    if (!TryText(f, e, std::string(1, ch), 1)) return false;
    e.fresh = false;
    return true;
  }
  // A refused key leaves a fresh edit fresh: the value stays as it was.
  const int cursor = e.fresh ? 0 : e.cursor;
  if (cursor >= f.len) return false;
  std::string candidate = e.fresh ? std::string() : e.text;
  const auto at = static_cast<std::size_t>(cursor);
  if (candidate.size() < at) candidate.resize(at, ' ');
  if (insert || at == candidate.size())
    candidate.insert(at, 1, ch);
  else
    candidate[at] = ch;
  if (!TryText(f, e, std::move(candidate), cursor + 1)) return false;
  e.fresh = e.refused = false;
  return true;
}

// Cursor keys, HOME, END, BKSP, DEL and INS; the first of them turns a fresh
// edit into an edit in place.
bool EditInPlace(const FieldSpec& f, FieldEdit& e, int k, bool& insert) {
  const bool wasFresh = e.fresh, wasRefused = e.refused;
  e.fresh = e.refused = false;
  const int end = std::min(static_cast<int>(e.text.size()), f.len);
  switch (k) {
    case key::Left:
      e.cursor = std::max(0, e.cursor - 1);
      return true;
    case key::Right:
      e.cursor = std::min(f.len, e.cursor + 1);
      return true;
    case key::Home:
      e.cursor = 0;
      return true;
    case key::End:
      e.cursor = end;
      return true;
    case key::Ins:
      insert = !insert;
      return true;
    case key::Backspace: {
      if (wasFresh) e.cursor = end;
      if (e.cursor == 0) return true;
      std::string candidate = e.text;
      if (static_cast<std::size_t>(e.cursor) <= candidate.size())
        candidate.erase(static_cast<std::size_t>(e.cursor - 1), 1);
      return TryText(f, e, std::move(candidate), e.cursor - 1);
    }
    case key::Del: {
      std::string candidate = e.text;
      if (static_cast<std::size_t>(e.cursor) < candidate.size())
        candidate.erase(static_cast<std::size_t>(e.cursor), 1);
      return TryText(f, e, std::move(candidate), e.cursor);
    }
    default:
      e.fresh = wasFresh;
      e.refused = wasRefused;
      return false;
  }
}

bool ApplyEditKey(const FieldSpec& f, FieldEdit& e, int k, bool& insert) {
  if (IsPrintable(k)) return TypeCharacter(f, e, static_cast<char>(k), insert);
  return EditInPlace(f, e, k, insert);
}

void ShowEdit(ConsoleImpl& c, const PlacedField& f, const FieldEdit& e) {
  if (e.fresh && !e.refused) {
    DrawFieldValue(c, f);
  } else {
    std::string shown = f.spec.type == 'I' ? std::string() : e.text;
    shown.resize(static_cast<std::size_t>(f.spec.len), ' ');
    DrawFieldText(c, f, shown);
  }
  c.screen.cursorVisible = true;
  // A wrapped field keeps the cursor on its last cell when it is full.
  const int at = e.fresh ? 0 : f.wrapWidth > 0 ? std::min(e.cursor, f.spec.len - 1) : e.cursor;
  const auto [row, col] = FieldCell(f, at);
  c.screen.cursorRow = std::clamp(row, 1, kScreenRows);
  c.screen.cursorCol = std::clamp(col, 1, kScreenCols);
}

// The line for the field's type, or else the one for its message number.
std::optional<std::string> FieldHelpLine(const ConsoleImpl& c, const FieldSpec& f) {
  if (f.message.empty()) return std::nullopt;
  if (auto typed = HelpLine(c, f.message + f.type)) return typed;
  return HelpLine(c, f.message);
}

void ShowFieldHelp(ConsoleImpl& c, const PlacedField& f, bool onlyField) {
  ShowHelpAndKeys(c, FieldHelpLine(c, f.spec),
                  FieldKeys(f.spec, onlyField, c.listKeyAllowed, c.offered));
}

int StartPosition(const std::vector<int>& editable, int startField) {
  for (std::size_t i = 0; i < editable.size(); ++i)
    if (editable[i] >= startField - 1) return static_cast<int>(i);
  return static_cast<int>(editable.size()) - 1;
}

// Edits the fields until ENTER on the last one (0) or a key that ends the
// screen (its KeyCode).
int EditFields(ConsoleImpl& c, std::vector<PlacedField>& fields, int startField) {
  std::vector<int> editable;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].spec.editable) editable.push_back(static_cast<int>(i));
  int pos = StartPosition(editable, startField);
  bool insert = false;
  for (;;) {
    PlacedField& f = fields[static_cast<std::size_t>(editable[static_cast<std::size_t>(pos)])];
    FieldEdit e{EditStartText(f.spec, *f.var)};
    ShowFieldHelp(c, f, editable.size() == 1);
    for (bool moved = false; !moved;) {
      ShowEdit(c, f, e);
      const int k = WaitForKey(c);
      if (key::EndsScreen(k)) {
        if (!e.fresh) StoreField(f.spec, *f.var, e.text);
        DrawFieldValue(c, f);
        c.screen.cursorVisible = false;
        return key::KeyCodeOf(k);
      }
      const int step = k == key::Enter || k == key::Tab || k == key::Down ? 1
                       : k == key::BackTab || k == key::Up                ? -1
                                                                          : 0;
      if (step == 0) {
        if (!ApplyEditKey(f.spec, e, k, insert)) SoundAlarm(c);
        continue;
      }
      if ((!e.fresh || e.refused) && !StoreField(f.spec, *f.var, e.text)) {
        SoundAlarm(c);
        e.fresh = e.refused = true;
        e.cursor = 0;
        continue;
      }
      DrawFieldValue(c, f);
      const int next = pos + step;
      if (next >= static_cast<int>(editable.size()) && k == key::Enter) {
        c.screen.cursorVisible = false;
        return key::kEnterCode;
      }
      pos = std::clamp(next, 0, static_cast<int>(editable.size()) - 1);
      moved = true;
    }
  }
}

}  // namespace

int RunScreen(Console& c, std::string_view script, std::span<const FieldVar> vars) {
  auto& impl = *c.impl;
  Pen pen;
  pen.row = impl.workRow;
  pen.col = impl.workCol;
  const SplitScript split = SplitScriptText(script);
  PaintDisplay(impl, pen, split.display);
  if (!pen.inWindow) {
    impl.workRow = pen.row;
    impl.workCol = pen.col;
  }
  if (!split.fields) {
    Present(impl);
    return key::kEnterCode;
  }
  std::vector<PlacedField> fields = PlaceFields(pen, *split.fields, vars);
  bool anyEditable = false;
  for (const auto& f : fields) {
    if (f.spec.editable) {
      FitTextVariable(f.spec, *f.var);
      anyEditable = true;
    }
    DrawFieldValue(impl, f);
  }
  if (!anyEditable) {
    Present(impl);
    return key::kEnterCode;
  }
  const int code = EditFields(impl, fields, impl.startField);
  impl.startField = 0;
  impl.listKeyAllowed = false;
  impl.offered = {};
  Present(impl);
  return code;
}

int RunScreen(Console& c, std::string_view script, std::initializer_list<FieldVar> vars) {
  return RunScreen(c, script, std::span<const FieldVar>(vars.begin(), vars.size()));
}

void ClearWorkArea(Console& c) {
  auto& impl = *c.impl;
  FillRect(impl.screen, {kWorkTop, 1, kWorkTop + kWorkRows - 1, kScreenCols}, ' ', kAttrNormal);
  impl.workRow = impl.workCol = 1;
  Present(impl);
}

// Before a hand-over: the screen stays as it is for the next program; what
// belongs only to this program's screens is dropped and the screen is shown.
void ResetScreen(Console& c) {
  auto& impl = *c.impl;
  impl.startField = 0;
  impl.listKeyAllowed = false;
  impl.offered = {};
  impl.screen.cursorVisible = false;
  ShowBottomLine(impl, "");
  Present(impl);
}

std::string FormatCount2(int n) {
  std::string text = std::to_string(n + 100);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text.substr(text.size() - 2);
}

}  // namespace qm
