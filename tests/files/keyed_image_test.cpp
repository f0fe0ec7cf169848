// Rebuilding a keyed file at a new size: through its block image, and as a
// copy made in one go, as the data-file utility does.
#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Key;
using Entry = std::tuple<int, std::string, std::string>;  // key number, key, record

// Every entry with its pointer, in key number and key order.
using EntryAt = std::tuple<int, std::string, RecPtr, std::string>;
// Walks key numbers 1 and 2, each from kFirst on by kNext. FindKey hands back the found key and
// its pointer in key and ptr, and the pointer then fetches the record. A walk ends at the first
// nonzero status, so a key number without keys adds nothing.
std::vector<EntryAt> EveryEntryAt(FileServices& fs, int handle) {
  std::vector<EntryAt> entries;
  for (int keyNo = 1; keyNo <= 2; ++keyNo) {
    std::string key;
    RecPtr ptr = 0;
    for (int st = FindKey(fs, handle, findmode::kFirst, keyNo, key, ptr); st == 0;
         st = FindKey(fs, handle, findmode::kNext, keyNo, key, ptr)) {
      std::string record;
      EXPECT_EQ(ReadRecord(fs, handle, ptr, record), 0);
      entries.emplace_back(keyNo, key, ptr, record);
    }
  }
  return entries;
}

// The same without the pointers, which a copy through the block image does
// not keep.
std::vector<Entry> EveryEntry(FileServices& fs, int handle) {
  std::vector<Entry> entries;
  for (const auto& [keyNo, key, ptr, record] : EveryEntryAt(fs, handle))
    entries.emplace_back(keyNo, key, record);
  return entries;
}

// Each test starts with 45 entries in the file open as handle. The list in original is read back
// from that file, so it stands in key order and not in the order of adding. It serves to compare a
// copy, and to show that a refused call left the file alone.
struct ImageTest : testing::KeyedFileFixture {
  std::vector<Entry> original;

  void SetUp() override {
    KeyedFileFixture::SetUp();
    Make(42, 200);
    // Entries a copy could easily spoil: two equal keys whose order counts, a key under number 2,
    // a record with a zero byte in front, one of 256 bytes and an empty one.
    const std::vector<Entry> added = {
        {1, Key("CUST01"), "first   "},
        {1, Key("CUST01"), "second, same key"},
        {2, "SHORT", std::string("\0\x01packed\xff  ", 11)},
        {1, std::string(26, '\xfe'), std::string(256, 'x')},
        {1, Key("A"), ""},
    };
    for (int i = 0; i < 40; ++i) {
      const std::string n = std::to_string(100 + i);
      // For i = 5 the key is made from BULK105 and the record is 105, 30 blanks and 105 again, 36
      // bytes in all.
      AddOne({1, Key("BULK" + n), n + std::string(30, ' ') + n});
    }
    for (const Entry& e : added) AddOne(e);
    original = EveryEntry(fs, handle);
  }
  void AddOne(const Entry& e) {
    RecPtr ptr = 0;
    ASSERT_EQ(AddKey(fs, handle, std::get<0>(e), std::get<1>(e), ptr, std::get<2>(e)), 0);
  }

  // Copies every block into a new file; returns the new file's handle.
  int CopyInto(const std::string& target, int recordLength, int blocks) {
    // The checks here are EXPECT because a failing ASSERT returns without a value, which a
    // function returning int cannot do.
    EXPECT_EQ(CreateFile(target, "02/03/94", recordLength, blocks, "NEW SIZE"), 0);
    int out = 0;
    EXPECT_EQ(OpenFile(fs, target, openmode::kExclusive, out), 0);
    std::string block;
    // The header is read but not written to the target, and block 1 then replaces it in block. The
    // target so keeps the size and text it was created with.
    EXPECT_EQ(ReadHeader(fs, handle, block), 0);
    int blockNo = 1;
    for (int st = ReadRelative(fs, handle, blockNo, block); st == 0;
         st = ReadRelative(fs, handle, ++blockNo, block)) {
      EXPECT_EQ(block.size(), 128u);
      EXPECT_EQ(WriteRelative(fs, out, blockNo, block), 0) << "block " << blockNo;
    }
    // The loop leaves blockNo one past the last block read: 3 after blocks 1 and 2. The check
    // therefore asks for at least two blocks, and fails too when the very first read did.
    EXPECT_GT(blockNo, 2) << "the records take data blocks";
    return out;
  }
};

