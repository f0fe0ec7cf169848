// Printer streams as the programs send them: text in the PC character set
// (code page 437), CR/LF line ends, page ends (form feed or the company's
// top-of-form code) and the company's compress, normal-width and reset
// codes. The parser plays the stream the way an impact printer on 66-line
// continuous paper would and gives back the printed pages. It reads and
// writes nothing itself: the PDF and text writers and the printer
// destination all hand it bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::print {

constexpr int kPageLines = 66;
constexpr int kNormalColumns = 80;
constexpr int kCompressedColumns = 132;

enum class Control { kPageEnd, kCompress, kNormal, kReset };

// The printer codes a stream was printed with: byte sequences and what each
// does. The form feed is always a page end; CR, LF and NUL (the "no code" of
// the company header) need no entry.
struct PrinterCodes {
  struct Code {
    std::string bytes;
    Control control;
  };
  std::vector<Code> codes;

  // Adds a code. Codes that cannot be told apart from the stream's text or
  // line ends are left out: an empty one, the no-code NUL, one that starts
  // with a printable byte, and a lone CR or LF.
  void Add(std::string_view bytes, Control control);
};

// The usual dot-matrix codes: SI and ESC SI compress, DC2 normal width,
// ESC @ reset.
PrinterCodes StandardCodes();
// The codes of a company header as the common area holds them: the
// top-of-form character and the compress, normal and reset strings.
PrinterCodes CompanyCodes(std::string_view topOfForm, std::string_view compress,
                          std::string_view normal, std::string_view reset);

// One printed page: its lines in code page 437 (trailing blanks removed,
// trailing empty lines dropped) and the width it was printed at: 80, 132
// when anything on it was printed compressed, or the longest line when that
// is wider still.
struct Page {
  std::vector<std::string> lines;
  int columns = kNormalColumns;
};

struct Document {
  std::vector<Page> pages;
  int unknownControls = 0;  // control bytes dropped from the text
};

// Plays the stream. A page ends at a page-end code or after 66 lines; pages
// on which nothing was printed are left out. CR returns to column 1 (a line
// printed over another keeps the earlier characters under its blanks); LF
// goes to the next line at column 1. Every other control byte that is not
// part of a code is dropped and counted.
Document ParseStream(std::string_view stream, const PrinterCodes& codes);

// The stream with the given codes replaced by the standard ones and
// unknown control bytes dropped (counted into *dropped when given), so that
// streams printed with different companies' codes can be kept in one file
// and read back with StandardCodes().
std::string StandardStream(std::string_view stream, const PrinterCodes& codes,
                           int* dropped = nullptr);

}  // namespace qm::print
