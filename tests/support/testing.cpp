/*
 * Builds the surroundings a test runs in and reads back what a run left behind. A test first
 * enters a scratch directory, because the files made here have relative names and land in the
 * current directory. It then fills keyed files, and runs a program either in-process on a headless
 * console or as a separate process through the launcher. Results come back as text: screens cut
 * out of the screens file, printer lines, records read from the keyed files. Screen pictures are
 * brought to one normal form, so that an expected one and a real one compare as plain strings.
 */
#include "tests/support/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "console/dates.h"
#include "files/ar_item.h"
#include "files/keyed.h"
#include "files/sales_tax.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

// The directory kept for later, when QM_KEEP_TEST_DIRS asks for it.
void KeepCopy(const std::string& path) {
  // Unset or empty means no copy is kept.
  const char* keep = std::getenv("QM_KEEP_TEST_DIRS");
  if (keep == nullptr || *keep == '\0') return;
  // Counts the copies within this process: a test that makes several directories, or code outside
  // a test (named "none"), still gets a name of its own for each.
  static int serial = 0;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
  name += "." + std::to_string(serial++);
  // Errors go to ec and are dropped, since this is called from a destructor. The copy makes only
  // the last directory of the target path, so the directory named by QM_KEEP_TEST_DIRS must exist
  // already.
  std::error_code ec;
  std::filesystem::copy(path, std::filesystem::path(keep) / name,
                        std::filesystem::copy_options::recursive, ec);
}

}  // namespace

// A text longer than width is cut to it, not left as it is.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Turns the wanted number of records into blocks by reversing the capacity rule: 100 records of
// 128 bytes need (100 - 8) * 128 / 128 = 92 blocks. For 8 records or fewer the sum is 0 and one
// block is asked for.
void MakeKeyedFile(const std::string& name, int recordLength, int records,
                   const std::vector<std::pair<std::string, std::string>>& contents) {
  // Capacity = blocks * 128 / record length + 8 records.
  const int blocks = std::max(1, (records > 8 ? records - 8 : 0) * recordLength / kBlockSize);
  // A failed assertion leaves only this function: no records are added, but the caller goes on
  // with its next step.
  ASSERT_EQ(CreateFile(name, kRunDate, recordLength, blocks, name), 0) << name;
  AddRecords(name, contents);
}

ScopedDataDir::ScopedDataDir() {
  previous = std::filesystem::current_path().string();
  // mkdtemp writes the unique name over the six X's in place, so it needs a string of its own that
  // it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  std::filesystem::current_path(path);
}

// The order matters: step out of the directory first, copy it while it still exists, then remove
// it. The error_code forms keep the destructor from throwing.
ScopedDataDir::~ScopedDataDir() {
  std::error_code ec;
  std::filesystem::current_path(previous, ec);
  KeepCopy(path);
  std::filesystem::remove_all(path, ec);
}

