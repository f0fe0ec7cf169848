/*
 * Walks a document page by page and line by line, turning each byte into its UTF-8 form.
 */
#include "print/text.h"

#include "console/screen.h"

namespace qm::print {

std::string Utf8Line(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (const char byte : cp437) utf8 += Cp437ToUtf8(static_cast<std::uint8_t>(byte));
  return utf8;
}

std::string PlainText(const Document& document) {
  std::string text;
  for (std::size_t n = 0; n < document.pages.size(); ++n) {
    // Three pages give two form feeds, even if a page has no lines.
    if (n > 0) text += '\f';
    for (const std::string& line : document.pages[n].lines) text += Utf8Line(line) + '\n';
  }
  return text;
}

}  // namespace qm::print
