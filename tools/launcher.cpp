// quillmark: the start-up environment of the system. Fills the common area's
// fixed values (run date, key codes, message texts, amount-form constants),
// creates the run's common-area file and starts the main menu HALL8.OVL with
// an empty company ID. It waits for the run to end, puts the terminal back in
// the modes it had, removes the common-area directory and returns the run's
// exit status.
//
// The run ends with the launcher: a SIGTERM, SIGHUP or SIGINT sent to the
// launcher is passed on to the run, and a launcher killed outright takes the
// run with it (the run gets SIGHUP when its parent dies). The common-area
// directory of a launcher that was killed outright is removed by the next
// start of the system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "console/dates.h"
#include "shared/common_area.h"
#include "shared/frame.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "tools/demo_company.h"

namespace {

constexpr const char* kVersion = "Quillmark A/R 4.20";
constexpr const char* kDefaultReportFile = "REPORTS.PRN";
constexpr const char* kRunDirectoryBase = "/tmp";
constexpr const char* kRunDirectoryPrefix = "quillmark-";
// How long a run may take to end after the launcher passed a signal on.
constexpr auto kEndingGrace = std::chrono::seconds(5);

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
         "  --data DIR       data directory holding the company files (default: .)\n"
         "  --demo DIR       make the demo company DM in DIR (new, or holding no\n"
         "                   company) and start on it\n"
         "  --date MM/DD/YY  run date (default: today)\n"
         "  --printer DEST   where reports go: a file (appended), '|command' to pipe\n"
         "                   each report to a command, or pdf:FILE to add each report\n"
         "                   as further pages of the PDF FILE (its printed stream is\n"
         "                   kept in FILE.prn; delete both to start anew)\n"
         "                   (default: "
      << kDefaultReportFile
      << "\n"
         "                   in the data directory)\n"
         "  --keys FILE      read keys from FILE ('-' = standard input) instead of\n"
         "                   the keyboard, written as ABC{ENTER}{ESC}{TAB}{F2}{F3}\n"
         "                   {F10}{PGUP}{PGDN}{ALT-A}{LIST}{NEXTPGM}{TOPMENU}\n"
         "  --screens FILE   append each screen shown while waiting for a key to FILE\n"
         "  --help, --version\n"
         "\n"
         "Keys: ENTER, TAB or DOWN next field; shift-TAB or UP previous field;\n"
         "ESC back; F2 list; F3 SELECT NEXT PROGRAM; F10 main menu; Alt+letter\n"
         "starts that program; PgUp and PgDn page through a list.\n";
}

// MM/DD/YY exactly, and a real date.
bool RunDateForm(const std::string& text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7})
    if (text[i] < '0' || text[i] > '9') return false;
  return qm::ValidDate(text);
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
      if (!RunDateForm(o.date)) {
        std::cerr << "quillmark: --date wants a real date as MM/DD/YY, not '" << o.date << "'\n";
        return false;
      }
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

// The key file: an inheritable descriptor on something keys can be read
// from (a file, a pipe, a terminal), not a directory. -1 with errno set.
int OpenKeyFile(const std::string& name) {
  const int fd = name == "-" ? ::dup(STDIN_FILENO) : ::open(name.c_str(), O_RDONLY);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// The screens file holds whatever the screens show (passwords on the options
// screen): it is made for its owner alone, and an older one of ours loses its
// world access. An inheritable descriptor, or -1 with errno set.
int OpenScreensFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & S_IRWXO) != 0)
    ::fchmod(fd, st.st_mode & 0770);
  return fd;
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
  return outcome.exitStatus;
}

// ------------------------------------------------------- the run directory

void RemoveRunDirectory(const std::string& dir) {
  ::unlink((dir + "/common").c_str());
  ::unlink((dir + "/common.new").c_str());
  ::rmdir(dir.c_str());
}

// Run directories are named quillmark-<launcher's process ID>-XXXXXX. Those
// of this user whose launcher has gone (killed outright) are removed.
void RemoveStaleRunDirectories() {
  DIR* dir = ::opendir(kRunDirectoryBase);
  if (dir == nullptr) return;
  const std::string prefix = kRunDirectoryPrefix;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-') continue;
    const std::string path = std::string(kRunDirectoryBase) + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    RemoveRunDirectory(path);
  }
  ::closedir(dir);
}