// A file that can't be opened reads as empty text. Code that polls a screens file relies on this,
// as the run may not have created it yet.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The stream is flushed and closed on return, so a process started afterwards finds the whole
// contents.
void WriteWholeFile(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

// ---------------------------------------------------------------- programs

Program TestProgram(std::string keys, std::string* screens) {
  // The printer path is made absolute here, from the directory that is current at the call, so the
  // scratch directory has to be entered first.
  ProgramSetup setup;
  setup.common = FreshCommonArea(kRunDate);
  setup.systemDir = QM_SYSTEM_DIR;
  setup.printer = (std::filesystem::current_path() / "PRINTER.TXT").string();
  Console console = HeadlessConsole(std::move(keys), screens);
  SetConsoleSystemDirectory(console, QM_SYSTEM_DIR);
  return MakeProgram(std::move(setup), std::move(console));
}

std::vector<std::string> ProgramRun::screenList() const {
  return SplitScreens(screens());
}

std::string ProgramRun::lastScreen() const {
  const std::vector<std::string> all = screenList();
  return all.empty() ? "" : all.back();
}

// setUp gets the finished program before body starts, which is the place to change its common area
// or files; an empty function is skipped.
ProgramRun RunInProcess(const ProgramBody& body, std::string keys,
                        const std::function<void(Program&)>& setUp) {
  ProgramRun run;
  // The console writes through this pointer. The buffer is held apart from the ProgramRun object,
  // so its address stays the same when run is returned.
  run.p = TestProgram(std::move(keys), run.screenBuffer.get());
  if (setUp) setUp(run.p);
  run.outcome = RunProgram(run.p, body);
  return run;
}

// Takes effect only if called before the program's body reads the common area, for example from
// the setUp of RunInProcess.
void StartFromMenu(Program& p, const MenuStart& start) {
  CommonArea& c = p.common;
  c.CompanyId = start.company;
  c.ModuleCode = start.module;
  c.ModuleTitle = start.moduleTitle;
  c.ProgramTitle = start.programTitle;
  c.AccessLevel = start.accessLevel;
}

// Makes "system" below the current directory, so that it goes away with the scratch directory. The
// named programs become empty executable files: enough to be found, with nothing in them to run.
std::string StandInSystemDir(const std::vector<std::string>& programs, bool menus) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::current_path() / "system";
  fs::create_directories(dir);
  if (menus) {
    // Only the .DAT files are taken from the real system directory; overwriting lets a test call
    // this twice.
    for (const auto& entry : fs::directory_iterator(QM_SYSTEM_DIR))
      if (entry.path().extension() == ".DAT")
        fs::copy_file(entry.path(), dir / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
  for (const std::string& name : programs) {
    WriteWholeFile((dir / name).string(), "");
    ::chmod((dir / name).c_str(), 0755);
  }
  return dir.string();
}

// ---------------------------------------------------------------- data

void MakeCompany(const CompanySpec& spec) {
  // The company file comes first and is filled in one go; the receivables files follow only when
  // the spec asks for them.
  const std::string name = CompanyFileName(spec.id);
  ASSERT_EQ(CreateFile(name, kRunDate, kCompanyRecordLength, kCompanyFileBlocks,
                       "COMPANY FILE - CREATED ON " + std::string(kRunDate)),
            0);
  std::string header;
  ASSERT_EQ(BuildCompanyHeader(spec.header, header), 0);
  // kModuleCodes holds two-character codes end to end, so flag m belongs to the characters at m *
  // 2: the third flag (m = 2) takes those at 4 and 5. The loop stops at the shorter of the two
  // lists.
  for (std::size_t m = 0; m < spec.moduleFlags.size() && m * 2 < kModuleCodes.size(); ++m)
    SetModuleFlag(header, kModuleCodes.substr(m * 2, 2), spec.moduleFlags[m]);
  std::vector<std::pair<std::string, std::string>> records{{"CO", header}};
  if (spec.ar) records.emplace_back("AR", NewArRecordForTest("", ArFileCounts{}, spec.ar->options));
  records.insert(records.end(), spec.records.begin(), spec.records.end());
  AddRecords(name, records);
  // Without data files the "AR" record may still be there, with the files it speaks of absent.
  if (!spec.ar || !spec.ar->dataFiles) return;
  MakeKeyedFile(CustomerFileName("", "000", spec.id), kCustomerFileRecordLength,
                spec.ar->customerCapacity, {});
  std::vector<std::pair<std::string, std::string>> taxes;
  // The code is both the key and the start of the record: "001" gives "001SALES TAX 001" filled
  // with blanks to 40.
  for (const std::string& code : spec.ar->taxCodes)
    taxes.emplace_back(code, Padded(code + std::string("SALES TAX ") += code, 40));
  MakeKeyedFile(SalesTaxFileName("", spec.id), kSalesTaxRecordLength, 25, taxes);
  // A capacity of 0 means no item file at all, not an empty one.
  if (spec.ar->itemCapacity > 0)
    MakeKeyedFile(ItemFileName("", "000", spec.id), kItemFileRecordLength, spec.ar->itemCapacity,
                  {});
}

std::string NewArRecordForTest(std::string_view dataPath, const ArFileCounts& counts,
                               const ArOptions& options) {
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a result
  // can't do. The same holds for the other helpers here that return something.
  std::string record;
  EXPECT_EQ(NewArRecord(dataPath, counts, options, AmountForm{}, record), 0);
  return record;
}

// Lays the bytes out from its own table of positions instead of calling the customer encoder, so
// that a test can hold the two against each other.
std::string BuiltRecord(const Customer& c) {
  // Positions and widths of the record layout, written out as a table.
  struct Field {
    // Counted from 1: the name at 7 with width 25 fills string indexes 6 to 30.
    int position;
    int width;
    std::string bytes;
  };
  auto text = [](const std::string& s, std::size_t w) { return FixedWidth(s, w); };
  auto date = [](int day) { return PackInt2(day); };
  auto amount = [](double cents) { return PackNumber(cents); };
  const std::vector<Field> fields = {
      {1, 6, text(c.id, 6)},
      {7, 25, text(c.name, 25)},
      {32, 25, text(c.address1, 25)},
      {57, 25, text(c.address2, 25)},
      {82, 25, text(c.address3, 25)},
      {107, 12, text(c.telephone, 12)},
      {119, 1, text(c.accountType, 1)},
      {120, 1, std::to_string(c.serviceChargeCode)},
      {121, 1, std::to_string(c.termsCode)},
      {122, 3, Digits(c.salesTaxCode, 3)},
      {125, 2, PackInt2(c.discountPercent)},
      {127, 2, date(c.lastDebitDate)},
      {129, 5, amount(c.lastDebitAmount)},
      {134, 5, amount(c.ytdDebits)},
      {139, 5, amount(c.creditLimit)},
      {144, 2, date(c.lastCreditDate)},
      {146, 5, amount(c.lastCreditAmount)},
      {151, 5, amount(c.ytdCredits)},
      {156, 5, amount(c.currentBalance)},
      {161, 5, amount(c.balanceForward)},
      {166, 5, amount(c.serviceChargesInBalanceForward)},
      {171, 5, amount(c.lastServiceCharge)},
      {176, 2, date(c.lastServiceChargeDate)},
      {178, 2, date(c.balanceForwardDate)},
      {180, 5, amount(c.currentActivity)},
      {185, 5, amount(c.ageingPeriod1)},
      {190, 5, amount(c.ageingPeriod2)},
      {195, 5, amount(c.overAgeingPeriods)},
  };
  // The fields join without gaps, and the last, at 195 with 5 bytes, ends at 199.
  std::string record(199, ' ');
  for (const Field& f : fields) {
    // Catches a value that outgrows its field: a terms code of 10 would give two bytes where the
    // width is 1.
    EXPECT_EQ(f.bytes.size(), static_cast<std::size_t>(f.width)) << f.position;
    record.replace(static_cast<std::size_t>(f.position - 1), f.bytes.size(), f.bytes);
  }
  return record;
}

// Fields other than the id keep the values of the new-customer template.
Customer NewCustomer(const std::string& id) {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = id;
  return c;
}

// A date that doesn't convert fails the test, yet the caller still gets a number back and goes on.
int Day(std::string_view date) {
  int day = 0;
  EXPECT_EQ(DateToDays(date, day), 0) << date;
  return day;
}

void RunRecordWriter(const std::string& command, const std::string& file, const std::string& key,
                     const std::string& record) {
  // The quotes keep a key with blanks in it one argument for the shell.
  const std::string line = std::string(QM_BUILD_DIR) + "/testprograms/record_writer " + command +
                           " " + file + " '" + key + "'";
  FILE* writer = ::popen(line.c_str(), "w");
  ASSERT_NE(writer, nullptr);
  if (!record.empty()) std::fwrite(record.data(), 1, record.size(), writer);
  // pclose ends the writer's input and waits for it, so its change to the file is finished when
  // this returns.
  ASSERT_EQ(::pclose(writer), 0) << line;
}

// Gives empty text alike for a file that doesn't open, a key that isn't there and a record that
// can't be read.
std::string ReadKeyedRecord(const std::string& file, const std::string& key) {
  FileServices fs;
  int handle = 0;
  if (OpenFile(fs, file, openmode::kShared, handle) != 0) return "";
  std::string k = Padded(key, kMaxKeyLength);
  RecPtr ptr = 0;
  std::string record;
  // The read needs the ptr set by the search, hence the order; what a failed read left in record
  // is thrown away.
  if (FindKey(fs, handle, findmode::kExact, 1, k, ptr) == 0 &&
      ReadRecord(fs, handle, ptr, record) != 0)
    record.clear();
  EXPECT_EQ(CloseFile(fs, handle), 0);
  return record;
}

// Keys come back as stored, with their fill of blanks, so compare them with padded ones.
std::vector<std::pair<std::string, std::string>> ReadAllRecords(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> all;
  FileServices fs;
  int handle = 0;
  if (OpenFile(fs, file, openmode::kShared, handle) != 0) return all;
  std::string key;
  RecPtr ptr = 0;
  // key and ptr carry the position from one search to the next and must not be changed inside the
  // loop. Any status but 0 ends the walk.
  for (int st = FindKey(fs, handle, findmode::kFirst, 1, key, ptr); st == 0;
       st = FindKey(fs, handle, findmode::kNext, 1, key, ptr)) {
    std::string record;
    EXPECT_EQ(ReadRecord(fs, handle, ptr, record), 0) << file;
    all.emplace_back(key, record);
  }
  EXPECT_EQ(CloseFile(fs, handle), 0);
  return all;
}

void AddRecords(const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& records) {
  FileServices fs;
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, file, openmode::kShared, handle), 0) << file;
  for (const auto& [key, record] : records) {
    RecPtr ptr = 0;
    // kFileFull is accepted beside 0, so that a test can fill a file up to its full mark.
    const int st = AddKey(fs, handle, 1, Padded(key, kMaxKeyLength), ptr, record);
    EXPECT_TRUE(st == 0 || st == status::kFileFull) << file << " " << key << ": " << st;
  }
  EXPECT_EQ(CloseFile(fs, handle), 0);
}

