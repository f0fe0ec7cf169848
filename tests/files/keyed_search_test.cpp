// Searches, record access and the statuses of the keyed file services.
#include <string>
#include <vector>

#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Key;
using KeyedFileTest = testing::KeyedFileFixture;

// One search and what it must give. The record is looked up through the returned pointer, so a
// step can expect an error and a record at once: an exact search for C gives 105, yet points at d1
// under D.
struct Step {
  int mode;
  const char* key;  // search key for mode 1
  int status;
  const char* foundKey;  // nullptr: not checked
  const char* record;    // record at the returned pointer; nullptr: pointer 0
};

// Steps run in order on the fixture's one handle, so what a next or previous step must find
// depends on the steps before it. The name appears in the failure trace.
struct Walk {
  const char* name;
  std::vector<Step> steps;
};

// One-letter names keep a step of the tables below on one line.
constexpr int F = findmode::kFirst, X = findmode::kExact, N = findmode::kNext,
              P = findmode::kPrevious, L = findmode::kLast;

// B, then three records under D in the order they were added, then F.
struct SearchTest : testing::KeyedFileFixture {
  // The records are added out of key order, so a walk that followed the order of adding would
  // fail. In key order the file reads b1, d1, d2, d3, f1.
  void SetUp() override {
    KeyedFileFixture::SetUp();
    Make();
    for (const auto& [k, r] : std::vector<std::pair<std::string, std::string>>{
             {"D", "d1"}, {"F", "f1"}, {"B", "b1"}, {"D", "d2"}, {"D", "d3"}}) {
      Add(k, r);
    }
  }

  // Plays a walk against the fixture's handle. A failed ASSERT returns from this function alone,
  // so the calling test carries on with its next statement. The position stays on the handle
  // afterwards, which lets a test change the file between two calls and then continue the same
  // walk.
  void Run(const Walk& walk) {
    for (std::size_t i = 0; i < walk.steps.size(); ++i) {
      const Step& s = walk.steps[i];
      SCOPED_TRACE(std::string(walk.name) + ", step " + std::to_string(i + 1));
      // FindKey takes the search key and gives back the key found in the same string, so the
      // string is built anew for the step.
      std::string key = s.key != nullptr ? Key(s.key) : std::string();
      // Starting at -1 shows that a 0 checked below was set by the call and was not just left
      // over.
      RecPtr ptr = -1;
      ASSERT_EQ(FindKey(fs, handle, s.mode, 1, key, ptr), s.status);
      if (s.foundKey != nullptr) {
        EXPECT_EQ(key, Key(s.foundKey));
      }
      // A null record demands pointer 0 and reads nothing, since there is no record to read.
      if (s.record == nullptr) {
        EXPECT_EQ(ptr, 0);
      } else {
        EXPECT_EQ(Read(ptr), s.record);
      }
    }
  }
};

