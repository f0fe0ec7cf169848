// Reading PDFs back in tests: quillmark-print, pdftotext, pdftoppm and
// pdfinfo run as commands, and the text of each PDF page set beside the
// plain-text conversion of the same stream.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print/pdf.h"

namespace qm::testing {

inline const std::string kQuillmarkPrint = std::string(QM_BUILD_DIR) + "/quillmark-print";

// Runs a shell command; its standard output lands in *out when given.
inline int RunCommand(const std::string& command, std::string* out = nullptr) {
  std::FILE* pipe = ::popen((command + " 2>command.err").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int st = ::pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string WithoutTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The pages of quillmark-print's plain text as pdftotext gives them back:
// no blank lines above the first line of text or below the last, and at
// most four blank lines in a row (pdftotext counts the lines between two
// lines of text by their distance and writes no more than five line ends).
inline std::vector<std::vector<std::string>> TextPagesAsPdftotextSeesThem(const std::string& text) {
  std::vector<std::vector<std::string>> pages;
  std::istringstream in(text);
  for (std::string page; std::getline(in, page, '\f');) {
    std::vector<std::string> lines;
    int blanks = 0;
    for (const std::string& line : Lines(page)) {
      const std::string trimmed = WithoutTrailingBlanks(line);
      if (trimmed.empty() && (lines.empty() || ++blanks > 4)) continue;
      if (!trimmed.empty()) blanks = 0;
      lines.push_back(trimmed);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    pages.push_back(lines);
  }
  return pages;
}

// The text of page `page` (1-based) of a PDF, read with pdftotext at the
// character width of its layout, with the left margin taken off. An empty
// result with a failure message when the margin holds text.
inline std::vector<std::string> PdfPageText(const std::string& pdf, int page, int columns,
                                            const print::PdfOptions& options) {
  const print::PageLayout layout = print::LayoutPage(columns, options);
  const auto margin = static_cast<std::size_t>(std::lround(layout.left / layout.column));
  char pitch[32];
  std::snprintf(pitch, sizeof pitch, "%.6f", layout.column);
  std::string text;
  RunCommand("pdftotext -layout -fixed " + std::string(pitch) + " -f " + std::to_string(page) +
                 " -l " + std::to_string(page) + " '" + pdf + "' -",
             &text);
  if (!text.empty() && text.back() == '\f') text.pop_back();
  std::vector<std::string> lines;
  for (const std::string& line : Lines(text)) {
    const std::string trimmed = WithoutTrailingBlanks(line);
    if (trimmed.size() > 0 && trimmed.find_first_not_of(' ') < margin)
      return {"text in the margin: " + trimmed};
    lines.push_back(trimmed.size() > margin ? trimmed.substr(margin) : "");
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// "Pages:" of pdfinfo; -1 when it cannot read the file.
inline int PdfPageCount(const std::string& pdf) {
  std::string info;
  if (RunCommand("pdfinfo '" + pdf + "'", &info) != 0) return -1;
  for (const std::string& line : Lines(info))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

// The "Page size:" line of pdfinfo, such as "612 x 792 pts (letter)".
inline std::string PdfPageSize(const std::string& pdf) {
  std::string info;
  RunCommand("pdfinfo '" + pdf + "'", &info);
  for (const std::string& line : Lines(info))
    if (line.rfind("Page size:", 0) == 0) return line.substr(line.find_first_not_of(' ', 10));
  return "";
}

// The attribute `name` of a line of pdftotext -bbox output; -1 when absent.
inline double BboxNumber(const std::string& line, const std::string& name) {
  const auto at = line.find(name + "=\"");
  return at == std::string::npos ? -1.0 : std::stod(line.substr(at + name.size() + 2));
}

// The box of all the words of a PDF's pages and the size of its paper, in
// points, as pdftotext -bbox gives them.
struct TextBox {
  double left = 1e9, top = 1e9, right = 0, bottom = 0;
  double paperWidth = 0, paperHeight = 0;
};
inline TextBox PdfTextBox(const std::string& pdf) {
  TextBox box;
  std::string html;
  RunCommand("pdftotext -bbox '" + pdf + "' -", &html);
  for (const std::string& line : Lines(html)) {
    if (line.find("<page ") != std::string::npos) {
      box.paperWidth = BboxNumber(line, "width");
      box.paperHeight = BboxNumber(line, "height");
    } else if (line.find("<word ") != std::string::npos) {
      box.left = std::min(box.left, BboxNumber(line, "xMin"));
      box.top = std::min(box.top, BboxNumber(line, "yMin"));
      box.right = std::max(box.right, BboxNumber(line, "xMax"));
      box.bottom = std::max(box.bottom, BboxNumber(line, "yMax"));
    }
  }
  return box;
}

// The words of a PDF's pages with the width pdftotext -bbox gives each, in
// points.
struct WordWidth {
  std::string word;
  double width;
};
inline std::vector<WordWidth> PdfWordWidths(const std::string& pdf) {
  std::vector<WordWidth> words;
  std::string html;
  RunCommand("pdftotext -bbox '" + pdf + "' -", &html);
  for (const std::string& line : Lines(html)) {
    const auto open = line.find("\">");
    const auto close = line.rfind("</word>");
    if (line.find("<word ") == std::string::npos || open == std::string::npos ||
        close == std::string::npos || close < open)
      continue;
    words.push_back({line.substr(open + 2, close - open - 2),
                     BboxNumber(line, "xMax") - BboxNumber(line, "xMin")});
  }
  return words;
}

// Renders every page with pdftoppm into PNG files PREFIX-N.png; returns how
// many were made.
inline int RenderPages(const std::string& pdf, const std::string& prefix) {
  if (RunCommand("pdftoppm -r 40 -png '" + pdf + "' '" + prefix + "'") != 0) return -1;
  int made = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind(prefix + "-", 0) == 0 &&
        entry.path().extension() == ".png")
      ++made;
  return made;
}

// Every page of the PDF holds the text of the same page of the plain-text
// conversion; columns: the width of each page.
inline void ExpectPdfMatchesText(const std::string& pdf, const std::string& plainText,
                                 const std::vector<int>& columns,
                                 const print::PdfOptions& options) {
  const auto pages = TextPagesAsPdftotextSeesThem(plainText);
  ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(pages.size()));
  ASSERT_EQ(columns.size(), pages.size());
  for (std::size_t n = 0; n < pages.size(); ++n)
    EXPECT_EQ(PdfPageText(pdf, static_cast<int>(n + 1), columns[n], options), pages[n])
        << pdf << " page " << n + 1;
}

}  // namespace qm::testing
