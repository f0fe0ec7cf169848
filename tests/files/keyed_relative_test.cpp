// Fixed-length record files, the key files kept beside them, and claims.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "files/keyed_claim.h"
#include "files/keyed_keyfile.h"
#include "files/keyed_relative.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::TempDir;

// Reads in binary so that zero bytes and line ends arrive unchanged. A file that cannot be opened
// gives an empty string.
std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The unnamed stream creates the file, or cuts an existing one to nothing, and closes it at the
// end of the statement. The relative file tests need this because OpenRelativeFile does not create
// a missing file.
void MakeEmpty(const std::string& file) {
  std::ofstream(file, std::ios::binary);
}

TEST(RelativeFile, RecordsByNumberBlankPaddedToTheirLength) {
  TempDir dir;
  const std::string name = dir.file("JCMAS000.DXY");
  MakeEmpty(name);
  RelativeFile f;
  ASSERT_EQ(OpenRelativeFile(name, 10, openmode::kShared, f), 0);
  EXPECT_EQ(WriteRelativeRecord(f, 1, std::string("\x01\x00", 2)), 0);
  EXPECT_EQ(WriteRelativeRecord(f, 2, "SECOND"), 0);
  EXPECT_EQ(WriteRelativeRecord(f, 1, std::string("\x02\x00HEAD", 6)), 0) << "rewritten in place";
  // With two records present, only 1 and 2 can be rewritten and 3 appended. Number 4 would leave a
  // hole. The next call has the right number but 11 characters for a length of 10, and the count
  // stays at 2 after both.
  EXPECT_EQ(WriteRelativeRecord(f, 4, "GAP"), status::kBadArgument) << "only the next record";
  EXPECT_EQ(WriteRelativeRecord(f, 3, "ELEVEN CHAR"), status::kBadArgument);
  EXPECT_EQ(RelativeRecordCount(f), 2);
  std::string record;
  ASSERT_EQ(ReadRelativeRecord(f, 2, record), 0);
  EXPECT_EQ(record, "SECOND    ");
  EXPECT_EQ(ReadRelativeRecord(f, 3, record), status::kEndOfFile);
  EXPECT_EQ(ReadRelativeRecord(f, 0, record), status::kBadArgument);
  ASSERT_EQ(CloseRelativeFile(f), 0);
  // The file is the bare records end to end, 2 x 10 bytes with no header. HEAD and its two leading
  // bytes get four blanks, as SECOND does.
  EXPECT_EQ(Bytes(name), std::string("\x02\x00HEAD    SECOND    ", 20));

  ASSERT_EQ(OpenRelativeFile(name, 10, openmode::kReadOnly, f), 0);
  EXPECT_EQ(WriteRelativeRecord(f, 1, "X"), status::kInUse);
  ASSERT_EQ(ReadRelativeRecord(f, 1, record), 0);
  EXPECT_EQ(record.substr(2, 4), "HEAD");
}

TEST(RelativeFile, WhatIsNotAPlainFileOrIsInUseIsRefused) {
  TempDir dir;
  RelativeFile f;
  EXPECT_EQ(OpenRelativeFile(dir.file("MISSING"), 10, openmode::kShared, f), status::kNotFound);
  ASSERT_EQ(::mkfifo(dir.file("FIFO").c_str(), 0600), 0);
  // A FIFO and a directory exist but are answered like a missing name. Opening a FIFO can wait for
  // a partner at the other end, so the refusal must come without such a wait.
  EXPECT_EQ(OpenRelativeFile(dir.file("FIFO"), 10, openmode::kShared, f), status::kNotFound);
  EXPECT_EQ(OpenRelativeFile(dir.path.string(), 10, openmode::kShared, f), status::kNotFound);

  const std::string name = dir.file("JCCUSMAS.DXY");
  MakeEmpty(name);
  RelativeFile first;
  ASSERT_EQ(OpenRelativeFile(name, 31, openmode::kExclusive, first), 0);
  EXPECT_EQ(OpenRelativeFile(name, 31, openmode::kReadOnly, f), status::kInUse);
  CloseRelativeFile(first);
  EXPECT_EQ(OpenRelativeFile(name, 31, openmode::kReadOnly, f), 0);
}

