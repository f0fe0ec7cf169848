// Keyed files shared between processes: open modes, concurrent writers, and
// a writer killed at random moments.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "tests/files/child_process.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Child;
using testing::IntegrityOf;
using testing::Key;

struct ProcessTest : ::testing::Test {
  testing::TempDir dir;
  std::string name = dir.file("SHARED.DXY");
  void SetUp() override { ASSERT_EQ(CreateFile(name, "", 42, 1000, ""), 0); }
};

TEST_F(ProcessTest, ExclusiveOpenRefusesOthersUntilItsProcessDies) {
  Child holder([&](FILE* out) {
    FileServices fs;
    int handle = 0;
    if (OpenFile(fs, name, openmode::kExclusive, handle) != 0) return 1;
    fputs("open\n", out);
    pause();
    return 0;
  });
  std::string line;
  ASSERT_TRUE(holder.Line(line));
  ASSERT_EQ(line, "open");
  FileServices fs;
  int handle = 0;
  for (const int mode :
       {openmode::kExclusive, openmode::kDenyWrite, openmode::kReadOnly, openmode::kShared}) {
    EXPECT_EQ(OpenFile(fs, name, mode, handle), status::kInUse) << "mode " << mode;
  }
  holder.Kill();
  EXPECT_EQ(OpenFile(fs, name, openmode::kExclusive, handle), 0);
}

// Open modes as the operating system's sharing modes: what the first open
// lets a second one do.
TEST_F(ProcessTest, OpenModesConflictAsSharingModes) {
  constexpr int E = openmode::kExclusive, W = openmode::kDenyWrite, R = openmode::kReadOnly,
                S = openmode::kShared;
  struct Case {
    int first, second;
    bool allowed;
  };
  const Case cases[] = {
      {E, E, false}, {E, W, false}, {E, R, false}, {E, S, false}, {W, E, false}, {R, E, false},
      {S, E, false}, {W, W, false}, {W, R, true},  {W, S, false}, {R, W, true},  {S, W, false},
      {R, R, true},  {R, S, true},  {S, R, true},  {S, S, true},
  };
  for (const Case& c : cases) {
    FileServices fs;
    int first = 0;
    int second = 0;
    ASSERT_EQ(OpenFile(fs, name, c.first, first), 0);
    EXPECT_EQ(OpenFile(fs, name, c.second, second), c.allowed ? 0 : status::kInUse)
        << c.first << " then " << c.second;
    // Closing the first open ends its claim.
    EXPECT_EQ(CloseFile(fs, first), 0);
    if (!c.allowed) {
      EXPECT_EQ(OpenFile(fs, name, c.second, second), 0);
    }
  }
}

// Without the lock file an open could not be seen by the others' modes. A
// directory in its way is no plain file (130), told as such.
TEST_F(ProcessTest, AnOpenThatCannotDeclareItsModeIsRefused) {
  std::filesystem::create_directory(dir.file(".keyfile-locks"));  // in the lock file's way
  FileServices fs;
  int handle = 0;
  for (const int mode :
       {openmode::kExclusive, openmode::kDenyWrite, openmode::kReadOnly, openmode::kShared}) {
    EXPECT_EQ(OpenFile(fs, name, mode, handle), status::kNotPlainFile) << "mode " << mode;
    EXPECT_EQ(handle, 0);
  }
  std::filesystem::remove(dir.file(".keyfile-locks"));
  EXPECT_EQ(OpenFile(fs, name, openmode::kExclusive, handle), 0);
}

// Each writer adds one to a counter record, many times, each change a
// read-modify-write under the write lock.
int CountUp(const std::string& name, int times) {
  FileServices fs;
  int handle = 0;
  if (OpenFile(fs, name, openmode::kShared, handle) != 0) return 1;
  for (int i = 0; i < times; ++i) {
    std::string key = Key("COUNTER");
    RecPtr ptr = 0;
    std::string record;
    if (WriteLock(fs, handle) != 0) return 2;
    if (FindKey(fs, handle, findmode::kExact, 1, key, ptr) != 0) return 3;
    if (ReadRecord(fs, handle, ptr, record) != 0) return 4;
    if (WriteRecord(fs, handle, ptr, std::to_string(std::stoi(record) + 1)) != 0) return 5;
    if (ReleaseLock(fs, handle) != 0) return 6;
  }
  return 0;
}

