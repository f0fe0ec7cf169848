// The inside of a Console: the virtual screen, the open boxes and list
// windows, the help lines and the backend that shows the screen and reads
// the keys. Internal to the console.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

namespace qm {

// Bytes as lower-case hexadecimal and back (nullopt for anything else); the
// console's state and the shell's terminal modes travel in this form.
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

// A rectangle of absolute screen positions, frame included.
struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
  bool operator==(const Rect&) const = default;
};

// A numbered box: window number, frame style, where it stands and its title.
struct BoxGeometry {
  int number = 0;
  int style = 0;
  Rect rect;
  std::string title;
};

// Cells a window covers, kept to put back when it closes.
struct SavedCells {
  Rect rect;
  std::vector<Cell> cells;
};

struct OpenBoxWindow {
  BoxGeometry geometry;
  SavedCells beneath;
};

struct OpenListWindow {
  int number = 0;
  Rect rect;
  int selected = 0;  // 0-based row index
  SavedCells beneath;
};

// What a backend does for the console. The headless backend reads keys from
// a key file and shows nothing; the terminal backend draws on ncurses.
struct Backend {
  std::function<int()> readKey;  // a raw key (keys.h); throws KeysExhausted
  std::function<void(const VirtualScreen&)> present;
  std::function<void()> beep;
  std::function<void()> suspend;  // hands the terminal to a child process
  std::function<void()> resume;   // takes it back
  std::function<void()> shutdown;
};

// Where the screens file goes: a string (tests) or a file descriptor.
struct ScreensSink {
  std::string* text = nullptr;
  int fd = -1;
  bool active() const { return text != nullptr || fd >= 0; }
};

struct ConsoleImpl {
  VirtualScreen screen;
  Backend backend;
  ScreensSink screens;
  int screenCount = 0;

  std::vector<OpenBoxWindow> boxes;         // open boxes, oldest first
  std::map<int, BoxGeometry> lastGeometry;  // by window number
  std::vector<OpenListWindow> lists;        // open list windows, oldest first

  // The work-area position the last script left outside any window, where
  // the next script starts.
  int workRow = 1;
  int workCol = 1;

  int startField = 0;
  bool listKeyAllowed = false;
  OfferedKeys offered;  // for the next screen or list only
  int beeps = 0;

  std::string systemDir;
  std::string helpName;
  std::map<std::string, std::string, std::less<>> helpLines;  // code -> CP437 text
};

// Shows the screen, writes it to the screens file and waits for a key.
int WaitForKey(ConsoleImpl& c);
void SoundAlarm(ConsoleImpl& c);
void Present(ConsoleImpl& c);

// Row 25: a help line or the key legend.
void ShowBottomLine(ConsoleImpl& c, std::string_view cp437Text);
std::optional<std::string> HelpLine(const ConsoleImpl& c, std::string_view code);
// Row 25 while a field or a list waits: the keys of the moment, or the help
// line with them at its right end when they fit beside it. keys[0] is what
// ENTER (and the arrows) do, which a help line says already: beside one only
// the rest shows.
void ShowHelpAndKeys(ConsoleImpl& c, const std::optional<std::string>& help,
                     const std::vector<std::string>& keys);

// Cells of a rectangle, and putting them back.
SavedCells SaveCells(const VirtualScreen& s, const Rect& r);
void RestoreCells(VirtualScreen& s, const SavedCells& saved);
void FillRect(VirtualScreen& s, const Rect& r, std::uint8_t ch, std::uint8_t attr);
// A frame on the edge of r: double lines when doubled, otherwise single; the
// title centred in the top edge.
void DrawFrame(VirtualScreen& s, const Rect& r, bool doubled, std::string_view title);
bool ValidRect(const Rect& r);

// Backends.
Backend HeadlessBackend(std::function<int()> nextByte);
Backend TerminalBackend();

// The terminal's smallest size for the screens: 80 columns by 24 rows (row
// 25 carries only the key legend).
constexpr int kMinTerminalCols = 80;
constexpr int kMinTerminalRows = 24;
// What the terminal shows in place of the screen while it is smaller than
// that: lines of at most cols characters (words wrapped), at most rows lines.
std::vector<std::string> TerminalSizeNotice(int cols, int rows);

// The headless key notation: reads one key from a byte source (nextByte
// returns -1 at the end). Line breaks are skipped, "#" lines are comments.
struct KeyReader {
  std::function<int()> nextByte;
  bool atLineStart = true;
};
int ReadNotatedKey(KeyReader& r);

}  // namespace qm