TEST(Claim, KeepsEveryOtherOpenAwayUntilReleased) {
  TempDir dir;
  const std::string keyed = dir.file("ARMST000.DXY");
  ASSERT_EQ(CreateFile(keyed, "12/22/26", 255, 64, "CUSTOMER MASTER FILE"), 0);
  const std::string plain = dir.file("JCMAS000.DXY");
  MakeEmpty(plain);

  FileClaim claim;
  EXPECT_EQ(ClaimFile(dir.file("NONE.DXY"), claim), status::kNotFound);
  ASSERT_EQ(ClaimFile(keyed, claim), 0);
  FileServices fs;
  ASSERT_EQ(InitFileServices(fs), 0);
  int handle = 0;
  // A claim is no open handle, yet it shuts out even a read-only open. It works the other way
  // round as well: the open handle below keeps the claim from being made.
  EXPECT_EQ(OpenFile(fs, keyed, openmode::kReadOnly, handle), status::kInUse);
  ReleaseClaim(claim);
  ASSERT_EQ(OpenFile(fs, keyed, openmode::kReadOnly, handle), 0);
  EXPECT_EQ(ClaimFile(keyed, claim), status::kInUse) << "a file open elsewhere cannot be claimed";
  EXPECT_EQ(CloseFile(fs, handle), 0);

  FileClaim other;
  ASSERT_EQ(ClaimFile(plain, other), 0);
  RelativeFile f;
  EXPECT_EQ(OpenRelativeFile(plain, 10, openmode::kShared, f), status::kInUse);
}

// Key file of the JOB DETAIL FILE (21-character keys): entries of 23 bytes,
// so that entries cross the 128-byte blocks.
constexpr int kKeyLength = 21;

// Counts in base 26: 0 gives AA, 26 gives BA and 31 gives BF. It holds for n from 0 to 675; beyond
// that the first character is no longer a letter.
std::string TwoLetters(int n) {
  return {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)};
}

// DetailKey(5) is JOB105. The number keeps three digits for n from 0 to 899, so the keys sort as
// text in the order of n.
std::string DetailKey(int n) {
  return "JOB" + std::to_string(100 + n);
}

TEST(KeyFile, CreatedWithItsSizeAndHeaderWords) {
  TempDir dir;
  const std::string name = dir.file("JCDET000.XY1");
  ASSERT_EQ(CreateKeyFile(name, kKeyLength, 39), 0);
  const std::string bytes = Bytes(name);
  ASSERT_EQ(bytes.size(), 39u * 128);
  // Three 16-bit words, low byte first: key length 0x15 = 21, block count 0x27 = 39, and a third
  // that is 0 in a new file. Entries start at byte 128, after the header block.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x15\x00\x27\x00\x00\x00", 6));
  EXPECT_EQ(bytes.substr(56, 8), "QMKEYFL1");
  EXPECT_EQ(bytes.find_first_not_of('\0', 128), std::string::npos) << "no entries yet";

  EXPECT_EQ(CreateKeyFile(name, kKeyLength, 39), status::kFileExists);
  EXPECT_EQ(CreateKeyFile(dir.file("NO/SUCH/DIR/K.XY1"), kKeyLength, 39), status::kNotFound);
  EXPECT_EQ(CreateKeyFile(dir.file("K.XY1"), 27, 39), status::kBadArgument);
  // One block would be the header alone, with no room for entries.
  EXPECT_EQ(CreateKeyFile(dir.file("K.XY1"), kKeyLength, 1), status::kBadArgument);

  KeyFile k;
  MakeEmpty(dir.file("PLAIN.XY1"));
  EXPECT_EQ(OpenKeyFile(dir.file("PLAIN.XY1"), openmode::kShared, k), status::kDamaged);
}

