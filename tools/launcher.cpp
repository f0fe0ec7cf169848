// quillmark: the start-up environment of the system. Fills the common area's
// fixed values (run date, key codes, message texts, amount-form constants),
// creates the run's common-area file and starts the main menu HALL8.OVL with
// an empty company ID. It waits for the run to end, removes the common-area
// file and returns the run's exit status.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "console/dates.h"
#include "shared/common_area.h"
#include "shared/frame.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "tools/demo_company.h"

namespace {

constexpr const char* kVersion = "Quillmark A/R 4.20";
constexpr const char* kDefaultReportFile = "REPORTS.PRN";

struct Options {
  std::string data = ".";
  std::string date;
  std::string keys;
  std::string screens;
  std::string printer;
  bool demo = false;  // make the demo company in the data directory first
};

void Usage(std::ostream& out) {
  out << "usage: quillmark [--data DIR | --demo DIR] [--date MM/DD/YY] [--printer DEST]\n"
         "                 [--keys FILE] [--screens FILE]\n"
         "\n"
         "  --data DIR        data directory holding the company files (default: .)\n"
         "  --demo DIR        make the demo company DM in DIR (new, or holding no\n"
         "                    company) and start on it\n"
         "  --date MM/DD/YY   run date (default: today)\n"
         "  --printer DEST    report destination: a file (appended), '|command' to\n"
         "                    pipe each report to a command, or pdf:FILE to add each\n"
         "                    report as further pages of the PDF FILE (its printed\n"
         "                    stream is kept in FILE.prn; delete both to start anew)\n"
         "                    (default: "
      << kDefaultReportFile
      << " in the data directory)\n"
         "  --keys FILE       read keys from FILE ('-' = standard input) instead of the\n"
         "                    keyboard: ABC{ENTER}{ESC}{F2}{ALT-A}{LIST}{NEXTPGM}{TOPMENU}\n"
         "  --screens FILE    append each screen shown while waiting for a key to FILE\n"
         "  --help, --version\n";
}

// Returns false (with a message) for bad use.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::cerr << "quillmark: " << arg << " needs a value\n";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      std::exit(0);
    } else if (arg == "--version") {
      std::cout << kVersion << "\n";
      std::exit(0);
    } else if (arg == "--data" || arg == "--demo") {
      if (!value(o.data)) return false;
      o.demo = arg == "--demo";
    } else if (arg == "--date") {
      if (!value(o.date)) return false;
      if (!qm::ValidDate(o.date)) {
        std::cerr << "quillmark: --date wants a real date as MM/DD/YY, not '" << o.date << "'\n";
        return false;
      }
      std::string text;
      int days = 0;
      qm::DateToDays(o.date, days);
      qm::DaysToDate(days, text);
      o.date = text;
    } else if (arg == "--keys") {
      if (!value(o.keys)) return false;
    } else if (arg == "--screens") {
      if (!value(o.screens)) return false;
    } else if (arg == "--printer") {
      if (!value(o.printer)) return false;
    } else {
      std::cerr << "quillmark: unknown option '" << arg << "'\n";
      return false;
    }
  }
  return true;
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  return std::filesystem::path(path).parent_path().string();
}

// An inheritable descriptor for the headless key or screens file.
int OpenInherited(const std::string& name, bool forWriting) {
  if (!forWriting && name == "-") return ::dup(STDIN_FILENO);
  return forWriting ? ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                    : ::open(name.c_str(), O_RDONLY);
}

