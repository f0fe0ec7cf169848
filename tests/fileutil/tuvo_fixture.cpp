/*
 * Puts the utility's input files on disk, drives the utility with scripted keystrokes and reads
 * the files back as plain values that tests can compare. System records are assembled as
 * fixed-position text, while keyed files go through the real file services, one scoped open per
 * helper. The readers open the file anew on each call, so they report what is on disk at that
 * moment. A test therefore makes its files first, takes its "before" values, runs the utility and
 * reads again.
 */
#include "tests/fileutil/tuvo_fixture.h"

#include <filesystem>

#include "fileutil/tuvo.h"

namespace qm::tuvo_test {

namespace {

// Ties an open keyed file to a scope. Status holds the first error of the two opening steps, and
// handle is usable only while it is 0; the destructor closes under the same condition.
struct OpenedFile {
  FileServices fs;
  int handle = 0;
  int status = 0;
  OpenedFile(const std::string& name, int mode) {
    status = InitFileServices(fs);
    if (status == 0) status = OpenFile(fs, name, mode, handle);
  }
  ~OpenedFile() {
    if (status == 0) {
      EXPECT_EQ(CloseFile(fs, handle), 0);
    }
  }
};

}  // namespace

std::string SystemRecord(std::string_view code, std::string_view path,
                         const std::vector<std::pair<int, std::string>>& values,
                         std::string_view generation) {
  std::string r(252, ' ');
  // Positions count from 1 as in the record layout, so position 85 is written at offset 84.
  auto put = [&](int position, std::string_view value) {
    r.replace(static_cast<std::size_t>(position - 1), value.size(), value);
  };
  put(1, code);
  put(3, path);
  put(79, generation);
  // The given values go in last, so they win over the code, path and generation where they
  // overlap.
  for (const auto& [position, value] : values) put(position, value);
  return r;
}

std::string Packed(double value) {
  return PackAmount4(value, AmountForm{});
}

std::string ArRecord(std::string_view path, const ArFileCounts& counts) {
  return testing::NewArRecordForTest(path, counts, ArOptions{});
}

void MakeCompany(std::string_view flags,
                 const std::vector<std::pair<std::string, std::string>>& records) {
  testing::CompanySpec spec;
  spec.header.name = "UTILITY TEST CO";
  spec.moduleFlags = std::string(flags);
  spec.records = records;
  testing::MakeCompany(spec);
}

std::string Key(std::string text) {
  text.resize(kMaxKeyLength, ' ');
  return text;
}

void MakeKeyedFile(const std::string& name, int recordLength, int blocks,
                   const std::vector<Entry>& entries) {
  ASSERT_EQ(CreateFile(name, testing::kRunDate, recordLength, blocks, "TEST FILE"), 0) << name;
  OpenedFile f(name, openmode::kShared);
  ASSERT_EQ(f.status, 0);
  ASSERT_EQ(WriteLock(f.fs, f.handle), 0);
  for (const Entry& e : entries) {
    RecPtr ptr = 0;
    const int st = AddKey(f.fs, f.handle, e.keyNo, Key(e.key), ptr, e.record);
    // A full-file status is accepted like 0, and the loop goes on with the next entry.
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  }
  ASSERT_EQ(ReleaseLock(f.fs, f.handle), 0);
}

// Needs n of at least 5, because the duplicate is built from the fifth customer; the result has n
// + 2 entries.
std::vector<Entry> Customers(int n) {
  std::vector<Entry> all;
  for (int i = 1; i <= n; ++i) {
    const std::string id = "C" + std::to_string(10000 + i);
    std::string record = id + std::string(249, ' ');
    // The pattern shifts by 7 per customer, so 150 customers bring in all 256 byte values, zero
    // included.
    for (int b = 0; b < 40; ++b)
      record[static_cast<std::size_t>(100 + b)] = static_cast<char>((i * 7 + b) & 0xFF);
    all.push_back({1, id, record});
  }
  all.push_back({1, all[4].key, all[4].record.substr(0, 6) + "SAME KEY AGAIN"});
  all.push_back({2, "ALTERNATE", "RECORD UNDER KEY NUMBER 2"});
  return all;
}

// A file that cannot be opened gives the same empty list as a file without records.
std::vector<Entry> AllEntries(const std::string& file) {
  std::vector<Entry> all;
  OpenedFile f(file, openmode::kReadOnly);
  if (f.status != 0) return all;
  for (int keyNo = 1; keyNo <= 255; ++keyNo) {
    std::string key;
    RecPtr ptr = 0;
    for (int st = FindKey(f.fs, f.handle, findmode::kFirst, keyNo, key, ptr); st == 0;
         st = FindKey(f.fs, f.handle, findmode::kNext, keyNo, key, ptr)) {
      std::string record;
      EXPECT_EQ(ReadRecord(f.fs, f.handle, ptr, record), 0);
      all.push_back({keyNo, key, record});
    }
  }
  return all;
}

namespace {
std::string InfoBlock(const std::string& file) {
  OpenedFile f(file, openmode::kReadOnly);
  std::string block;
  if (f.status != 0) return block;
  const int st = FileInfo(f.fs, f.handle, block);
  // The empty-file status still leaves a usable block; any other error is turned into an empty
  // string for the callers.
  if (st != 0 && st != status::kFileEmpty) block.clear();
  return block;
}
}  // namespace

long long Capacity(const std::string& file) {
  const std::string block = InfoBlock(file);
  return block.empty() ? -1 : InfoCapacity(block);
}

long long CreatedBlocks(const std::string& file) {
  const std::string block = InfoBlock(file);
  if (block.empty()) return -1;
  long long n = 0;
  // The count is stored low byte first, so the loop starts at the highest: bytes 64, 4, 0, 0 give
  // 4 x 256 + 64 = 1088. The unsigned cast keeps bytes above 127 from turning negative.
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(block[26 + i]);
  return n;
}

bool Exists(const std::string& file) {
  return std::filesystem::exists(file);
}

testing::ProgramRun RunTuvoWith(const std::string& keys) {
  return testing::RunInProcess(RunTuvo, keys, [](Program& p) {
    testing::StartFromMenu(
        p, {.company = kCompany, .module = "UT", .programTitle = "DATA FILE UTILITY"});
    p.systemDir = testing::StandInSystemDir();
  });
}

// Needs one entry per size question on the screen; one too few or too many shifts the ACCEPT and
// delete answers.
std::string SizeKeys(const std::vector<std::string>& sizes, bool deleteOld) {
  std::string keys;
  for (const std::string& size : sizes) keys += size + "{ENTER}";
  keys += "{ENTER}";                           // ACCEPT (Y/N): Y
  keys += deleteOld ? "Y{ENTER}" : "{ENTER}";  // DELETE THE OLD FILES: N as preset
  return keys;
}

std::string Repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

}  // namespace qm::tuvo_test
