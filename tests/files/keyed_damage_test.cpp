// Files that are not keyed files, or are damaged, give a status and are
// left as they are.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Key;

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller opens it. Existing content is replaced.
void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A missing file or a directory reads as empty, which lets the before and after comparison run on
// those names too.
std::string ReadBytes(const std::string& name) {
  if (!std::filesystem::is_regular_file(name)) return {};
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A closed keyed file of a few database pages.
std::string FilledFile(const testing::TempDir& dir, const std::string& base, int records) {
  const std::string name = dir.file(base);
  FileServices fs;
  int handle = 0;
  if (CreateFile(name, "", 42, 1000, "") != 0 ||
      OpenFile(fs, name, openmode::kShared, handle) != 0) {
    // A function that returns a value cannot use ASSERT, so the failure is recorded and the name
    // returned anyway.
    ADD_FAILURE() << "cannot make " << name;
    return name;
  }
  for (int i = 0; i < records; ++i) {
    RecPtr ptr = 0;
    // Counting from 1000 keeps the numbers at four digits, so key order is also the order of
    // adding.
    EXPECT_EQ(
        AddKey(fs, handle, 1, Key("KEY" + std::to_string(1000 + i)), ptr, std::string(42, 'r')), 0);
  }
  return name;
}

// Members are destroyed in reverse order, so the file services go before the directory is removed.
struct DamageTest : ::testing::Test {
  testing::TempDir dir;
  FileServices fs;
  int handle = 0;
};

TEST_F(DamageTest, FilesThatAreNotKeyedFilesAreNotOpened) {
  const std::string text = dir.file("TEXT.DXY");
  const std::string empty = dir.file("EMPTY.DXY");
  const std::string other = dir.file("OTHER.DXY");
  const std::string truncated = FilledFile(dir, "TRUNC.DXY", 400);
  WriteBytes(text, "CO,MY COMPANY\r\nAR,SOMETHING ELSE\r\n" + std::string(600, 'x'));
  WriteBytes(empty, "");
  {
    // A sound SQLite database without the tables of a keyed file: the format alone must not be
    // enough to open it.
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string whole = ReadBytes(truncated);
  // With more than 8192 bytes, the half that is kept still holds over 4096, so the start of the
  // file is intact and only the missing rest can give it away.
  ASSERT_GT(whole.size(), 8192u);
  WriteBytes(truncated, whole.substr(0, whole.size() / 2));

  for (const std::string& name :
       {text, empty, other, truncated, dir.file("MISSING.DXY"), dir.path.string()}) {
    const std::string before = ReadBytes(name);
    // A directory is no plain file at all.
    const int expected = name == dir.path.string() ? status::kNotPlainFile : status::kNotFound;
    EXPECT_EQ(OpenFile(fs, name, openmode::kShared, handle), expected) << name;
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(ReadBytes(name), before) << name << " is left as it was";
  }
  // A missing file reads as empty just as a newly created empty one would, so only this check
  // shows that opening did not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("MISSING.DXY")));
}

// A page overwritten in the middle of the file: every call gives a status,
// and searching the damaged part gives 127.
TEST_F(DamageTest, DamagedPagesGiveStatus127) {
  const std::string name = FilledFile(dir, "DAMAGED.DXY", 400);
  std::string bytes = ReadBytes(name);
  const std::size_t pageSize = 4096;
  ASSERT_GT(bytes.size(), 4 * pageSize);
  // The first two pages and the last stay whole. More than four pages in all means that over one
  // page is overwritten.
  for (std::size_t i = 2 * pageSize; i < bytes.size() - pageSize; ++i) {
    bytes[i] = static_cast<char>(i * 7);
  }
  WriteBytes(name, bytes);
  // Either outcome is accepted: the open may notice the damage and refuse, or succeed and leave it
  // to the walk to find.
  int st = OpenFile(fs, name, openmode::kShared, handle);
  if (st == 0) {
    std::string key;
    RecPtr ptr = 0;
    std::string record;
    int walked = 0;
    // The file has 400 records, so the limit of 1000 only stops a walk that damaged pages send in
    // circles. Such a walk leaves 0 in st and fails the check below.
    for (st = FindKey(fs, handle, findmode::kFirst, 1, key, ptr); st == 0 && walked < 1000;
         st = FindKey(fs, handle, findmode::kNext, 1, key, ptr)) {
      ++walked;
      if ((st = ReadRecord(fs, handle, ptr, record)) != 0) break;
    }
    EXPECT_EQ(st, status::kDamaged) << "after " << walked << " records";
    std::string block;
    st = FileInfo(fs, handle, block);
    // The information block may not need a damaged page, so success is allowed here as well.
    EXPECT_TRUE(st == status::kDamaged || st == 0) << st;
  } else {
    EXPECT_EQ(st, status::kNotFound);
  }
}

}  // namespace
}  // namespace qm
