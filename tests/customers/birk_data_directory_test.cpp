// Customer maintenance in a whole run of the system, on a data directory that
// every user may write to: what another user may have left in it (a FIFO, a
// symbolic link), files the user may not write, and where the reports go.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/customers/customer_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::Repeat;
using testing::ScreenHas;

const std::string kToCustomerIdPrompt = "XY{ENTER}CB";  // no passwords are set
const std::string kAddNewOne =
    "N1{ENTER}{ENTER}NEW ONE{ENTER}" + Repeat("{ENTER}", 16) + "Y{ENTER}";

bool AnyScreenHas(const testing::Session& s, std::string_view text) {
  return s.screens.find(text) != std::string::npos;
}

mode_t ModeOf(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class BirkDataDirectory : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override { testing::MakeArCompany(); }
};

// Nothing waits for a writer that never comes: each file's message, and the
// run goes on.
TEST_F(BirkDataDirectory, AFifoInPlaceOfADataFileIsReportedNotWaitedFor) {
  struct Case {
    const char* file;
    std::string keys;
    const char* description;
  };
  for (const Case& c :
       {Case{"COMPANY.DXY", "XY{ENTER}", "COMPANY FILE FOR XY"},
        Case{"ARMST000.DXY", kToCustomerIdPrompt, "ACCOUNTS RECEIVABLE MASTER FILE FOR XY"},
        Case{"SITAX.DXY", kToCustomerIdPrompt, "SITAX FILE FOR XY"}}) {
    testing::ScopedDataDir fresh;
    testing::MakeArCompany();
    std::filesystem::remove(c.file);
    ASSERT_EQ(::mkfifo(c.file, 0600), 0);
    const testing::Session s = testing::RunSession(c.keys);
    EXPECT_EQ(s.exitStatus, 3) << c.file << " " << s.errors;
    EXPECT_TRUE(ScreenHas(s.lastScreen(), std::string(c.description) + " CANNOT BE USED:"))
        << s.lastScreen();
    EXPECT_TRUE(ScreenHas(s.lastScreen(), std::string(c.file) + " IS NOT A PLAIN FILE"))
        << s.lastScreen();
  }
}

// A link planted in place of the customer file is not followed: the file it
// points to is left alone.
TEST_F(BirkDataDirectory, ALinkInPlaceOfTheCustomerFileIsNotFollowed) {
  std::filesystem::rename(testing::kCustomerFile, "OTHER.DXY");
  std::filesystem::create_symlink("OTHER.DXY", testing::kCustomerFile);
  const testing::Session s = testing::RunSession(kToCustomerIdPrompt + "{ENTER}" + kAddNewOne);
  EXPECT_TRUE(AnyScreenHas(s, "ARMST000.DXY IS A SYMBOLIC LINK")) << s.lastScreen();
  EXPECT_TRUE(testing::ReadAllRecords("OTHER.DXY").empty());
}

// A report file planted after the run started (a link to another user's
// file, a FIFO) is not written; the user is told where the report did not
// go and why, and the customer is kept.
TEST_F(BirkDataDirectory, AReportFileTurnedIntoALinkOrFifoIsNotWritten) {
  for (const std::string planted : {"link", "fifo"}) {
    testing::ScopedDataDir fresh;
    testing::MakeArCompany();
    testing::WriteWholeFile("victim.txt", "SOMEBODY ELSE'S FILE\n");
    testing::PipedSession run("screens", {"--printer", ""});
    ASSERT_TRUE(run.Type(kToCustomerIdPrompt + "{ENTER}{ENTER}"));  // control report, paper
    if (planted == "link") {
      std::filesystem::create_symlink(fresh.path + "/victim.txt", "REPORTS.PRN");
    } else {
      ASSERT_EQ(::mkfifo("REPORTS.PRN", 0600), 0);
    }
    ASSERT_TRUE(run.Type(kAddNewOne)) << planted << ": the run waits on the report file";
    const std::string shown = run.LastScreen();
    EXPECT_TRUE(ScreenHas(shown, planted == "link" ? "REPORT NOT PRINTED - IT IS A SYMBOLIC LINK"
                                                   : "REPORT NOT PRINTED - IT IS NOT A PLAIN FILE"))
        << shown;
    EXPECT_TRUE(ScreenHas(shown, "PRINTER: ")) << shown;
    EXPECT_TRUE(ScreenHas(shown, "/REPORTS.PRN")) << shown;
    EXPECT_EQ(run.Finish("{ENTER}{ESC}{ESC}{ESC}"), 0) << run.Errors();
    EXPECT_EQ(testing::ReadWholeFile("victim.txt"), "SOMEBODY ELSE'S FILE\n");
    EXPECT_NE(testing::CustomerRecord("N1"), "");
  }
}