TEST_F(ImageTest, RebuildKeepsEveryRecordAndKeyInOrder) {
  const int copy = CopyInto(dir.file("NEW.DXY"), 42, 500);
  EXPECT_EQ(EveryEntry(fs, copy), original);
  std::string info;
  ASSERT_EQ(FileInfo(fs, copy, info), 0);
  // 45 is the 40 BULK entries and the five special ones. The capacity below is worked out in whole
  // numbers: 64000 / 42 gives 1523, and 8 more make 1531.
  EXPECT_EQ(InfoRecordsInUse(info), 45);
  EXPECT_EQ(InfoCapacity(info), 500 * 128 / 42 + 8) << "the new file keeps its own size";
  // The copy survives closing and reopening.
  ASSERT_EQ(CloseFile(fs, copy), 0);
  int reopened = 0;
  ASSERT_EQ(OpenFile(fs, dir.file("NEW.DXY"), openmode::kReadOnly, reopened), 0);
  EXPECT_EQ(EveryEntry(fs, reopened), original);
}

TEST_F(ImageTest, ReadPastTheLastBlockGives126) {
  std::string header;
  ASSERT_EQ(ReadHeader(fs, handle, header), 0);
  // The block count lies in bytes 8 and 9, low byte first, so 0x2C 0x01 would be 300. Without the
  // casts a byte from 0x80 up could turn negative where char is signed and spoil the result.
  const auto blocks = static_cast<int>(static_cast<unsigned char>(header[8]) |
                                       static_cast<unsigned char>(header[9]) << 8);
  std::string block;
  EXPECT_EQ(ReadRelative(fs, handle, blocks, block), 0);
  EXPECT_EQ(ReadRelative(fs, handle, blocks + 1, block), status::kEndOfFile);
  EXPECT_EQ(ReadRelative(fs, handle, 0, block), status::kBadArgument);
}

TEST_F(ImageTest, OnlyAnEmptyFileTakesAnImage) {
  std::string header;
  ASSERT_EQ(ReadHeader(fs, handle, header), 0);
  EXPECT_EQ(WriteRelative(fs, handle, 1, header), status::kBadArgument);
  EXPECT_EQ(EveryEntry(fs, handle), original);
}

TEST_F(ImageTest, ABadImageAddsNothing) {
  const std::string target = dir.file("BAD.DXY");
  ASSERT_EQ(CreateFile(target, "", 42, 500, ""), 0);
  int out = 0;
  ASSERT_EQ(OpenFile(fs, target, openmode::kExclusive, out), 0);
  std::string block;
  ASSERT_EQ(ReadRelative(fs, handle, 1, block), 0);
  ASSERT_EQ(WriteRelative(fs, out, 1, block), 0);
  ASSERT_EQ(ReadRelative(fs, handle, 2, block), 0);
  // The refused block does not use up a turn: block 2 is still the one expected and is accepted
  // below.
  EXPECT_EQ(WriteRelative(fs, out, 3, block), status::kBadArgument) << "blocks come in order";
  block[0] = '\0';  // no key number 0
  ASSERT_EQ(WriteRelative(fs, out, 2, block), 0);
  int last = 0;
  for (int blockNo = 3; ReadRelative(fs, handle, blockNo, block) == 0; ++blockNo) {
    // Only the latest status is kept, so after the loop last belongs to the write of the source's
    // final block. With no block from 3 on it would stay 0 and the check would fail.
    last = WriteRelative(fs, out, blockNo, block);
  }
  EXPECT_EQ(last, status::kDamaged) << "the last block completes the image and shows the fault";
  std::string info;
  EXPECT_EQ(FileInfo(fs, out, info), status::kFileEmpty);
}