TEST_F(SearchTest, EveryModeAtBothEndsAndBetween) {
  // Running off an end leaves the position beyond that end, not on the last record. After F, two
  // next searches both give 102, and one previous search then gives F again, not d3. The exact
  // misses show the same: G lies past F, so next gives 102 and previous gives F.
  const std::vector<Walk> walks = {
      {"forward past the end",
       {{F, nullptr, 0, "B", "b1"},
        {N, nullptr, 0, "D", "d1"},
        {N, nullptr, 0, "D", "d2"},
        {N, nullptr, 0, "D", "d3"},
        {N, nullptr, 0, "F", "f1"},
        {N, nullptr, 102, nullptr, nullptr},
        {N, nullptr, 102, nullptr, nullptr},
        {P, nullptr, 0, "F", "f1"}}},
      {"backward past the start",
       {{L, nullptr, 0, "F", "f1"},
        {P, nullptr, 0, "D", "d3"},
        {P, nullptr, 0, "D", "d2"},
        {P, nullptr, 0, "D", "d1"},
        {P, nullptr, 0, "B", "b1"},
        {P, nullptr, 101, nullptr, nullptr},
        {P, nullptr, 101, nullptr, nullptr},
        {N, nullptr, 0, "B", "b1"}}},
      {"exact hit takes the first of equal keys",
       {{X, "D", 0, "D", "d1"}, {N, nullptr, 0, "D", "d2"}, {P, nullptr, 0, "D", "d1"}}},
      {"exact miss is positioned at the next greater key",
       {{X, "C", 105, "D", "d1"}, {N, nullptr, 0, "D", "d2"}}},
      {"exact miss before the first key",
       {{X, "A", 105, "B", "b1"}, {P, nullptr, 101, nullptr, nullptr}}},
      {"exact miss after the last key",
       {{X, "G", 105, nullptr, nullptr},
        {N, nullptr, 102, nullptr, nullptr},
        {P, nullptr, 0, "F", "f1"}}},
      {"next without a position starts at the first key", {{N, nullptr, 0, "B", "b1"}}},
      {"previous without a position starts at the last key", {{P, nullptr, 0, "F", "f1"}}},
  };
  // Under a write lock the searches step one cursor; they must find the same.
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "under a write lock" : "without a lock");
    for (const Walk& walk : walks) {
      // Each walk starts on a fresh handle, without a position.
      ASSERT_EQ(CloseFile(fs, handle), 0);
      // Reopening gives a handle without a position. The last two walks, which begin with next and
      // previous, depend on this.
      ASSERT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0);
      if (locked) {
        ASSERT_EQ(WriteLock(fs, handle), 0);
      }
      Run(walk);
      // The lock is given up before the next round closes the handle.
      if (locked) {
        ASSERT_EQ(ReleaseLock(fs, handle), 0);
      }
    }
  }
}

TEST_F(SearchTest, AWalkUnderAWriteLockSeesItsOwnChanges) {
  ASSERT_EQ(WriteLock(fs, handle), 0);
  std::string key;
  RecPtr b = 0;
  // The pointer to b1 is kept so that a record behind the position can be rewritten later.
  ASSERT_EQ(FindKey(fs, handle, F, 1, key, b), 0);
  Run({"to the first D", {{N, nullptr, 0, "D", "d1"}}});
  // Rewriting the record found, as an update does, keeps the walk in order.
  RecPtr d1 = 0;
  // The first search left B in key, so it has to be set again before the exact search.
  key = Key("D");
  ASSERT_EQ(FindKey(fs, handle, X, 1, key, d1), 0);
  ASSERT_EQ(WriteRecord(fs, handle, d1, "D1"), 0);
  EXPECT_EQ(Read(d1), "D1");
  EXPECT_EQ(Read(b), "b1");
  Run({"on after the rewrite", {{N, nullptr, 0, "D", "d2"}}});
  // The walk stands on d2 by now, so this rewrites a record it has already passed. The last step
  // of the walk below expects B1.
  ASSERT_EQ(WriteRecord(fs, handle, b, "B1"), 0);
  // An add right after the position and a delete further on are seen.
  Add("D", "d4");
  RecPtr d3 = 0;
  key = Key("D");
  // Last gives F, and two steps back pass d4 and reach d3. The read checks that before the delete
  // relies on the pointer.
  ASSERT_EQ(FindKey(fs, handle, L, 1, key, d3), 0);
  ASSERT_EQ(FindKey(fs, handle, P, 1, key, d3), 0);
  ASSERT_EQ(FindKey(fs, handle, P, 1, key, d3), 0);
  ASSERT_EQ(Read(d3), "d3");
  ASSERT_EQ(DeleteRecord(fs, handle, 1, Key("D"), d3), 0);
  // D1 and B1 show the rewritten contents, d4 follows d2 because d3 is gone, and the final search
  // for the first key works after the walk has run off the end.
  Run({"from the first D again",
       {{X, "D", 0, "D", "D1"},
        {N, nullptr, 0, "D", "d2"},
        {N, nullptr, 0, "D", "d4"},
        {N, nullptr, 0, "F", "f1"},
        {N, nullptr, 102, nullptr, nullptr},
        {F, nullptr, 0, "B", "B1"}}});
  // A key added between a missed exact search and the key it stands on.
  Run({"an exact miss", {{X, "C", 105, "D", "D1"}}});
  // The missed search left the position on D1, past the place where C goes. The exact search that
  // follows must look again from the top and not go by that position.
  Add("C", "c1");
  Run({"finds the add", {{X, "C", 0, "C", "c1"}, {N, nullptr, 0, "D", "D1"}}});
  ASSERT_EQ(ReleaseLock(fs, handle), 0);
}

