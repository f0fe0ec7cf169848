// The file slot routines over a real keyed file: keys as the programs type
// them, the full mark, and changes the disk has no room for.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/keyed.h"
#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::TestProgram;

constexpr const char* kFile = "SLOTS.DXY";

std::string Padded(std::string key) {
  key.resize(kMaxKeyLength, ' ');
  return key;
}

void MakeFile(int recordLength, int blocks, const std::vector<std::string>& keys) {
  ASSERT_EQ(CreateFile(kFile, testing::kRunDate, recordLength, blocks, ""), 0);
  FileServices fs;
  int h = 0;
  ASSERT_EQ(OpenFile(fs, kFile, openmode::kShared, h), 0);
  for (const std::string& key : keys) {
    RecPtr ptr = 0;
    const int st = AddKey(fs, h, 1, Padded(key), ptr, "REC " + key);
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  }
}

// A program with kFile open in slot 1, as a program has it after its start.
struct SlotFixture : ::testing::Test {
  ScopedDataDir dir;
  Program p = TestProgram("");
  FileSlot& slot() { return p.files.slot(1); }
  void Open() {
    DefineFile(p, 1, kFile, "TEST FILE FOR XY", 4);
    ASSERT_EQ(OpenAllStatus(p), 0);
    CheckFile(p, 1);
  }
};

using SlotKeys = SlotFixture;

// Keys are filled with blanks to 26 characters for the search and come back
// at the length they had before it.
TEST_F(SlotKeys, PaddedForTheSearchAndCutBackToTheTypedLength) {
  const std::string full26 = "DEFGHIJKLMNOPQRSTUVWXYZABC";
  MakeFile(42, 10, {"A", "B", "CAT", full26});
  Open();
  struct Case {
    const char* what;
    int mode;
    std::string typed;
    int status;
    std::string keyAfter;
    const char* record;  // at RecPtr
  };
  const std::vector<Case> cases = {
      {"exact hit", findmode::kExact, "B", 0, "B", "REC B"},
      {"exact miss: the next key at the typed length", findmode::kExact, "BB", 105, "CA",
       "REC CAT"},
      {"next after the miss", findmode::kNext, "CA", 0, "DE", "REC DEFGHIJKLMNOPQRSTUVWXYZABC"},
      {"a key of 26 is passed unchanged", findmode::kExact, full26, 0, full26,
       "REC DEFGHIJKLMNOPQRSTUVWXYZABC"},
      {"first key into an empty key text", findmode::kFirst, "", 0, "", "REC A"},
      {"three typed, three returned", findmode::kExact, "CAT", 0, "CAT", "REC CAT"},
  };
  for (const Case& c : cases) {
    slot().KeyText = c.typed;
    EXPECT_EQ(FindKey(p, 1, c.mode), c.status) << c.what;
    EXPECT_EQ(p.FileStatus, c.status) << c.what;
    EXPECT_EQ(p.files.KeyLen, static_cast<int>(c.typed.size())) << c.what;
    EXPECT_EQ(slot().KeyText, c.keyAfter) << c.what;
    ASSERT_EQ(ReadRecord(p, 1), 0) << c.what;
    EXPECT_EQ(slot().RecText, c.record) << c.what;
  }
}

TEST_F(SlotKeys, AddStoresTheKeyPaddedAndALongerKeyIsRefused) {
  MakeFile(42, 10, {});
  Open();
  slot().KeyText = "C1";
  slot().RecText = "FIRST";
  ASSERT_EQ(AddKey(p, 1), 0);
  const std::string tooLong(kMaxKeyLength + 1, 'K');
  slot().KeyText = tooLong;
  slot().RecText = "SECOND";
  EXPECT_EQ(AddKey(p, 1), status::kBadArgument);
  EXPECT_EQ(FindKey(p, 1, findmode::kExact), status::kBadArgument);
  EXPECT_EQ(slot().KeyText, tooLong);
  CloseAll(p);
  const auto records = testing::ReadAllRecords(kFile);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, Padded("C1"));
}