TEST(KeyFile, KeysInOrderEqualKeysAsAddedAcrossBlocksAndReopens) {
  TempDir dir;
  const std::string name = dir.file("JCDET000.XY1");
  ASSERT_EQ(CreateKeyFile(name, kKeyLength, 7), 0);
  KeyFile k;
  ASSERT_EQ(OpenKeyFile(name, openmode::kShared, k), 0);
  std::vector<KeyEntry> expected;
  // 20 keys added from the last to the first, with record numbers above 255.
  for (int n = 20; n >= 1; --n) ASSERT_EQ(AddKeyToFile(k, 300 + n, DetailKey(n)), 0);
  ASSERT_EQ(AddKeyToFile(k, 2, DetailKey(5)), 0);  // a second key JOB105 ...
  ASSERT_EQ(AddKeyToFile(k, 3, DetailKey(5)), 0);  // ... and a third
  for (int n = 1; n <= 20; ++n) {
    std::string key = DetailKey(n);
    key.resize(kKeyLength, ' ');
    expected.push_back({key, 300 + n});
    if (n == 5) {
      // Equal keys keep the order of adding, so JOB105 gives 305, 2, 3 and not 2, 3, 305.
      expected.push_back({key, 2});
      expected.push_back({key, 3});
    }
  }
  EXPECT_EQ(KeyFileEntries(k), expected);
  EXPECT_EQ(AddKeyToFile(k, 1, std::string(kKeyLength + 1, 'K')), status::kBadArgument);
  EXPECT_EQ(AddKeyToFile(k, 0, "JOB"), status::kBadArgument);
  // An entry of 23 bytes leaves two for the record number after a 21-character key, and 65536 does
  // not fit in them. Number 0 is refused too, as records count from 1.
  EXPECT_EQ(AddKeyToFile(k, 65536, "JOB"), status::kBadArgument);
  ASSERT_EQ(CloseKeyFile(k), 0);

  ASSERT_EQ(OpenKeyFile(name, openmode::kReadOnly, k), 0);
  EXPECT_EQ(KeyFileEntries(k), expected);
  EXPECT_EQ(AddKeyToFile(k, 4, "JOB"), status::kInUse);
}

TEST(KeyFile, FullWhenTheEntriesFillItsBlocks) {
  TempDir dir;
  const std::string name = dir.file("JCPHAMAS.XY1");
  ASSERT_EQ(CreateKeyFile(name, 2, 2), 0);  // one block of 32 entries of 4 bytes
  KeyFile k;
  ASSERT_EQ(OpenKeyFile(name, openmode::kShared, k), 0);
  // The keys run from AA to BF and fill the block exactly, 32 x 4 = 128 bytes. The 33rd is refused
  // and the 32 stay.
  for (int n = 0; n < 32; ++n) ASSERT_EQ(AddKeyToFile(k, n + 1, TwoLetters(n)), 0) << n;
  EXPECT_EQ(AddKeyToFile(k, 33, "ZZ"), status::kFileFull);
  EXPECT_EQ(KeyFileEntries(k).size(), 32u);
}

TEST(KeyFile, BlocksCopiedIntoALargerKeyFileKeepEveryEntry) {
  TempDir dir;
  const std::string oldName = dir.file("JCTOT000.XY2");
  const std::string newName = dir.file("JCTOT000.NW2");
  ASSERT_EQ(CreateKeyFile(oldName, 14, 5), 0);
  ASSERT_EQ(CreateKeyFile(newName, 14, 9), 0);
  KeyFile k;
  ASSERT_EQ(OpenKeyFile(oldName, openmode::kShared, k), 0);
  // 7 and 30 share no factor, so n * 7 % 30 meets each of 0 to 29 once, in the scattered order 0,
  // 7, 14, 21, 28, 5 and so on. An entry takes 16 bytes, so 30 of them fit the four entry blocks,
  // which hold 32.
  for (int n = 0; n < 30; ++n) ASSERT_EQ(AddKeyToFile(k, n + 2, DetailKey(n * 7 % 30)), 0);
  const std::vector<KeyEntry> before = KeyFileEntries(k);
  CloseKeyFile(k);

  RelativeFile from;
  RelativeFile to;
  ASSERT_EQ(OpenRelativeFile(oldName, kKeyFileBlockSize, openmode::kReadOnly, from), 0);
  ASSERT_EQ(OpenRelativeFile(newName, kKeyFileBlockSize, openmode::kShared, to), 0);
  std::string block;
  // Seen as a relative file, the key file has its header as record 1. Starting at 2 leaves the new
  // header with its 9 blocks in place; copying record 1 would bring over the old count of 5.
  // Blocks 2 to 5 are rewritten in place, as the new file already has its full length, and the
  // read of block 6 ends the loop.
  for (std::int64_t b = 2; ReadRelativeRecord(from, b, block) == 0; ++b)
    ASSERT_EQ(WriteRelativeRecord(to, b, block), 0);
  ASSERT_EQ(CloseRelativeFile(to), 0);

  ASSERT_EQ(OpenKeyFile(newName, openmode::kShared, k), 0);
  EXPECT_EQ(k.blocks, 9);
  // The header was not copied, so the 30 entries are found from the copied blocks themselves.
  EXPECT_EQ(KeyFileEntries(k), before);
  EXPECT_EQ(AddKeyToFile(k, 40, DetailKey(99)), 0) << "and takes further keys";
}

}  // namespace
}  // namespace qm