// ---------------------------------------------------------------- whole runs

std::vector<std::string> Session::screenList() const {
  return SplitScreens(screens);
}

std::string Session::lastScreen() const {
  const std::vector<std::string> all = screenList();
  return all.empty() ? "" : all.back();
}

// commandPrefix stands after timeout, so it must be empty or a command that runs its arguments,
// such as env with a setting. The file names are fixed: a second run in the same directory
// overwrites the first one's.
Session RunSession(const std::string& keys, const std::vector<std::string>& extraArgs,
                   const std::string& commandPrefix) {
  Session session;
  const std::string keyFile = "session.keys";
  const std::string screensFile = "session.screens";
  const std::string errorsFile = "session.errors";
  WriteWholeFile(keyFile, keys);
  // A run that hangs ends after a minute (status 124) instead of holding the
  // tests up.
  std::string command = "timeout 60 " + commandPrefix + " " + std::string(QM_BUILD_DIR) +
                        "/quillmark --data . --date " + kRunDate + " --keys " + keyFile +
                        " --screens " + screensFile + " --printer PRINTER.TXT";
  // Extra arguments follow the standard ones, so a repeated option comes later on the line.
  for (const std::string& arg : extraArgs) command += " '" + arg + "'";
  command += " </dev/null >/dev/null 2>" + errorsFile;
  const int st = std::system(command.c_str());
  session.exitStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  session.screens = ReadWholeFile(screensFile);
  session.errors = ReadWholeFile(errorsFile);
  return session;
}