// Two FileServices objects open the same file and act as two users. The test checks that a
// position outlives the lock while nothing read under the lock is reused afterwards.
TEST_F(SearchTest, AWalkEndsWithItsLockAndTheNextSearchSeesOtherUsersChanges) {
  FileServices other;
  int otherHandle = 0;
  ASSERT_EQ(OpenFile(other, name, openmode::kShared, otherHandle), 0);
  std::string key = Key("D");
  RecPtr d1 = 0;
  ASSERT_EQ(WriteLock(fs, handle), 0);
  ASSERT_EQ(FindKey(fs, handle, X, 1, key, d1), 0);
  // Stepping on to d2 fetches its pointer for the other user's rewrite, and stepping back puts the
  // position on d1 again before the lock goes.
  RecPtr d2 = 0;
  ASSERT_EQ(FindKey(fs, handle, N, 1, key, d2), 0);
  ASSERT_EQ(Read(d2), "d2");
  ASSERT_EQ(FindKey(fs, handle, P, 1, key, d1), 0);
  ASSERT_EQ(ReleaseLock(fs, handle), 0);
  // Another user rewrites the next record and deletes the one after it.
  ASSERT_EQ(WriteRecord(other, otherHandle, d2, "new d2"), 0);
  std::string otherKey = Key("D");
  RecPtr d3 = 0;
  // The last key is F and the one before it is d3, so the pointer passed to the delete is that of
  // d3.
  ASSERT_EQ(FindKey(other, otherHandle, L, 1, otherKey, d3), 0);
  ASSERT_EQ(FindKey(other, otherHandle, P, 1, otherKey, d3), 0);
  ASSERT_EQ(DeleteRecord(other, otherHandle, 1, Key("D"), d3), 0);
  ASSERT_EQ(WriteLock(fs, handle), 0);
  // A cursor kept from the first lock could still give the old d2 or the deleted d3. From d1 the
  // walk must read the new text and then go straight to F.
  Run({"on from the first D", {{N, nullptr, 0, "D", "new d2"}, {N, nullptr, 0, "F", "f1"}}});
  ASSERT_EQ(ReleaseLock(fs, handle), 0);
}

// The position survives as a place in the order even when its record is gone. With d3 deleted,
// next gives F and previous then gives d2, as if the walk still stood between them.
TEST_F(SearchTest, DeletingTheRecordAtThePositionKeepsTheWalkGoing) {
  Run({"to the second D", {{X, "D", 0, "D", "d1"}, {N, nullptr, 0, "D", "d2"}}});
  std::string key = Key("D");
  RecPtr ptr = 0;
  ASSERT_EQ(FindKey(fs, handle, N, 1, key, ptr), 0);
  ASSERT_EQ(Read(ptr), "d3");
  ASSERT_EQ(DeleteRecord(fs, handle, 1, Key("D"), ptr), 0);
  std::string record;
  EXPECT_EQ(ReadRecord(fs, handle, ptr, record), status::kNoRecord);
  // Five records were added in SetUp and one has been deleted.
  EXPECT_EQ(InUse(), 4);
  Run({"on from the deleted record",
       {{N, nullptr, 0, "F", "f1"}, {P, nullptr, 0, "D", "d2"}, {P, nullptr, 0, "D", "d1"}}});
}

