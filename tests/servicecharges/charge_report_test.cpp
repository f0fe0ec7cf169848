// The service-charge report: its lines column by column, the customer
// subtotals, the totals and the page break.
#include "servicecharges/charge_report.h"

#include <gtest/gtest.h>

#include "shared/report.h"
#include "tests/support/testing.h"

namespace qm::moss {
namespace {

// A line from (1-based column, text) pieces, blanks between them.
std::string Line(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

ReportHeading Heading() {
  ReportHeading h;
  h.runDate = "12/22/26";
  h.companyName = "      MOSSY ROCK INC     ";
  h.moduleTitle = "Accounts Receivable";
  h.programTitle = "SERVICE CHARGES";
  h.startingDateText = "11/22/26";
  h.endingDateText = "12/22/26";
  h.creditAccount = 4010;
  h.debitAccount = 1200;
  h.runText = "TRIAL RUN";
  h.methodText = "AVERAGE DAILY BALANCE";
  return h;
}

TEST(ChargeReportLines, Heading) {
  const std::vector<std::string> lines = HeadingLines(Heading(), 3);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(
      lines[0],
      Line(
          {{1, "RUN DATE"}, {21, "12/22/26"}, {53, "      MOSSY ROCK INC     "}, {120, "PAGE 3"}}));
  EXPECT_EQ(lines[1],
            Line({{1, "BILLING START DATE"}, {21, "11/22/26"}, {56, "Accounts Receivable"}}));
  EXPECT_EQ(lines[2],
            Line({{1, "BILLING ENDING DATE"}, {21, "12/22/26"}, {58, "SERVICE CHARGES"}}));
  EXPECT_EQ(lines[3], "S.C. CREDIT ACCOUNT    4010" + std::string(33, ' ') + "TRIAL RUN");
  EXPECT_EQ(lines[4], "S.C. DEBIT  ACCOUNT    1200");
  EXPECT_EQ(lines[5], "SERVICE CHARGE METHOD = AVERAGE DAILY BALANCE");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], Line({{1, "  CUST"},
                            {37,
                             "ACCOUNT  ANNUAL  INVOICE    DUE        AMOUNT   AMOUNT SUBJECT "
                             "SERVICE CHG.  SVC CHG  SVC CHG"}}));
  EXPECT_EQ(lines[8], Line({{1, "   ID"},
                            {16, "CUSTOMER NAME"},
                            {38,
                             "TYPE    S.C. %  NUMBER    DATE         DUE      TO SVC CHGS"
                             "      AMOUNT     INVOICE INV. DATE"}}));
  EXPECT_EQ(lines[9],
            " ------  -------------------------  -------  ------  ------  --------  ------------"
            "  ------------  ------------  ------  --------");
  EXPECT_EQ(lines[10], "");
}

TEST(ChargeReportLines, DetailFirstAndLaterLinesOfACustomer) {
  ReportDetail d;
  d.customerId = "C00001";
  d.customerName = "RIVERSIDE FARMS          ";
  d.typeText = "REGULAR";
  d.rate = 18;
  d.document = "000100";
  d.documentDateText = "11/22/26";
  d.amounts = {-12.5, 50, 0.74};
  d.invoiceNumber = "000042";
  d.invoiceDateText = "12/22/26";
  EXPECT_EQ(DetailLine(d), Line({{1, " C00001"},
                                 {10, "RIVERSIDE FARMS          "},
                                 {37, "REGULAR"},
                                 {46, " 18.00"},
                                 {54, "000100"},
                                 {62, "11/22/26"},
                                 {71, "        12.50-        50.00          0.74 "},
                                 {114, "000042"},
                                 {122, "12/22/26"}}));
  d.firstOfCustomer = false;
  EXPECT_EQ(
      DetailLine(d),
      Line({{54, "000100"}, {62, "11/22/26"}, {71, "        12.50-        50.00          0.74 "}}));
}

TEST(ChargeReportLines, SubtotalAndTotals) {
  EXPECT_EQ(SubtotalLines({300, 150.5, 2.25}),
            (std::vector<std::string>{Line({{72, "------------  ------------  ------------"}}),
                                      Line({{71, "       300.00        150.50          2.25 "}})}));
  EXPECT_EQ(TotalLines({1300, 1150.5, 12.25}),
            (std::vector<std::string>{"", Line({{72, "============  ============  ============"}}),
                                      Line({{55, "REPORT TOTALS:  "},
                                            {71, "      1300.00       1150.50         12.25 "}})}));
}

std::vector<std::string> PrintedLines() {
  std::vector<std::string> lines;
  const std::string text = testing::ReadWholeFile("PRINTER.TXT");
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

ReportDetail Detail(const std::string& id, bool first, double charge) {
  ReportDetail d;
  d.firstOfCustomer = first;
  d.customerId = id;
  d.customerName = "CUSTOMER " + id;
  d.typeText = "BAL FWD";
  d.rate = 18;
  d.amounts = {100, 100, charge};
  return d;
}

// Three charges of a regular customer, then a balance-forward customer, then
// the totals: the subtotal only under the customer of several lines, an
// empty line after each customer.
TEST(ChargeReportPrinting, CustomersSubtotalsAndTotals) {
  testing::ScopedDataDir dir;
  Program p = testing::TestProgram("");
  p.common.CompressPrintCode = "<C>";
  p.common.NormalPrintCode = "<N>";
  p.common.TopOfFormCode = "\f";
  ChargeReport r;
  r.on = true;
  r.heading = Heading();
  StartChargeReport(p, r);
  // The customer's columns go on its first line only, however the lines
  // come.
  ReportCharge(p, r, Detail("R00001", true, 1));
  ReportCharge(p, r, Detail("R00001", true, 2));
  ReportCharge(p, r, Detail("R00001", true, 3));
  ReportCustomerSubtotal(p, r);
  ReportCharge(p, r, Detail("B00001", true, 0.5));
  ReportCustomerSubtotal(p, r);
  ReportTotals(p, r);
  EXPECT_EQ(p.PrintingFlag, "N");

  const std::vector<std::string> lines = PrintedLines();
  ASSERT_EQ(lines.size(), 1u + 1 + 11 + 3 + 2 + 1 + 1 + 1 + 3 + 3 + 2u);
  EXPECT_EQ(lines[0], "\f");  // the first page starts on a new form
  EXPECT_EQ(lines[1], "<C>");
  EXPECT_EQ(lines[2].substr(0, 8), "RUN DATE");
  EXPECT_EQ(lines[13], DetailLine(Detail("R00001", true, 1)));
  EXPECT_EQ(lines[15], DetailLine(Detail("R00001", false, 3)));
  EXPECT_EQ(lines[16], Line({{72, "------------  ------------  ------------"}}));
  EXPECT_EQ(lines[17], Line({{71, "       300.00        300.00          6.00 "}}));
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19], DetailLine(Detail("B00001", true, 0.5)));
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[23],
            Line({{55, "REPORT TOTALS:  "}, {71, "       400.00        400.00          6.50 "}}));
  EXPECT_EQ(lines[24], "");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], "*** END OF SERVICE CHARGES ***");
  EXPECT_EQ(lines[27], "<N>");
  EXPECT_EQ(lines[28], "\f");
}

