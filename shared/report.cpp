/*
 * Sends report lines to a command, a file or a PDF, and lays out their pages and headings.
 * PrintLine opens the destination on first use, and FlushPrinter finishes a report by waiting for
 * the command or making the PDF. For a PDF the lines go to a stream file kept beside it, from
 * which the whole PDF is made anew. A failure leaves its reason in the printer state and throws,
 * for PrintReportEnd or an outer handler to catch. PrintLine does not count lines: code that
 * prints must keep LineCount up to date, as the page breaks depend on it.
 */
#include "shared/report.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/plain_files.h"
#include "print/pdf.h"
#include "print/stream.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"

namespace qm {

namespace {

constexpr const char* kDefaultReportFile = "REPORTS.PRN";

bool IsPdfDestination(const Printer& pr) {
  return pr.destination.starts_with(kPdfDestinationPrefix);
}
// The destination must start with the PDF prefix, which is cut off by length without a test.
std::string PdfFile(const std::string& destination) {
  return destination.substr(kPdfDestinationPrefix.size());
}
std::string PdfStreamFile(const std::string& destination) {
  return PdfFile(destination) + std::string(kPdfStreamSuffix);
}

// The whole stream of a PDF destination, read under an exclusive lock that
// is held until the descriptor is closed, so that two users' PDFs are made
// one after the other. -1 when it cannot be read.
int LockAndReadStream(const std::string& file, std::string& bytes) {
  const PlainFileOpen opened = OpenPlainFile(file, O_RDONLY);
  const int fd = opened.fd;
  if (fd < 0) return -1;
  // Waits while another user holds the lock. Closing the descriptor gives it up, so the caller
  // closes it only when done with the file.
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -1;
  }
  char buffer[1 << 16];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  if (n < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes the PDF from every report in the stream kept beside it; the reason
// when it cannot be made.
std::string MakePdf(Printer& pr) {
  // Cleared before the attempt, so that ClosePrinter does not try again after a failure.
  pr.pdfPending = false;
  std::string stream;
  const int lock = LockAndReadStream(PdfStreamFile(pr.destination), stream);
  if (lock < 0) return "its printed stream cannot be read";
  const print::Document document = print::ParseStream(stream, print::StandardCodes());
  // Written while the stream is still locked; otherwise another user's older reading of the stream
  // could replace a newer PDF.
  std::string error = print::WritePdfFile(document, print::PdfOptions{}, PdfFile(pr.destination));
  ::close(lock);
  return error;
}

std::string ErrnoText(int error) {
  switch (ProblemOfErrno(error)) {
    case PlainFileProblem::kNoRoom:
      return "the disk is full";
    case PlainFileProblem::kNoPermission:
      return "no permission to write it";
    default:
      return error == EPIPE ? "the command stopped taking lines" : std::strerror(error);
  }
}

std::string OpenProblemText(const PlainFileOpen& opened) {
  switch (opened.problem) {
    // The file is opened with O_CREAT, so a missing name is no problem in itself; what is missing
    // must be a directory on the way to it.
    case PlainFileProblem::kMissing:
      return "its directory does not exist";
    case PlainFileProblem::kSymbolicLink:
      return "it is a symbolic link";
    case PlainFileProblem::kNotPlainFile:
      return "it is not a plain file or a printer device";
    default:
      return ErrnoText(opened.error);
  }
}

// The reason is stored before the throw because RunTimeError carries just the code;
// ShowPrinterFailure reads it later. Callers rely on this not returning.
[[noreturn]] void PrinterFailed(Program& p, const std::string& why) {
  p.printer.failure = UpperCase(why);
  throw RunTimeError{error::kPrinter};
}

// A command given by name is looked for on the PATH, as the shell does.
bool CommandExists(const std::string& command) {
  if (command.find('/') != std::string::npos) return ::access(command.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  // An empty part of the PATH means the current directory. The loop runs up to and including the
  // end of the text, so that a trailing colon counts as such a part too.
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = colon > start ? dirs.substr(start, colon - start) : ".";
    std::string candidate = dir;
    candidate += '/';
    candidate += command;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

// A report file: a plain file (or a printer device where allowed) that may
// be written, or a new one in a directory that takes files.
std::string FileDestinationProblem(const std::string& file, bool allowDevices) {
  struct stat st {};
  // lstat looks at the name itself; stat would follow a symbolic link and the test for one could
  // never succeed.
  if (::lstat(file.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link; name the file it points to";
    if (!S_ISREG(st.st_mode) && !(allowDevices && S_ISCHR(st.st_mode)))
      return allowDevices ? "it is not a plain file or a printer device" : "it is not a plain file";
    return ::access(file.c_str(), W_OK) == 0 ? "" : "no permission to write it";
  }
  // Only a name that does not exist goes on to the directory checks: making the file there needs
  // both write and search permission.
  if (errno != ENOENT) return std::strerror(errno);
  const std::string directory = DirectoryOf(file);
  if (::stat(directory.c_str(), &st) != 0) return "the directory " + directory + " does not exist";
  if (!S_ISDIR(st.st_mode)) return directory + " is not a directory";
  if (::access(directory.c_str(), W_OK | X_OK) != 0)
    return "no permission to make files in " + directory;
  return "";
}

void OpenPrinter(Program& p) {
  Printer& pr = p.printer;
  // PrintLine calls this for every line, so an open printer must be left as it is.
  if (pr.out) return;
  const std::string& dest = pr.destination.empty() ? kDefaultReportFile : pr.destination;
  pr.failure.clear();
  if (dest.front() == '|') {
    // A broken pipe must come back as a write error, not kill the program.
    std::signal(SIGPIPE, SIG_IGN);
    pr.out = ::popen(dest.substr(1).c_str(), "w");
    pr.isPipe = true;
    if (!pr.out) PrinterFailed(p, "the command cannot be started");
    return;
  }
  // In a shared data directory a FIFO (which would block the open) or a
  // link to another file may stand under the name: neither is written.
  const bool pdf = IsPdfDestination(pr);
  if (pdf && PdfFile(dest).empty()) PrinterFailed(p, "no PDF file is named");
  const PlainFileOpen opened =
      OpenPlainFile(pdf ? PdfStreamFile(dest) : dest, O_WRONLY | O_APPEND | O_CREAT, !pdf);
  if (opened.fd < 0) PrinterFailed(p, OpenProblemText(opened));
  pr.out = ::fdopen(opened.fd, "ab");
  pr.isPipe = false;
  if (!pr.out) {
    // Saved first, as close may change errno.
    const int error = errno;
    ::close(opened.fd);
    PrinterFailed(p, ErrnoText(error));
  }
}

}  // namespace

void PrintLine(Program& p, std::string_view line) {
  // The report is going to the printer from its first line on, so that a
  // failure of that line too is the quiet end of the error trap.
  p.PrintingFlag = "Y";
  OpenPrinter(p);
  std::FILE* out = p.printer.out;
  // Every line ends in CR LF, whatever the destination.
  std::string bytes = std::string(line) + "\r\n";
  if (IsPdfDestination(p.printer)) {
    // The kept stream holds reports of several companies: each company's
    // printer codes are written there in the standard form.
    const CommonArea& c = p.common;
    bytes = print::StandardStream(bytes, print::CompanyCodes(c.TopOfFormCode, c.CompressPrintCode,
                                                             c.NormalPrintCode, c.ResetPrintCode));
    p.printer.pdfPending = true;
  }
  // Zeroed so that an error left by an earlier call is not reported as the reason. The flush after
  // each line brings a write error out at the line that met it, not at some later one.
  errno = 0;
  const bool ok =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  if (!ok) PrinterFailed(p, errno != 0 ? ErrnoText(errno) : "the report could not be written");
  p.printer.printed = true;
}

void FlushPrinter(Program& p) {
  Printer& pr = p.printer;
  if (!pr.out) return;
  // Only closing the pipe lets the command see the end of its input and yields its status. The
  // next PrintLine then starts the command afresh, while a file stays open for further reports.
  if (pr.isPipe) {
    const int st = ::pclose(pr.out);
    // Must come before any throw, or ClosePrinter would close the same pipe a second time.
    pr.out = nullptr;
    if (st != 0) {
      // As in the shell, a command ended by a signal counts as 128 plus its number, so signal 9
      // gives 137. Status 127 is the shell's own for a command it cannot find.
      const int code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      PrinterFailed(p, code == 127 ? "the command was not found"
                                   : "the command ended with status " + std::to_string(code));
    }
  } else {
    std::fflush(pr.out);
    if (pr.pdfPending) {
      const std::string error = MakePdf(pr);
      if (!error.empty()) PrinterFailed(p, "the PDF cannot be made: " + error);
    }
  }
}

// Unlike FlushPrinter this never calls PrinterFailed: the results of closing and of making the PDF
// are dropped, so it can run while the program is ending.
void ClosePrinter(Program& p) {
  Printer& pr = p.printer;
  if (!pr.out) return;
  if (pr.isPipe) {
    ::pclose(pr.out);
  } else {
    std::fclose(pr.out);
  }
  pr.out = nullptr;
  // A report the program left without its end still shows in the PDF.
  if (pr.pdfPending) MakePdf(pr);
}

// Tells in advance why a destination would fail, or returns an empty text. Nothing is opened or
// started.
std::string PrinterDestinationProblem(const std::string& destination) {
  if (!destination.empty() && destination.front() == '|') {
    const std::string command = destination.substr(1);
    const std::size_t first = command.find_first_not_of(" \t");
    if (first == std::string::npos) return "no command follows the |";
    // Only the first word is looked up: "|lp -d x" tests "lp". Without a blank after it, the
    // length is larger than what is left and substr stops at the end.
    const std::string name = command.substr(first, command.find_first_of(" \t", first) - first);
    return CommandExists(name) ? "" : "the command " + name + " is not found";
  }
  if (destination.starts_with(kPdfDestinationPrefix)) {
    const std::string pdf = PdfFile(destination);
    if (pdf.empty()) return "no PDF file is named";
    const std::string stream = FileDestinationProblem(PdfStreamFile(destination), false);
    // The user named only the PDF, so a problem with the stream file is reported with that file's
    // name.
    if (!stream.empty()) return PdfStreamFile(destination) + ": " + stream;
    return FileDestinationProblem(pdf, false);
  }
  return FileDestinationProblem(destination.empty() ? kDefaultReportFile : destination, true);
}

std::string ShownDestination(const Program& p, std::size_t width) {
  std::string shown = p.printer.destination.empty() ? kDefaultReportFile : p.printer.destination;
  // The end is kept, where the file name stands: at width 60 a longer text becomes "..." and its
  // last 57 characters.
  if (shown.size() > width && width > 3) shown = "..." + shown.substr(shown.size() - (width - 3));
  // It goes on the screen inside a script: no directive or field list may
  // start in it.
  for (char& c : shown)
    if (c == '[' || c == '<') c = '?';
  return shown;
}

void ShowPrinterFailure(Program& p) {
  // The box holds 69 characters a line.
  const std::string why = p.printer.failure.empty() ? "THE PRINTER FAILED" : p.printer.failure;
  ShowMessage3(p, "REPORT NOT PRINTED - " + why, "PRINTER: " + ShownDestination(p, 60),
               p.common.PressEnterText);
}

// Runs the last printing of a report so that a failure ends in a message and the program goes on.
// PrintingFlag is reset before the box is shown, as the report is no longer printing by then.
void PrintReportEnd(Program& p, const std::function<void()>& print) {
  try {
    print();
  } catch (const RunTimeError&) {
    p.PrintingFlag = "N";
    ShowPrinterFailure(p);
  }
  p.PrintingFlag = "N";
}

void PutAt(std::string& line, int column, std::string_view text) {
  // Columns count from 1, and anything lower is taken as 1. The line grows with blanks as needed:
  // "XY" at column 5 of "AB" gives "AB  XY". Text already standing there is overwritten.
  const auto at = static_cast<std::size_t>(column < 1 ? 0 : column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string Centred(std::string_view text, int width) {
  // Blanks go only before the text: 4 characters in width 10 get 3. A text wider than the width is
  // neither padded nor cut.
  const int before = (width - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<std::size_t>(before > 0 ? before : 0), ' ') + std::string(text);
}

void NewPage(Program& p) {
  ReportState& r = p.report;
  // A count of 1 or less means the page is still unused, so no blank page comes out. Without a
  // form feed code the page is filled with empty lines from LineCount up to kPageLines - 1.
  if (r.LineCount > 1) {
    if (!p.common.TopOfFormCode.empty() && p.common.TopOfFormCode[0] != '\0') {
      PrintLine(p, p.common.TopOfFormCode);
    } else {
      for (int line = r.LineCount; line <= kPageLines - 1; ++line) PrintLine(p, "");
    }
  }
  r.LineCount = 1;
}

void EndPage(Program& p) {
  if (p.report.LineCount > 1) {
    // The normal print code goes out before the page change, and its line is counted because
    // NewPage may have to fill the page by lines.
    PrintLine(p, p.common.NormalPrintCode);
    ++p.report.LineCount;
    NewPage(p);
  }
}

void PrintPageHeading(Program& p, const PageHeadingForm& form) {
  ReportState& r = p.report;
  NewPage(p);
  PrintLine(p, r.ReportWidth > 80 ? p.common.CompressPrintCode : p.common.NormalPrintCode);
  PrintLine(p, "");
  auto centredColumn = [&](std::string_view text) {
    // In width 80 a text of 20 characters goes to column 30. A text wider than the report gives a
    // column below 1, which PutAt takes as the first.
    return (r.ReportWidth - static_cast<int>(text.size())) / 2;
  };
  std::string line = std::string(form.runDateLabel) + p.common.RunDate;
  PutAt(line, centredColumn(r.CompanyName), r.CompanyName);
  PutAt(line, r.ReportWidth - form.pageFromRight, "PAGE " + std::to_string(r.PageNo));
  ++r.PageNo;
  PrintLine(p, line);
  line.clear();
  PutAt(line, centredColumn(p.common.ModuleTitle), p.common.ModuleTitle);
  PrintLine(p, line);
  line.clear();
  PutAt(line, centredColumn(r.ReportTitle), r.ReportTitle);
  PrintLine(p, line);
  r.LineCount = 5;
}

void PrintHeading(Program& p, const std::vector<std::string>& columnHeadings) {
  PrintPageHeading(p);
  PrintLine(p, "");
  for (const std::string& heading : columnHeadings) PrintLine(p, heading);
  PrintLine(p, "");
  // Set outright, replacing the 5 left by PrintPageHeading; the number of column headings does not
  // enter into it.
  p.report.LineCount = 10;
}

void PrintEndOfReport(Program& p) {
  ReportState& r = p.report;
  if (r.LineCount <= 0) return;
  PrintLine(p, "");
  PrintLine(p, "*** END OF " + r.ReportTitle + " ***");
  r.LineCount += 2;
  // The page must be ended before the flush, since the flush closes a command's pipe or makes the
  // PDF from what has been written so far.
  EndPage(p);
  FlushPrinter(p);
}

void AskControlReportOrLeave(Program& p, bool forced, std::string_view question,
                             std::string paper) {
  // When the question is asked, ESC at the paper prompt only goes back to it, so the words about
  // ending are blanked out. The text must reach that column, or replace throws.
  if (!forced) paper.replace(kPaperEscapeColumn - 1, kPaperEscapeWidth, kPaperEscapeWidth, ' ');
  AskControlReport(
      p, forced, question, paper, [&p] { SelectNextProgram(p); }, NextProgramKeys(p.common));
}

void AskControlReport(Program& p, bool forced, std::string_view question, std::string_view paper,
                      const std::function<void()>& onEscape, const OfferedKeys& escapeKeys) {
  for (;;) {
    if (forced) {
      p.report.ControlReport = true;
    } else {
      int answer = -1;
      OfferKeys(p.console, escapeKeys);
      RunScreen(p, question, {answer});
      // onEscape returns when the user chose nothing, and the question is then asked again with
      // yes as its preset.
      if (p.KeyCode > 1) {
        onEscape();
        continue;
      }
      p.report.ControlReport = answer != 0;
      if (!p.report.ControlReport) return;
    }
    std::string enter;
    if (forced) OfferKeys(p.console, escapeKeys);
    InputText(p, paper, enter, 1);
    if (p.KeyCode <= 1) return;
    // With forced reports there is no question to go back to, so ESC offers to leave from here; if
    // nothing is chosen, the paper prompt is shown again.
    if (forced) onEscape();
  }
}

}  // namespace qm
