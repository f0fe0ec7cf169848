// The data-file utility in whole runs of the system: from the main menu's
// utilities, through the real program files and the keyfile tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/fileutil/tuvo_fixture.h"

namespace qm::tuvo_test {
namespace {

namespace fs = std::filesystem;
using testing::ScopedDataDir;
using testing::ScreenHas;

const std::string kToUtility = "XY{ENTER}UA";  // sign on, UTILITIES, DATA FILE UTILITY

std::string Tool(const std::string& args) {
  const std::string out = "tool.out";
  const std::string command =
      std::string(QM_BUILD_DIR) + "/keyfile " + args + " >" + out + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return testing::ReadWholeFile(out);
}

// A/R with its files; the customer file sized for `size` customers.
void MakeReceivables(int customers, int size = 150) {
  ArFileCounts counts;
  counts.customers = size;
  MakeCompany("NNYNNNNN", {{"AR", ArRecord("", counts)}});
  MakeKeyedFile("ARMST000.DXY", 255, size * 277 / 128 + 8, Customers(customers));
  for (const char* name : {"ARTRN000.DXY", "GLAD.DXY", "SITAX.DXY", "TGLT.DXY", "ARAUTO.DXY"})
    MakeKeyedFile(name, 64, 64, {});
}

// Option S: the customer file's new size, the other five as they are,
// ACCEPT, keep the old file.
std::string SizeTo(int customers) {
  return "SR" + std::to_string(customers) +
         "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
}
const std::string kTo500 = SizeTo(500);

TEST(TuvoEndToEnd, CustomerFileRaisedFromTheUtilitiesMenu) {
  ScopedDataDir dir;
  MakeReceivables(150);
  const std::string dumpBefore = Tool("dump ARMST000.DXY");
  const testing::Session s = testing::RunSession(kToUtility + kTo500 + "{ESC}{ESC}");
  EXPECT_EQ(s.exitStatus, 3) << s.errors;  // the keys end on the utilities menu
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "DATA FILE UTILITY")) << s.lastScreen();
  // The options list goes to the main menu with F10, and says so.
  const std::vector<std::string> screens = s.screenList();
  const auto options = std::find_if(screens.begin(), screens.end(), [](const std::string& screen) {
    return ScreenHas(screen, "TUVO V4.20") && ScreenHas(screen, "PROGRAM OPTIONS");
  });
  ASSERT_NE(options, screens.end());
  EXPECT_TRUE(ScreenHas(*options, "ESC=Back  F10=Main menu")) << *options;
  EXPECT_EQ(Tool("dump ARMST000.DXY"), dumpBefore);
  EXPECT_EQ(Tool("dump 'ARMST000.$XY'"), dumpBefore);
  EXPECT_TRUE(ScreenHas(Tool("info ARMST000.DXY"), "capacity: 554"));  // 1088 blocks
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "AR").substr(84, 4), Packed(500));
}

// A module outside this system, as a company gets it: the installation flag
// and the system record with the keyfile tool, the data files with the
// utility's option C; then their size raised and their place changed.
TEST(TuvoEndToEnd, PayrollFromPreparedRecordsToItsOwnFiles) {
  ScopedDataDir dir;
  MakeCompany("NNNNNNNN", {});
  Tool("set-fields COMPANY.DXY CO company-header 'moduleFlag[5]=Y'");
  Tool(
      "make-record pr-system moduleCode=PR dataPath=pr/ generation=001 employeeSize=100"
      " | " +
      std::string(QM_BUILD_DIR) + "/keyfile load COMPANY.DXY");
  fs::create_directory("pr");
  Tool("create pr/PRTAX.DXY --record-length 64 --blocks 16");
  const std::string create = "CP" + Repeat("Y{ENTER}", 2) + "{ENTER}" + "Y{ENTER}" +
                             "{ENTER}" /* the month ending date as shown */ + "Y{ENTER}" +
                             "{ESC}{ESC}";
  const std::string raise = "SP300{ENTER}{ENTER}{ENTER}{ESC}{ESC}";
  const std::string move = "LPpr2{ENTER}Y{ENTER}{ENTER}Y{ENTER}{ESC}{ESC}";
  const testing::Session s = testing::RunSession(kToUtility + create + "A" + raise + "A" + move);
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "DATA FILE UTILITY")) << s.lastScreen();
  for (const char* name : {"PREMP001.DXY", "PRTRN.DXY", "PRTAX.DXY"}) {
    EXPECT_TRUE(Exists(std::string("pr2/") + name)) << name;
    EXPECT_FALSE(Exists(std::string("pr/") + name)) << name;
  }
  EXPECT_EQ(CreatedBlocks("pr2/PREMP001.DXY"), 2400);  // 300 x 1024 bytes
  EXPECT_EQ(CreatedBlocks("pr2/PRTRN.DXY"), 1800);
  EXPECT_EQ(AllEntries("pr2/PREMP001.DXY").size(), 1u) << "the payroll control block";
  const std::string shown = Tool("show COMPANY.DXY pr-system");
  EXPECT_TRUE(ScreenHas(shown, "dataPath=pr2/")) << shown;
  EXPECT_TRUE(ScreenHas(shown, "employeeSize=0300")) << shown;
}

