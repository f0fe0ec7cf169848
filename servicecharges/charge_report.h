// The service-charge report: the control report of a run, printed while the
// run proceeds on 132-column pages (compressed print), one line per charge,
// subtotals per customer and totals for the run. The line builders are pure;
// the printing routines keep the page and the sums.
#pragma once

#include <string>
#include <vector>

#include "shared/frame.h"

namespace qm::moss {

constexpr int kReportWidth = 132;
// A page holds the heading and details up to its 53rd line; the 54th line
// of a page starts a new one.
constexpr int kLastLineBeforeHeading = 53;

// What the heading shows; fixed for the run apart from the page number.
struct ReportHeading {
  std::string runDate;
  std::string companyName;
  std::string moduleTitle;
  std::string programTitle;
  std::string startingDateText;
  std::string endingDateText;
  long long creditAccount = 0;
  long long debitAccount = 0;
  std::string runText;     // "FINAL RUN" or "TRIAL RUN"
  std::string methodText;  // "AVERAGE DAILY BALANCE" or "ENDING BALANCE"
};

// The three sums of the report, in currency units.
struct ReportAmounts {
  double amountDue = 0;
  double amountSubject = 0;
  double charge = 0;
};

// One charge as printed.
struct ReportDetail {
  bool firstOfCustomer = true;  // the customer and invoice columns only then (ReportCharge
                                // decides it from the customer's lines printed)
  std::string customerId;
  std::string customerName;
  std::string typeText;  // "REGULAR" or "BAL FWD"
  double rate = 0;       // annual percent
  std::string document;  // the applied-to document (regular customers, average daily balance)
  std::string documentDateText;
  ReportAmounts amounts;
  std::string invoiceNumber;
  std::string invoiceDateText;
};

// The heading lines after the compressed-print code: eleven lines.
std::vector<std::string> HeadingLines(const ReportHeading& h, int pageNo);
std::string DetailLine(const ReportDetail& d);
// The dashed line and the subtotal (customers of two or more lines).
std::vector<std::string> SubtotalLines(const ReportAmounts& subtotal);
// The totals: an empty line, the double rule and the totals line.
std::vector<std::string> TotalLines(const ReportAmounts& total);

// The report of one run. `on` is the control report switch; every routine
// returns at once when it is off (the detail only notes that a charge was
// applied).
struct ChargeReport {
  bool on = false;
  ReportHeading heading;
  int customerLines = 0;
  ReportAmounts subtotal;
  ReportAmounts total;
  bool applied = false;  // a charge other than 0 reached the report
};

// Sets the page state of a report that has not started: the first detail line
// starts a page.
void StartChargeReport(Program& p, ChargeReport& r);
void ReportCharge(Program& p, ChargeReport& r, const ReportDetail& d);
void ReportCustomerSubtotal(Program& p, ChargeReport& r);
// The totals and the end line, when anything was printed.
void ReportTotals(Program& p, ChargeReport& r);

}  // namespace qm::moss