// F is already in the file when d4 arrives, so d4 has to be placed after the other D records and
// before f1, not at the end.
TEST_F(SearchTest, EqualKeysAddedLaterFollowInInsertionOrder) {
  Add("D", "d4");
  Run({"all four D",
       {{X, "D", 0, "D", "d1"},
        {N, nullptr, 0, "D", "d2"},
        {N, nullptr, 0, "D", "d3"},
        {N, nullptr, 0, "D", "d4"},
        {N, nullptr, 0, "F", "f1"}}});
}

TEST_F(KeyedFileTest, EmptyFileGives103AndExactSearchGives105) {
  Make();
  // These four modes report the empty file itself. An exact search below reports a missing key
  // instead, so a caller looking up one key has a single status to test for.
  for (const int mode : {F, N, P, L}) {
    std::string key = Key("A");
    RecPtr ptr = -1;
    EXPECT_EQ(FindKey(fs, handle, mode, 1, key, ptr), status::kFileEmpty) << "mode " << mode;
    EXPECT_EQ(ptr, 0);
  }
  std::string key = Key("A");
  RecPtr ptr = -1;
  EXPECT_EQ(FindKey(fs, handle, X, 1, key, ptr), status::kKeyNotFound);
  EXPECT_EQ(ptr, 0);
  std::string block;
  EXPECT_EQ(FileInfo(fs, handle, block), status::kFileEmpty);
}

TEST_F(KeyedFileTest, KeysCompareBytewise) {
  Make();
  // A key sorts before a longer key that begins with it, and bytes count as unsigned: comparing
  // signed chars would put \xC4 first. The explicit length 2 keeps the zero byte, where a plain
  // literal would end at it.
  const std::vector<std::string> sorted = {"A", std::string("A\0", 2), "AB", "Z", "a", "\xC4\xB3"};
  // Adding in reverse means the expected order can't come from the order of adding.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    RecPtr ptr = 0;
    ASSERT_EQ(AddKey(fs, handle, 1, *it, ptr, "r"), 0);
  }
  std::vector<std::string> found;
  std::string key;
  RecPtr ptr = 0;
  // The loop ends on whatever status is not 0. An early error leaves found short, and the
  // comparison below then fails.
  for (int st = FindKey(fs, handle, F, 1, key, ptr); st == 0;
       st = FindKey(fs, handle, N, 1, key, ptr)) {
    found.push_back(key);
  }
  EXPECT_EQ(found, sorted);
}

// M is stored under key number 2 and Z under key number 1. A walk in number 2 sees M alone and
// ends there, and the first key of number 1 is Z although M sorts lower.
TEST_F(KeyedFileTest, KeyNumbersAreSeparateOrders) {
  Make();
  RecPtr ptr = 0;
  ASSERT_EQ(AddKey(fs, handle, 2, Key("M"), ptr, "second"), 0);
  Add("Z", "first");
  std::string key;
  ASSERT_EQ(FindKey(fs, handle, F, 2, key, ptr), 0);
  EXPECT_EQ(Read(ptr), "second");
  EXPECT_EQ(FindKey(fs, handle, N, 2, key, ptr), status::kNoNextKey);
  // This also leaves ptr at the record stored under number 1, which the delete below then names
  // with the wrong key number.
  ASSERT_EQ(FindKey(fs, handle, F, 1, key, ptr), 0);
  EXPECT_EQ(Read(ptr), "first");
  // The record is removed only under the key it was stored with.
  EXPECT_EQ(DeleteRecord(fs, handle, 2, Key("Z"), ptr), status::kKeyNotFound);
  EXPECT_EQ(Read(ptr), "first");
}