// A whole run in a process group of its own, in directory `dir`, so that
// the run and every program it hands over to can be killed at once.
pid_t StartSession(const std::string& dir, const std::string& keys) {
  testing::WriteWholeFile(dir + "/crash.keys", keys);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    const std::string launcher = std::string(QM_BUILD_DIR) + "/quillmark";
    execl(launcher.c_str(), "quillmark", "--data", ".", "--date", testing::kRunDate, "--keys",
          "crash.keys", "--screens", "crash.screens", "--printer", "PRINTER.TXT", nullptr);
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

// Kills the run and every program of it, and waits until they are all gone
// (the programs are children of the launcher, not of the test).
// The test is their subreaper meanwhile, so that it can wait for them.
void KillSession(pid_t pid) {
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(-pid, &status, 0) > 0) {
  }
}

// True when a file whose name starts with `prefix` stands in `dir`.
bool AnyStartingWith(const std::string& dir, const std::string& prefix) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored))
    if (entry.path().filename().string().starts_with(prefix)) return true;
  return false;
}

// Waits until a file whose name starts with `prefix` appears in `dir` (true)
// or the run has ended (false).
bool AppearsBeforeTheEnd(pid_t pid, const std::string& dir, const std::string& prefix) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (AnyStartingWith(dir, prefix)) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

// A rebuild killed at random moments, from the start of its copy (built
// under "ARMST000.NEW.creating..." and then named ".NEW") to the end of the
// run, always leaves the customer file complete under its own name: the old
// one or the new one, every record and key in it.
TEST(TuvoEndToEnd, ARebuildKilledAtAnyMomentLeavesTheCustomerFileWhole) {
  ScopedDataDir dir;
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct NoLongerSubreaper {
    ~NoLongerSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
  } restore;
  fs::create_directory("pristine");
  fs::current_path("pristine");
  MakeReceivables(6000, 6000);
  const std::vector<Entry> expected = AllEntries("ARMST000.DXY");
  const long long oldCapacity = Capacity("ARMST000.DXY");
  fs::current_path("..");
  const std::string keys = kToUtility + SizeTo(9000) + "{ESC}{ESC}";
  const std::string trial = fs::absolute("trial").string();
  auto freshTrial = [&] {
    fs::remove_all(trial);
    fs::copy("pristine", trial, fs::copy_options::recursive);
  };

  // One run to the end gives the span of the rebuild.
  freshTrial();
  auto started = std::chrono::steady_clock::now();
  pid_t pid = StartSession(trial, keys);
  ASSERT_TRUE(AppearsBeforeTheEnd(pid, trial, "ARMST000.NEW"));
  started = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
  const long long newCapacity = Capacity(trial + "/ARMST000.DXY");
  ASSERT_GT(newCapacity, oldCapacity);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> moment(0, span);
  int leftOld = 0;
  int leftNew = 0;
  constexpr int kTrials = 12;
  for (int t = 0; t < kTrials; ++t) {
    freshTrial();
    pid = StartSession(trial, keys);
    const long long delay = moment(random);
    if (AppearsBeforeTheEnd(pid, trial, "ARMST000.NEW"))
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
    KillSession(pid);
    const std::string file = trial + "/ARMST000.DXY";
    EXPECT_EQ(AllEntries(file), expected)
        << "trial " << t << ", killed after " << delay << " us, seed " << seed;
    const long long capacity = Capacity(file);
    EXPECT_TRUE(capacity == oldCapacity || capacity == newCapacity) << capacity;
    (capacity == newCapacity ? leftNew : leftOld) += 1;
  }
  std::printf("killed %d times: %d left the old file, %d the new one (rebuild span %lld us)\n",
              kTrials, leftOld, leftNew, static_cast<long long>(span));

  // The next run after a kill starts over (a ".NEW" or a part-built copy
  // left behind is replaced) and finishes.
  pid = StartSession(trial, keys);
  waitpid(pid, &status, 0);
  EXPECT_EQ(AllEntries(trial + "/ARMST000.DXY"), expected);
  EXPECT_EQ(Capacity(trial + "/ARMST000.DXY"), newCapacity);
  EXPECT_FALSE(AnyStartingWith(trial, "ARMST000.NEW"));
}

}  // namespace
}  // namespace qm::tuvo_test
