/*
 * Builds the lines of the service-charge report and prints them while the run proceeds.
 * StartChargeReport comes first, then ReportCharge for the charges of a customer,
 * ReportCustomerSubtotal to close that customer, and ReportTotals at the end. The sums move in the
 * same order: a charge goes into the subtotal, and closing the customer moves the subtotal into
 * the total. The printing routines count lines by hand in p.report.LineCount, so a builder that
 * returns more or fewer lines needs the same change where they are counted.
 */
#include "servicecharges/charge_report.h"

#include "shared/format.h"
#include "shared/report.h"

namespace qm::moss {

namespace {

// Fourteen characters wide, so the three amounts start at columns 71, 85 and 99. The rules, 12
// dashes and 2 blanks, repeat at the same distance from column 72.
constexpr const char* kAmountFormat = "##########.##-";
constexpr const char* kRateFormat = "###.##";
constexpr const char* kAccountFormat = "########";
// One line for the code plus the eleven of HeadingLines: six of run data, a blank, two of column
// titles, a rule and a blank.
constexpr int kHeadingLineCount = 12;  // with the compressed-print code
constexpr int kAmountsColumn = 71;
constexpr int kRulesColumn = 72;

void PutCentred(std::string& line, const std::string& text) {
  PutAt(line, (kReportWidth - static_cast<int>(text.size())) / 2, text);
}

std::string Amounts(const ReportAmounts& a) {
  return FormatNumber(kAmountFormat, a.amountDue) + FormatNumber(kAmountFormat, a.amountSubject) +
         FormatNumber(kAmountFormat, a.charge);
}

std::string AmountsLine(const ReportAmounts& a) {
  std::string line;
  PutAt(line, kAmountsColumn, Amounts(a));
  return line;
}

void Add(ReportAmounts& sum, const ReportAmounts& a) {
  sum.amountDue += a.amountDue;
  sum.amountSubject += a.amountSubject;
  sum.charge += a.charge;
}

void PrintAll(Program& p, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PrintLine(p, line);
}

// The line count is the number of lines printed on the page, so that a page
// filled with empty lines (no top-of-form code) has its 66 lines.
void PrintChargeHeading(Program& p, const ChargeReport& r) {
  // Called while LineCount still holds the count of the old page; it is replaced once the heading
  // is out.
  NewPage(p);
  PrintLine(p, p.common.CompressPrintCode);
  ++p.report.PageNo;
  PrintAll(p, HeadingLines(r.heading, p.report.PageNo));
  p.report.LineCount = kHeadingLineCount;
}

}  // namespace

std::vector<std::string> HeadingLines(const ReportHeading& h, int pageNo) {
  std::vector<std::string> lines(6);
  lines[0] = "RUN DATE ";
  PutAt(lines[0], 21, h.runDate);
  PutCentred(lines[0], h.companyName);
  PutAt(lines[0], 120, "PAGE " + std::to_string(pageNo));
  lines[1] = "BILLING START DATE";
  PutAt(lines[1], 21, h.startingDateText);
  PutCentred(lines[1], h.moduleTitle);
  lines[2] = "BILLING ENDING DATE";
  PutAt(lines[2], 21, h.endingDateText);
  PutCentred(lines[2], h.programTitle);
  lines[3] =
      "S.C. CREDIT ACCOUNT" + FormatNumber(kAccountFormat, static_cast<double>(h.creditAccount));
  PutAt(lines[3], 61, h.runText);
  lines[4] =
      "S.C. DEBIT  ACCOUNT" + FormatNumber(kAccountFormat, static_cast<double>(h.debitAccount));
  lines[5] = "SERVICE CHARGE METHOD = " + h.methodText;
  lines.emplace_back();
  std::string first = "  CUST";
  PutAt(first, 37,
        "ACCOUNT  ANNUAL  INVOICE    DUE"
        "        AMOUNT   AMOUNT SUBJECT SERVICE CHG.  SVC CHG  SVC CHG");
  std::string second = "   ID";
  PutAt(second, 16, "CUSTOMER NAME");
  PutAt(second, 38,
        "TYPE    S.C. %  NUMBER"
        "    DATE         DUE      TO SVC CHGS      AMOUNT     INVOICE INV. DATE");
  lines.push_back(first);
  lines.push_back(second);
  lines.emplace_back(
      " ------  -------------------------  -------  ------  ------"
      "  --------  ------------  ------------  ------------  ------  --------");
  lines.emplace_back();
  return lines;
}

// Later lines of a customer start from an empty string and show just the document and the amounts,
// at unchanged columns.
std::string DetailLine(const ReportDetail& d) {
  std::string line;
  if (d.firstOfCustomer) {
    line = " " + d.customerId;
    PutAt(line, 10, d.customerName);
    PutAt(line, 37, d.typeText);
    PutAt(line, 46, FormatNumber(kRateFormat, d.rate));
  }
  PutAt(line, 54, d.document);
  PutAt(line, 62, d.documentDateText);
  PutAt(line, kAmountsColumn, Amounts(d.amounts));
  if (d.firstOfCustomer) {
    PutAt(line, 114, d.invoiceNumber);
    PutAt(line, 122, d.invoiceDateText);
  }
  return line;
}

std::vector<std::string> SubtotalLines(const ReportAmounts& subtotal) {
  std::string rule;
  PutAt(rule, kRulesColumn, "------------  ------------  ------------");
  return {rule, AmountsLine(subtotal)};
}

std::vector<std::string> TotalLines(const ReportAmounts& total) {
  std::string rule;
  PutAt(rule, kRulesColumn, "============  ============  ============");
  std::string line;
  PutAt(line, 55, "REPORT TOTALS:      ");
  PutAt(line, kAmountsColumn, Amounts(total));
  return {"", rule, line};
}

void StartChargeReport(Program& p, ChargeReport& r) {
  p.report.ReportWidth = kReportWidth;
  p.report.LineCount = kPageLines;
  p.report.PageNo = 0;
  p.report.ReportTitle = r.heading.programTitle;
  p.report.ControlReport = r.on;
}

void ReportCharge(Program& p, ChargeReport& r, const ReportDetail& d) {
  // Noted before the switch is tested, so that a run without a report still knows whether it
  // charged anyone.
  r.applied = true;
  if (!r.on) return;
  p.PrintingFlag = "Y";
  // Tested before printing: at 52 the detail becomes the 53rd line of the page; at 53 a heading
  // sets the count to 12 and the detail becomes the 13th.
  if (p.report.LineCount >= kLastLineBeforeHeading) PrintChargeHeading(p, r);
  ReportDetail line = d;
  // Replaces whatever the caller set. A customer continued on a new page does not get its name
  // again.
  line.firstOfCustomer = r.customerLines == 0;
  PrintLine(p, DetailLine(line));
  ++r.customerLines;
  ++p.report.LineCount;
  Add(r.subtotal, d.amounts);
}

void ReportCustomerSubtotal(Program& p, ChargeReport& r) {
  if (!r.on) return;
  if (r.customerLines >= 2) {
    PrintAll(p, SubtotalLines(r.subtotal));
    p.report.LineCount += 2;
  }
  if (r.subtotal.charge != 0) {
    PrintLine(p, "");
    ++p.report.LineCount;
  }
  // Added before the subtotal is cleared. The zero in customerLines then makes the next charge the
  // first of its customer.
  Add(r.total, r.subtotal);
  r.subtotal = {};
  r.customerLines = 0;
}

void ReportTotals(Program& p, ChargeReport& r) {
  // Looks at the total alone, so the last customer must have been closed by
  // ReportCustomerSubtotal.
  if (!r.on || p.PrintingFlag != "Y" || r.total.amountSubject <= 0) return;
  PrintAll(p, TotalLines(r.total));
  PrintAll(p, {"", "", "*** END OF " + r.heading.programTitle + " ***"});
  // Three lines from TotalLines and three with the end line, counted before EndPage.
  p.report.LineCount += 6;
  EndPage(p);
  FlushPrinter(p);
  p.PrintingFlag = "N";  // the report is complete: nothing more at the end
}

}  // namespace qm::moss