// ------------------------------------------------------- signals

volatile sig_atomic_t gRunPid = 0;
volatile sig_atomic_t gPassedOn = 0;

void PassOn(int signal) {
  if (gRunPid > 0) ::kill(static_cast<pid_t>(gRunPid), signal);
  gPassedOn = signal;
}

void PassSignalsOn() {
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait comes back to look
  for (const int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &action, nullptr);
  std::signal(SIGQUIT, SIG_IGN);
}

// Waits for the run to end. A run that does not end after a signal was passed
// on is killed.
int WaitForRun(pid_t run) {
  int status = 0;
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (;;) {
    const pid_t done = ::waitpid(run, &status, gPassedOn != 0 ? WNOHANG : 0);
    if (done == run) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (gPassedOn != 0) {
      const auto now = std::chrono::steady_clock::now();
      if (deadline == std::chrono::steady_clock::time_point::max()) deadline = now + kEndingGrace;
      if (now > deadline) ::kill(run, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// The terminal modes of the user's shell, put back however the run ended (a
// program killed in the middle of a screen leaves raw modes behind).
struct TerminalModes {
  bool saved = false;
  termios modes{};
  TerminalModes() { saved = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &modes) == 0; }
  void Restore() const {
    if (!saved) return;
    // Restoring from the background must not stop the launcher.
    std::signal(SIGTTOU, SIG_IGN);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
};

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
    const int fd = OpenKeyFile(options.keys);
    if (fd < 0) {
      std::cerr << "quillmark: cannot read the key file " << options.keys << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    ::setenv("QM_KEYS_FD", std::to_string(fd).c_str(), 1);
  }
  if (!options.screens.empty()) {
    const int fd = OpenScreensFile(options.screens);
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
  // A destination that cannot take a report is refused now, not found out
  // when the first report is lost.
  if (const std::string problem = qm::PrinterDestinationProblem(printer); !problem.empty()) {
    std::cerr << "quillmark: cannot print to " << printer << ": " << problem << "\n";
    return 2;
  }
  if (options.keys.empty() && TerminalTooSmall()) return 1;

  qm::CommonArea common = qm::FreshCommonArea(runDate);

  RemoveStaleRunDirectories();
  std::string runDir = std::string(kRunDirectoryBase) + "/" + kRunDirectoryPrefix +
                       std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(runDir.data())) {
    std::cerr << "quillmark: cannot create the run directory: " << std::strerror(errno) << "\n";
    return 1;
  }
  const std::string commonPath = runDir + "/common";
  ::setenv("QM_COMMON", commonPath.c_str(), 1);
  ::setenv("QM_SYSTEM_DIR", systemDir.c_str(), 1);
  ::setenv("QM_PRINTER", printer.c_str(), 1);

  const std::string menu = systemDir + "/" + qm::kMainMenu;
  if (::access(menu.c_str(), X_OK) != 0) {
    const int st = MenuMissing(common, systemDir);
    RemoveRunDirectory(runDir);
    return st;
  }
  if (!qm::WriteCommonAreaFile(commonPath, common, "")) {
    std::cerr << "quillmark: cannot write the common area " << commonPath << "\n";
    RemoveRunDirectory(runDir);
    return 1;
  }

  const TerminalModes terminal;
  PassSignalsOn();
  const pid_t launcher = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "quillmark: cannot start the main menu: " << std::strerror(errno) << "\n";
    RemoveRunDirectory(runDir);
    return 1;
  }
  if (child == 0) {
    for (const int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(s, SIG_DFL);
    // The run does not outlive a launcher that is killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (::getppid() != launcher) std::_Exit(1);
    char* args[] = {const_cast<char*>(qm::kMainMenu), nullptr};
    ::execv(menu.c_str(), args);
    std::cerr << "quillmark: cannot start " << menu << ": " << std::strerror(errno) << "\n";
    std::_Exit(1);
  }
  gRunPid = child;
  const int status = WaitForRun(child);
  terminal.Restore();
  RemoveRunDirectory(runDir);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
