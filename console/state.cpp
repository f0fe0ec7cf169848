// The console's state across a hand-over, as text: one item per line, binary
// parts in hexadecimal. A state that does not read back whole is ignored (the
// next program starts on a blank screen rather than a half-restored one).
#include <sstream>

#include "console/console.h"
#include "console/impl.h"

namespace qm {

// Writes the console's screen, windows and help name as lines of text and rebuilds them from that
// text in another console. Each line starts with a word that ReadItem uses to choose the fields to
// read, so the writers and readers must keep the same field order. Binary values and free text
// pass through the hexadecimal pair, which keeps blanks and line breaks out of the lines.
// Restoring fills a separate ConsoleImpl first and touches the real one only after every line has
// been read.
std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  // Accepts just what ToHex writes: "4a" gives 4 * 16 + 10 = 74, while "4A" is refused.
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

namespace {

// Must match the first line exactly, so changing it makes states written with the old one
// unreadable.
constexpr std::string_view kMagic = "QMCONSOLE 1";

// "x" + the bytes in hexadecimal: the "x" keeps an empty value a word of its own.
std::string Hex(std::string_view bytes) {
  return "x" + ToHex(bytes);
}

std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.empty() || hex[0] != 'x') return std::nullopt;
  return FromHex(hex.substr(1));
}

// Two bytes per cell, character first, as CellsOf expects: 'A' with attribute 1 becomes 4101 in
// hexadecimal.
std::string CellBytes(const std::vector<Cell>& cells) {
  std::string bytes;
  for (const Cell& c : cells) {
    bytes += static_cast<char>(c.ch);
    bytes += static_cast<char>(c.attr);
  }
  return bytes;
}

std::optional<std::vector<Cell>> CellsOf(std::string_view hex, std::size_t count) {
  const auto bytes = Unhex(hex);
  // The size must fit exactly. A full screen has 2000 cells, hence 4000 bytes, and a shorter or
  // longer value is refused before anything is copied.
  if (!bytes || bytes->size() != count * 2) return std::nullopt;
  std::vector<Cell> cells(count);
  for (std::size_t i = 0; i < count; ++i)
    cells[i] = {static_cast<std::uint8_t>((*bytes)[2 * i]),
                static_cast<std::uint8_t>((*bytes)[2 * i + 1])};
  return cells;
}

std::size_t CellCount(const Rect& r) {
  // Both edges belong to the rectangle: rows 5-8 and columns 10-20 make 4 * 11 = 44 cells.
  return static_cast<std::size_t>((r.bottom - r.top + 1) * (r.right - r.left + 1));
}

std::string RectText(const Rect& r) {
  return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) +
         " " + std::to_string(r.right);
}

bool ReadRect(std::istream& in, Rect& r) {
  // Checking here means that CellCount and the saved cells work only with rectangles ValidRect
  // accepts.
  return static_cast<bool>(in >> r.top >> r.left >> r.bottom >> r.right) && ValidRect(r);
}

bool ReadGeometry(std::istream& in, BoxGeometry& g) {
  std::string title;
  if (!(in >> g.number >> g.style) || !ReadRect(in, g.rect) || !(in >> title)) return false;
  const auto t = Unhex(title);
  if (!t) return false;
  g.title = *t;
  return true;
}

// The rectangle is not repeated in the text; the caller passes the one it has just read for the
// window.
bool ReadSaved(std::istream& in, const Rect& r, SavedCells& saved) {
  std::string hex;
  if (!(in >> hex)) return false;
  auto cells = CellsOf(hex, CellCount(r));
  if (!cells) return false;
  saved = {r, std::move(*cells)};
  return true;
}

