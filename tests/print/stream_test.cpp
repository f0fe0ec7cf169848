// The printer stream played as an impact printer plays it: page ends, the
// width codes, line ends and the control bytes no printer code explains.
#include "print/stream.h"

#include <gtest/gtest.h>

#include "print/text.h"

namespace qm::print {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// Both ends are included: 1 to 67 gives 67 lines, from L1 to L67.
std::string NumberedLines(int from, int to) {
  std::string lines;
  for (int n = from; n <= to; ++n) lines += "L" + std::to_string(n) + "\r\n";
  return lines;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int n = 0; n < times; ++n) all += text;
  return all;
}

// Returns a list with one page, the text NumberedLines would put on it without line ends, so that
// a case can append further pages.
Pages FirstLines(int count, int from) {
  std::vector<std::string> page;
  for (int n = from; n < from + count; ++n) page.push_back("L" + std::to_string(n));
  return {page};
}

// One stream with the codes to read it by and the result expected. Each case must give one width
// per page, because the test indexes columns by page number.
struct StreamCase {
  const char* what;
  std::string stream;
  PrinterCodes codes;
  Pages pages;
  std::vector<int> columns;
  int unknown;
};

const PrinterCodes kStandard = StandardCodes();
// A company whose top-of-form code is VT and whose width codes are two bytes.
const PrinterCodes kCompany = CompanyCodes("\x0B", "\x1B\x0F", "\x1B\x12", "\x1B@");
// A string of one NUL byte is asked for by length, since the literal "\0" would convert to an
// empty string.
const PrinterCodes kNoCodes = CompanyCodes(std::string(1, '\0'), std::string(1, '\0'),
                                           std::string(1, '\0'), std::string(1, '\0'));

// Empty lines above the text stay on a page and those below it are dropped, so ONE and 65 empty
// lines fill a page that is expected as just ONE. In the overprinting case X replaces A, the two
// blanks leave B and C standing, and D is added: XBCD.
std::vector<StreamCase> Cases() {
  // The control-byte case counts five: BEL, ESC, DEL, 01 and the tab. The Z after the ESC stays
  // text. Its literal is split because a hex escape would swallow a following B or C as another
  // digit. The NUL case gives its length, 8, because the string would otherwise end at the first
  // NUL.
  Pages sixtySeven = FirstLines(66, 1);
  sixtySeven.push_back({"L67"});
  return {
      {"a form feed ends the page", "ONE\r\n\fTWO\r\n", kStandard, {{"ONE"}, {"TWO"}}, {80, 80}, 0},
      {"the top-of-form line of NewPage leaves its line end on the next page",
       "ONE\r\n\f\r\nTWO\r\n\f\r\n",
       kStandard,
       {{"ONE"}, {"", "TWO"}},
       {80, 80},
       0},
      {"the company's top-of-form code ends the page",
       "ONE\r\n\x0B\r\nTWO\r\n",
       kCompany,
       {{"ONE"}, {"", "TWO"}},
       {80, 80},
       0},
      {"the same byte without the company's codes is an unknown control",
       "ONE\r\n\x0B\r\nTWO\r\n",
       kStandard,
       {{"ONE", "", "TWO"}},
       {80},
       1},
      {"66 lines fill a page; the 67th starts the next",
       NumberedLines(1, 67),
       kNoCodes,
       sixtySeven,
       {80, 80},
       0},
      {"a page filled with empty lines (no top-of-form code) ends after 66",
       "ONE\r\n" + Repeated("\r\n", 65) + "TWO\r\n",
       kNoCodes,
       {{"ONE"}, {"TWO"}},
       {80, 80},
       0},
      {"the compress code makes a 132-column page, the normal code an 80-column one",
       "\x0F\r\nWIDE\r\n\f\x12\r\nNARROW\r\n",
       kStandard,
       {{"", "WIDE"}, {"", "NARROW"}},
       {132, 80},
       0},
      {"two-byte company codes are taken whole; reset returns to normal width",
       "\x1B\x0F\r\nWIDE\r\n\x0B\x1B@\r\nRESET\r\n\x0B\x1B\x0F\x1B\x12NORMAL\r\n",
       kCompany,
       {{"", "WIDE"}, {"", "RESET"}, {"NORMAL"}},
       {132, 80, 80},
       0},
      {"the longest code wins where one code begins another",
       "\x1B\x0F\r\nWIDE\r\n\f\x1B\r\nRESET\r\n",
       CompanyCodes("\f", "\x1B\x0F", "\x12", "\x1B"),
       {{"", "WIDE"}, {"", "RESET"}},
       {132, 80},
       0},
      {"CR LF and a bare LF end lines; a bare CR prints over the line",
       "ABC\rX  D\nE\r\n",
       kStandard,
       {{"XBCD", "E"}},
       {80},
       0},
      {"unknown control bytes are dropped and counted, never printed",
       "A\x07"
       "B\x1BZ\x7F\x01"
       "C\tD\r\n",
       kStandard,
       {{"ABZCD"}},
       {80},
       5},
      {"NUL, the header's 'no code', is skipped without a warning",
       std::string("\0\r\nA\0B\r\n", 8),
       kNoCodes,
       {{"", "AB"}},
       {80},
       0},
      {"pages with nothing printed on them are left out",
       "\f\f   \r\n\fA\r\n\f\r\n\f",
       kStandard,
       {{"A"}},
       {80},
       0},
      {"a line wider than 132 columns widens its page",
       "\x0F" + std::string(140, 'X'),
       kStandard,
       {{std::string(140, 'X')}},
       {140},
       0},
      {"a code that starts with a printable byte stays text",
       "ABC\r\n",
       CompanyCodes("A", "B", "C", ""),
       {{"ABC"}},
       {80},
       0},
      {"code page 437 bytes above 127 are text",
       "\xC9\xCD\xBB\r\n",
       kStandard,
       {{"\xC9\xCD\xBB"}},
       {80},
       0},
  };
}

