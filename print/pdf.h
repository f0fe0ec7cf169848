// The printed pages as a PDF: one PDF page per printed page, in a
// monospaced font, each page's columns and its 66 lines scaled to fit the
// paper.
#pragma once

#include <cstdio>
#include <string>

#include "print/stream.h"

namespace qm::print {

enum class PaperSize { kLetter, kA4 };

// DejaVu Sans Mono of the Debian package fonts-dejavu-core.
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct PdfOptions {
  PaperSize paper = PaperSize::kLetter;
  bool landscape = false;
  std::string fontFile = kDefaultFontFile;
};

// Where a page's character grid lies on the paper, in points from the top
// left corner: the 66 lines spread over the paper's height, the columns as
// wide as fits but never wider than the font's own proportions give (so
// that compressed pages print condensed, as on the printer), centred, and
// started at a whole number of columns from the paper's left edge (so that
// readers of the PDF's text with a fixed pitch find the report's columns).
struct PageLayout {
  double left;
  double top;
  double column;      // width of one character
  double line;        // line pitch
  double fontHeight;  // size of the font in the direction of the lines
};
PageLayout LayoutPage(int columns, const PdfOptions& options);

// Writes the PDF to out. A document without pages gives one blank page.
// Returns "" when done, otherwise what went wrong.
std::string WritePdf(const Document& document, const PdfOptions& options, std::FILE* out);
// Writes the PDF to a new file beside path and renames it to path when it
// is complete, so that a reader never sees half a PDF.
std::string WritePdfFile(const Document& document, const PdfOptions& options,
                         const std::string& path);

}  // namespace qm::print