// A detail line after line 53 starts a new page with the whole heading and
// the next page number; without a top-of-form code the page is filled with
// empty lines to its 66 lines, the last page too.
TEST(ChargeReportPrinting, FiftyFourthLineStartsANewPage) {
  testing::ScopedDataDir dir;
  Program p = testing::TestProgram("");
  p.common.TopOfFormCode = std::string(1, '\0');
  p.common.CompressPrintCode = "<C>";
  p.common.NormalPrintCode = "<N>";
  ChargeReport r;
  r.on = true;
  r.heading = Heading();
  StartChargeReport(p, r);
  for (int n = 1; n <= 22; ++n) {
    ReportCharge(p, r, Detail("B" + std::to_string(10000 + n), true, 1));
    ReportCustomerSubtotal(p, r);
  }
  ReportTotals(p, r);
  const std::vector<std::string> lines = PrintedLines();
  // Heading (12 lines) and 21 customers of two lines fill the page to its
  // 54th line; then empty lines up to line 66 and the second heading.
  ASSERT_EQ(lines.size(), 2u * kPageLines);
  EXPECT_EQ(lines[0], "<C>");
  EXPECT_EQ(lines[1].substr(120 - 1), "PAGE 1");
  EXPECT_EQ(lines[12 + 40], DetailLine(Detail("B10021", true, 1)));
  for (std::size_t i = 54; i < 66; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[66], "<C>");
  EXPECT_EQ(lines[67].substr(120 - 1), "PAGE 2");
  EXPECT_EQ(lines[78], DetailLine(Detail("B10022", true, 1)));
  EXPECT_EQ(lines[85], "*** END OF SERVICE CHARGES ***");
  EXPECT_EQ(lines[86], "<N>");
  for (std::size_t i = 87; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

// With the control report off nothing is printed, but the charges still
// count as applied.
TEST(ChargeReportPrinting, OffPrintsNothing) {
  testing::ScopedDataDir dir;
  Program p = testing::TestProgram("");
  ChargeReport r;
  r.heading = Heading();
  StartChargeReport(p, r);
  ReportCharge(p, r, Detail("B00001", true, 1));
  ReportCustomerSubtotal(p, r);
  ReportTotals(p, r);
  EXPECT_TRUE(r.applied);
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
}

}  // namespace
}  // namespace qm::moss