// Where did the report go? The main menu says, in place of the end line of
// customer maintenance, which does not stay behind; the report file is the
// user's (and the group's, when the directory is shared), not the world's.
TEST_F(BirkDataDirectory, TheMainMenuSaysWhereTheReportWent) {
  const mode_t umaskBefore = ::umask(022);
  const testing::Session s = testing::RunSession(
      kToCustomerIdPrompt + "{ENTER}{ENTER}" + kAddNewOne + "{F10}", {"--printer", ""});
  ::umask(umaskBefore);
  const std::string menu = s.lastScreen();
  ASSERT_TRUE(ScreenHas(menu, "A - GENERAL LEDGER")) << menu;
  EXPECT_FALSE(ScreenHas(menu, "*)END OF - ")) << menu;
  EXPECT_TRUE(ScreenHas(menu, "CUSTOMER MAINTENANCE REPORT: ")) << menu;
  EXPECT_TRUE(ScreenHas(menu, "/REPORTS.PRN")) << menu;
  EXPECT_NE(testing::ReadWholeFile("REPORTS.PRN").find("ADD A CUSTOMER"), std::string::npos);
  EXPECT_EQ(ModeOf("REPORTS.PRN"), 0600u);
  // Without a report the menu's row is blank.
  const testing::Session plain = testing::RunSession(kToCustomerIdPrompt + "N{ENTER}{F10}");
  const std::string plainMenu = plain.lastScreen();
  ASSERT_TRUE(ScreenHas(plainMenu, "A - GENERAL LEDGER")) << plainMenu;
  EXPECT_FALSE(ScreenHas(plainMenu, "END OF - ")) << plainMenu;
  EXPECT_FALSE(ScreenHas(plainMenu, "REPORT: ")) << plainMenu;
}

// The run as a user who may not write where the test can (root is let in
// everywhere): "nobody" when the tests run as root.
std::string AnotherUser() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

// Permission problems are not "in use by another user": the file and what
// is wrong are named when the files are opened, before a screen is typed.
TEST_F(BirkDataDirectory, PermissionProblemsAreToldWhenTheFileIsOpened) {
  struct Case {
    const char* readOnlyFile;  // nullptr: the directory is read only
    std::string keys;
    const char* says;
  };
  for (const Case& c :
       {Case{"ARMST000.DXY", kToCustomerIdPrompt, "ARMST000.DXY - NO PERMISSION TO WRITE IT"},
        Case{nullptr, "XY{ENTER}", "COMPANY.DXY - NO PERMISSION TO WRITE IN ITS DIRECTORY"}}) {
    testing::ScopedDataDir fresh;
    testing::MakeArCompany();
    std::filesystem::remove(".keyfile-locks");  // made by the test's own user
    for (const char* file : {"COMPANY.DXY", "ARMST000.DXY", "SITAX.DXY"})
      ::chmod(file, c.readOnlyFile != nullptr && std::string(file) == c.readOnlyFile ? 0444 : 0666);
    // The session's own files are there before the directory is closed.
    for (const char* file : {"session.keys", "session.screens", "session.errors"}) {
      testing::WriteWholeFile(file, "");
      ::chmod(file, 0666);
    }
    ::chmod(".", c.readOnlyFile != nullptr ? 0777 : 0555);
    const testing::Session s =
        testing::RunSession(c.keys, {"--printer", "/dev/null"}, AnotherUser());
    ::chmod(".", 0700);
    EXPECT_EQ(s.exitStatus, 3) << s.errors;
    EXPECT_TRUE(ScreenHas(s.lastScreen(), c.says)) << s.lastScreen();
    EXPECT_FALSE(AnyScreenHas(s, "IN USE BY ANOTHER")) << s.lastScreen();
    EXPECT_FALSE(AnyScreenHas(s, "CUSTOMER ID.:")) << "nothing to type that cannot be saved";
  }
}

}  // namespace
}  // namespace qm