// Capacity 100 (92 blocks of 128 for records of 128, plus 8): full when fewer
// than 8 records are free.
TEST_F(SlotKeys, FullFlagAtCapacityLessEight) {
  std::vector<std::string> keys;
  for (int i = 1; i <= 92; ++i) keys.push_back("K" + std::to_string(100 + i));
  MakeFile(128, 92, keys);
  Open();
  EXPECT_EQ(slot().FileFull, 0) << "92 of 100 in use";
  EXPECT_EQ(slot().RecText, std::string(255, ' '));
  slot().KeyText = "K193";
  slot().RecText = "LAST";
  EXPECT_EQ(AddKey(p, 1), 0) << "121 becomes 0";
  EXPECT_EQ(slot().FileFull, -1);
  CheckFile(p, 1);
  EXPECT_EQ(slot().FileFull, -1) << "93 of 100 in use";
}

// --------------------------------------------------------------- disk full

// Runs body in a child process whose files may not grow past `bytes` (room
// for the shared-memory index of a keyed file, little more): a full disk for
// that process. The child's exit status is body's result.
template <class Body>
int WithFileLimit(rlim_t bytes, Body&& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { bytes, bytes };
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(body());
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 200;
}

constexpr rlim_t kLittleRoom = 64 * 1024;

// A write that found no room: 122, or 127 where the system did not say why
// (the file-size limit standing in for the full disk is such a case).
bool NoRoomStatus(int st) {
  return st == status::kDiskFull || st == status::kDamaged;
}

// Adds through slot 1 until one fails; its status, and how many were made.
int AddUntilRefused(Program& p, int& added) {
  for (added = 0; added < 5000; ++added) {
    p.files.slot(1).KeyText = "K" + std::to_string(10000 + added);
    p.files.slot(1).RecText = std::string(42, 'r');
    if (const int st = AddKey(p, 1); st != 0) return st;
  }
  return 0;
}

TEST_F(SlotFixture, AnAddTheDiskHasNoRoomForIsReportedAndNotKept) {
  MakeFile(42, 1000, {});
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int exit = WithFileLimit(kLittleRoom, [&] {
    Open();
    int counts[2] = {0, 0};
    counts[1] = AddUntilRefused(p, counts[0]);
    return write(pipeFds[1], counts, sizeof counts) == sizeof counts ? 0 : 1;
  });
  ASSERT_EQ(exit, 0);
  int counts[2] = {0, 0};
  ASSERT_EQ(read(pipeFds[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_GT(counts[0], 0);
  EXPECT_TRUE(NoRoomStatus(counts[1])) << counts[1];
  EXPECT_EQ(testing::ReadAllRecords(kFile).size(), static_cast<std::size_t>(counts[0]))
      << "every add reported done is there, the one that failed is not";
}

// The update protocol commits the change when the record is unlocked; a
// commit the disk has no room for is the error trap, never a quiet success.
TEST_F(SlotFixture, AnUpdateTheDiskHasNoRoomForTakesTheErrorTrap) {
  MakeFile(42, 1000, {"C00001"});
  const std::string system = std::filesystem::current_path().string() + "/system";
  std::filesystem::create_directories(system);
  testing::WriteWholeFile(system + "/HALL8.OVL", "");
  enum Exit { kTrapped = 0, kNotAsShown = 3, kWriteFailed = 4, kTakenAsMade = 5, kNoTrap = 6 };
  const int exit = WithFileLimit(RLIM_INFINITY, [&] {
    std::string screens;
    Program q = TestProgram("{ENTER}", &screens);
    q.systemDir = system;
    RunProgram(q, [&](Program& r) {
      DefineFile(r, 1, kFile, "TEST FILE FOR XY", 4);
      OpenAll(r);
      CheckFile(r, 1);
      FileSlot& s = r.files.slot(1);
      s.KeyText = "C00001";
      if (FindKey(r, 1, findmode::kExact) != 0 || ReadRecord(r, 1) != 0) _exit(kNotAsShown);
      const std::string shown = s.RecText;
      if (RereadForUpdate(r, 1, shown) != RereadResult::kUnchanged) _exit(kNotAsShown);
      s.RecText = "CHANGED";
      if (WriteRecord(r, 1) != 0) _exit(kWriteFailed);
      const struct rlimit none { 0, 0 };
      setrlimit(RLIMIT_FSIZE, &none);  // from here on the disk is full
      UnlockRecord(r, 1);
      _exit(kTakenAsMade);
    });
    return screens.find("SYSTEM ERROR") != std::string::npos ? kTrapped : kNoTrap;
  });
  EXPECT_EQ(exit, kTrapped);
  EXPECT_EQ(testing::ReadKeyedRecord(kFile, "C00001"), "REC C00001");
}

}  // namespace
}  // namespace qm
