// The control report of a run, as printed: the heading, a customer of two
// applications with its subtotal and one of one without, the report totals,
// the end line, the page eject, and a page break after the 58th line.
#include <gtest/gtest.h>

#include "shared/report.h"
#include "tests/credits/credit_fixture.h"

namespace qm {
namespace {

using testing::LedgerCustomer;
using testing::RunOpenCredits;

const std::string kReportAllAutomatic = "{ENTER}{ENTER}AA{ENTER}";

// The company's printer codes as the menu hands them on: form feed for the
// top of form, ESC SI compressed, DC2 normal.
void PrinterCodes(Program& p) {
  p.common.TopOfFormCode = "\f";
  p.common.CompressPrintCode = "\x1b\x0f";
  p.common.NormalPrintCode = "\x12";
}

// The printed lines page by page: a page ends at the form feed line.
std::vector<std::vector<std::string>> Pages() {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : testing::PrintedLines()) {
    if (line == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  return pages;
}

class KelpReport : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override { testing::MakeCreditCompany(); }
};

TEST_F(KelpReport, TwoCustomersSubtotalOnlyForTheOneOfTwoLinesTotalsAndEnd) {
  testing::PutLedger(
      {{"C00010",
        "ACME SUPPLY",
        'R',
        {{"", "0", 'C', -5000}, {"", "010001", 'S', 3000}, {"", "010002", 'S', 4000}}},
       {"C00011", "BETA CO", 'R', {{"", "0", 'C', -1000}, {"", "011001", 'S', 2500}}}});
  RunOpenCredits(kReportAllAutomatic, PrinterCodes);
  const std::vector<std::vector<std::string>> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);  // the report, then the eject
  EXPECT_TRUE(pages[1].empty());
  const std::vector<std::string> expected = {
      "\x1b\x0f",
      std::string("RUN DATE 12/22/26                                      QUILL TEST COMPANY    ") +
          "                                          PAGE 1",
      "                                                       Accounts Receivable",
      "                                                        APPLY OPEN CREDITS",
      "",
      std::string(
          "                   CUSTOMER              AVAILABLE     INVOICE    INVOICE     AMOUNT") +
          "        CREDIT        NEW OPEN",
      std::string(
          "CUST.ID              NAME               OPEN CREDIT     NUMBER      DATE        DUE") +
          "        APPLIED     CREDIT BALANCE",
      std::string("-------    -------------------------    -----------    -------    -------    "
                  "---------") +
          "    ---------    --------------",
      "",
      std::string(" C00010    ACME SUPPLY                        50.00-   010001    11/15/26       "
                  " 30.00") +
          "        30.00-            20.00-",
      std::string("                                              20.00-   010002    11/15/26       "
                  " 40.00") +
          "        20.00-             0.00 ",
      std::string("                                                                             "
                  "---------") +
          "    ---------         ---------",
      std::string("                                                                                "
                  " 70.00 ") +
          "       50.00-             0.00 ",
      "",
      "",
      std::string(" C00011    BETA CO                            10.00-   011001    11/15/26       "
                  " 25.00") +
          "        10.00-             0.00 ",
      "",
      std::string("                                                                             "
                  "=========") +
          "    =========         =========",
      "",
      std::string("                                                         REPORT TOTALS          "
                  " 95.00 ") +
          "       60.00-             0.00 ",
      "",
      "",
      "*** END OF APPLY OPEN CREDITS ***",
      "\x12"};
  EXPECT_EQ(pages[0], expected);

  // The columns of the first application line, one by one.
  const std::string& line = pages[0][9];
  EXPECT_EQ(line.substr(0, 7), " C00010");
  EXPECT_EQ(line.substr(11, 25), "ACME SUPPLY              ");
  EXPECT_EQ(line.substr(39, 13), "       50.00-");   // open credit before, column 40
  EXPECT_EQ(line.substr(55, 6), "010001");           // column 56
  EXPECT_EQ(line.substr(65, 8), "11/15/26");         // column 66
  EXPECT_EQ(line.substr(74, 13), "       30.00 ");   // due, column 75
  EXPECT_EQ(line.substr(87, 13), "       30.00-");   // applied, column 88
  EXPECT_EQ(line.substr(105, 13), "       20.00-");  // open credit after, column 106
}

// A report command that fails only when the report's end is flushed (its
// exit status) is told before the program ends.
TEST_F(KelpReport, AReportCommandThatFailsAtTheEndIsTold) {
  testing::PutLedger(
      {{"C00010", "ACME SUPPLY", 'R', {{"", "0", 'C', -5000}, {"", "010001", 'S', 3000}}}});
  const testing::ProgramRun run = RunOpenCredits(kReportAllAutomatic, [](Program& p) {
    PrinterCodes(p);
    p.printer.destination = "|cat >/dev/null; exit 3";
  });
  EXPECT_NE(run.screens().find("REPORT NOT PRINTED - THE COMMAND ENDED WITH STATUS 3"),
            std::string::npos)
      << run.lastScreen();
}

// 26 customers of one application each.
void PutTwentySixCustomers() {
  std::vector<LedgerCustomer> customers;
  for (int n = 1; n <= 26; ++n) {
    const std::string id = "D" + std::string(n < 10 ? "0000" : "000") + std::to_string(n);
    customers.push_back({id,
                         "CUSTOMER " + std::to_string(n),
                         'R',
                         {{"", "0", 'C', -100}, {"", "020001", 'S', 150}}});
  }
  testing::PutLedger(customers);
}

// 8 heading lines and 25 customers of 2 lines fill the first page to its
// 58th line; the 26th starts page 2.
TEST_F(KelpReport, APageBreaksAfterItsFiftyEighthLine) {
  PutTwentySixCustomers();
  RunOpenCredits(kReportAllAutomatic, PrinterCodes);
  const std::vector<std::vector<std::string>> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].size(), 58u);
  EXPECT_TRUE(pages[0][1].ends_with("PAGE 1"));
  EXPECT_TRUE(pages[0][57].starts_with(" D00025")) << pages[0][57];
  ASSERT_GE(pages[1].size(), 10u);
  EXPECT_TRUE(pages[1][1].ends_with("PAGE 2"));
  EXPECT_EQ(pages[1][8], "");
  EXPECT_TRUE(pages[1][9].starts_with(" D00026")) << pages[1][9];
  EXPECT_EQ(pages[1].back(), "\x12");
  EXPECT_TRUE(pages[1][pages[1].size() - 2].starts_with("*** END OF"));
  EXPECT_TRUE(pages[2].empty());
}

// Without a top-of-form code the pages are filled with empty lines: every
// page has its 66 lines, the last one too.
TEST_F(KelpReport, PagesFilledWithEmptyLinesHaveSixtySixLines) {
  PutTwentySixCustomers();
  RunOpenCredits(kReportAllAutomatic, [](Program& p) {
    PrinterCodes(p);
    p.common.TopOfFormCode = std::string(1, '\0');
  });
  const std::vector<std::string> lines = testing::PrintedLines();
  ASSERT_EQ(lines.size(), 2u * kPageLines);
  EXPECT_TRUE(lines[57].starts_with(" D00025")) << lines[57];
  for (std::size_t i = 58; i < 66; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[66], "\x1b\x0f");
  EXPECT_TRUE(lines[67].ends_with("PAGE 2")) << lines[67];
  EXPECT_TRUE(lines[75].starts_with(" D00026")) << lines[75];
  EXPECT_TRUE(lines[82].starts_with("*** END OF")) << lines[82];
  EXPECT_EQ(lines[83], "\x12");
  for (std::size_t i = 84; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

}  // namespace
}  // namespace qm
