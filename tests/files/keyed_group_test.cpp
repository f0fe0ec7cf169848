// Grouped writes in one process: what a group changes, what abandoning and
// refusing leave, and the replay of a group a crash left in its log.
#include "files/keyed_group.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "files/keyed_group_log.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Key;

// Three files of company XY, each open in this process and in a second set
// of file services standing for another user.
struct GroupTest : ::testing::Test {
  testing::TempDir dir;
  FileServices fs;
  std::array<std::string, 3> names{dir.file("ACCT.DXY"), dir.file("ITEM.DXY"),
                                   dir.file("LEDGER.DXY")};
  std::array<int, 3> h{};

  void SetUp() override {
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(CreateFile(names[i], "", 42, 100, ""), 0);
      ASSERT_EQ(OpenFile(fs, names[i], openmode::kShared, h[i]), 0);
    }
  }
  std::string log() const { return GroupLogName(dir.path.string(), "XY"); }
  // A group waits in the log (an empty log is none).
  bool Waiting() const { return keyed::LogWaiting(log()); }
  int Begin() { return BeginGroup(fs, dir.path.string(), "XY", h); }

  RecPtr Add(int file, const std::string& key, const std::string& record) {
    RecPtr ptr = 0;
    EXPECT_EQ(AddKey(fs, h[file], 1, Key(key), ptr, record), 0);
    return ptr;
  }
  // Every record of a file in key order, as "key=record", read by another
  // user.
  static std::vector<std::string> Contents(const std::string& name) {
    FileServices other;
    int handle = 0;
    std::vector<std::string> out;
    EXPECT_EQ(OpenFile(other, name, openmode::kShared, handle), 0);
    std::string key;
    RecPtr ptr = 0;
    for (int st = FindKey(other, handle, findmode::kFirst, 1, key, ptr); st == 0;
         st = FindKey(other, handle, findmode::kNext, 1, key, ptr)) {
      std::string record;
      EXPECT_EQ(ReadRecord(other, handle, ptr, record), 0);
      out.push_back(key.substr(0, key.find(' ')) + "=" + record);
    }
    return out;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(GroupTest, CommitMakesEveryChangeAndLeavesNoLog) {
  const RecPtr account = Add(0, "A1", "100");
  const RecPtr stale = Add(2, "OLD", "x");
  ASSERT_EQ(Begin(), 0);
  EXPECT_TRUE(InGroup(fs));
  ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
  const RecPtr item = Add(1, "A1-0001", "+50");
  ASSERT_EQ(DeleteRecord(fs, h[2], 1, Key("OLD"), stale), 0);
  Add(2, "4000", "-50");
  // The group's own searches see its changes; the lock calls change nothing.
  EXPECT_EQ(WriteLock(fs, h[1]), 0);
  EXPECT_EQ(ReleaseLock(fs, h[1]), 0);
  std::string record;
  ASSERT_EQ(ReadRecord(fs, h[1], item, record), 0);
  EXPECT_EQ(record, "+50");
  EXPECT_EQ(Contents(names[1]), Lines{}) << "another user sees nothing before the commit";

  ASSERT_EQ(CommitGroup(fs), 0);
  EXPECT_FALSE(InGroup(fs));
  EXPECT_EQ(Contents(names[0]), Lines{"A1=150"});
  EXPECT_EQ(Contents(names[1]), Lines{"A1-0001=+50"});
  EXPECT_EQ(Contents(names[2]), Lines{"4000=-50"});
  EXPECT_FALSE(Waiting());
  // The handles work on as before, each change on its own.
  ASSERT_EQ(ReadRecord(fs, h[1], item, record), 0);
  Add(1, "A1-0002", "+1");
  EXPECT_EQ(Contents(names[1]).size(), 2u);
}

// A unique add in a group sees the group's own adds: the key it refuses
// stays as the group added it, the key it takes is committed with the group.
TEST_F(GroupTest, AUniqueAddInAGroupRefusesAKeyTheGroupAddedAndCommitsWithIt) {
  ASSERT_EQ(Begin(), 0);
  Add(1, "A1-0001", "+50");
  RecPtr ptr = 0;
  EXPECT_EQ(AddUniqueKey(fs, h[1], 1, Key("A1-0001"), ptr, "+51"), status::kKeyExists);
  ASSERT_EQ(AddUniqueKey(fs, h[1], 1, Key("A1-0002"), ptr, "+2"), 0);
  ASSERT_EQ(CommitGroup(fs), 0);
  EXPECT_EQ(Contents(names[1]), (Lines{"A1-0001=+50", "A1-0002=+2"}));
}

// The log holds records in the clear: a new one has the mode of a new data
// file, whatever the umask (0600, or 0660 where a group shares the directory).
TEST_F(GroupTest, ANewLogHasNoWorldAccess) {
  const mode_t umaskBefore = umask(0);
  for (const mode_t dirMode : {0700, 0770}) {
    std::filesystem::remove(log());
    ASSERT_EQ(chmod(dir.path.c_str(), dirMode), 0);
    ASSERT_EQ(Begin(), 0);
    Add(0, "A" + std::to_string(dirMode), "1");
    ASSERT_EQ(CommitGroup(fs), 0);
    struct stat st {};
    ASSERT_EQ(stat(log().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, dirMode == 0770 ? 0660u : 0600u) << "directory " << dirMode;
  }
  umask(umaskBefore);
}

TEST_F(GroupTest, AbandoningOrClosingAFileOfTheGroupLeavesEveryFileAsItWas) {
  const RecPtr account = Add(0, "A1", "100");
  for (const bool close : {false, true}) {
    ASSERT_EQ(Begin(), 0);
    ASSERT_EQ(WriteRecord(fs, h[0], account, "999"), 0);
    Add(1, "A1-0001", "+899");
    if (close) {
      ASSERT_EQ(CloseFile(fs, h[2]), 0);
      EXPECT_FALSE(InGroup(fs));
      EXPECT_EQ(CommitGroup(fs), status::kBadArgument);
    } else {
      ASSERT_EQ(AbandonGroup(fs), 0);
    }
    EXPECT_EQ(Contents(names[0]), Lines{"A1=100"});
    EXPECT_EQ(Contents(names[1]), Lines{});
  }
  // The files are free again for another user's changes.
  FileServices other;
  int handle = 0;
  ASSERT_EQ(OpenFile(other, names[0], openmode::kShared, handle), 0);
  ASSERT_EQ(WriteRecord(other, handle, account, "101"), 0);
}

TEST_F(GroupTest, ABeginThatCannotBeKeptIsRefusedAndHoldsNothing) {
  int readOnly = 0;
  int twice = 0;
  ASSERT_EQ(OpenFile(fs, names[1], openmode::kReadOnly, readOnly), 0);
  ASSERT_EQ(OpenFile(fs, names[0], openmode::kShared, twice), 0);
  struct Case {
    const char* what;
    std::vector<int> handles;
    std::string company;
    int status;
  };
  const Case cases[] = {
      {"no files", {}, "XY", status::kBadArgument},
      {"a handle not open", {h[0], 99}, "XY", status::kBadHandle},
      {"a read-only open", {h[0], readOnly}, "XY", status::kInUse},
      {"one file twice", {h[0], twice}, "XY", status::kBadArgument},
      {"no company", {h[0]}, "", status::kBadArgument},
      {"a company that is a path", {h[0]}, "/X", status::kBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeginGroup(fs, dir.path.string(), c.company, c.handles), c.status) << c.what;
    EXPECT_FALSE(InGroup(fs)) << c.what;
  }
  // Nothing of the refused begins stays locked.
  FileServices other;
  int handle = 0;
  ASSERT_EQ(OpenFile(other, names[0], openmode::kShared, handle), 0);
  ASSERT_EQ(WriteLock(other, handle), 0);
  ASSERT_EQ(ReleaseLock(other, handle), 0);
  // A write lock of its own held: its changes would not be the group's.
  ASSERT_EQ(WriteLock(fs, h[2]), 0);
  EXPECT_EQ(Begin(), status::kBadArgument);
  ASSERT_EQ(ReleaseLock(fs, h[2]), 0);
  ASSERT_EQ(Begin(), 0);
  EXPECT_EQ(Begin(), status::kBadArgument) << "one group at a time";
  EXPECT_EQ(CommitGroup(fs), 0);
}

// A reader's snapshot of the three files: a group committed meanwhile is
// seen in none of them until the snapshot ends; the snapshot takes no
// changes.
TEST_F(GroupTest, ASnapshotSeesNoGroupCommittedAfterItBegan) {
  const RecPtr account = Add(0, "A1", "100");
  FileServices reader;
  std::array<int, 3> r{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(OpenFile(reader, names[i], openmode::kShared, r[i]), 0);
  }
  ASSERT_EQ(BeginSnapshot(reader, dir.path.string(), "XY", r), 0);
  EXPECT_EQ(BeginSnapshot(reader, dir.path.string(), "XY", r), status::kBadArgument);
  ASSERT_EQ(Begin(), 0);
  ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
  Add(1, "A1-0001", "+50");
  ASSERT_EQ(CommitGroup(fs), 0);

  auto read = [&](int file, const std::string& key) {
    std::string found = Key(key);
    std::string record;
    RecPtr ptr = 0;
    const int st = FindKey(reader, r[file], findmode::kExact, 1, found, ptr);
    if (st == 0) {
      EXPECT_EQ(ReadRecord(reader, r[file], ptr, record), 0);
    }
    return st == 0 ? record : "absent";
  };
  EXPECT_EQ(read(0, "A1"), "100");
  EXPECT_EQ(read(1, "A1-0001"), "absent");
  RecPtr ptr = 0;
  EXPECT_EQ(AddKey(reader, r[2], 1, Key("X"), ptr, "x"), status::kInUse);
  ASSERT_EQ(EndSnapshot(reader), 0);
  EXPECT_EQ(read(0, "A1"), "150");
  EXPECT_EQ(read(1, "A1-0001"), "+50");
  EXPECT_EQ(AddKey(reader, r[2], 1, Key("X"), ptr, "x"), 0);
}

// --------------------------------------------------------------- replay

std::int64_t GroupNumberOf(const std::string& name) {
  sqlite3* db = nullptr;
  std::int64_t number = 0;
  if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT serial FROM keyfile_group", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      number = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return number;
}

void Plant(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

using Kind = keyed::GroupChange::Kind;

// The state a crash leaves between the commits of a group's files: the
// first file has its part (and the group's number), the other two not.
TEST_F(GroupTest, ACommittedGroupLeftByACrashIsCompletedOnceByTheNextUser) {
  const RecPtr account = Add(0, "A1", "100");
  const RecPtr old = Add(2, "OLD", "x");
  const RecPtr taken = Add(2, "TAKEN", "y");
  ASSERT_EQ(Begin(), 0);  // gives the first file its part, as the crash did
  ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
  ASSERT_EQ(CommitGroup(fs), 0);
  const std::int64_t number = GroupNumberOf(names[0]);
  ASSERT_NE(number, 0);

  keyed::GroupLog log{
      number,
      {{names[0], {{Kind::kWrite, 0, {}, account, "150"}}},
       {names[1],
        {{Kind::kAdd, 1, Key("A1-0001"), 7, "+50"}, {Kind::kWrite, 0, {}, 7, "+50 SALE"}}},
       {names[2],
        {{Kind::kDelete, 1, Key("OLD"), old, {}},
         // its pointer is taken: the add moves, and so does
         // the later change of it
         {Kind::kAdd, 1, Key("4000"), taken, "-5"},
         {Kind::kWrite, 0, {}, taken, "-50"}}}}};
  // Somebody changes the first file after its commit; the replay must not
  // undo that.
  ASSERT_EQ(WriteRecord(fs, h[0], account, "175"), 0);
  Plant(this->log(), keyed::EncodeGroupLog(log));

  // A user who had the file open before finds the log at the next lock.
  ASSERT_EQ(ReadLock(fs, h[1]), 0);
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(Contents(names[0]), Lines{"A1=175"});
  EXPECT_EQ(Contents(names[1]), Lines{"A1-0001=+50 SALE"});
  EXPECT_EQ(Contents(names[2]), (Lines{"4000=-50", "TAKEN=y"}));
  std::string key = Key("A1-0001");
  RecPtr ptr = 0;
  ASSERT_EQ(FindKey(fs, h[1], findmode::kExact, 1, key, ptr), 0);
  EXPECT_EQ(ptr, 7) << "the add keeps the pointer it had";
  EXPECT_EQ(GroupNumberOf(names[1]), number);

  // Replayed again (a replay killed after its work), nothing changes twice.
  Plant(this->log(), keyed::EncodeGroupLog(log));
  FileServices other;
  int handle = 0;
  ASSERT_EQ(OpenFile(other, names[1], openmode::kShared, handle), 0);
  EXPECT_EQ(Contents(names[1]), Lines{"A1-0001=+50 SALE"});
  EXPECT_EQ(Contents(names[2]), (Lines{"4000=-50", "TAKEN=y"}));
}

TEST_F(GroupTest, ALogInTheCurrentDirectoryIsFoundToo) {
  const std::filesystem::path before = std::filesystem::current_path();
  testing::TempDir company;
  std::filesystem::current_path(company.path);
  keyed::GroupLog log{1, {{names[0], {{Kind::kAdd, 1, Key("A9"), 1, "9"}}}}};
  Plant(GroupLogName(".", "XY"), keyed::EncodeGroupLog(log));
  FileServices other;
  int handle = 0;
  const int st = OpenFile(other, names[0], openmode::kShared, handle);
  const bool gone = !keyed::LogWaiting(company.file(".keyfile-group.DXY"));
  std::filesystem::current_path(before);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(gone);
  EXPECT_EQ(Contents(names[0]), Lines{"A9=9"});
}

// The log as an older build wrote it: "QMGROUP1" and a checksum taken a
// byte at a time (FNV-1a), over the same layout.
std::string InTheFirstForm(std::string log) {
  log.replace(0, 8, "QMGROUP1");
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i + 8 < log.size(); ++i) {
    h ^= static_cast<unsigned char>(log[i]);
    h *= 0x100000001b3ULL;
  }
  for (int i = 0; i < 8; ++i) log[log.size() - 8 + i] = static_cast<char>((h >> (8 * i)) & 0xff);
  return log;
}

// A group left in the log by an older build is completed as well.
TEST_F(GroupTest, ALogOfTheFirstFormIsCompletedToo) {
  keyed::GroupLog log{3, {{names[0], {{Kind::kAdd, 1, Key("A8"), 1, "8"}}}}};
  Plant(this->log(), InTheFirstForm(keyed::EncodeGroupLog(log)));
  EXPECT_TRUE(Waiting());
  FileServices other;
  int handle = 0;
  ASSERT_EQ(OpenFile(other, names[0], openmode::kShared, handle), 0);
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(Contents(names[0]), Lines{"A8=8"});
}

// A log cut short by a crash while it was written holds no group: the
// files of the group never had their changes committed.
TEST_F(GroupTest, ALogCutShortIsNoGroup) {
  keyed::GroupLog log{5, {{names[0], {{Kind::kAdd, 1, Key("A1"), 1, "1"}}}}};
  const std::string whole = keyed::EncodeGroupLog(log);
  for (const std::string& bytes :
       {whole.substr(0, whole.size() - 3), std::string(whole).replace(20, 1, "?")}) {
    Plant(this->log(), bytes);
    FileServices other;
    int handle = 0;
    EXPECT_EQ(OpenFile(other, names[1], openmode::kShared, handle), 0);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Contents(names[0]), Lines{});
  }
}

// Whatever a crash or damage leaves of a log decodes as no group or as the
// whole group, never as part of one.
TEST(GroupLog, EveryPrefixAndEveryChangedByteIsNoGroupOrTheWholeGroup) {
  const keyed::GroupLog log{
      77,
      {{"/d/ACCT.DXY", {{Kind::kAdd, 1, "K1", 3, "R1"}, {Kind::kDelete, 1, "K2", 4, ""}}},
       {"/d/ITEM.DXY", {{Kind::kWrite, 0, "", 9, std::string(42, 'w')}}}}};
  const std::string whole = keyed::EncodeGroupLog(log);
  keyed::GroupLog back;
  ASSERT_TRUE(keyed::DecodeGroupLog(whole + "old bytes of a longer log", back));
  EXPECT_EQ(back.number, 77);
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[1].changes[0].record, std::string(42, 'w'));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    EXPECT_FALSE(keyed::DecodeGroupLog(whole.substr(0, n), back)) << n;
    std::string changed = whole;
    changed[n] = static_cast<char>(changed[n] ^ 0x41);
    EXPECT_FALSE(keyed::DecodeGroupLog(changed, back)) << n;
  }
}

