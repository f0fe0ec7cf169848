#include "shared/report.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "print/pdf.h"
#include "print/stream.h"
#include "shared/messages.h"

namespace qm {

namespace {

bool IsPdfDestination(const Printer& pr) {
  return pr.destination.starts_with(kPdfDestinationPrefix);
}
std::string PdfFile(const Printer& pr) {
  return pr.destination.substr(kPdfDestinationPrefix.size());
}
std::string PdfStreamFile(const Printer& pr) {
  return PdfFile(pr) + std::string(kPdfStreamSuffix);
}

// The whole stream of a PDF destination, read under an exclusive lock that
// is held until the descriptor is closed, so that two users' PDFs are made
// one after the other. -1 when it cannot be read.
int LockAndReadStream(const std::string& file, std::string& bytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX) != 0) {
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

// Makes the PDF from every report in the stream kept beside it.
bool MakePdf(Printer& pr) {
  pr.pdfPending = false;
  std::string stream;
  const int lock = LockAndReadStream(PdfStreamFile(pr), stream);
  if (lock < 0) return false;
  const print::Document document = print::ParseStream(stream, print::StandardCodes());
  const bool made = print::WritePdfFile(document, print::PdfOptions{}, PdfFile(pr)).empty();
  ::close(lock);
  return made;
}

void OpenPrinter(Program& p) {
  Printer& pr = p.printer;
  if (pr.out) return;
  const std::string& dest = pr.destination;
  if (IsPdfDestination(pr)) {
    pr.out = PdfFile(pr).empty() ? nullptr : std::fopen(PdfStreamFile(pr).c_str(), "ab");
    pr.isPipe = false;
  } else if (!dest.empty() && dest.front() == '|') {
    // A broken pipe must come back as a write error, not kill the program.
    std::signal(SIGPIPE, SIG_IGN);
    pr.out = ::popen(dest.substr(1).c_str(), "w");
    pr.isPipe = true;
  } else {
    pr.out = std::fopen(dest.empty() ? "REPORTS.PRN" : dest.c_str(), "ab");
    pr.isPipe = false;
  }
  if (!pr.out) throw RunTimeError{error::kPrinter};
}

}  // namespace

void PrintLine(Program& p, std::string_view line) {
  OpenPrinter(p);
  std::FILE* out = p.printer.out;
  std::string bytes = std::string(line) + "\r\n";
  if (IsPdfDestination(p.printer)) {
    // The kept stream holds reports of several companies: each company's
    // printer codes are written there in the standard form.
    const CommonArea& c = p.common;
    bytes = print::StandardStream(bytes, print::CompanyCodes(c.TopOfFormCode, c.CompressPrintCode,
                                                             c.NormalPrintCode, c.ResetPrintCode));
    p.printer.pdfPending = true;
  }
  const bool ok =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  if (!ok) throw RunTimeError{error::kPrinter};
  p.PrintingFlag = "Y";
}

void FlushPrinter(Program& p) {
  Printer& pr = p.printer;
  if (!pr.out) return;
  if (pr.isPipe) {
    const int st = ::pclose(pr.out);
    pr.out = nullptr;
    if (st != 0) throw RunTimeError{error::kPrinter};
  } else {
    std::fflush(pr.out);
    if (pr.pdfPending && !MakePdf(pr)) throw RunTimeError{error::kPrinter};
  }
}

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

void PutAt(std::string& line, int column, std::string_view text) {
  const auto at = static_cast<std::size_t>(column < 1 ? 0 : column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string Centred(std::string_view text, int width) {
  const int before = (width - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<std::size_t>(before > 0 ? before : 0), ' ') + std::string(text);
}

void NewPage(Program& p) {
  ReportState& r = p.report;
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
  p.report.LineCount = 10;
}

void PrintEndOfReport(Program& p) {
  ReportState& r = p.report;
  if (r.LineCount <= 0) return;
  PrintLine(p, "");
  PrintLine(p, "*** END OF " + r.ReportTitle + " ***");
  r.LineCount += 2;
  EndPage(p);
  FlushPrinter(p);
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
    if (forced) onEscape();
  }
}

}  // namespace qm
