// quillmark-print: turns a printer stream (a report file, or standard input)
// into a PDF or plain text a person can read and share.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "files/company.h"
#include "files/keyed.h"
#include "print/pdf.h"
#include "print/stream.h"
#include "print/text.h"

namespace {

// The end of kUsage tells users these three numbers, so both must change together.
constexpr int kExitDone = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: quillmark-print [--pdf OUT] [--text OUT] [--paper letter|a4] [--landscape]\n"
    "                       [--company FILE] [--font FILE] [STREAM]\n"
    "\n"
    "Reads a printer stream as the programs print it (STREAM, or standard input\n"
    "when it is missing or '-') and writes its pages as a PDF or as plain text.\n"
    "\n"
    "  --pdf OUT        the PDF: one page per report page, monospaced; 132-column\n"
    "                   (compressed) pages are scaled to fit the paper\n"
    "  --text OUT       plain text in UTF-8, a form feed between pages ('-' =\n"
    "                   standard output; the default when --pdf is not given)\n"
    "  --paper SIZE     letter (default) or a4\n"
    "  --landscape      landscape pages (for 132-column reports)\n"
    "  --company FILE   the company file (COMPANY.D + ID) whose printer codes the\n"
    "                   stream was printed with; without it the form feed ends a\n"
    "                   page and SI, ESC SI (compress), DC2 (normal) and ESC @\n"
    "                   (reset) are understood\n"
    "  --font FILE      a monospaced TrueType font (default: DejaVu Sans Mono)\n"
    "\n"
    "Other control bytes are dropped and counted in a warning.\n"
    "The printer destination pdf:FILE of the launcher keeps its stream in\n"
    "FILE.prn, which this tool reads without --company.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad use.\n";

// The stream name "-" means standard input. An empty pdf, text or company means the option was not
// given; ParseOptions fills in text when neither output was named.
struct Options {
  std::string stream = "-";
  std::string pdf;
  std::string text;
  std::string company;
  qm::print::PdfOptions layout;
};

int BadUse(std::string_view why) {
  std::cerr << "quillmark-print: " << why << "\n" << kUsage;
  return kExitUsage;
}

// Returns "" when the options are good, otherwise why not.
std::string ParseOptions(int argc, char** argv, Options& o) {
  // Needed because the default name "-" looks the same as a "-" given by the user, and a second
  // stream must be refused.
  bool streamGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the value, so the loop does not see it again as an argument. The next argument
    // is taken whatever it looks like: "--pdf --text" names a PDF file "--text".
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string paper;
    if (arg == "--pdf" || arg == "--text" || arg == "--company" || arg == "--font" ||
        arg == "--paper") {
      std::string v;
      if (!value(v)) return std::string(arg) + " needs a value";
      if (arg == "--pdf") o.pdf = v;
      if (arg == "--text") o.text = v;
      if (arg == "--company") o.company = v;
      if (arg == "--font") o.layout.fontFile = v;
      if (arg == "--paper") {
        if (v == "letter") {
          o.layout.paper = qm::print::PaperSize::kLetter;
        } else if (v == "a4") {
          o.layout.paper = qm::print::PaperSize::kA4;
        } else {
          return "--paper takes letter or a4, not '" + v + "'";
        }
      }
    } else if (arg == "--landscape") {
      o.layout.landscape = true;
    } else if (arg.starts_with("--")) {
      return "unknown option '" + std::string(arg) + "'";
    } else if (streamGiven) {
      return "one stream at a time";
    } else {
      // Only a double dash marks an option, so a lone "-" arrives here and selects standard input.
      o.stream = arg;
      streamGiven = true;
    }
  }
  // Must come before the next check. With "--pdf -" alone, text stays empty and there is no clash;
  // with "--pdf - --text -" two outputs would mix in one stream.
  if (o.pdf.empty() && o.text.empty()) o.text = "-";
  if (o.pdf == "-" && o.text == "-") return "--pdf and --text cannot both be standard output";
  return "";
}

// Gathers the whole stream in memory, opened as binary so that control bytes arrive unchanged. On
// false, bytes may already hold a part of it.
bool ReadStream(const std::string& name, std::string& bytes) {
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) return false;
  // Reads 64 KiB at a time: a file of 150000 bytes arrives as 65536, 65536 and 18928.
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  // fread gives 0 both at the end and on an error, so only ferror tells them apart, and it must be
  // asked before fclose ends the use of the pointer.
  const bool ok = !std::ferror(in);
  if (in != stdin) std::fclose(in);
  return ok;
}

