#include "print/pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "files/plain_files.h"
#include "print/text.h"

namespace qm::print {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMargin = 0.25 * kPointsPerInch;
// The font fills most of its line; readers of the PDF's text count the
// lines between two lines of text by the font's height.
constexpr double kFontHeightInLine = 0.9;
// A character of a typewriter face is about 0.6 of its height wide.
constexpr double kColumnPerFontHeight = 0.6;

struct PaperPoints {
  double width;
  double height;
};

PaperPoints PaperOf(const PdfOptions& options) {
  PaperPoints paper =
      options.paper == PaperSize::kA4 ? PaperPoints{595.276, 841.890} : PaperPoints{612.0, 792.0};
  if (options.landscape) std::swap(paper.width, paper.height);
  return paper;
}

template <typename T, void (*Destroy)(T*)>
struct Deleter {
  void operator()(T* p) const { Destroy(p); }
};
using FontFace =
    std::unique_ptr<cairo_font_face_t, Deleter<cairo_font_face_t, cairo_font_face_destroy>>;
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;

// The font file as a cairo font face; cairo opens the file itself and keeps
// it for as long as it needs it.
FontFace LoadFont(const std::string& file, std::string& error) {
  if (::access(file.c_str(), R_OK) != 0) {
    error = "cannot read the font " + file;
    return nullptr;
  }
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern.get(), FC_INDEX, 0);
  FontFace face(cairo_ft_font_face_create_for_pattern(pattern.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot use the font " + file;
    return nullptr;
  }
  return face;
}

// The width of a character of the font at a font size of 1 point; 0 when
// it is not a monospaced font. Measured apart from the PDF, so that nothing
// is written for a font that cannot be used. An image surface rounds the
// advances to whole pixels (at 1 point every glyph would be 0 or 1 wide):
// the metrics are measured unhinted, as the PDF uses them.
double Advance(cairo_font_face_t* font) {
  Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  Context cr(cairo_create(scratch.get()));
  cairo_set_font_face(cr.get(), font);
  std::unique_ptr<cairo_font_options_t, Deleter<cairo_font_options_t, cairo_font_options_destroy>>
      unhinted(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(unhinted.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(unhinted.get(), CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr.get(), unhinted.get());
  cairo_set_font_size(cr.get(), 1.0);
  cairo_text_extents_t narrow;
  cairo_text_extents_t wide;
  cairo_text_extents(cr.get(), "i", &narrow);
  cairo_text_extents(cr.get(), "W", &wide);
  const bool monospaced = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS && wide.x_advance > 0 &&
                          std::abs(narrow.x_advance - wide.x_advance) < 1e-6;
  return monospaced ? wide.x_advance : 0.0;
}

// Each word of a line is placed at its own column, so that the columns of
// the report stay where they are in the PDF's text as well.
void DrawPage(cairo_t* cr, const Page& page, const PdfOptions& options, double advance) {
  const PageLayout layout = LayoutPage(page.columns, options);
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, layout.column / advance, layout.fontHeight);
  cairo_set_font_matrix(cr, &font);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  // The glyphs sit in the middle of their line.
  const double baselineInLine =
      (layout.line - extents.ascent - extents.descent) / 2 + extents.ascent;
  for (std::size_t n = 0; n < page.lines.size(); ++n) {
    const std::string& line = page.lines[n];
    const double baseline = layout.top + static_cast<double>(n) * layout.line + baselineInLine;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      cairo_move_to(cr, layout.left + static_cast<double>(at) * layout.column, baseline);
      cairo_show_text(cr, Utf8Line(std::string_view(line).substr(at, end - at)).c_str());
      at = line.find_first_not_of(' ', end);
    }
  }
  cairo_show_page(cr);
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

PageLayout LayoutPage(int columns, const PdfOptions& options) {
  const PaperPoints paper = PaperOf(options);
  const double width = paper.width - 2 * kMargin;
  const double height = paper.height - 2 * kMargin;
  PageLayout layout{};
  layout.line = height / kPageLines;
  layout.fontHeight = kFontHeightInLine * layout.line;
  const int count = std::max(columns, 1);
  layout.column = std::min(width / count, kColumnPerFontHeight * layout.fontHeight);
  const double centred = kMargin + (width - count * layout.column) / 2;
  const double marginColumns = std::ceil(centred / layout.column - 1e-9);
  // A page as wide as the paper takes the whole columns of its left margin
  // from its own width.
  if ((marginColumns + count) * layout.column > paper.width - kMargin)
    layout.column = (paper.width - kMargin) / (marginColumns + count);
  layout.left = marginColumns * layout.column;
  layout.top = kMargin;
  return layout;
}

std::string WritePdf(const Document& document, const PdfOptions& options, std::FILE* out) {
  std::string error;
  FontFace font = LoadFont(options.fontFile, error);
  if (!font) return error;
  const double advance = Advance(font.get());
  if (advance <= 0) return options.fontFile + " is not a monospaced font";
  const PaperPoints paper = PaperOf(options);
  Surface surface(cairo_pdf_surface_create_for_stream(WriteToFile, out, paper.width, paper.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "quillmark-print");
  Context cr(cairo_create(surface.get()));
  cairo_set_font_face(cr.get(), font.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  for (const Page& page : document.pages) DrawPage(cr.get(), page, options, advance);
  if (document.pages.empty()) cairo_show_page(cr.get());
  cr.reset();
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS || std::fflush(out) != 0)
    return std::string("cannot write the PDF: ") + cairo_status_to_string(status);
  return "";
}

std::string WritePdfFile(const Document& document, const PdfOptions& options,
                         const std::string& path) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot create a file beside " + path;
  // A report, like every file the system makes: the group's when the
  // directory is shared, never the world's.
  ::fchmod(fd, NewFileMode(DirectoryOf(path)));
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return "cannot write " + temporary;
  }
  std::string error = WritePdf(document, options, out);
  if (std::fclose(out) != 0 && error.empty()) error = "cannot write " + temporary;
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
    error = "cannot write " + path;
  if (!error.empty()) ::unlink(temporary.c_str());
  return error;
}

}  // namespace qm::print
