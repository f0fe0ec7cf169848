/*
 * Carries a program from its start to its hand-over. ProgramMain reads the common area, builds the
 * Program and gives the body to RunProgram, which catches the exceptions that end a program and
 * turns them into a RunOutcome. An unexpected failure makes the loop call the error handler on its
 * next pass, so error handling runs under the same trap as the body. The steps share one Program
 * object: the screen and list wrappers leave their results in it, and the closing steps read its
 * printer and report state.
 */
#include "shared/frame.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "console/disk.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "shared/slots.h"

namespace qm {

namespace {

constexpr const char* kSystemErrorBox = "101005052275< SYSTEM ERROR >";
constexpr int kRecoveryLimit = 8;  // errors in a row before the run gives up

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminator, so one byte of the buffer is held back for the zero set at n.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  return std::filesystem::path(path).parent_path().string();
}

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// EndProgram and ProgramMain close the printer too, so ClosePrinter must accept one that is
// already closed.
Program::~Program() {
  ClosePrinter(*this);
}

// Two digits even below 10, so that the M directive it completes stays one
// the console reads; a title wider than the line starts at column 1.
std::string BannerColumn(std::string_view title) {
  // A title of 10 characters gives 40 - 5 = 35, then "135" and "35"; one of 70 gives 5, then "105"
  // and "05".
  const int column = std::max(1, 40 - static_cast<int>(title.size() / 2));
  const std::string text = std::to_string(column + 100);
  return text.substr(text.size() - 2);
}

void BeginProgram(Program& p, std::string_view banner, std::string_view title) {
  p.KeyCode = 0;
  p.OpenMode = {
      {openmode::kExclusive, openmode::kDenyWrite, openmode::kReadOnly, openmode::kShared}};
  p.ScreenTitle = title.empty() ? p.common.ProgramTitle : std::string(title);
  if (banner.empty()) return;
  if (p.Script.empty()) p.Script.resize(1);
  p.Script[0] = std::string(banner) + p.ScreenTitle + "<>";
}

void StartProgram(Program& p) {
  // Throws when Script is empty, so the banner must have been set before this call.
  std::string& banner = p.Script.at(0);
  const auto at = banner.find("@@");
  if (at != std::string::npos) banner.replace(at, 2, BannerColumn(p.ScreenTitle));
  RunScreen(p, banner);
  RunScreen(p, "[C]<>");
  p.report.ReportWidth = 132;
  p.report.LineCount = 0;
  p.report.PageNo = 1;
}

bool ProgramExists(const Program& p, const std::string& name) {
  // A name with a slash could lead out of the system directory, and an empty one would test the
  // directory itself.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  return FileExists(p.systemDir + "/" + name) == 0;
}

void HandOverTo(Program& p, std::string name) {
  if (name.empty()) name = kMainMenu;
  // Runs at most twice: a missing program is replaced by the main menu, and a missing main menu
  // ends the run.
  for (;;) {
    if (ProgramExists(p, name)) throw ProgramEnd{name};
    if (name == kMainMenu) {
      ShowMessage(p, p.common.MenuMissingText);
      throw ProgramTerminate{1};
    }
    ShowMessage(p, p.common.ProgramMissingText);
    name = kMainMenu;
  }
}

namespace {

constexpr std::size_t kRowWidth = 80;

bool Printed(const Program& p) {
  return p.printer.printed && p.printer.failure.empty();
}

// The text, then where the report went in what is left of a row.
std::string WithDestination(const Program& p, const std::string& text) {
  // A text of 30 characters leaves 50 for the destination; from 70 characters on it gets 10, even
  // if the row overflows.
  return text + ShownDestination(p, text.size() < kRowWidth - 10 ? kRowWidth - text.size() : 10);
}

// "*)END OF - " and the title; after a report, also where it went.
std::string EndLine(const Program& p) {
  std::string line = "*)END OF - " + p.ScreenTitle;
  if (Printed(p)) line = WithDestination(p, line + "   REPORT: ");
  return "[M2001LZ]" + line + "<>";
}

}  // namespace

void EndProgram(Program& p) {
  if (p.BeforeEnd) {
    // Moved out and cleared before the call: if a step fails, the error handler comes back to
    // EndProgram, which must not start the steps again.
    const std::function<void(Program&)> steps = std::move(p.BeforeEnd);
    p.BeforeEnd = nullptr;
    steps(p);
  }
  if (p.PrintingFlag == "Y" && p.report.ControlReport) {
    PrintReportEnd(p, [&] { PrintEndOfReport(p); });
  }
  CloseAll(p);
  ClosePrinter(p);
  // Built after the close, so that it reads the printer state as the close left it.
  RunScreen(p, EndLine(p));
  // The end line goes with the screen; the main menu says it again.
  if (Printed(p)) p.common.LastReport = WithDestination(p, p.ScreenTitle + " REPORT: ");
  HandOverTo(p, p.NextProgram);
}

void SystemError(Program& p, int errorCode) {
  OpenBox(p.console, kSystemErrorBox);
  p.FileStatus = errorCode;
  const int pressed = ShowErrorDetail(p.console, p.FileStatus);
  CloseBox(p.console, kSystemErrorBox);
  // Esc ends the whole run; after another key the program ends normally and hands over.
  if (pressed == key::Esc) throw ProgramTerminate{1};
  EndProgram(p);
}

void ErrorHandler(Program& p, int errorNumber) {
  if (p.PrintingFlag == "Y" && errorNumber == error::kPrinter) {
    // Cleared first, so that EndProgram does not print the report's end on the failed printer and
    // a second printer error goes to the SYSTEM ERROR box.
    p.PrintingFlag = "N";
    ShowPrinterFailure(p);
    EndProgram(p);
  }
  SystemError(p, errorNumber);
}

void ErrorHandler(Program& p) {
  SystemError(p, p.FileStatus);
}

void RequireDone(Program& p, int st) {
  if (st == status::kDone) return;
  p.FileStatus = st;
  ErrorHandler(p);
}

int RunScreen(Program& p, std::string_view script, std::initializer_list<FieldVar> vars) {
  p.KeyCode = RunScreen(p.console, script, vars);
  return p.KeyCode;
}

int RunScreen(Program& p, std::string_view script, std::span<const FieldVar> vars) {
  p.KeyCode = RunScreen(p.console, script, vars);
  return p.KeyCode;
}

namespace {
void SetListKeyCode(Program& p) {
  p.KeyCode = p.ListResult > 200 ? key::kEscCode : 0;
}
}  // namespace

int ShowList(Program& p, std::vector<std::string>& list) {
  p.ListResult = ShowList(p.console, list);
  SetListKeyCode(p);
  return p.ListResult;
}

int ReselectList(Program& p, std::vector<std::string>& list) {
  p.ListResult = ReselectList(p.console, list);
  SetListKeyCode(p);
  return p.ListResult;
}

void CloseList(Program& p, const std::vector<std::string>& list) {
  CloseList(p.console, list);
  // ListResult still holds the last choice, so KeyCode is set from it again, whatever other
  // scripts have put there since.
  SetListKeyCode(p);
}

RunOutcome RunProgram(Program& p, const ProgramBody& body) {
  // What the next pass runs: the body at first, the error handler after a failure. The body is
  // never run twice.
  std::function<void()> step = [&] {
    body(p);
    EndProgram(p);
  };
  // The first pass counts too, so at most seven calls of the error handler follow the body.
  for (int attempt = 0; attempt < kRecoveryLimit; ++attempt) {
    try {
      step();
    } catch (const ProgramEnd& end) {
      return {RunOutcome::kHandOver, end.next, 0};
    } catch (const ProgramTerminate& t) {
      return {RunOutcome::kTerminated, "", t.exitStatus};
    } catch (const KeyNotationError&) {
      return {RunOutcome::kTerminated, "", 2};  // a bad key file is bad use
    } catch (const ScreensFileError&) {
      return {RunOutcome::kTerminated, "", 1};
    } catch (const KeysExhausted&) {
      return {RunOutcome::kKeysExhausted, "", 3};
    } catch (const RunTimeError& e) {
      // Copied because e is gone by the time the lambda runs on the next pass.
      const int number = e.number;
      step = [&p, number] { ErrorHandler(p, number); };
    } catch (const std::exception&) {
      step = [&p] { ErrorHandler(p, error::kInternal); };
    }
  }
  return {RunOutcome::kTerminated, "", 1};
}

Program MakeProgram(ProgramSetup setup, Console console) {
  Program p;
  p.common = std::move(setup.common);
  p.console = std::move(console);
  // Must follow the move above, which would otherwise overwrite the restored state.
  if (!setup.consoleState.empty()) RestoreConsoleState(p.console, setup.consoleState);
  p.systemDir = std::move(setup.systemDir);
  p.printer.destination = std::move(setup.printer);
  return p;
}

int ProgramMain(int /*argc*/, char** argv, const ProgramBody& body) {
  const std::string commonPath = Environment("QM_COMMON");
  ProgramSetup setup;
  if (commonPath.empty() || !ReadCommonAreaFile(commonPath, setup.common, setup.consoleState)) {
    std::cerr << (argv[0] ? argv[0] : "program")
              << ": this program is started from the Quillmark main menu (run quillmark)\n";
    return 2;
  }
  setup.systemDir = Environment("QM_SYSTEM_DIR");
  if (setup.systemDir.empty()) setup.systemDir = ExecutableDirectory();
  setup.printer = Environment("QM_PRINTER");

  Program p;
  try {
    p = MakeProgram(std::move(setup), OpenConsoleFromEnvironment());
  } catch (const std::exception& e) {
    std::cerr << "quillmark: " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "quillmark: the console cannot be opened\n";
    return 1;
  }
  const RunOutcome outcome = RunProgram(p, body);
  // The end of the run: there is nobody left to tell of a failed close.
  static_cast<void>(CloseAllFiles(p.fileServices));
  // Closed here because a successful exec replaces the process without running the destructor of
  // p.
  ClosePrinter(p);
  switch (outcome.kind) {
    case RunOutcome::kHandOver: {
      // The console is resident: the next program takes the screen over as it
      // stands, so the terminal is not reset here.
      const std::string next = p.systemDir + "/" + outcome.next;
      // The common area and the console state must be on disk before the exec, which returns only
      // on failure; the lines after this block serve a failed write as well as a failed exec.
      if (WriteCommonAreaFile(commonPath, p.common, SaveConsoleState(p.console))) {
        // The next program gets its bare file name as argv[0]; the environment, QM_COMMON
        // included, passes on to it.
        char* args[] = {const_cast<char*>(outcome.next.c_str()), nullptr};
        ::execv(next.c_str(), args);
      }
      ShutdownConsole(p.console);
      std::cerr << "quillmark: cannot start " << next << "\n";
      return 1;
    }
    case RunOutcome::kKeysExhausted:
      ShutdownConsole(p.console);
      std::cerr << "keys exhausted\n";
      return 3;
    case RunOutcome::kTerminated:
      break;
  }
  ShutdownConsole(p.console);
  return outcome.exitStatus;
}

}  // namespace qm
