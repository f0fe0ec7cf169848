// A temporary directory with keyed files in it, and short forms of the calls
// the tests make most.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/keyed.h"

namespace qm::testing {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keyed-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// A key padded with blanks to the full key length, as the programs pass it.
inline std::string Key(std::string text) {
  text.resize(kMaxKeyLength, ' ');
  return text;
}

// One keyed file created in a temporary directory and open in one process.
struct KeyedFileFixture : ::testing::Test {
  TempDir dir;
  FileServices fs;
  int handle = 0;
  std::string name;

  void Make(int recordLength = 42, int blocks = 64, int mode = openmode::kShared) {
    name = dir.file("TEST.DXY");
    ASSERT_EQ(CreateFile(name, "01/02/93", recordLength, blocks, "TEST FILE"), 0);
    ASSERT_EQ(OpenFile(fs, name, mode, handle), 0);
  }
  void SetUp() override { ASSERT_EQ(InitFileServices(fs), 0); }

  RecPtr Add(const std::string& key, const std::string& record) {
    RecPtr ptr = 0;
    const int st = AddKey(fs, handle, 1, Key(key), ptr, record);
    EXPECT_TRUE(st == 0 || st == status::kFileFull) << "status " << st;
    return ptr;
  }
  std::string Read(RecPtr ptr) {
    std::string record;
    EXPECT_EQ(ReadRecord(fs, handle, ptr, record), 0);
    return record;
  }
  std::int64_t InUse() {
    std::string block;
    const int st = FileInfo(fs, handle, block);
    EXPECT_TRUE(st == 0 || st == status::kFileEmpty);
    return InfoRecordsInUse(block);
  }
};

}  // namespace qm::testing
