// OpenAll and CheckFile on files that cannot be used: the program shows the
// file's message and ends; nothing is changed on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/keyed.h"
#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::TestProgram;

// Opens the file in slot 1 as a program does at its start; returns the
// screens of the run and the outcome.
RunOutcome OpenAsProgram(const std::string& file, std::string& screens) {
  Program p = TestProgram("{ENTER}{ENTER}{ENTER}", &screens);
  const std::string system = std::filesystem::current_path().string() + "/system";
  std::filesystem::create_directories(system);
  // OPENED.OVL has to exist as well: a missing next program leads back to HALL8.OVL, and a file
  // that opened would then look like one that failed. Empty files are enough to be found.
  for (const char* program : {"HALL8.OVL", "OPENED.OVL"}) {
    testing::WriteWholeFile(system + "/" + program, "");
  }
  p.systemDir = system;
  return RunProgram(p, [&](Program& q) {
    DefineFile(q, 1, file, "SERVICE FILE FOR XY", 4);
    OpenAll(q);
    // For an unusable file, control leaves the body in OpenAll or here, so NextProgram is not set
    // below and the run goes on to the menu.
    CheckFile(q, 1);
    q.NextProgram = "OPENED.OVL";  // reached only when the file could be used
  });
}

TEST(OpenAll, FilesThatAreNotKeyedFilesEndTheProgramWithTheirMessage) {
  ScopedDataDir dir;
  testing::WriteWholeFile("TEXT.DXY", "CO,MY COMPANY\r\n" + std::string(600, 'x'));
  testing::WriteWholeFile("EMPTY.DXY", "");
  ASSERT_EQ(CreateFile("TRUNC.DXY", testing::kRunDate, 42, 1000, ""), 0);
  {
    // The block ends the life of fs before the file is read back and cut.
    FileServices fs;
    int h = 0;
    ASSERT_EQ(OpenFile(fs, "TRUNC.DXY", openmode::kShared, h), 0);
    for (int i = 0; i < 300; ++i) {
      RecPtr ptr = 0;
      std::string key = "KEY" + std::to_string(i);
      key.resize(kMaxKeyLength, ' ');
      ASSERT_EQ(AddKey(fs, h, 1, key, ptr, std::string(42, 'r')), 0);
    }
  }
  const std::string whole = testing::ReadWholeFile("TRUNC.DXY");
  // Only the first half goes back, so the file starts as a real keyed file but lacks its end.
  testing::WriteWholeFile("TRUNC.DXY", whole.substr(0, whole.size() / 2));

  for (const char* file : {"TEXT.DXY", "EMPTY.DXY", "TRUNC.DXY", "MISSING.DXY"}) {
    const std::string before = testing::ReadWholeFile(file);
    std::string screens;
    const RunOutcome out = OpenAsProgram(file, screens);
    EXPECT_EQ(out.kind, RunOutcome::kHandOver) << file;
    EXPECT_EQ(out.next, "HALL8.OVL") << file;
    EXPECT_NE(screens.find("SERVICE FILE FOR XY NOT FOUND OR EMPTY"), std::string::npos) << file;
    EXPECT_EQ(testing::ReadWholeFile(file), before) << file;
  }
}

TEST(OpenAll, AFileHeldExclusivelyElsewhereShowsTheInUseText) {
  ScopedDataDir dir;
  ASSERT_EQ(CreateFile("HELD.DXY", testing::kRunDate, 42, 10, ""), 0);
  // This second set of file services plays the other user; it stays in scope until the run is
  // over, so that its exclusive hold lasts as long.
  FileServices other;
  int h = 0;
  ASSERT_EQ(OpenFile(other, "HELD.DXY", openmode::kExclusive, h), 0);
  std::string screens;
  const RunOutcome out = OpenAsProgram("HELD.DXY", screens);
  EXPECT_EQ(out.next, "HALL8.OVL");
  EXPECT_NE(screens.find("FILE IN USE BY ANOTHER USER"), std::string::npos);
}

TEST(OpenAll, AnEmptyKeyedFileOpens) {
  ScopedDataDir dir;
  ASSERT_EQ(CreateFile("NEW.DXY", testing::kRunDate, 42, 10, ""), 0);
  std::string screens;
  // Having no records is not the same as having no content: a file fresh from CreateFile opens,
  // while the zero-byte EMPTY.DXY above is refused.
  EXPECT_EQ(OpenAsProgram("NEW.DXY", screens).next, "OPENED.OVL");
}

}  // namespace
}  // namespace qm
