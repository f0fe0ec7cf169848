// scripts/run.sh on a machine where the set-up has work to do, and where it
// has none: a copy of the scripts beside stand-ins for dpkg, cmake and the
// launcher, so that nothing is installed or built.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

void Executable(const std::string& path, const std::string& text) {
  WriteWholeFile(path, "#!/bin/sh\n" + text);
  ::chmod(path.c_str(), 0755);
}

struct Output {
  int status = -1;
  std::string text;  // standard output and error together
};

Output RunScript() {
  const int st = std::system("PATH=\"$PWD/stubs:$PATH\" tree/scripts/run.sh >out.txt 2>&1");
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, ReadWholeFile("out.txt")};
}

struct SetupScript : ::testing::Test {
  testing::ScopedDataDir dir;
  void SetUp() override {
    std::filesystem::create_directories("tree/scripts");
    std::filesystem::create_directories("tree/build");
    for (const char* script : {"run.sh", "setup.sh"})
      std::filesystem::copy_file(std::string(QM_SOURCE_DIR) + "/scripts/" + script,
                                 std::string("tree/scripts/") + script);
    std::filesystem::create_directories("stubs");
    Executable("stubs/dpkg", "exit 0\n");  // every package is there
    // The build has work to do while the file "work" is there; "broken"
    // makes it fail.
    Executable("stubs/cmake",
               "if [ \"$1\" != --build ]; then touch build/CMakeCache.txt; exit 0; fi\n"
               "if [ -f ../broken ]; then echo 'a.cpp:1: error: boom'; exit 2; fi\n"
               "if [ -f ../work ]; then rm ../work\n"
               "  echo '[ 50%] Building CXX object a.o'\n"
               "  echo '[100%] Linking CXX executable quillmark'\n"
               "fi\n"
               "echo '[100%] Built target quillmark'\n");
    Executable("tree/build/quillmark", "echo \"STARTED $*\"\n");
  }
};

TEST_F(SetupScript, RunShowsThePhasesAndIsQuietWhenThereIsNothingToDo) {
  WriteWholeFile("work", "");
  const Output first = RunScript();
  EXPECT_EQ(first.status, 0) << first.text;
  for (const char* line : {"Configuring the build in build/", "Building Quillmark A/R",
                           "[50%] Building CXX object a.o", "[100%] Linking CXX executable",
                           "Creating the data directory data", "STARTED --data data"})
    EXPECT_NE(first.text.find(line), std::string::npos) << line << " in:\n" << first.text;

  const Output again = RunScript();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.text, "STARTED --data data\n");
}

TEST_F(SetupScript, AFailedBuildIsShownAndNothingStarts) {
  WriteWholeFile("broken", "");
  const Output broken = RunScript();
  EXPECT_NE(broken.status, 0);
  EXPECT_NE(broken.text.find("a.cpp:1: error: boom"), std::string::npos) << broken.text;
  EXPECT_NE(broken.text.find("The build failed"), std::string::npos) << broken.text;
  EXPECT_EQ(broken.text.find("STARTED"), std::string::npos) << broken.text;
}

}  // namespace
}  // namespace qm
