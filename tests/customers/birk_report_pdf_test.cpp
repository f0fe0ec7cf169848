// The customer control report of a whole run as a PDF: converted from the
// report file with quillmark-print, and printed straight to the launcher's
// destination pdf:FILE.
#include <gtest/gtest.h>

#include <algorithm>

#include "files/keyed.h"
#include "tests/customers/customer_fixture.h"
#include "tests/print/pdf_check.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::Repeat;
using testing::RunCommand;

// The company prints with a top-of-form code (form feed) and DC2 as its
// normal-width code, the codes BIRK's 80-column report sends.
void SetPrinterCodes() {
  FileServices fs;
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, "COMPANY.D" + std::string(testing::kCompany), openmode::kShared, handle),
            0);
  std::string key = "CO";
  key.resize(kMaxKeyLength, ' ');
  RecPtr ptr = 0;
  std::string header;
  ASSERT_EQ(FindKey(fs, handle, findmode::kExact, 1, key, ptr), 0);
  ASSERT_EQ(ReadRecord(fs, handle, ptr, header), 0);
  header.replace(102, 3, "012");
  header.replace(115, 15, "027015000000000");
  header.replace(130, 15, "018000000000000");
  ASSERT_EQ(WriteRecord(fs, handle, ptr, header), 0);
  ASSERT_EQ(CloseFile(fs, handle), 0);
}

std::string AddCustomer(const std::string& id, const std::string& name) {
  return id + "{ENTER}{ENTER}" + name + "{ENTER}" + Repeat("{ENTER}", 7) + "5{ENTER}" +
         Repeat("{ENTER}", 6) + "-12.34{ENTER}{ENTER}{ENTER}";
}

// Three customers added: two entries on the first page, one on the second.
const std::string kThreeAdds = "XY{ENTER}CB{ENTER}{ENTER}" + AddCustomer("A1", "ALDER MILLS") +
                               AddCustomer("A2", "ASPEN ÉQUIPMENT") +
                               AddCustomer("A3", "ACORN FARMS") + "{ESC}";

// One run of customer maintenance in a fresh company; the report goes to
// the destination given (the report file PRINTER.TXT when empty).
void RunThreeAdds(const std::string& printer = "") {
  testing::MakeArCompany();
  SetPrinterCodes();
  const testing::Session s = testing::RunSession(
      kThreeAdds, printer.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{"--printer", printer});
  ASSERT_EQ(s.exitStatus, 3) << s.errors;
  ASSERT_TRUE(testing::ScreenHas(s.lastScreen(), "B - CUSTOMER MAINTENANCE")) << s.lastScreen();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BirkControlReportPdf, ConvertedFromTheReportFileAndPrintedStraightToPdf) {
  std::string converted;
  {
    testing::ScopedDataDir dir;
    RunThreeAdds();
    ASSERT_EQ(RunCommand(testing::kQuillmarkPrint +
                         " --company COMPANY.DXY --text birk.txt --pdf birk.pdf PRINTER.TXT"),
              0);
    EXPECT_EQ(ReadWholeFile("command.err"), "");
    converted = ReadWholeFile("birk.txt");

    const auto pages = testing::TextPagesAsPdftotextSeesThem(converted);
    ASSERT_EQ(pages.size(), 2u);
    const std::string first = converted.substr(0, converted.find('\f'));
    const std::string second = converted.substr(converted.find('\f'));
    EXPECT_EQ(Count(first, "ADD A CUSTOMER"), 2u);
    EXPECT_EQ(Count(second, "ADD A CUSTOMER"), 1u);
    EXPECT_NE(first.find("A2     CUSTOMER NAME.....: ASPEN ÉQUIPMENT"), std::string::npos);
    EXPECT_EQ(pages[1].back(), "*** END OF CUSTOMER MAINTENANCE Control Report ***");
    EXPECT_EQ(pages[0][0].substr(0, 17), "RUN DATE 12/22/26");

    EXPECT_EQ(testing::RenderPages("birk.pdf", "birk"), 2);
    testing::ExpectPdfMatchesText("birk.pdf", converted, {80, 80}, print::PdfOptions{});
  }
  {
    testing::ScopedDataDir dir;
    RunThreeAdds("pdf:BIRK.PDF");
    EXPECT_FALSE(std::filesystem::exists("PRINTER.TXT"));
    testing::ExpectPdfMatchesText("BIRK.PDF", converted, {80, 80}, print::PdfOptions{});
    std::string kept;
    ASSERT_EQ(RunCommand(testing::kQuillmarkPrint + " BIRK.PDF.prn", &kept), 0);
    EXPECT_EQ(kept, converted);
  }
}

}  // namespace
}  // namespace qm