TEST_F(ImageTest, ACopyHoldsEveryEntryAtItsPointerWithItsOwnSizes) {
  // Another user's changes, still in the log of a file it keeps open, are in
  // the copy; so are the gaps deletes leave among the pointers.
  FileServices other;
  int theirs = 0;
  ASSERT_EQ(OpenFile(other, name, openmode::kShared, theirs), 0);
  std::string key = Key("BULK105");
  RecPtr ptr = 0;
  ASSERT_EQ(FindKey(other, theirs, findmode::kExact, 1, key, ptr), 0);
  ASSERT_EQ(DeleteRecord(other, theirs, 1, key, ptr), 0);
  // One record deleted and one added keep the count at 45, which the checks on the copy rely on.
  ASSERT_EQ(AddKey(other, theirs, 1, Key("CUST01"), ptr, "third, same key"), 0);
  ASSERT_EQ(WriteRecord(other, theirs, ptr, "third, rewritten"), 0);
  const auto before = EveryEntryAt(fs, handle);

  const std::string target = dir.file("COPY.DXY");
  ASSERT_EQ(CreateFileCopy(fs, handle, target, "02/03/94", 42, 500, "NEW SIZE"), 0);
  int copy = 0;
  ASSERT_EQ(OpenFile(fs, target, openmode::kReadOnly, copy), 0);
  EXPECT_EQ(EveryEntryAt(fs, copy), before);
  EXPECT_EQ(EveryEntryAt(fs, handle), before) << "the original is as it was";
  std::string info;
  ASSERT_EQ(FileInfo(fs, copy, info), 0);
  EXPECT_EQ(InfoRecordsInUse(info), 45);
  EXPECT_EQ(InfoCapacity(info), 500 * 128 / 42 + 8) << "the copy has the sizes it was made with";
  EXPECT_EQ(InfoCreated(info), "02/03/94");
  EXPECT_EQ(InfoHeaderText(info), "NEW SIZE");
  std::int64_t entries = 0;
  EXPECT_EQ(WalkKeys(fs, copy, entries), 0);
  EXPECT_EQ(entries, 45);
  std::string problem;
  EXPECT_EQ(CheckIntegrity(fs, copy, problem), 0) << problem;
  // Beside the copy, nothing of its making is left.
  ASSERT_EQ(CloseFile(fs, copy), 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    names.push_back(e.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before comparing.
  // TEST.DXY still has its -shm and -wal files because both handles on it are open; the closed
  // copy has none.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".keyfile-locks", "COPY.DXY", "TEST.DXY",
                                             "TEST.DXY-shm", "TEST.DXY-wal"}));
}

TEST_F(ImageTest, ACopyIsRefusedWithoutTouchingAnything) {
  const std::string existing = dir.file("THERE.DXY");
  ASSERT_EQ(CreateFile(existing, "", 42, 10, "THERE"), 0);
  EXPECT_EQ(CreateFileCopy(fs, handle, existing, "", 42, 500, ""), status::kFileExists);
  int there = 0;
  ASSERT_EQ(OpenFile(fs, existing, openmode::kReadOnly, there), 0);
  std::string info;
  EXPECT_EQ(FileInfo(fs, there, info), status::kFileEmpty);

  const std::string target = dir.file("COPY.DXY");
  ASSERT_EQ(WriteLock(fs, handle), 0);
  EXPECT_EQ(CreateFileCopy(fs, handle, target, "", 42, 500, ""), status::kBadArgument)
      << "not in the middle of an update";
  // The lock has to go first, so that the refusals below come from the unknown handle 99 and the
  // record length 0.
  ASSERT_EQ(ReleaseLock(fs, handle), 0);
  EXPECT_EQ(CreateFileCopy(fs, 99, target, "", 42, 500, ""), status::kBadHandle);
  EXPECT_EQ(CreateFileCopy(fs, handle, target, "", 0, 500, ""), status::kBadArgument);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(EveryEntry(fs, handle), original);
}

}  // namespace
}  // namespace qm
