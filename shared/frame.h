// The program frame: the state every program carries, its start, its one
// error handler and its end with the hand-over to the next program.
//
// A program is a function over one Program object. EndProgram does not
// return: it unwinds to the program runner, which hands over to the next
// program (exec in the real system, recorded in tests). The error trap is
// armed for the whole run of a program: every run-time error and every
// unexpected failure inside it reaches the error handler.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/keyed.h"
#include "files/slot_table.h"
#include "shared/common_area.h"
#include "shared/status.h"

namespace qm {

// Page state of the report being printed.
struct ReportState {
  int ReportWidth = 132;
  int LineCount = 0;
  int PageNo = 1;
  std::string ReportTitle;
  std::string CompanyName;  // positions 3-27 of the company header
  bool ControlReport = false;
};

// Where printed lines go: a file (appended), with a leading "|" a command
// that receives each report on its standard input, or with a leading "pdf:"
// a PDF made again from the stream kept beside it after each report.
struct Printer {
  std::string destination;
  std::FILE* out = nullptr;
  bool isPipe = false;
  bool pdfPending = false;  // lines printed since the PDF was last made
  bool printed = false;     // a report line has reached the destination
  std::string failure;      // why the last print failed, in words for the screen
};

struct Program {
  CommonArea common;
  Console console;
  FileServices fileServices;
  SlotTable files;

  int KeyCode = 0;
  std::vector<std::string> Script;  // Script[0] = banner
  std::string ScreenTitle;
  std::string NextProgram;
  int FileStatus = 0;
  int ListResult = 0;  // the last list's result (row, or 201-204)
  std::string PrintingFlag = "N";
  Table1<int, 4> OpenMode{
      {openmode::kExclusive, openmode::kDenyWrite, openmode::kReadOnly, openmode::kShared}};

  // Messages.
  std::string HelpNo;  // message number for the next waiting field
  int ChoiceNo = 0;    // InputText: which permitted code was typed
  int AnswerFlag = 0;  // ShowMessage3: the Y/N answer

  ReportState report;
  Printer printer;

  std::string systemDir;  // where the program files and menu files are

  // The program's own closing steps (its report's end line, the values it
  // hands on), run once at the start of EndProgram, however the end is
  // reached: SELECT NEXT PROGRAM, a file failure or the error box.
  std::function<void(Program&)> BeforeEnd;

  Program() = default;
  Program(Program&&) = default;
  Program& operator=(Program&&) = default;
  ~Program();
};

// Control flow of the frame, carried by exceptions so that "does not return"
// unwinds cleanly to the runner.
struct ProgramEnd {  // EndProgram: start this program next
  std::string next;
};
struct ProgramTerminate {  // end of the whole run
  int exitStatus = 0;
};
constexpr const char* kMainMenu = "HALL8.OVL";

// The state a program starts with: the common area as handed over (or a
// fresh one), the console, the system directory.
struct ProgramSetup {
  CommonArea common;
  std::string consoleState;
  std::string systemDir;
  std::string printer;
};

// What a run ended with.
struct RunOutcome {
  enum Kind { kHandOver, kTerminated, kKeysExhausted } kind = kTerminated;
  std::string next;  // program file to start (kHandOver)
  int exitStatus = 0;
};

using ProgramBody = std::function<void(Program&)>;

// Runs a program body with the frame around it: the error trap, EndProgram
// at the end of the body, the SYSTEM ERROR box for anything unexpected.
RunOutcome RunProgram(Program& p, const ProgramBody& body);

// main() of every program file: reads the common area named by QM_COMMON,
// opens the console, runs the body and execs the next program.
int ProgramMain(int argc, char** argv, const ProgramBody& body);

// Builds a Program from a setup (used by ProgramMain and by tests).
Program MakeProgram(ProgramSetup setup, Console console);

// The first steps of a start-up (shared/start_up.h runs them): KeyCode 0,
// the open modes, ScreenTitle = title (ProgramTitle when empty); banner is
// the banner script without the title ("[W06M0101H]BIRK M4.20[M0012S45M00@@]"),
// which goes into Script[0] (an empty banner leaves the scripts alone).
void BeginProgram(Program& p, std::string_view banner, std::string_view title = {});
// Centres the title in Script[0], shows the banner, clears the work area and
// resets the report state.
void StartProgram(Program& p);
[[noreturn]] void EndProgram(Program& p);
// For a file status the program does not expect (FileStatus is shown).
[[noreturn]] void ErrorHandler(Program& p);
// A status that must be 0: any other goes to the error handler, shown as
// FileStatus.
void RequireDone(Program& p, int st);
// For a run-time error with its number.
[[noreturn]] void ErrorHandler(Program& p, int errorNumber);
[[noreturn]] void SystemError(Program& p, int errorCode);
bool ProgramExists(const Program& p, const std::string& name);

// RunScreen on the program's console: sets KeyCode.
int RunScreen(Program& p, std::string_view script, std::initializer_list<FieldVar> vars = {});
int RunScreen(Program& p, std::string_view script, std::span<const FieldVar> vars);

// Lists on the program's console: ListResult is the row or the key above 200;
// KeyCode becomes 2 when ListResult is above 200, else 0.
int ShowList(Program& p, std::vector<std::string>& list);
int ReselectList(Program& p, std::vector<std::string>& list);
void CloseList(Program& p, const std::vector<std::string>& list);

// Starts the program file `name` (or, when it is missing, the main menu, or
// ends the run when even that is missing), as the end of a program does.
[[noreturn]] void HandOverTo(Program& p, std::string name);

// The column that centres a title on an 80-column line, as two digits.
std::string BannerColumn(std::string_view title);

}  // namespace qm
