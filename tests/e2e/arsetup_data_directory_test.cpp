// The A/R installation in a whole run of the system (a company created at the
// sign-on, then DUNE from the MODULE INSTALLATION menu) on a data directory
// shared with other users.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDataDir;

bool MenuBuilt() {
  return std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL");
}

std::string InstallKeys() {
  return ReadWholeFile(std::string(QM_SOURCE_DIR) + "/tests/e2e/keys/arsetup_install.keys");
}

mode_t ModeOf(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The company file holds the module passwords and the screens file shows
// them: no file of the run is open to the world, whatever the umask; a group
// shares them when it shares the directory.
TEST(ArSetUpDataDirectory, TheInstallationMakesNoFileForTheWorld) {
  if (!MenuBuilt()) GTEST_SKIP() << "the session starts at the main menu, which is not built";
  const mode_t umaskBefore = ::umask(0);
  for (const mode_t directoryMode : {0700, 0770}) {
    ScopedDataDir dir;
    ::chmod(".", directoryMode);
    const testing::Session s = testing::RunSession(InstallKeys());
    ASSERT_EQ(s.exitStatus, 0) << s.errors << s.lastScreen();
    const mode_t expected = directoryMode == 0770 ? 0660 : 0600;
    for (const char* file : {"COMPANY.DXY", "ARMST000.DXY", "ARTRN000.DXY", "SITAX.DXY", "TGLT.DXY",
                             "GLAD.DXY", "ARAUTO.DXY", "ARTXT.DXY", ".keyfile-locks"})
      EXPECT_EQ(ModeOf(file), expected) << file << " in a directory of mode " << directoryMode;
    EXPECT_EQ(ModeOf("session.screens"), 0600u) << "the screens file is its user's alone";
  }
  ::umask(umaskBefore);
}

// The worksheet ARTXT.D + company ID is written at the end of the
// installation. A link planted under its name by another user must not lead
// the write to the file it points to, and a FIFO must not hold the
// installation up; the user is told the worksheet was not written, the data
// files are made all the same.
TEST(ArSetUpDataDirectory, TheWorksheetIsNotWrittenThroughALinkOrIntoAFifo) {
  if (!MenuBuilt()) GTEST_SKIP() << "the session starts at the main menu, which is not built";
  struct Case {
    const char* planted;
    const char* says;
  };
  for (const Case& c :
       {Case{"link", "WORKSHEET FILE ARTXT.DXY NOT WRITTEN - IT IS A SYMBOLIC LINK"},
        Case{"fifo", "WORKSHEET FILE ARTXT.DXY NOT WRITTEN - IT IS NOT A PLAIN FILE"}}) {
    ScopedDataDir dir;
    testing::WriteWholeFile("victim.txt", "SOMEBODY ELSE'S FILE\n");
    if (std::string(c.planted) == "link") {
      std::filesystem::create_symlink(dir.path + "/victim.txt", "ARTXT.DXY");
    } else {
      ASSERT_EQ(::mkfifo("ARTXT.DXY", 0600), 0);
    }
    const testing::Session s = testing::RunSession(InstallKeys());
    EXPECT_NE(s.exitStatus, 124) << c.planted << ": the run hung";
    EXPECT_NE(s.screens.find(c.says), std::string::npos) << s.lastScreen();
    EXPECT_EQ(ReadWholeFile("victim.txt"), "SOMEBODY ELSE'S FILE\n");
    const auto kind = std::filesystem::symlink_status("ARTXT.DXY").type();
    EXPECT_EQ(kind, std::string(c.planted) == "link" ? std::filesystem::file_type::symlink
                                                     : std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::exists("ARMST000.DXY")) << "the data files are made";
  }
}

}  // namespace
}  // namespace qm