// Reads one line of the state into the console being rebuilt.
bool ReadItem(const std::string& line, ConsoleImpl& c) {
  std::istringstream in(line);
  std::string item;
  in >> item;
  if (item == "count") return static_cast<bool>(in >> c.screenCount);
  if (item == "help") {
    std::string hex;
    if (!(in >> hex)) return false;
    const auto name = Unhex(hex);
    if (!name) return false;
    c.helpName = *name;
    return true;
  }
  // The visible flag is read as a number, so anything but 0 or 1 fails the line.
  if (item == "cursor")
    return static_cast<bool>(in >> c.screen.cursorRow >> c.screen.cursorCol >>
                             c.screen.cursorVisible);
  if (item == "cells") {
    std::string hex;
    if (!(in >> hex)) return false;
    const auto cells = CellsOf(hex, c.screen.cells.size());
    if (!cells) return false;
    std::copy(cells->begin(), cells->end(), c.screen.cells.begin());
    return true;
  }
  if (item == "geometry") {
    BoxGeometry g;
    if (!ReadGeometry(in, g)) return false;
    c.lastGeometry[g.number] = g;
    return true;
  }
  if (item == "box") {
    OpenBoxWindow b;
    // The geometry has to be read first, since its rectangle tells how many saved cells to expect.
    if (!ReadGeometry(in, b.geometry) || !ReadSaved(in, b.geometry.rect, b.beneath)) return false;
    c.boxes.push_back(std::move(b));
    return true;
  }
  if (item == "list") {
    OpenListWindow w;
    if (!(in >> w.number) || !ReadRect(in, w.rect) || !(in >> w.selected) ||
        !ReadSaved(in, w.rect, w.beneath))
      return false;
    c.lists.push_back(std::move(w));
    return true;
  }
  // A blank line is accepted; an unknown word fails the whole state.
  return item.empty();
}

std::string GeometryText(const BoxGeometry& g) {
  return std::to_string(g.number) + " " + std::to_string(g.style) + " " + RectText(g.rect) + " " +
         Hex(g.title);
}

}  // namespace

std::string SaveConsoleState(const Console& c) {
  const ConsoleImpl& impl = *c.impl;
  std::ostringstream out;
  out << kMagic << "\n";
  out << "count " << impl.screenCount << "\n";
  out << "help " << Hex(impl.helpName) << "\n";
  out << "cursor " << impl.screen.cursorRow << " " << impl.screen.cursorCol << " "
      << impl.screen.cursorVisible << "\n";
  out << "cells "
      << Hex(CellBytes(std::vector<Cell>(impl.screen.cells.begin(), impl.screen.cells.end())))
      << "\n";
  // The order between kinds of line is free, but boxes and lists are written oldest first and read
  // back by appending, which keeps their order.
  for (const auto& [number, g] : impl.lastGeometry) out << "geometry " << GeometryText(g) << "\n";
  for (const auto& b : impl.boxes)
    out << "box " << GeometryText(b.geometry) << " " << Hex(CellBytes(b.beneath.cells)) << "\n";
  for (const auto& w : impl.lists)
    out << "list " << w.number << " " << RectText(w.rect) << " " << w.selected << " "
        << Hex(CellBytes(w.beneath.cells)) << "\n";
  return out.str();
}

void RestoreConsoleState(Console& c, std::string_view state) {
  ConsoleImpl& impl = *c.impl;
  // Returning early below drops this copy and leaves the running console as it was.
  ConsoleImpl rebuilt;
  std::istringstream in{std::string(state)};
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return;
  while (std::getline(in, line))
    if (!ReadItem(line, rebuilt)) return;
  // Only the saved parts are taken over; the backend, the screens file and the system directory
  // remain those of the running console. The windows need no drawing, as their frames and text are
  // already among the screen's cells.
  impl.screen = rebuilt.screen;
  impl.screenCount = rebuilt.screenCount;
  impl.lastGeometry = std::move(rebuilt.lastGeometry);
  impl.boxes = std::move(rebuilt.boxes);
  impl.lists = std::move(rebuilt.lists);
  // Only the name travels in the state, not the help lines. An empty name leaves the current help
  // alone.
  if (!rebuilt.helpName.empty()) SetHelpFile(c, rebuilt.helpName);
  Present(impl);
}

}  // namespace qm