// Returns while the run is still going. The returned pid is also the group's id, so a signal to
// the group reaches the launcher and the program it has started.
pid_t StartRunInGroup(const std::string& dir, const std::string& keys) {
  WriteWholeFile(dir + "/run.keys", keys);
  const pid_t pid = ::fork();
  // Both child and parent set the group: whichever is first, it exists before the child execs and
  // before the caller gets the pid.
  if (pid == 0) {
    ::setpgid(0, 0);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    // Opened after the change of directory, so that run.errors lands in dir.
    if (!std::freopen("run.errors", "w", stderr)) ::_exit(127);
    const std::string launcher = std::string(QM_BUILD_DIR) + "/quillmark";
    ::execl(launcher.c_str(), launcher.c_str(), "--data", ".", "--date", kRunDate, "--keys",
            "run.keys", "--screens", "run.screens", "--printer", "PRINTER.TXT", nullptr);
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  return pid;
}

// Gives -1 for a run ended by a signal. The wait also collects the process, so call it once for
// each pid.
int WaitForRun(pid_t pid) {
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// args goes to the shell as it stands: it may hold several arguments, and the caller quotes those
// that need it.
ToolRun RunKeyfile(const std::string& args) {
  const std::string command =
      "'" + std::string(QM_BUILD_DIR) + "/keyfile' " + args + " >out.txt 2>err.txt </dev/null";
  const int st = std::system(command.c_str());
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, ReadWholeFile("out.txt"), ReadWholeFile("err.txt")};
}

std::vector<std::string> PrintedLines() {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile("PRINTER.TXT"));
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return of a CR LF line end, so tests compare the bare text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Indexes count from 0 and come in rising order.
std::vector<std::size_t> LinesWith(const std::vector<std::string>& lines, std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) found.push_back(i);
  return found;
}