TEST_F(KeyedFileTest, RecordsAreByteStringsOfTheirOwnLength) {
  Make();
  // The length is given because the first byte is zero. The two spaces at the end belong to the
  // record and must come back.
  const std::string packed("\x00\x01 \xff\x7f  ", 7);
  const RecPtr ptr = Add("K", packed);
  EXPECT_EQ(Read(ptr), packed);
  const std::string longest(kMaxRecordLength, '\x80');
  ASSERT_EQ(WriteRecord(fs, handle, ptr, longest), 0);
  EXPECT_EQ(Read(ptr), longest);
  // Reading back five bytes shows that a shorter write leaves no tail of the longer record behind.
  ASSERT_EQ(WriteRecord(fs, handle, ptr, "short"), 0);
  EXPECT_EQ(Read(ptr), "short");
}

TEST_F(KeyedFileTest, ErrorsLeaveTheFileAsItWas) {
  Make();
  const RecPtr ptr = Add("K", "kept");
  RecPtr other = 0;
  int otherHandle = 0;
  std::string record;
  std::string key = Key("K");
  // The call has already been made when a Case is built, and got holds its return value.
  struct Case {
    const char* what;
    int status;
    int got;
  };
  // Braced initializers are evaluated in order, so these calls run from top to bottom before the
  // loop compares anything. The file holds one record, so ptr + 1 names none. The lengths 27 and
  // 257 are each one over the limit.
  const std::vector<Case> cases = {
      {"handle never opened", status::kBadHandle, ReadRecord(fs, 9, ptr, record)},
      {"handle 0", status::kBadHandle, FindKey(fs, 0, F, 1, key, other)},
      {"search mode 5", status::kBadArgument, FindKey(fs, handle, 5, 1, key, other)},
      {"key number 0", status::kBadArgument, FindKey(fs, handle, F, 0, key, other)},
      {"key of 27 bytes", status::kBadArgument,
       AddKey(fs, handle, 1, std::string(27, 'K'), other, "r")},
      {"record of 257 bytes", status::kBadArgument,
       AddKey(fs, handle, 1, Key("L"), other, std::string(257, 'r'))},
      {"write of 257 bytes", status::kBadArgument,
       WriteRecord(fs, handle, ptr, std::string(257, 'r'))},
      {"read at no record", status::kNoRecord, ReadRecord(fs, handle, ptr + 1, record)},
      {"write at no record", status::kNoRecord, WriteRecord(fs, handle, ptr + 1, "x")},
      {"delete at no record", status::kNoRecord, DeleteRecord(fs, handle, 1, Key("K"), ptr + 1)},
      {"delete under another key", status::kKeyNotFound,
       DeleteRecord(fs, handle, 1, Key("J"), ptr)},
      {"open mode 65", status::kBadArgument, OpenFile(fs, name, 65, otherHandle)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.status) << c.what;
  // One record in use shows that the refused adds stored nothing and the refused deletes removed
  // nothing.
  EXPECT_EQ(InUse(), 1);
  EXPECT_EQ(Read(ptr), "kept");
}

TEST_F(KeyedFileTest, ReadOnlyOpenRefusesChanges) {
  // A read-only handle gets the in-use status for an add and for a write lock alike, and the count
  // stays at 0.
  Make(42, 64, openmode::kReadOnly);
  RecPtr ptr = 0;
  EXPECT_EQ(AddKey(fs, handle, 1, Key("K"), ptr, "r"), status::kInUse);
  EXPECT_EQ(WriteLock(fs, handle), status::kInUse);
  EXPECT_EQ(InUse(), 0);
}

// Handles 1 and 3 open with handle 2 closed: closing everything releases both
// claims, however the handle table shrinks on the way.
TEST_F(KeyedFileTest, CloseAllAfterAHandleInTheMiddleWasClosed) {
  Make();
  int second = 0;
  int third = 0;
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, second), 0);
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, third), 0);
  // The test needs the closed handle to lie between two open ones, so the numbering is checked
  // first.
  ASSERT_EQ(third, 3);
  ASSERT_EQ(CloseFile(fs, second), 0);
  EXPECT_EQ(CloseAllFiles(fs), 0);
  EXPECT_TRUE(fs.open.empty());
  // A separate user asking for exclusive use would be refused if a claim of the first were left.
  FileServices other;
  int exclusive = 0;
  EXPECT_EQ(OpenFile(other, name, openmode::kExclusive, exclusive), 0);
}