// A whole log that cannot be replayed holds a committed group: the files
// stay closed to everybody until someone has looked at it.
TEST_F(GroupTest, AWholeLogThatCannotBeReplayedStopsTheCompanysFiles) {
  const std::string otherCompany =
      keyed::EncodeGroupLog({5, {{dir.file("ACCT.DAB"), {{Kind::kAdd, 1, "K", 1, "1"}}}}});
  Plant(this->log(), otherCompany);
  FileServices other;
  int handle = 0;
  EXPECT_EQ(OpenFile(other, names[1], openmode::kShared, handle), status::kDamaged);
  EXPECT_EQ(ReadLock(fs, h[1]), status::kDamaged) << "nor do the files open before";
  EXPECT_TRUE(Waiting());
  if (geteuid() != 0) {
    Plant(this->log(), keyed::EncodeGroupLog({5, {}}));
    chmod(this->log().c_str(), 0);
    EXPECT_EQ(OpenFile(other, names[1], openmode::kShared, handle), status::kInUse);
  }
  std::filesystem::remove(this->log());
  EXPECT_EQ(OpenFile(other, names[1], openmode::kShared, handle), 0);
}

// A FIFO, a directory or a link in the log's place was never a log: the
// files open, and a group cannot commit there (it is abandoned whole, 130).
TEST_F(GroupTest, SomethingElseInTheLogsPlaceIsNoLogAndNoGroupCommitsOverIt) {
  const RecPtr account = Add(0, "A1", "100");
  const std::function<void()> plant[] = {
      [&] { ASSERT_EQ(mkfifo(log().c_str(), 0600), 0); },
      [&] { std::filesystem::create_directory(log()); },
      [&] { std::filesystem::create_symlink(dir.file("ELSEWHERE"), log()); }};
  for (std::size_t n = 0; n < std::size(plant); ++n) {
    plant[n]();
    FileServices other;
    int handle = 0;
    ASSERT_EQ(OpenFile(other, names[0], openmode::kShared, handle), 0) << n;
    ASSERT_EQ(CloseFile(other, handle), 0);
    ASSERT_EQ(Begin(), 0) << n;
    ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
    Add(1, "A1-0001", "+50");
    EXPECT_EQ(CommitGroup(fs), status::kNotPlainFile) << n;
    EXPECT_FALSE(InGroup(fs));
    EXPECT_EQ(Contents(names[0]), Lines{"A1=100"}) << n;
    EXPECT_EQ(Contents(names[1]), Lines{}) << n;
    EXPECT_FALSE(std::filesystem::exists(dir.file("ELSEWHERE"))) << "the link is not followed";
    std::filesystem::remove(log());
  }
}

// The first group of a file that failed to commit (its log could not be
// written) leaves nothing behind that keeps the next group from committing.
TEST_F(GroupTest, AGroupThatFailedToCommitLeavesTheFilesReadyForTheNext) {
  const RecPtr account = Add(0, "A1", "100");
  ASSERT_EQ(mkfifo(log().c_str(), 0600), 0);
  ASSERT_EQ(Begin(), 0);
  ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
  ASSERT_NE(CommitGroup(fs), 0);
  std::filesystem::remove(log());
  ASSERT_EQ(Begin(), 0);
  ASSERT_EQ(WriteRecord(fs, h[0], account, "150"), 0);
  Add(1, "A1-0001", "+50");
  EXPECT_EQ(CommitGroup(fs), 0);
  EXPECT_EQ(Contents(names[0]), Lines{"A1=150"});
  EXPECT_EQ(Contents(names[1]), Lines{"A1-0001=+50"});
}

}  // namespace
}  // namespace qm
