/*
 * Builds and prints the audit entries of the items posted in transaction entry. ControlEntryLines
 * turns an item and the customer before and after it into finished text lines; LogEntry puts them
 * on the page as one block, and EndControlReport closes the page. The three share the program's
 * report state: LineCount tells whether a page has been started and how full it is.
 */
#include "transactions/control_report.h"

#include "console/dates.h"
#include "shared/convert.h"
#include "shared/format.h"
#include "shared/report.h"
#include "transactions/reed_screens.h"

namespace qm::reed {

namespace {

constexpr int kWidth = 80;
constexpr int kLabelColumn = 8;
constexpr int kCurrentColumn = 28;
constexpr int kOriginalColumn = 56;
// The last line an entry may print on; a longer one goes to the next page.
constexpr int kLastBodyLine = 60;
constexpr const char* kAmountFormat = "#####,###.##";

// Figures are held in cents and printed in whole units: 12345 is formatted as 123.45.
std::string Amount(double cents) {
  return FormatNumber(kAmountFormat, cents / 100);
}

// Without an original value the third column is left out; the item's own fields use this, as a new
// item has no earlier values.
std::string Line(std::string_view label, std::string_view current, std::string_view original = {}) {
  std::string line;
  PutAt(line, kLabelColumn, label);
  PutAt(line, kCurrentColumn, current);
  if (!original.empty()) PutAt(line, kOriginalColumn, original);
  return line;
}

// A figure with its value before the posting.
void Figure(std::vector<std::string>& lines, std::string_view label, double after, double before) {
  lines.push_back(Line(label, Amount(after), Amount(before)));
}
void DateFigure(std::vector<std::string>& lines, std::string_view label, int after, int before) {
  lines.push_back(Line(label, DaysToDate(after), DaysToDate(before)));
}

// The labels of a balance-forward customer's ageing for periods of P days.
std::vector<std::string> AgeingLabels(int period) {
  // For a period of 30 the ranges read 1 - 30, 31 - 60 and OVER 60, the same limits WithItem uses
  // to choose a bucket.
  return {"CURRENT ACTIVITY..:", "  1 - " + RightJustify(period, 3) + ".........:",
          RightJustify(period + 1, 3) + " - " + RightJustify(2 * period, 3) + ".........:",
          "OVER " + RightJustify(2 * period, 3) + "..........:"};
}

}  // namespace

std::vector<std::string> ControlEntryLines(const Program& p, const PostedEntry& e,
                                           int ageingPeriod) {
  const Item& item = e.item;
  // Null for a letter that belongs to no type; the type's value is then left blank.
  const TransactionType* type = TypeOfLetter(item.typeLetter);
  std::string title;
  const std::string_view action = "ADD A TRANSACTION";
  // The 17 characters of the action on a line of 80 start at (80 - 17) / 2 = 31.
  PutAt(title, (kWidth - static_cast<int>(action.size())) / 2, action);  // as the headings
  std::vector<std::string> lines{"", title, ""};
  std::string heading = "CUST. ID";
  PutAt(heading, 16, "FIELD");
  PutAt(heading, 33, "CURRENT VALUE");
  PutAt(heading, 58, "ORIGINAL VALUE");
  lines.push_back(heading);
  lines.push_back(std::string(kWidth, '-'));

  std::string first = Line("CUSTOMER NAME.....:", e.after.name);
  // Overwrites as many characters as the ID has, at the left of the line, so the label and the
  // name keep their columns.
  first.replace(0, item.customerId.size(), item.customerId);
  lines.push_back(first);
  const std::vector<std::string> labels = EntryLabels(p);
  const std::string typeText = type ? TypeNameShown(*type) : "";
  // The values stand in the order of EntryLabels, since the loop pairs them by position. It stops
  // at the shorter of the two lists.
  const std::string values[] = {typeText,
                                item.document,
                                DaysToDate(item.date),
                                DaysToDate(item.dueDate),
                                Amount(item.amount),
                                item.description};
  for (std::size_t i = 0; i < labels.size() && i < std::size(values); ++i)
    lines.push_back(Line(labels[i], values[i]));

  // The figures: the balance, then the side of the item.
  const std::vector<std::string> figures = FigureLabels(p);
  const Customer& a = e.after;
  const Customer& b = e.before;
  Figure(lines, figures[0], a.currentBalance, b.currentBalance);
  // The sign decides which side is printed: figures 1 and 2 are the debit labels, 3 and 4 the
  // credit ones. WithItem splits on the same test, so the side shown is the one the posting
  // changed.
  if (item.amount >= 0) {
    DateFigure(lines, figures[1], a.lastDebitDate, b.lastDebitDate);
    Figure(lines, figures[2], a.lastDebitAmount, b.lastDebitAmount);
    Figure(lines, "Y.T.D. DEBITS.....:", a.ytdDebits, b.ytdDebits);
  } else {
    DateFigure(lines, figures[3], a.lastCreditDate, b.lastCreditDate);
    Figure(lines, figures[4], a.lastCreditAmount, b.lastCreditAmount);
    Figure(lines, "Y.T.D. CREDITS....:", a.ytdCredits, b.ytdCredits);
  }
  if (IsBalanceForward(a)) {
    const std::vector<std::string> ageing = AgeingLabels(ageingPeriod);
    Figure(lines, ageing[0], a.currentActivity, b.currentActivity);
    Figure(lines, ageing[1], a.ageingPeriod1, b.ageingPeriod1);
    Figure(lines, ageing[2], a.ageingPeriod2, b.ageingPeriod2);
    Figure(lines, ageing[3], a.overAgeingPeriods, b.overAgeingPeriods);
  }
  lines.insert(lines.end(), 2, "");
  return lines;
}

void LogEntry(Program& p, const PostedEntry& e, int ageingPeriod) {
  const std::vector<std::string> lines = ControlEntryLines(p, e, ageingPeriod);
  const int count = static_cast<int>(lines.size());
  // Tells FinishReed that there is a report to close.
  p.PrintingFlag = "Y";
  if (p.report.LineCount == 0 || p.report.LineCount + count > kLastBodyLine) {
    PrintPageHeading(p);  // 5 lines
  }
  for (const std::string& line : lines) PrintLine(p, line);
  p.report.LineCount += count;
}

void EndControlReport(Program& p) {
  // With no page started there is nothing to close, so no end line is printed.
  if (p.report.LineCount == 0) return;
  PrintLine(p, "*** END OF " + p.report.ReportTitle + " ***");
  p.report.LineCount += 1;
  EndPage(p);
  FlushPrinter(p);
}

}  // namespace qm::reed