TEST(CreateFile, RefusesBadSizesAndAnExistingFile) {
  testing::TempDir dir;
  const std::string name = dir.file("NEW.DXY");
  // Lengths 0 and 257 lie just outside the range of 1 to 256. The same name is used throughout, so
  // the successful create further down also shows that the refused ones left no file.
  EXPECT_EQ(CreateFile(name, "", 0, 10, ""), status::kBadArgument);
  EXPECT_EQ(CreateFile(name, "", 257, 10, ""), status::kBadArgument);
  EXPECT_EQ(CreateFile(name, "", 42, 0, ""), status::kBadArgument);
  EXPECT_EQ(CreateFile(dir.file("NO/SUCH/DIR.DXY"), "", 42, 10, ""), status::kNotFound);
  ASSERT_EQ(CreateFile(name, "", 42, 10, ""), 0);
  EXPECT_EQ(CreateFile(name, "", 42, 10, ""), status::kFileExists);
}

// Capacity = blocks * 128 / record length + 8; full when fewer than 8 are free.
TEST_F(KeyedFileTest, FullAtCapacityMinusEight) {
  // 92 * 128 / 128 + 8 gives a capacity of 100. With 92 records 8 are free, which is still
  // accepted; the 93rd leaves 7 and reports full.
  Make(128, 92);
  std::string block;
  for (int i = 1; i <= 92; ++i) {
    RecPtr ptr = 0;
    ASSERT_EQ(AddKey(fs, handle, 1, Key("K" + std::to_string(i)), ptr, "r"), 0) << i;
  }
  ASSERT_EQ(FileInfo(fs, handle, block), 0);
  EXPECT_EQ(InfoCapacity(block), 100);
  RecPtr ptr = 0;
  EXPECT_EQ(AddKey(fs, handle, 1, Key("K93"), ptr, "r"), status::kFileFull);
  EXPECT_EQ(Read(ptr), "r") << "the add that reports full has been made";
  ASSERT_EQ(FileInfo(fs, handle, block), 0);
  // Bytes 9-10 records in use and 21-22 capacity, low byte first.
  EXPECT_EQ(static_cast<unsigned char>(block[8]) | static_cast<unsigned char>(block[9]) << 8, 93);
  EXPECT_EQ(static_cast<unsigned char>(block[20]) | static_cast<unsigned char>(block[21]) << 8,
            100);
  // The full status came with a usable pointer, so the record can be deleted again through it.
  ASSERT_EQ(DeleteRecord(fs, handle, 1, Key("K93"), ptr), 0);
  EXPECT_EQ(InUse(), 92);
}

TEST(Capacity, HoldsTheCountTheSizesWereComputedFor) {
  testing::TempDir dir;
  FileServices fs;
  struct Case {
    int recordLength, blocks;
    std::int64_t capacity;
  };
  // The division drops its remainder: 100 * 128 / 42 is 304, plus 8 gives 312. For 256 and 1 it
  // gives 0, so just the 8 remain.
  for (const Case& c : {Case{42, 100, 312}, Case{256, 1, 8}, Case{1, 3, 392}, Case{252, 9, 12}}) {
    const std::string name = dir.file("C" + std::to_string(c.recordLength) + ".DXY");
    ASSERT_EQ(CreateFile(name, "", c.recordLength, c.blocks, ""), 0);
    int handle = 0;
    ASSERT_EQ(OpenFile(fs, name, openmode::kReadOnly, handle), 0);
    std::string block;
    // The block is filled even though the status says the file is empty, and the capacity is read
    // from it.
    EXPECT_EQ(FileInfo(fs, handle, block), status::kFileEmpty);
    EXPECT_EQ(InfoCapacity(block), c.capacity) << c.recordLength << "/" << c.blocks;
  }
}

}  // namespace
}  // namespace qm
