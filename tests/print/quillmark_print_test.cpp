// quillmark-print and the printer destination pdf:FILE, on a 132-column
// report printed with the shared report routines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files/company.h"
#include "print/stream.h"
#include "print/text.h"
#include "shared/company_records.h"
#include "shared/report.h"
#include "tests/print/pdf_check.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::PdfPageCount;
using testing::PdfPageSize;
using testing::ReadWholeFile;
using testing::RunCommand;
using testing::TextPagesAsPdftotextSeesThem;

// Codes as a company header holds them: form feed for the top of form,
// ESC SI compressed, DC2 normal width, ESC @ reset.
CompanyHeaderFields WideCompany() {
  // A code is written as three-digit decimal byte values, and zeros fill the unused places:
  // "027015000000000" stands for the bytes 27 and 15 followed by three NULs.
  CompanyHeaderFields f;
  f.name = "WIDE PAPER COMPANY";
  f.topOfFormCode = "012";
  f.compressCode = "027015000000000";
  f.expandCode = "018000000000000";
  f.resetCode = "027064000000000";
  return f;
}

// Makes a program that prints as the given company would. The fields go through a real company
// header, so the printer codes and the company name come out of it the way LoadPrinterCodes and
// CompanyNameOf read them.
Program ReportProgram(const CompanyHeaderFields& company, const std::string& destination) {
  Program p = testing::TestProgram("");
  // An empty destination keeps the one TestProgram sets, which the first test reads back as
  // PRINTER.TXT.
  if (!destination.empty()) p.printer.destination = destination;
  std::string header;
  // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
  // void.
  EXPECT_EQ(BuildCompanyHeader(company, header), 0);
  LoadPrinterCodes(header, p.common);
  p.report.CompanyName = CompanyNameOf(header);
  p.common.ModuleTitle = "ACCOUNTS RECEIVABLE";
  p.report.ControlReport = true;
  return p;
}

// A 132-column report: every detail line reaches the last column and holds
// characters of the PC character set. 60 lines make two pages (the heading
// and 46 lines, then 14 lines and the end line).
void PrintWideReport(Program& p, int lines = 60) {
  p.report.ReportWidth = 132;
  p.report.ReportTitle = "WIDE TEST REPORT";
  std::string headings = "ITEM";
  PutAt(headings, 40, "DESCRIPTION");
  PutAt(headings, 127, "AMOUNT");
  for (int n = 1; n <= lines; ++n) {
    // PageNo is 1 only until the first heading is printed, so that half of the condition starts
    // page one and the line count starts the later pages.
    if (p.report.LineCount > 55 || p.report.PageNo == 1)
      PrintHeading(p, {headings, std::string(132, '\xC4')});
    std::string line = "ITEM " + std::to_string(n);
    PutAt(line, 38, "\xB3 DESCRIPTION OF ITEM " + std::to_string(n) + " \xB3");
    // Column 124 and the eight characters of "1.00 END" leave column 132 free for the block set
    // below. From item 10 on the text is nine characters long and the block takes the place of its
    // last letter, as in "10.00 EN" and the block.
    PutAt(line, 124, std::to_string(n) + ".00 END");
    // The resize makes the line exactly 132 characters, so that back() is the last column of the
    // report.
    line.resize(132, ' ');
    line.back() = '\xDB';
    PrintLine(p, line);
    // The count is kept here by the caller, and the page break above depends on it.
    ++p.report.LineCount;
  }
  PrintEndOfReport(p);
}

// The PDF against the plain text of the stream it was made from.
void ExpectPdfOfStream(const std::string& pdf, const std::string& stream,
                       const print::PrinterCodes& codes, const print::PdfOptions& options) {
  // The test parses the stream itself to learn the width of each page. PdfPageText needs that
  // width to work out the character pitch and the left margin, and one PDF can hold pages of 132
  // and of 80 columns.
  const print::Document document = print::ParseStream(stream, codes);
  std::vector<int> columns;
  for (const print::Page& page : document.pages) columns.push_back(page.columns);
  testing::ExpectPdfMatchesText(pdf, print::PlainText(document), columns, options);
}