bool TerminalTooSmall() {
  winsize ws{};
  if (!::isatty(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col >= 80 && ws.ws_row >= 24) return false;
  // Short lines: the message is read in the terminal that is too narrow.
  std::cerr << "Quillmark A/R needs a terminal of at least\n"
               "80 columns and 24 rows; this one has "
            << ws.ws_col << " columns\nand " << ws.ws_row
            << " rows. Please enlarge the window and\nstart it again.\n";
  return true;
}

// The main menu is missing: say so on the console and end.
int MenuMissing(const qm::CommonArea& common, const std::string& systemDir) {
  qm::ProgramSetup setup{common, "", systemDir, ""};
  qm::Program p = qm::MakeProgram(std::move(setup), qm::OpenConsoleFromEnvironment());
  const qm::RunOutcome outcome = qm::RunProgram(p, [](qm::Program& prog) {
    qm::ShowMessage(prog, prog.common.MenuMissingText);
    throw qm::ProgramTerminate{1};
  });
  qm::ShutdownConsole(p.console);
  if (outcome.kind == qm::RunOutcome::kKeysExhausted) {
    std::cerr << "keys exhausted\n";
    return 3;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage(std::cerr);
    return 2;
  }
  const std::string systemDir = ExecutableDirectory() + "/system";

  // Headless files are opened before moving to the data directory, so that
  // relative names mean what the user typed.
  if (!options.keys.empty()) {
    const int fd = OpenInherited(options.keys, false);
    if (fd < 0) {
      std::cerr << "quillmark: cannot read the key file " << options.keys << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    ::setenv("QM_KEYS_FD", std::to_string(fd).c_str(), 1);
  }
  if (!options.screens.empty()) {
    const int fd = OpenInherited(options.screens, true);
    if (fd < 0) {
      std::cerr << "quillmark: cannot write the screens file " << options.screens << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    ::setenv("QM_SCREENS_FD", std::to_string(fd).c_str(), 1);
  }
  std::string printer = options.printer;
  if (printer.starts_with(qm::kPdfDestinationPrefix)) {
    const std::string pdf = printer.substr(qm::kPdfDestinationPrefix.size());
    if (pdf.empty()) {
      std::cerr << "quillmark: --printer pdf: needs the name of the PDF file (pdf:FILE)\n";
      return 2;
    }
    printer = std::string(qm::kPdfDestinationPrefix) + std::filesystem::absolute(pdf).string();
  } else if (!printer.empty() && printer.front() != '|') {
    printer = std::filesystem::absolute(printer).string();
  }

  const std::string runDate = options.date.empty() ? qm::TodayDate() : options.date;
  if (options.demo) {
    const std::string failure = qm::BuildDemoCompany(options.data, runDate);
    if (!failure.empty()) {
      std::cerr << "quillmark: no demo company: " << failure << "\n";
      return 1;
    }
    std::cerr << "quillmark: the demo company " << qm::kDemoCompanyId << " is in " << options.data
              << "; sign on with company ID " << qm::kDemoCompanyId << "\n";
  }
  if (::chdir(options.data.c_str()) != 0) {
    std::cerr << "quillmark: cannot use the data directory " << options.data << ": "
              << std::strerror(errno) << "\n";
    return 2;
  }
  if (printer.empty()) printer = (std::filesystem::current_path() / kDefaultReportFile).string();
  if (options.keys.empty() && TerminalTooSmall()) return 1;

  qm::CommonArea common = qm::FreshCommonArea(runDate);

  char runDir[] = "/tmp/quillmark-XXXXXX";
  if (!::mkdtemp(runDir)) {
    std::cerr << "quillmark: cannot create the run directory: " << std::strerror(errno) << "\n";
    return 1;
  }
  const std::string commonPath = std::string(runDir) + "/common";
  ::setenv("QM_COMMON", commonPath.c_str(), 1);
  ::setenv("QM_SYSTEM_DIR", systemDir.c_str(), 1);
  ::setenv("QM_PRINTER", printer.c_str(), 1);

  auto cleanUp = [&] {
    ::unlink(commonPath.c_str());
    ::unlink((commonPath + ".new").c_str());
    ::rmdir(runDir);
  };

  const std::string menu = systemDir + "/" + qm::kMainMenu;
  if (::access(menu.c_str(), X_OK) != 0) {
    const int st = MenuMissing(common, systemDir);
    cleanUp();
    return st;
  }
  if (!qm::WriteCommonAreaFile(commonPath, common, "")) {
    std::cerr << "quillmark: cannot write the common area " << commonPath << "\n";
    cleanUp();
    return 1;
  }

  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "quillmark: cannot start the main menu: " << std::strerror(errno) << "\n";
    cleanUp();
    return 1;
  }
  if (child == 0) {
    char* args[] = {const_cast<char*>(qm::kMainMenu), nullptr};
    ::execv(menu.c_str(), args);
    std::cerr << "quillmark: cannot start " << menu << ": " << std::strerror(errno) << "\n";
    std::_Exit(1);
  }
  // The run owns the terminal; the launcher only waits for it.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  cleanUp();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