// The printer codes of the company header "CO".
bool ReadCompanyCodes(const std::string& file, qm::print::PrinterCodes& codes, std::string& error) {
  // codes is assigned only after everything has succeeded; on failure it keeps what the caller put
  // in and error says why.
  qm::FileServices fs;
  int handle = 0;
  int st = qm::OpenFile(fs, file, qm::openmode::kReadOnly, handle);
  if (st != 0) {
    error = file + ": not a company file that can be read (status " + std::to_string(st) + ")";
    return false;
  }
  std::string key(qm::kCompanyHeaderKey);
  // The search key is filled with blanks to the full key length.
  key.resize(qm::kMaxKeyLength, ' ');
  qm::RecPtr ptr = 0;
  std::string header;
  // st keeps the first failure, and the record is read only when the key was found. The file is
  // closed before st is tested, so both failures release the handle.
  st = qm::FindKey(fs, handle, qm::findmode::kExact, 1, key, ptr);
  if (st == 0) st = qm::ReadRecord(fs, handle, ptr, header);
  static_cast<void>(qm::CloseFile(fs, handle));  // read only: nothing to lose
  if (st != 0) {
    error = file + ": the company header cannot be read (status " + std::to_string(st) + ")";
    return false;
  }
  const qm::PrinterStrings strings = qm::PrinterStringsOf(header);
  // Replaces the standard set instead of adding to it: SI then compresses only if the header says
  // so.
  codes =
      qm::print::CompanyCodes(strings.topOfForm, strings.compress, strings.normal, strings.reset);
  return true;
}

// An empty text still creates the file and counts as written.
bool WriteText(const std::string& name, const std::string& text) {
  std::FILE* out = name == "-" ? stdout : std::fopen(name.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered bytes may fail only now, for instance on a full disk, so this result counts too. It
  // stands left of && so that the file is closed even after a short write. Standard output is
  // flushed but stays open.
  ok = (out == stdout ? std::fflush(out) : std::fclose(out)) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Looks through all arguments before any is parsed, so help is given even beside a wrong option,
  // with status 0.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::cout << kUsage;
      return kExitDone;
    }
  }
  Options o;
  if (const std::string why = ParseOptions(argc, argv, o); !why.empty()) return BadUse(why);

  qm::print::PrinterCodes codes = qm::print::StandardCodes();
  // Done before the stream is read, so a bad company file stops the run without using up standard
  // input.
  if (!o.company.empty()) {
    std::string error;
    if (!ReadCompanyCodes(o.company, codes, error)) {
      std::cerr << "quillmark-print: " << error << "\n";
      return kExitFile;
    }
  }
  std::string stream;
  if (!ReadStream(o.stream, stream)) {
    std::cerr << "quillmark-print: cannot read "
              << (o.stream == "-" ? std::string("standard input") : o.stream) << ": "
              << std::strerror(errno) << "\n";
    return kExitFile;
  }
  // Parsed once; the PDF and the text are both made from this document.
  const qm::print::Document document = qm::print::ParseStream(stream, codes);
  // Warnings go to standard error, so they do not mix with text or a PDF on standard output, and
  // they leave the exit status at 0.
  if (document.unknownControls > 0)
    std::cerr << "quillmark-print: warning: " << document.unknownControls << " unknown control byte"
              << (document.unknownControls == 1 ? "" : "s") << " dropped from the text\n";
  if (document.pages.empty()) std::cerr << "quillmark-print: warning: nothing was printed\n";

  // A failed PDF does not stop the text from being written; either failure makes the status 1.
  int exitStatus = kExitDone;
  if (!o.pdf.empty()) {
    // A named file is written under a temporary name and then renamed, which standard output does
    // not allow.
    const std::string error = o.pdf == "-" ? qm::print::WritePdf(document, o.layout, stdout)
                                           : qm::print::WritePdfFile(document, o.layout, o.pdf);
    if (!error.empty()) {
      std::cerr << "quillmark-print: " << error << "\n";
      exitStatus = kExitFile;
    }
  }
  if (!o.text.empty() && !WriteText(o.text, qm::print::PlainText(document))) {
    std::cerr << "quillmark-print: cannot write " << (o.text == "-" ? "the text" : o.text) << "\n";
    exitStatus = kExitFile;
  }
  return exitStatus;
}