TEST_F(ProcessTest, TwoSharedWritersLoseNoUpdate) {
  {
    FileServices fs;
    int handle = 0;
    RecPtr ptr = 0;
    ASSERT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0);
    ASSERT_EQ(AddKey(fs, handle, 1, Key("COUNTER"), ptr, "0"), 0);
  }
  constexpr int kTimes = 300;
  Child a([&](FILE*) { return CountUp(name, kTimes); });
  Child b([&](FILE*) { return CountUp(name, kTimes); });
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  FileServices fs;
  int handle = 0;
  std::string key = Key("COUNTER");
  RecPtr ptr = 0;
  std::string record;
  ASSERT_EQ(OpenFile(fs, name, openmode::kReadOnly, handle), 0);
  ASSERT_EQ(FindKey(fs, handle, findmode::kExact, 1, key, ptr), 0);
  ASSERT_EQ(ReadRecord(fs, handle, ptr, record), 0);
  EXPECT_EQ(record, std::to_string(2 * kTimes));
}

// Keys K0, K1, ... are added in turn, and now and then one already added is
// rewritten; each call's value is new. The writer announces each call before
// making it ("B key value") and after it returned ("D"). Adds are plain
// calls; rewrites are locked updates.
int AddAndRewrite(const std::string& name, int keys, int round, unsigned seed, FILE* out) {
  FileServices fs;
  int handle = 0;
  if (OpenFile(fs, name, openmode::kShared, handle) != 0) return 1;
  std::mt19937 random(seed);
  for (int call = 0;; ++call) {
    const bool rewrite = keys > 0 && random() % 3 == 0;
    const std::string key =
        "K" +
        std::to_string(rewrite ? static_cast<int>(random() % static_cast<unsigned>(keys)) : keys);
    const std::string value = key + "=" + std::to_string(round) + "." + std::to_string(call);
    fprintf(out, "B %s %s\n", key.c_str(), value.c_str());
    RecPtr ptr = 0;
    if (rewrite) {
      std::string found = Key(key);
      std::string record;
      if (WriteLock(fs, handle) != 0 || FindKey(fs, handle, findmode::kExact, 1, found, ptr) != 0 ||
          ReadRecord(fs, handle, ptr, record) != 0 || WriteRecord(fs, handle, ptr, value) != 0 ||
          ReleaseLock(fs, handle) != 0) {
        return 2;
      }
    } else if (const int st = AddKey(fs, handle, 1, Key(key), ptr, value);
               st != 0 && st != status::kFileFull) {
      return 3;
    } else {
      ++keys;
    }
    fputs("D\n", out);
  }
}

TEST_F(ProcessTest, WriterKilledAtRandomMomentsLosesNoFinishedCall) {
  std::mt19937 random(20240611);
  std::map<std::string, std::string> finished;  // key -> value of its last finished call
  int keys = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const unsigned seed = random();
    Child writer([&](FILE* out) { return AddAndRewrite(name, keys, round, seed, out); });
    usleep(static_cast<useconds_t>(2000 + random() % 40000));
    kill(writer.pid, SIGKILL);
    EXPECT_EQ(writer.Wait(), 128 + SIGKILL);

    std::string line, key, value;
    bool inFlight = false;
    while (writer.Line(line)) {
      if (line == "D") {
        finished[key] = value;
        inFlight = false;
        if (key == "K" + std::to_string(keys)) ++keys;
      } else {
        std::istringstream(line.substr(2)) >> key >> value;
        inFlight = true;
      }
    }
    ASSERT_EQ(IntegrityOf(name), "ok");
    FileServices fs;
    int handle = 0;
    ASSERT_EQ(OpenFile(fs, name, openmode::kExclusive, handle), 0);
    // A call cut off may or may not have been made; the next round must
    // not add its key again.
    std::string probe = Key(key);
    RecPtr ptr = 0;
    if (inFlight && FindKey(fs, handle, findmode::kExact, 1, probe, ptr) == 0) {
      std::string record;
      ASSERT_EQ(ReadRecord(fs, handle, ptr, record), 0);
      if (record == value) {
        finished[key] = value;
        if (key == "K" + std::to_string(keys)) ++keys;
      }
    }
    for (const auto& [k, v] : finished) {
      std::string found = Key(k);
      std::string record;
      ASSERT_EQ(FindKey(fs, handle, findmode::kExact, 1, found, ptr), 0) << k;
      ASSERT_EQ(ReadRecord(fs, handle, ptr, record), 0);
      EXPECT_EQ(record, v);
    }
    std::string block;
    // A writer killed before its first add leaves an empty file (103).
    ASSERT_EQ(FileInfo(fs, handle, block), keys == 0 ? status::kFileEmpty : 0);
    EXPECT_EQ(InfoRecordsInUse(block), keys);
  }
  EXPECT_GT(keys, 0) << "the writer should have got some work done";
}

}  // namespace
}  // namespace qm
