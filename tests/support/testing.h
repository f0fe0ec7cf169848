// Test support shared by every area: temporary data directories, one way to
// run a program in-process on a headless console, one company builder, one
// stand-in system directory, and whole runs of the real system.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "shared/frame.h"

namespace qm::testing {

constexpr const char* kRunDate = "12/22/26";

// A fresh temporary directory that is the current directory while it lives.
// With QM_KEEP_TEST_DIRS set to a directory, each one is copied there
// (as <test suite>.<test>.<n>) before it is removed, to look into later.
struct ScopedDataDir {
  std::string path;
  std::string previous;
  ScopedDataDir();
  ~ScopedDataDir();
  ScopedDataDir(const ScopedDataDir&) = delete;
  ScopedDataDir& operator=(const ScopedDataDir&) = delete;
};

// Whole file contents ("" when missing).
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view contents);

// ---------------------------------------------------------------- programs

// A program on a headless console fed with keys (key-file notation); its
// screens are appended to *screens when given. The common area is a fresh
// one of the run date, reports go to "PRINTER.TXT" in the current
// directory, programs are looked up in the build's system directory.
Program TestProgram(std::string keys, std::string* screens = nullptr);

// One run of a program body in-process: the program as it was left (its
// common area, its slots, its report state), how it ended and every screen
// it showed.
struct ProgramRun {
  std::unique_ptr<std::string> screenBuffer = std::make_unique<std::string>();
  Program p;
  RunOutcome outcome;
  const std::string& screens() const { return *screenBuffer; }
  std::vector<std::string> screenList() const;
  std::string lastScreen() const;
};

// The program of TestProgram, given to setUp (the common area a menu would
// have left, the system directory) and then run.
ProgramRun RunInProcess(const ProgramBody& body, std::string keys,
                        const std::function<void(Program&)>& setUp = {});

// The common area a program started from a module's menu finds.
struct MenuStart {
  std::string company = "XY";
  std::string module = "AR";
  std::string moduleTitle;
  std::string programTitle;
  std::string accessLevel;
};
void StartFromMenu(Program& p, const MenuStart& start);

// A system directory "system" in the current directory holding empty,
// executable stand-ins for the named program files and, with menus, the
// build's menu files; returns its path.
std::string StandInSystemDir(const std::vector<std::string>& programs = {"HALL8.OVL"},
                             bool menus = false);

// ---------------------------------------------------------------- data

// The A/R module of a company: its system record and, with dataFiles, the
// customer file (empty) and the sales tax file (the codes given) in the
// current directory.
struct ArData {
  ArOptions options;
  bool dataFiles = true;
  int customerCapacity = 150;  // records the customer file takes
  std::vector<std::string> taxCodes{"000", "005"};
  int itemCapacity = 0;  // with data files: the item file (empty), when above 0
};

// A company in the current directory: "COMPANY.D" + id with the header made
// from the fields and the eight module flags (GL ... JC), the A/R system
// record when ar is given, and more records (key, record).
struct CompanySpec {
  std::string id = "XY";
  CompanyHeaderFields header;
  std::string moduleFlags = "NNNNNNNN";
  std::optional<ArData> ar;
  std::vector<std::pair<std::string, std::string>> records;
};
void MakeCompany(const CompanySpec& spec);

// A new A/R system record (NewArRecord in the standard amount form); a value
// that does not fit fails the test.
std::string NewArRecordForTest(std::string_view dataPath, const ArFileCounts& counts,
                               const ArOptions& options);

// A customer record built field by field from positions and widths written
// out here, independent of the program's encoder: blanks with the values given.
std::string BuiltRecord(const Customer& c);
// A new customer (the template's values) under the ID.
Customer NewCustomer(const std::string& id);

// The day number of a date "MM/DD/YY"; a date that is none fails the test.
int Day(std::string_view date);

// The text cut or padded with blanks to the width.
std::string Padded(std::string text, std::size_t width);

// A keyed file of the record length sized for about `records` records (the
// blocks of (records - 8) records, at least one), holding the contents
// (key, record).
void MakeKeyedFile(const std::string& name, int recordLength, int records,
                   const std::vector<std::pair<std::string, std::string>>& contents);

// The record writer (tests/programs), another process, on a keyed file:
// "rewrite" puts the record under the key, "delete" takes it away.
void RunRecordWriter(const std::string& command, const std::string& file, const std::string& key,
                     const std::string& record = "");

// Reads one record of a keyed file by key (padded to 26); "" when absent.
std::string ReadKeyedRecord(const std::string& file, const std::string& key);
// Every (key, record) of a keyed file in key order, keys as stored.
std::vector<std::pair<std::string, std::string>> ReadAllRecords(const std::string& file);
// Adds records (key, record) to a keyed file; a key is padded to 26.
void AddRecords(const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& records);

// ---------------------------------------------------------------- whole runs

// A whole run of the real system: build/quillmark on the current directory
// with --date 12/22/26, the keys given, its screens and printer file
// ("PRINTER.TXT" in the current directory; a later --printer among the extra
// arguments wins, and --printer "" is the launcher's default). A run that
// hangs is ended after a minute with exit status 124.
// A run driven key by key is a PipedSession (piped_session.h).
struct Session {
  int exitStatus = -1;
  std::string screens;  // the screens file
  std::string errors;   // standard error
  std::vector<std::string> screenList() const;
  std::string lastScreen() const;
};
// commandPrefix goes before the launcher's name (another user: "setpriv ...").
Session RunSession(const std::string& keys, const std::vector<std::string>& extraArgs = {},
                   const std::string& commandPrefix = "");

// A whole run of the real system on the data directory `dir`, started in a
// process group of its own (so that a test can kill it with its programs):
// its keys in dir/run.keys, its screens in run.screens, standard error in
// run.errors. WaitForRun returns its exit status, -1 when it was killed.
pid_t StartRunInGroup(const std::string& dir, const std::string& keys);
int WaitForRun(pid_t pid);

// The keyfile tool run as a user runs it, in the current directory, with the
// arguments as a shell reads them: its exit status and what it wrote (kept
// in out.txt and err.txt).
struct ToolRun {
  int exit = -1;
  std::string out, err;
};
ToolRun RunKeyfile(const std::string& args);

// The lines of the printer file "PRINTER.TXT", without their line ends.
std::vector<std::string> PrintedLines();
// Indexes of the lines that hold the text.
std::vector<std::size_t> LinesWith(const std::vector<std::string>& lines, std::string_view text);

// ---------------------------------------------------------------- screens

// The screens of a headless run, one entry of 25 lines per screen.
std::vector<std::string> SplitScreens(const std::string& screensFile);
// True when the screen text holds the text (the screen's lines are joined).
bool ScreenHas(const std::string& screen, std::string_view text);
// The text of a screen row (1-25) of the program's console.
std::string Row(const Program& p, int row);

// Whole screens compared as 25 lines without their trailing blanks: a
// screen of a screens file, the console's screen, and an expected screen
// written as a raw string whose first line break is skipped (rows it leaves
// out are blank).
std::string ScreenLines(std::string_view screen);
std::string TrimRight(std::string s);
std::string ScreenLines(const VirtualScreen& s);
std::string Expected(std::string_view picture);

}  // namespace qm::testing
