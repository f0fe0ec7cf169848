/*
 * Prints one audit entry per call of LogCustomer, two to a page, and closes the report with an end
 * line. LogCustomer decides whether a page heading is due, prints the lines ControlEntryLines
 * builds from two customer snapshots, and advances the report's line count. The counter in
 * ControlLog carries over between calls, so one log must serve the whole report.
 */
#include "customers/control_report.h"

#include "console/dates.h"
#include "customers/birk_screens.h"
#include "shared/format.h"
#include "shared/report.h"

namespace qm::birk {

namespace {

constexpr int kWidth = 80;
// Must equal the number of lines ControlEntryLines returns: 5 down to the dashes, 17 fields and 3
// blanks make 25.
constexpr int kEntryLines = 25;
constexpr int kEntriesPerPage = 2;
constexpr int kLabelColumn = 8;
constexpr int kCurrentColumn = 28;
constexpr int kOriginalColumn = 56;
constexpr const char* kCodeFormat = "###";
constexpr const char* kAmountFormat = "#####,###.##";

// Column where a text of this length starts when centred on the page.
int CentredColumn(const std::string& text) {
  return (kWidth - static_cast<int>(text.size())) / 2;
}

std::string CentredLine(const std::string& text) {
  std::string line;
  PutAt(line, CentredColumn(text), text);
  return line;
}

std::string Amount(double cents) {
  return FormatNumber(kAmountFormat, cents / 100);
}

// The kind matters for int variables alone; text is returned as it stands and a double is taken as
// cents. An int of 1250 prints as 12.50 under kAmount but as plain 1250 under kText.
std::string PrintedValue(ValueKind kind, const FieldVar& var) {
  if (const auto* text = std::get_if<std::string*>(&var.ref)) return **text;
  if (const auto* amount = std::get_if<double*>(&var.ref)) return Amount(**amount);
  const int value = *std::get<int*>(var.ref);
  switch (kind) {
    case ValueKind::kCode:
      return FormatNumber(kCodeFormat, value);
    case ValueKind::kDate:
      return DaysToDate(value);
    case ValueKind::kAmount:
      return Amount(value);
    case ValueKind::kText:
      break;
  }
  return std::to_string(value);
}

}  // namespace

std::string ActionTitle(ControlAction action) {
  switch (action) {
    case ControlAction::kChange:
      return "CHANGE A CUSTOMER";
    case ControlAction::kAdd:
      return "ADD A CUSTOMER";
    case ControlAction::kDelete:
      break;
  }
  return "DELETE A CUSTOMER";
}

std::vector<std::string> ControlEntryLines(const Program& p, ControlAction action,
                                           const Customer& current, const Customer& asRead) {
  const bool change = action == ControlAction::kChange;
  // ScreenVars takes a non-const customer and its variables point into it, so both inputs are
  // copied, and the copies must outlive the variables.
  Customer shown = action == ControlAction::kDelete ? asRead : current;
  Customer original = asRead;
  const std::vector<FieldVar> shownVars = ScreenVars(shown, false);
  const std::vector<FieldVar> originalVars = ScreenVars(original, false);

  std::vector<std::string> lines{"", CentredLine(ActionTitle(action)), ""};
  std::string heading = "CUST. ID";
  PutAt(heading, 16, "FIELD");
  PutAt(heading, 33, "CURRENT VALUE");
  if (change) PutAt(heading, 58, "ORIGINAL VALUE");
  lines.push_back(heading);
  lines.push_back(std::string(change ? 80 : 52, '-'));
  for (int f = 1; f <= kLabelCount; ++f) {
    const auto i = static_cast<std::size_t>(f - 1);
    const ValueKind kind = ScreenFieldKind(f);
    std::string line = f == 1 ? shown.id : "";
    PutAt(line, kLabelColumn, LabelText(p.Script.at(static_cast<std::size_t>(kFirstLabel) + i)));
    PutAt(line, kCurrentColumn, PrintedValue(kind, shownVars[i]));
    if (change) PutAt(line, kOriginalColumn, PrintedValue(kind, originalVars[i]));
    lines.push_back(line);
  }
  lines.insert(lines.end(), 3, "");
  return lines;
}

void LogCustomer(Program& p, ControlLog& log, ControlAction action, const Customer& current,
                 const Customer& asRead) {
  p.PrintingFlag = "Y";
  // Successive entries leave the counter at 1, 2, 1, 2, so headings precede the first, third and
  // fifth. It restarts at 1 because the entry about to print already counts.
  if (log.entryCounter == 0 || log.entryCounter == kEntriesPerPage) {
    PrintPageHeading(p);
    log.entryCounter = 1;
  } else {
    ++log.entryCounter;
  }
  for (const std::string& line : ControlEntryLines(p, action, current, asRead)) PrintLine(p, line);
  p.report.LineCount += kEntryLines;
}

void EndControlReport(Program& p) {
  PrintLine(p, "*** END OF " + p.report.ReportTitle + " ***");
  // Counted before EndPage, so that the page is finished from the right line.
  p.report.LineCount += 1;
  EndPage(p);
  FlushPrinter(p);
}

}  // namespace qm::birk
