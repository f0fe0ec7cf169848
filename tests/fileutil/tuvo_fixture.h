// Fixture of the data-file utility's tests: a company "XY" on disk with the
// modules' system records put together position by position, data files of
// every kind, and the utility run in-process on the headless console.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/convert.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::tuvo_test {

inline const std::string kCompany = "XY";
inline const std::string kCompanyFile = "COMPANY.DXY";

inline CommonArea Common() {
  return FreshCommonArea(testing::kRunDate);
}

// A system record as another module's installation leaves it: the module
// code, the data path at 3, the generation digits at 79, and the values
// given at their positions; blanks elsewhere.
inline std::string SystemRecord(std::string_view code, std::string_view path,
                                const std::vector<std::pair<int, std::string>>& values = {},
                                std::string_view generation = "000") {
  std::string r(252, ' ');
  auto put = [&](int position, std::string_view value) {
    r.replace(static_cast<std::size_t>(position - 1), value.size(), value);
  };
  put(1, code);
  put(3, path);
  put(79, generation);
  for (const auto& [position, value] : values) put(position, value);
  return r;
}
inline std::string Packed(double value) {
  return PackAmount4(value, Common());
}

// The A/R system record of an installation with these counts.
inline std::string ArRecord(std::string_view path, const ArFileCounts& counts = {}) {
  return NewArRecord(path, counts, ArOptions{}, Common());
}

// The company file with the module flags (GL ... JC) and system records.
inline void MakeCompany(std::string_view flags,
                        const std::vector<std::pair<std::string, std::string>>& records) {
  testing::MakeCompanyFile(kCompany, CompanyHeaderFields{.name = "UTILITY TEST CO"}, records,
                           flags);
}

// A record of a keyed file: its key number, key and bytes.
struct Entry {
  int keyNo = 1;
  std::string key;
  std::string record;
  bool operator==(const Entry&) const = default;
};

inline std::string Key(std::string text) {
  text.resize(kMaxKeyLength, ' ');
  return text;
}

inline void MakeKeyedFile(const std::string& name, int recordLength, int blocks,
                          const std::vector<Entry>& entries) {
  ASSERT_EQ(CreateFile(name, testing::kRunDate, recordLength, blocks, "TEST FILE"), 0) << name;
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0);
  ASSERT_EQ(WriteLock(fs, handle), 0);
  for (const Entry& e : entries) {
    RecPtr ptr = 0;
    const int st = AddKey(fs, handle, e.keyNo, Key(e.key), ptr, e.record);
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  }
  ASSERT_EQ(ReleaseLock(fs, handle), 0);
  CloseFile(fs, handle);
}

// n customers with bytes of every value in their records, one of them twice
// under the same key and one under a second key number.
inline std::vector<Entry> Customers(int n) {
  std::vector<Entry> all;
  for (int i = 1; i <= n; ++i) {
    std::string id = "C" + std::to_string(10000 + i);
    std::string record = id + std::string(249, ' ');
    for (int b = 0; b < 40; ++b)
      record[static_cast<std::size_t>(100 + b)] = static_cast<char>((i * 7 + b) & 0xFF);
    all.push_back({1, id, record});
  }
  all.push_back({1, all[4].key, all[4].record.substr(0, 6) + "SAME KEY AGAIN"});
  all.push_back({2, "ALTERNATE", "RECORD UNDER KEY NUMBER 2"});
  return all;
}

// Every record of a keyed file under every key number, in key order.
inline std::vector<Entry> AllEntries(const std::string& file) {
  std::vector<Entry> all;
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return all;
  for (int keyNo = 1; keyNo <= 255; ++keyNo) {
    std::string key;
    RecPtr ptr = 0;
    for (int st = FindKey(fs, handle, findmode::kFirst, keyNo, key, ptr); st == 0;
         st = FindKey(fs, handle, findmode::kNext, keyNo, key, ptr)) {
      std::string record;
      ReadRecord(fs, handle, ptr, record);
      all.push_back({keyNo, key, record});
    }
  }
  CloseFile(fs, handle);
  return all;
}

// Capacity in records, or -1 when the file cannot be opened.
inline long long Capacity(const std::string& file) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return -1;
  std::string block;
  const int st = FileInfo(fs, handle, block);
  CloseFile(fs, handle);
  return st == 0 || st == status::kFileEmpty ? InfoCapacity(block) : -1;
}

// Blocks the file was created with (bytes 27-30 of its information block).
inline long long CreatedBlocks(const std::string& file) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return -1;
  std::string block;
  FileInfo(fs, handle, block);
  CloseFile(fs, handle);
  long long n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(block[26 + i]);
  return n;
}

inline bool Exists(const std::string& file) {
  return std::filesystem::exists(file);
}

struct TuvoRun {
  std::unique_ptr<std::string> screenBuffer = std::make_unique<std::string>();
  Program p;
  RunOutcome out;
  const std::string& screens() const { return *screenBuffer; }
};

// The utility for company XY, started from the utilities menu, with the keys.
TuvoRun RunTuvoWith(const std::string& keys);

// Keys for the size screen: the new size of each file in turn ("" keeps the
// size shown), then ACCEPT as preset and the delete question.
std::string SizeKeys(const std::vector<std::string>& sizes, bool deleteOld = false);

}  // namespace qm::tuvo_test
