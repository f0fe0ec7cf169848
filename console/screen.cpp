// The PC character set (code page 437) and its Unicode forms, and the text
// of the virtual screen.
#include <algorithm>
#include <array>

#include "console/screen.h"

namespace qm {
namespace {

// The glyph of every code-page-437 byte. 0 shows as a blank; 255 is the
// no-break space.
constexpr std::array<std::string_view, 256> kCp437 = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

// Decodes one UTF-8 sequence at text[pos]; advances pos. Malformed bytes give
// U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  // The high bits of the lead byte give the number of continuation bytes, and each of those adds
  // six bits. For E2 98 BA the lead leaves 2, then 0x98, then 0x263A, the smiling face of byte 1.
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // pos + extra is the index of the sequence's last byte, so this catches text that ends in
  // mid-character.
  if (pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: C3 41
      // gives U+FFFD and then 'A'.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t ch) {
  // The view points into the static table and stays valid for the whole run.
  return kCp437[ch];
}

char32_t Cp437ToUnicode(std::uint8_t ch) {
  std::size_t pos = 0;
  return DecodeUtf8(kCp437[ch], pos);
}

std::uint8_t UnicodeToCp437(char32_t cp) {
  // These bytes equal their code points. 127 is left out because its glyph in the table is the
  // house, not the control code.
  if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
  if (cp == 0) return 0;
  // Searches by glyph, so byte 10 is found from its symbol, while a line feed (U+000A) has no
  // entry and becomes '?'. Byte 0 looks like a blank but a blank comes back as 32.
  for (int i = 1; i < 256; ++i) {
    std::size_t pos = 0;
    if (i != 32 && DecodeUtf8(kCp437[i], pos) == cp) return static_cast<std::uint8_t>(i);
  }
  return '?';
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  // Each step uses up at least one input byte and adds exactly one, so the result cannot outgrow
  // the input. DecodeUtf8 moves pos on, and malformed bytes end up as '?'.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();)
    out += static_cast<char>(UnicodeToCp437(DecodeUtf8(utf8, pos)));
  return out;
}

std::string RowText(const VirtualScreen& s, int row) {
  std::string text;
  // No glyph in the table needs more than three UTF-8 bytes. A row outside 1-25 makes at() throw.
  text.reserve(kScreenCols * 3);
  for (int col = 1; col <= kScreenCols; ++col) text += Cp437ToUtf8(s.at(row, col).ch);
  return text;
}

std::string ScreenText(const VirtualScreen& s) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    // Put between rows only: 24 line breaks and none at the end.
    if (row > 1) text += '\n';
    text += RowText(s, row);
  }
  return text;
}

}  // namespace qm
