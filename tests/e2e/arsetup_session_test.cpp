#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "shared/common_area.h"
#include "tests/arsetup/arsetup_fixture.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDataDir;

std::string KeyScript(const std::string& name) {
  return ReadWholeFile(std::string(QM_SOURCE_DIR) + "/tests/e2e/keys/" + name);
}

// "capacity: N" of `keyfile info FILE`; -1 when the tool fails.
long long KeyfileCapacity(const std::string& file) {
  const std::string command =
      std::string(QM_BUILD_DIR) + "/keyfile info '" + file + "' >info.txt 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  std::istringstream info(ReadWholeFile("info.txt"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("capacity: ", 0) == 0) return std::stoll(line.substr(10));
  return -1;
}

bool AnyScreenHas(const testing::Session& s, std::string_view text) {
  return s.screens.find(text) != std::string::npos;
}

// A company created at the sign-on, A/R installed from the MODULE
// INSTALLATION menu with the defaults, then A/R OPTIONS MAINTENANCE from the
// A/R menu changes the controller password, the ageing period and terms
// code 4: the A/R system record differs in exactly those fields.
TEST(ArSetUpSession, InstallWithDefaultsThenChangeOptions) {
  if (!std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL"))
    GTEST_SKIP() << "the session starts at the main menu, which is not built";
  ScopedDataDir dir;
  const testing::Session install = testing::RunSession(KeyScript("arsetup_install.keys"));
  ASSERT_EQ(install.exitStatus, 0) << install.errors << install.lastScreen();
  EXPECT_TRUE(AnyScreenHas(install, "A - A/R INSTALLATION"));
  EXPECT_TRUE(AnyScreenHas(install, "DUNE V4.20"));
  EXPECT_TRUE(
      AnyScreenHas(install, "You will need 175104 bytes for your Accounts Receivable files"));

  const std::string path = arsetup_test::CurrentDirectoryPrefix();
  struct File {
    std::string base;
    int count;
  };
  for (const File& f : {File{"ARMST000", 150}, File{"ARTRN000", 200}, File{"SITAX", 25},
                        File{"TGLT", 200}, File{"GLAD", 50}, File{"ARAUTO", 50}}) {
    const std::string name = path + f.base + ".DXY";
    EXPECT_GE(KeyfileCapacity(name), f.count) << name;
  }
  const std::string before = arsetup_test::ArRecord();
  EXPECT_EQ(before, arsetup_test::HandBuiltDefaultRecord(path, FreshCommonArea(testing::kRunDate)));
  EXPECT_EQ(arsetup_test::ArInstallFlag(), 'Y');

  const testing::Session options = testing::RunSession(KeyScript("arsetup_options.keys"));
  ASSERT_EQ(options.exitStatus, 0) << options.errors << options.lastScreen();
  // The module is installed: the A/R menu opens and starts the options program.
  EXPECT_TRUE(AnyScreenHas(options, "A - A/R OPTIONS MAINTENANCE"));
  EXPECT_TRUE(AnyScreenHas(options, "GOWN M4.20"));
  std::string expected = before;
  expected.replace(62, 8, "NEWBOSS ");  // controller password, 63-70
  expected.replace(108, 3, "045");      // ageing period, 109-111
  expected.replace(217, 2, " 5");       // terms code 4 discount date, 218-219
  expected.replace(227, 2, "20");       // terms code 4 due date, 228-229
  EXPECT_EQ(arsetup_test::ArRecord(), expected);
}

}  // namespace
}  // namespace qm