TEST(PrinterStream, TableOfStreams) {
  for (const StreamCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Document d = ParseStream(c.stream, c.codes);
    // Fatal, because the loop below uses the same index for the parsed and the expected pages.
    ASSERT_EQ(d.pages.size(), c.pages.size());
    for (std::size_t n = 0; n < d.pages.size(); ++n) {
      EXPECT_EQ(d.pages[n].lines, c.pages[n]) << "page " << n + 1;
      EXPECT_EQ(d.pages[n].columns, c.columns[n]) << "page " << n + 1;
    }
    EXPECT_EQ(d.unknownControls, c.unknown);
  }
}

// Reports of companies with different printer codes are kept in one stream
// of standard codes; read back with the standard codes they print the same.
TEST(PrinterStream, StandardStreamKeepsThePagesOfAnyCompanysCodes) {
  // Holds each of the company's four codes, a BEL that no code explains, and a bare CR that prints
  // Y over X.
  const std::string printed =
      "\x1B\x0F\r\nWIDE \xCD\r\n\x0B\r\n\x1B\x12\r\nNORMAL\x07\r\n\x1B@X\rY\r\n\x0B\r\n";
  int dropped = 0;
  const std::string standard = StandardStream(printed, kCompany, &dropped);
  // The compress, page and normal codes become SI, form feed and DC2. The reset is the same in
  // both sets, the BEL is gone, and text, line ends and the bare CR pass through unchanged.
  EXPECT_EQ(standard, "\x0F\r\nWIDE \xCD\r\n\f\r\n\x12\r\nNORMAL\r\n\x1B@X\rY\r\n\f\r\n");
  EXPECT_EQ(dropped, 1);

  // Each stream is read with its own codes, and the pages must agree in text and width. The page
  // end that closes the stream adds no third page.
  const Document original = ParseStream(printed, kCompany);
  const Document kept = ParseStream(standard, kStandard);
  ASSERT_EQ(kept.pages.size(), 2u);
  ASSERT_EQ(original.pages.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    EXPECT_EQ(kept.pages[n].lines, original.pages[n].lines);
    EXPECT_EQ(kept.pages[n].columns, original.pages[n].columns);
  }
  // The BEL was already dropped in the translation, so nothing unknown is left for the second
  // reading.
  EXPECT_EQ(kept.unknownControls, 0);
}

TEST(PrinterStream, PlainTextIsUtf8WithAFormFeedBetweenPages) {
  // The form feed stands between the two pages and none follows the last. The empty line inside
  // the first page is kept.
  const Document d = ParseStream("\xC9\xCD\xBB\r\n\r\n\xBA \x82\r\n\fNEXT\r\n", kStandard);
  EXPECT_EQ(PlainText(d), "╔═╗\n\n║ é\n\fNEXT\n");
  // A document without pages gives no text at all, not even a line end.
  EXPECT_EQ(PlainText(Document{}), "");
}

}  // namespace
}  // namespace qm::print
