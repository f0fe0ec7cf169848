// Report printing: 66-line pages, the standard heading, compressed and normal
// print, the end line, and the control-report questions of maintenance
// programs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/frame.h"

namespace qm {

constexpr int kPageLines = 66;

// The printer destination "pdf:FILE": every report lands as further pages of
// the PDF FILE. The printed stream is kept in FILE + kPdfStreamSuffix, with
// the company's printer codes made standard, and the PDF is made again from
// it at the end of each report, so that the reports of every program of a
// run (each its own process) and of later runs come together in one PDF.
constexpr std::string_view kPdfDestinationPrefix = "pdf:";
constexpr std::string_view kPdfStreamSuffix = ".prn";

// One line to the printer (a failure raises run-time error 72). Sets
// PrintingFlag to "Y".
void PrintLine(Program& p, std::string_view line);
// Ends the current report on a piped printer (the command gets its input
// closed) and makes the PDF of a PDF destination; a file destination stays
// open.
void FlushPrinter(Program& p);
void ClosePrinter(Program& p);

// What keeps a destination ("|command" or a file) from taking reports, in
// words ("the directory /x does not exist"); "" when it can be used. A file
// must be a plain file or a printer device, never a symbolic link, and be
// writable or creatable; a command must exist.
std::string PrinterDestinationProblem(const std::string& destination);
// After a printing failure: the destination and the reason, before the
// program ends (the error trap's quiet end of error 72).
void ShowPrinterFailure(Program& p);
// Prints a report's last lines (totals, the end line) as the program ends:
// a printer failure then is told, and the program still ends as it would.
// The report is complete afterwards (PrintingFlag "N").
void PrintReportEnd(Program& p, const std::function<void()>& print);
// The destination as the screen shows it, cut from the left to `width`, with
// no character that a screen script would take for notation.
std::string ShownDestination(const Program& p, std::size_t width);

void NewPage(Program& p);
void EndPage(Program& p);
// How a report's page heading words its first line: the label before the
// run date, and where "PAGE n" starts (ReportWidth - pageFromRight).
struct PageHeadingForm {
  std::string_view runDateLabel = "RUN DATE ";
  int pageFromRight = 12;
};
// The heading of a page: a new page, the printer code, a blank line, run
// date / company / page, module title, report title (5 lines).
void PrintPageHeading(Program& p, const PageHeadingForm& form = {});
// The heading of a listing: the page heading, a blank line, the program's
// column headings, a blank line (counted as 10 lines).
void PrintHeading(Program& p, const std::vector<std::string>& columnHeadings);
void PrintEndOfReport(Program& p);

// Text placed at a 1-based column of a line (the line is padded as needed).
void PutAt(std::string& line, int column, std::string_view text);
// A text centred in width columns: (width - length) div 2 blanks before it.
std::string Centred(std::string_view text, int width);

// The control-report questions. forced: the option FORCE CONTROL REPORTS.
// question: the PRINT CONTROL REPORT script; paper: the SET PAPER script.
// onEscape runs when ESC is pressed at the question (or at the paper prompt of
// a forced report); when it returns, the question is asked again. escapeKeys
// are the keys onEscape answers, for the key legend of those prompts.
// Returns with report.ControlReport set as answered.
void AskControlReport(Program& p, bool forced, std::string_view question, std::string_view paper,
                      const std::function<void()>& onEscape, const OfferedKeys& escapeKeys = {});

// Where "('ESC' TO END)" stands in the paper prompt of a program's own
// control report (1-based), and its width.
constexpr int kPaperEscapeColumn = 56;
constexpr int kPaperEscapeWidth = 14;
// The control-report questions of a program whose ESC there leaves through
// SELECT NEXT PROGRAM, its first prompts. The paper prompt's "('ESC' TO
// END)" is blanked when the report is not forced: ESC there goes back to
// the question.
void AskControlReportOrLeave(Program& p, bool forced, std::string_view question, std::string paper);

}  // namespace qm