// Prints the report once, converts it to text and PDF in one command, then makes a PDF for each
// paper and orientation and compares it with the same stream.
TEST(QuillmarkPrint, WideReportAsTextAndAsPdfOnEveryPaper) {
  testing::ScopedDataDir dir;
  testing::MakeCompany({.id = "WD", .header = WideCompany()});
  {
    // The inner block ends the program, and whatever printer state it holds, before its output
    // file is read.
    Program p = ReportProgram(WideCompany(), "");
    PrintWideReport(p);
  }
  const std::string stream = ReadWholeFile("PRINTER.TXT");
  // The conversion proves nothing about company codes unless the stream really holds this
  // company's two-byte compress code.
  ASSERT_NE(stream.find("\x1B\x0F"), std::string::npos);

  ASSERT_EQ(RunCommand(testing::kQuillmarkPrint + " --company COMPANY.DWD PRINTER.TXT"
                                                  " --text wide.txt --pdf wide.pdf"),
            0)
      << ReadWholeFile("command.err");
  // RunCommand sends standard error to command.err. An empty file means that the codes read from
  // COMPANY.DWD explained every control byte of the stream.
  EXPECT_EQ(ReadWholeFile("command.err"), "");
  const auto textPages = TextPagesAsPdftotextSeesThem(ReadWholeFile("wide.txt"));
  ASSERT_EQ(textPages.size(), 2u);
  // These are the raw lines with their blank ones, so an index is a true line position. The pages
  // in textPages have lost their leading blank lines and cannot be indexed this way.
  const std::vector<std::string> firstPage = testing::Lines(ReadWholeFile("wide.txt"));
  // The heading's compress-code line and the blank line stand above it.
  EXPECT_EQ(firstPage[2].substr(0, 17), "RUN DATE 12/22/26");
  EXPECT_EQ(firstPage[2].substr(119), "PAGE 1");
  // The rule is printed as 132 single bytes but is UTF-8 in the text, three bytes to a character,
  // so it is built by appending strings.
  std::string rule;
  for (int n = 0; n < 132; ++n) rule += "─";
  EXPECT_EQ(firstPage[7], rule);
  EXPECT_TRUE(firstPage[9].ends_with(" 1.00 END█")) << firstPage[9];
  EXPECT_EQ(textPages[1].back(), "*** END OF WIDE TEST REPORT ***");
  EXPECT_EQ(testing::RenderPages("wide.pdf", "wide"), 2);

  // The same codes as in WideCompany, given as bytes in the order top of form, compress, normal
  // width, reset. They must agree with it, because the stream is parsed here with these.
  const print::PrinterCodes codes =
      print::CompanyCodes("\f", "\x1B\x0F", std::string(1, '\x12'), "\x1B@");
  // The command's options and the layout must describe the same paper. The layout gives the pitch
  // and margin at which the finished PDF is read back.
  struct Paper {
    std::string options;
    print::PdfOptions layout;
    std::string size;
  };
  // Built field by field: GCC 12 at -O3 takes the font file of a braced
  // PdfOptions in this table for uninitialised.
  const auto layout = [](print::PaperSize size, bool landscape) {
    print::PdfOptions o;
    o.paper = size;
    o.landscape = landscape;
    return o;
  };
  const std::vector<Paper> papers = {
      {"", layout(print::PaperSize::kLetter, false), "612 x 792 pts (letter)"},
      {"--landscape", layout(print::PaperSize::kLetter, true), "792 x 612 pts (letter)"},
      {"--paper a4", layout(print::PaperSize::kA4, false), "595.276 x 841.89 pts (A4)"},
      {"--paper a4 --landscape", layout(print::PaperSize::kA4, true), "841.89 x 595.276 pts (A4)"},
  };
  for (const Paper& paper : papers) {
    SCOPED_TRACE(paper.options);
    // The lone "-" makes standard input the stream, so this loop also covers reading from a pipe
    // or a redirected file.
    ASSERT_EQ(RunCommand(testing::kQuillmarkPrint + " --company COMPANY.DWD --pdf paper.pdf " +
                         paper.options + " - < PRINTER.TXT"),
              0);
    EXPECT_EQ(PdfPageSize("paper.pdf"), paper.size);
    ExpectPdfOfStream("paper.pdf", stream, codes, paper.layout);
    // The 132 columns fit inside the margins of the paper.
    const testing::TextBox box = testing::PdfTextBox("paper.pdf");
    // On upright letter paper, 612 by 792 points, the text must end by 594 points across and by
    // 775 down, which includes the one point of slack allowed at the top and bottom.
    EXPECT_GE(box.left, 18.0);
    EXPECT_LE(box.right, box.paperWidth - 18.0);
    EXPECT_GE(box.top, 18.0 - 1.0);
    EXPECT_LE(box.bottom, box.paperHeight - 18.0 + 1.0);
    // Every character is one column wide, so that a right-aligned amount
    // ends where the column does.
    const double column = print::LayoutPage(132, paper.layout).column;
    // Gathers all the misfits, so that a failure names each such word and not just the first.
    std::string offColumns;
    for (const testing::WordWidth& w : testing::PdfWordWidths("paper.pdf")) {
      // Only plain ASCII words are measured, since size() counts bytes. A block character is one
      // column wide but three bytes long in UTF-8 and would look too narrow.
      if (w.word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.") != std::string::npos)
        continue;
      // The tolerance is for the whole word: the 11 letters of DESCRIPTION must measure 11 columns
      // to within a fiftieth of one column.
      if (std::abs(w.width - column * static_cast<double>(w.word.size())) > 0.02 * column)
        offColumns += " " + w.word;
    }
    EXPECT_EQ(offColumns, "");
  }
}

TEST(QuillmarkPrint, CodesUnknownControlsAndBadUse) {
  testing::ScopedDataDir dir;
  CompanyHeaderFields vt;
  vt.name = "VT COMPANY";
  vt.topOfFormCode = "011";
  testing::MakeCompany({.id = "VT", .header = vt});
  // BEL is unknown with either set of codes, while VT, the byte 11, is a page end only for the VT
  // company.
  testing::WriteWholeFile("stream.prn", "ONE\x07\r\n\x0B\r\nTWO\r\n");

  std::string text;
  // Without the company file both control bytes are dropped. The line that held only the VT stays
  // as an empty line.
  EXPECT_EQ(RunCommand(testing::kQuillmarkPrint + " stream.prn", &text), 0);
  EXPECT_EQ(text, "ONE\n\nTWO\n");
  EXPECT_EQ(ReadWholeFile("command.err"),
            "quillmark-print: warning: 2 unknown control bytes dropped from the text\n");
  // With the company's codes the VT ends the page and its line end falls on the next one, hence
  // the empty line after the form feed. Only the BEL is left to warn about.
  EXPECT_EQ(
      RunCommand(testing::kQuillmarkPrint + " --company COMPANY.DVT --text - < stream.prn", &text),
      0);
  EXPECT_EQ(text, "ONE\n\f\nTWO\n");
  EXPECT_EQ(ReadWholeFile("command.err"),
            "quillmark-print: warning: 1 unknown control byte dropped from the text\n");

  // Status 2 stands for a wrong command line and 1 for a file or font that cannot be used. The
  // message is looked for as a part of standard error.
  struct BadUse {
    std::string arguments;
    int status;
    std::string message;
  };
  ::mkdir("adir", 0755);
  // COMPANY.DNO exists without being a keyed file and COMPANY.DXX does not exist; both must give
  // the same message.
  testing::WriteWholeFile("COMPANY.DNO", "not a keyed file");
  // The DejaVuSans case needs that proportional font installed at the path given. Without it the
  // command would fail with a different message.
  const std::vector<BadUse> bad = {
      {"--bogus stream.prn", 2, "unknown option '--bogus'"},
      {"--paper b5 stream.prn", 2, "--paper takes letter or a4, not 'b5'"},
      {"stream.prn --pdf", 2, "--pdf needs a value"},
      {"one.prn two.prn", 2, "one stream at a time"},
      {"--pdf - --text - stream.prn", 2, "cannot both be standard output"},
      {"missing.prn", 1, "cannot read missing.prn"},
      {"adir", 1, "cannot read adir"},
      {"--company COMPANY.DNO stream.prn", 1, "COMPANY.DNO: not a company file"},
      {"--company COMPANY.DXX stream.prn", 1, "COMPANY.DXX: not a company file"},
      {"--pdf adir/none/out.pdf stream.prn", 1, "cannot create a file beside adir/none/out.pdf"},
      {"--pdf adir stream.prn", 1, "cannot write adir"},
      {"--font /nonexistent.ttf --pdf out.pdf stream.prn", 1, "cannot read the font"},
      {"--font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --pdf out.pdf stream.prn", 1,
       "is not a monospaced font"},
      {"--font stream.prn --pdf out.pdf stream.prn", 1, "is not a monospaced font"},
  };
  for (const BadUse& b : bad) {
    SCOPED_TRACE(b.arguments);
    EXPECT_EQ(RunCommand(testing::kQuillmarkPrint + " " + b.arguments), b.status);
    EXPECT_NE(ReadWholeFile("command.err").find(b.message), std::string::npos)
        << ReadWholeFile("command.err");
  }
  // The font cases are the ones that name out.pdf, and a refused font must leave no such file
  // behind.
  EXPECT_FALSE(std::filesystem::exists("out.pdf"));
  // Nothing is written when the PDF cannot be made.
  EXPECT_EQ(RunCommand(testing::kQuillmarkPrint + " --font stream.prn --pdf - stream.prn", &text),
            1);
  // RunCommand replaces the string even when the command fails, so the text of the earlier runs
  // cannot linger here.
  EXPECT_EQ(text, "");
}

// Two programs (as two processes of a run would) print to the same PDF
// destination with different companies' codes; the PDF holds both reports.
TEST(PdfDestination, EachReportIsAddedAsFurtherPages) {
  testing::ScopedDataDir dir;
  const std::string pdf = (std::filesystem::current_path() / "REPORTS.PDF").string();
  // None of these width and page codes are standard ones, so the kept stream can be read with the
  // standard codes only if they were translated on the way.
  CompanyHeaderFields vtCompany = WideCompany();
  vtCompany.topOfFormCode = "011";
  vtCompany.compressCode = "028001000000000";
  vtCompany.expandCode = "028002000000000";
  {
    Program wide = ReportProgram(vtCompany, "pdf:" + pdf);
    PrintWideReport(wide);
    // Checked while the program still exists: the end of the report makes the PDF, not the end of
    // the program.
    EXPECT_EQ(PdfPageCount(pdf), 2);
  }
  const std::string kept = ReadWholeFile(pdf + ".prn");
  // Neither the company's VT nor the byte 28 that begins its width codes may remain; the standard
  // compress code stands in their place.
  EXPECT_EQ(kept.find('\x0B'), std::string::npos);
  EXPECT_EQ(kept.find('\x1C'), std::string::npos);
  EXPECT_NE(kept.find("\x0F\r\n"), std::string::npos);
  {
    CompanyHeaderFields plain;
    plain.name = "NARROW COMPANY";
    Program narrow = ReportProgram(plain, "pdf:" + pdf);
    narrow.report.ReportWidth = 80;
    narrow.report.ReportTitle = "NARROW REPORT";
    PrintHeading(narrow, {"CUSTOMER   NAME"});
    // The byte 82 hex is é in code page 437. It stays a single byte in the kept stream and in the
    // parsed lines, and becomes UTF-8 only in the plain text.
    PrintLine(narrow, "C1         FIRST \x82T\x82");
    narrow.report.LineCount += 1;
    PrintEndOfReport(narrow);
  }
  const std::string stream = ReadWholeFile(pdf + ".prn");
  const print::Document document = print::ParseStream(stream, print::StandardCodes());
  // Two pages of the wide report, then one of the narrow report, each with its own width.
  ASSERT_EQ(document.pages.size(), 3u);
  EXPECT_EQ(document.pages[0].columns, 132);
  EXPECT_EQ(document.pages[2].columns, 80);
  const std::vector<std::string>& third = document.pages[2].lines;
  EXPECT_NE(std::find(third.begin(), third.end(), "C1         FIRST \x82T\x82"), third.end());
  ExpectPdfOfStream(pdf, stream, print::StandardCodes(), print::PdfOptions{});

  // quillmark-print reads the kept stream without being told the codes.
  std::string text;
  ASSERT_EQ(RunCommand(testing::kQuillmarkPrint + " '" + pdf + ".prn'", &text), 0);
  EXPECT_EQ(ReadWholeFile("command.err"), "");
  EXPECT_EQ(text, print::PlainText(document));
  EXPECT_NE(text.find("C1         FIRST éTé"), std::string::npos);
}

TEST(PdfDestination, APdfThatCannotBeMadeIsAPrinterError) {
  testing::ScopedDataDir dir;
  {
    // With no such directory the error comes with the first printed line.
    Program p = ReportProgram(CompanyHeaderFields{}, "pdf:missing/REPORTS.PDF");
    EXPECT_THROW(PrintLine(p, "X"), RunTimeError);
  }
  // A directory that already has the PDF's name is noticed only when the PDF is made, so PrintLine
  // succeeds here and FlushPrinter throws.
  std::filesystem::create_directory("TAKEN.PDF");
  Program p = ReportProgram(CompanyHeaderFields{}, "pdf:TAKEN.PDF");
  PrintLine(p, "X");
  // Caught by hand and not with EXPECT_THROW, because the error number is checked too.
  try {
    FlushPrinter(p);
    ADD_FAILURE() << "the PDF was reported made";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, error::kPrinter);
  }
  // The failed attempt must leave what stood under that name as it was.
  EXPECT_TRUE(std::filesystem::is_directory("TAKEN.PDF"));

  // The launcher wants a file name after pdf:.
  EXPECT_EQ(RunCommand(std::string(QM_BUILD_DIR) + "/quillmark --printer pdf: --keys /dev/null"),
            2);
  EXPECT_NE(ReadWholeFile("command.err").find("pdf:FILE"), std::string::npos);
}

}  // namespace
}  // namespace qm
