/*
 * Lays out and prints the open-credit report as fixed-column text. The line builders only return
 * strings; the printing functions send them through PrintLines, which keeps the line count that
 * PageBefore checks. The caller prints a customer's applications one by one and then calls
 * FinishCustomer, which adds the customer's sums to the totals. PrintReportTotals comes last,
 * since it sees only finished customers.
 */
#include "credits/control_report.h"

#include "console/dates.h"
#include "shared/format.h"
#include "shared/report.h"

namespace qm::kelp {

namespace {

constexpr const char* kMoneyFormat = "#########.##-";
constexpr int kHeadingLines = 8;
constexpr int kPageColumn = kReportWidth - 12;
// Three columns right of the amounts at 75, 88 and 106. An amount is 13 characters wide with its
// trailing sign, so one at 75 has its last digit in column 86, where a nine-character rule from 78
// also ends.
constexpr int kSumRuleColumns[] = {78, 91, 109};
constexpr const char* kHeadingRule =
    "-------    -------------------------    -----------    -------    -------    ---------    "
    "---------    --------------";

std::string Money(Cents cents) {
  return FormatNumber(kMoneyFormat, static_cast<double>(cents) / 100);
}

std::string CentredLine(std::string_view text) {
  std::string line;
  PutAt(line, (kReportWidth - static_cast<int>(text.size())) / 2, text);
  return line;
}

// A line with a rule of `rule` under each of the three sum columns.
std::string RuleLine(std::string_view rule) {
  std::string line;
  for (int at : kSumRuleColumns) PutAt(line, at, rule);
  return line;
}

std::string SumsLine(const Figures& f) {
  std::string line;
  PutAt(line, column::kDue, Money(f.due));
  PutAt(line, column::kApplied, Money(-f.applied));
  PutAt(line, column::kCreditAfter, Money(f.openCredit));
  return line;
}

void PrintLines(Program& p, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PrintLine(p, line);
  p.report.LineCount += static_cast<int>(lines.size());
}

// A new page (with its heading) when none has been started or the page is
// used up. The line count is the number of lines printed on the page, so
// that a page filled with empty lines (no top-of-form code) has its 66 lines.
void PageBefore(Program& p) {
  ReportState& r = p.report;
  // Checked only before a block, so a block is never split: the seven total lines begun at count
  // 57 end at 64, within the 66 of a page. Zero means no page has been started.
  if (r.LineCount > 0 && r.LineCount < kLastLineBeforeBreak) return;
  NewPage(p);
  // Cleared only after NewPage, which still finds the old page's count; the heading then brings it
  // to 8.
  r.LineCount = 0;
  const CommonArea& c = p.common;
  PrintLines(p, HeadingLines({c.CompressPrintCode, c.RunDate, r.CompanyName, r.PageNo,
                              c.ModuleTitle, c.ProgramTitle}));
  ++r.PageNo;
}

}  // namespace

std::vector<std::string> HeadingLines(const HeadingValues& h) {
  std::string dateLine = "RUN DATE " + h.runDate;
  PutAt(dateLine, (kReportWidth - static_cast<int>(h.companyName.size())) / 2, h.companyName);
  PutAt(dateLine, kPageColumn, "PAGE " + std::to_string(h.page));
  std::string first;
  PutAt(first, 20, "CUSTOMER");
  PutAt(first, 42, "AVAILABLE     INVOICE    INVOICE     AMOUNT");
  PutAt(first, 93, "CREDIT");
  PutAt(first, 107, "NEW OPEN");
  std::string second = "CUST.ID";
  PutAt(second, 22, "NAME");
  PutAt(second, 41, "OPEN CREDIT     NUMBER      DATE");
  PutAt(second, 81, "DUE");
  PutAt(second, 92, "APPLIED     CREDIT BALANCE");
  std::vector<std::string> lines{
      h.printCode, dateLine,    CentredLine(h.moduleTitle), CentredLine(h.programTitle), "", first,
      second,      kHeadingRule};
  static_assert(kHeadingLines == 8);
  return lines;
}

std::string ApplicationLine(const Application& a) {
  std::string line;
  PutAt(line, column::kCreditBefore, Money(a.creditBefore));
  PutAt(line, column::kInvoice, a.invoice);
  PutAt(line, column::kInvoiceDate, DaysToDate(a.invoiceDate));
  PutAt(line, column::kDue, Money(a.due));
  PutAt(line, column::kApplied, Money(-a.applied));
  PutAt(line, column::kCreditAfter, Money(a.creditAfter));
  return line;
}

std::string FirstApplicationLine(std::string_view customerId, std::string_view name,
                                 const Application& a) {
  // The ID and name go into the blank columns before 40, which leaves the name 28 columns from 12
  // on.
  std::string line = ApplicationLine(a);
  PutAt(line, 1, " " + std::string(customerId));
  PutAt(line, column::kName, name);
  return line;
}

std::vector<std::string> SubtotalLines(const Figures& f) {
  return {RuleLine("---------"), SumsLine(f), ""};
}

std::vector<std::string> TotalLines(const Figures& totals, std::string_view programTitle) {
  std::string sums = SumsLine(totals);
  PutAt(sums, column::kTotalsLabel, "REPORT TOTALS");
  return {"",
          RuleLine("========="),
          "",
          sums,
          "",
          "",
          "*** END OF " + std::string(programTitle) + " ***"};
}

void PrintApplication(Program& p, ControlReport& r, std::string_view customerId,
                      std::string_view name, const Application& a) {
  PageBefore(p);
  if (r.customerLines == 0) {
    PrintLines(p, {"", FirstApplicationLine(customerId, name, a)});
  } else {
    PrintLines(p, {ApplicationLine(a)});
  }
  ++r.customerLines;
  r.customer.due += a.due;
  r.customer.applied += a.applied;
  // Assigned, not added, because each line already carries the balance after it: lines ending at
  // -7000 and then -3000 leave -3000 for the customer.
  r.customer.openCredit = a.creditAfter;
}

void FinishCustomer(Program& p, ControlReport& r) {
  // A single line already shows the customer's sums, so no subtotal follows it.
  if (r.customerLines > 1) {
    PageBefore(p);
    PrintLines(p, SubtotalLines(r.customer));
  }
  r.totals.due += r.customer.due;
  r.totals.applied += r.customer.applied;
  r.totals.openCredit += r.customer.openCredit;
  r.customer = {};
  r.customerLines = 0;
}

bool PrintReportTotals(Program& p, const ControlReport& r) {
  // ApplyToInvoice returns applied amounts of zero or more and remaining credit of zero or less,
  // so the two parts cannot cancel out: 5000 applied with -2000 left gives -7000, and zero means
  // both are zero.
  if (-r.totals.applied + r.totals.openCredit == 0) return false;
  PageBefore(p);
  PrintLines(p, TotalLines(r.totals, p.common.ProgramTitle));
  EndPage(p);
  FlushPrinter(p);
  return true;
}

}  // namespace qm::kelp
