// The control report of the open-credit run: 132 columns, one line for every
// application of credit, a subtotal for a customer with more than one, the
// report totals and the end line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "credits/credit_rules.h"
#include "shared/frame.h"

namespace qm::kelp {

constexpr int kReportWidth = 132;
// A new page starts before a line when this many lines of the page are used.
constexpr int kLastLineBeforeBreak = 58;

// Columns (1-based) of the application line.
namespace column {
constexpr int kName = 12;
constexpr int kCreditBefore = 40;
constexpr int kInvoice = 56;
constexpr int kInvoiceDate = 66;
constexpr int kDue = 75;
constexpr int kApplied = 88;
constexpr int kCreditAfter = 106;
constexpr int kTotalsLabel = 58;
}  // namespace column

// What the heading shows besides its fixed lines.
struct HeadingValues {
  std::string printCode;  // the compressed-print code
  std::string runDate;
  std::string companyName;
  int page = 1;
  std::string moduleTitle;
  std::string programTitle;
};
// The 8 lines of the page heading.
std::vector<std::string> HeadingLines(const HeadingValues& h);

// One application: open credit before, invoice, its date, due, the credit
// applied (as a negative amount) and open credit after. The customer's first
// line also carries " " + ID and the name.
std::string ApplicationLine(const Application& a);
std::string FirstApplicationLine(std::string_view customerId, std::string_view name,
                                 const Application& a);

// The sums printed for a customer (and, added up, for the report).
struct Figures {
  Cents due = 0;
  Cents applied = 0;
  Cents openCredit = 0;  // the customer's open credit after its last line
  bool operator==(const Figures&) const = default;
};
// The 3 lines of a customer's subtotal.
std::vector<std::string> SubtotalLines(const Figures& f);
// The 7 lines of the report's end: totals and the end line.
std::vector<std::string> TotalLines(const Figures& totals, std::string_view programTitle);

// The report as it is printed: page state lives in the program's report
// state; this holds the customer in hand and the totals.
struct ControlReport {
  int customerLines = 0;  // lines printed for the customer in hand
  Figures customer;
  Figures totals;
};

// Prints an application of the customer (with the heading when a page is due).
void PrintApplication(Program& p, ControlReport& r, std::string_view customerId,
                      std::string_view name, const Application& a);
// The end of a customer: its subtotal when it had more than one line, and its
// figures added to the report totals.
void FinishCustomer(Program& p, ControlReport& r);
// The report totals and the end line with the page eject, when anything was
// applied. True when they were printed.
bool PrintReportTotals(Program& p, const ControlReport& r);

}  // namespace qm::kelp