// ---------------------------------------------------------------- screens

std::vector<std::string> SplitScreens(const std::string& screensFile) {
  std::vector<std::string> screens;
  std::istringstream in(screensFile);
  std::string line;
  while (std::getline(in, line)) {
    // The heading line starts a new screen and isn't kept; lines before the first heading belong
    // to no screen and are dropped.
    if (line.rfind("=== screen ", 0) == 0) {
      screens.emplace_back();
      continue;
    }
    if (!screens.empty()) screens.back() += line + "\n";
  }
  return screens;
}

bool ScreenHas(const std::string& screen, std::string_view text) {
  return screen.find(text) != std::string::npos;
}

std::string Row(const Program& p, int row) {
  return RowText(Screen(p.console), row);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Expected takes off one leading newline. Adding one here protects a screen whose first row is
// blank, which would otherwise lose that row and move up by one.
std::string ScreenLines(std::string_view screen) {
  return Expected(std::string("\n") += screen);
}

// Gives the same form as Expected: kScreenRows lines without trailing blanks, each ended by a
// newline.
std::string ScreenLines(const VirtualScreen& s) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) out += TrimRight(RowText(s, row)) + "\n";
  return out;
}

std::string Expected(std::string_view picture) {
  // A picture written as a raw string starts on the line after the opening quote; that first
  // newline is not a row.
  if (!picture.empty() && picture.front() == '\n') picture.remove_prefix(1);
  std::istringstream in{std::string(picture)};
  std::string out;
  std::string line;
  int rows = 0;
  // The row count is tested first, so lines beyond the screen are ignored.
  while (rows < kScreenRows && std::getline(in, line)) {
    out += TrimRight(line) + "\n";
    ++rows;
  }
  // A short picture is filled up with empty rows: two lines of text are followed by kScreenRows -
  // 2 blank ones.
  for (; rows < kScreenRows; ++rows) out += "\n";
  return out;
}

}  // namespace qm::testing
