#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "shared/common_area.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDataDir;

int RunCommand(const std::string& command) {
  const int st = std::system((command + " >out.txt 2>err.txt </dev/null").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

const std::string kLauncher = std::string(QM_BUILD_DIR) + "/quillmark";

TEST(Launcher, OptionsAndBadUse) {
  ScopedDataDir dir;
  EXPECT_EQ(RunCommand(kLauncher + " --help"), 0);
  EXPECT_NE(ReadWholeFile("out.txt").find("--printer"), std::string::npos);
  EXPECT_EQ(RunCommand(kLauncher + " --version"), 0);
  EXPECT_NE(ReadWholeFile("out.txt").find("Quillmark"), std::string::npos);
  EXPECT_EQ(RunCommand(kLauncher + " --bogus"), 2);
  EXPECT_EQ(RunCommand(kLauncher + " --date 13/45/26"), 2);
  EXPECT_NE(ReadWholeFile("err.txt").find("MM/DD/YY"), std::string::npos);
  EXPECT_EQ(RunCommand(kLauncher + " --data /nonexistent/dir --keys /dev/null"), 2);
}

// A copy of the launcher beside an empty system directory: the main menu is
// missing, which the launcher says on the screen before it ends.
TEST(Launcher, MissingMainMenuIsShownAndEndsTheRun) {
  ScopedDataDir dir;
  std::filesystem::create_directory("bin");
  std::filesystem::create_directory("bin/system");
  std::filesystem::copy_file(kLauncher, "bin/quillmark");
  testing::WriteWholeFile("keys", "{ENTER}");
  EXPECT_EQ(RunCommand("bin/quillmark --date 12/22/26 --keys keys --screens screens"), 1);
  const std::vector<std::string> screens = testing::SplitScreens(ReadWholeFile("screens"));
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find(FreshCommonArea("12/22/26").MenuMissingText), std::string::npos);
  // No keys at all: the run cannot wait for ENTER and ends with status 3.
  testing::WriteWholeFile("keys", "");
  EXPECT_EQ(RunCommand("bin/quillmark --keys keys --screens screens"), 3);
  EXPECT_NE(ReadWholeFile("err.txt").find("keys exhausted"), std::string::npos);
}

TEST(Launcher, ExhaustedKeysEndTheRunWithStatusThree) {
  ScopedDataDir dir;
  const testing::Session s = testing::RunSession("");
  EXPECT_EQ(s.exitStatus, 3);
  EXPECT_NE(s.errors.find("keys exhausted"), std::string::npos);
  ASSERT_EQ(s.screenList().size(), 1u);  // the sign-on screen, waiting for the company ID
}

}  // namespace
}  // namespace qm
