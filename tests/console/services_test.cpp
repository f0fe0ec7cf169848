// Help lines, the console state across a hand-over, the SYSTEM ERROR detail
// and the disk services.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/disk.h"
#include "console/keys.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::TrimRight;
using testing::WriteWholeFile;

TEST(HelpLines, FieldMessageNumberShowsItsLineWhileEditing) {
  ScopedDataDir dir;
  WriteWholeFile(dir.path + "/HELPAR.HLP",
                 "# comment\n034 Y prints a control report.\n070101 Menu row help.\n");
  std::string screens;
  Console c = HeadlessConsole("{ENTER}{ENTER}", &screens);
  SetConsoleSystemDirectory(c, dir.path);
  EXPECT_EQ(SetHelpFile(c, "HELPAR"), 0);
  int flag = -1;
  std::string other;
  RunScreen(c, "[M0301KH]PRINT CONTROL REPORT (Y/N):[H]<Y002901034A040105>", {flag, other});
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(testing::ScreenHas(shown[0], " Y prints a control report.")) << shown[0];
  EXPECT_FALSE(testing::ScreenHas(shown[1], "control report.")) << "no help for the second field";
  EXPECT_TRUE(testing::ScreenHas(shown[1], "ESC=Back")) << "the key legend instead";

  EXPECT_EQ(SetHelpFile(c, "HELPGL"), 2) << "a missing help file";
}

// A FIFO in place of a help file is not waited for: no help lines. (The look
// runs in a child process that an alarm ends if it waits.)
TEST(HelpLines, AFifoInPlaceOfTheHelpFileIsNotWaitedFor) {
  ScopedDataDir dir;
  ASSERT_EQ(::mkfifo((dir.path + "/HELPAR.HLP").c_str(), 0600), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. SIGALRM
    // would then kill the child after 20 seconds, so WIFEXITED is false and the test fails instead
    // of hanging.
    alarm(20);
    Console c = HeadlessConsole("", nullptr);
    SetConsoleSystemDirectory(c, dir.path);
    // _exit runs no destructors or exit handlers, so the child leaves dir and the test run to the
    // parent. The result travels as the exit status, and 2 means that the FIFO counts as a missing
    // help file.
    _exit(SetHelpFile(c, "HELPAR"));
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "the look waited on the FIFO";
  EXPECT_EQ(WEXITSTATUS(wstatus), 2);
}

// Row 25 of the console as it stands, and of a screen of a screens file.
std::string BottomRow(const Console& c) {
  return TrimRight(RowText(Screen(c), kScreenRows));
}
// The line breaks at the end go first, or rfind would find the last of them and give an empty row.
// For a screen of one line rfind gives npos, and npos + 1 wraps to 0, the whole text.
std::string BottomRow(std::string screen) {
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  return TrimRight(screen.substr(screen.rfind('\n') + 1));
}

// The key legend shows the keys of the moment: what the program offers for
// the next screen or list only, ENTER and ESC otherwise.
TEST(KeyLegend, ShowsOnlyTheKeysOffered) {
  struct Case {
    const char* what;
    bool listKey;
    OfferedKeys offered;
    const char* script;
    const char* legend;
  };
  // The number of fields decides the word for ENTER: with one field it ends the screen, so
  // Continue; with two it goes to the Next field first. othersLeave takes the place of ESC=Back,
  // while F3 and F10 come after it.
  const Case cases[] = {
      {"a question", false, {}, "[M0101]ANSWER:<Y010901>", " ENTER=Continue  ESC=Back"},
      {"a screen of fields", false, {}, "[M0101]A:<A010905A020905>", " ENTER=Next field  ESC=Back"},
      {"a program's first prompt",
       true,
       {.selectProgram = true, .mainMenu = true},
       "[M0101]ID:<C010906>",
       " ENTER=Continue  F2=List  ESC=Back  F3=Select program  F10=Main menu"},
      {"the sign-on",
       true,
       {.othersLeave = true},
       "[M0101]ID:<C010902>",
       " ENTER=Continue  F2=List  other keys=Leave"},
  };
  for (const Case& t : cases) {
    std::string screens;
    // The two-field script takes two ENTERs and the screen after it one. One-field scripts take
    // one and leave the third unread, which is why at least two screens are required and not
    // exactly three.
    Console c = HeadlessConsole("{ENTER}{ENTER}{ENTER}", &screens);
    if (t.listKey) AllowListKey(c);
    OfferKeys(c, t.offered);
    std::string a, b;
    RunScreen(c, t.script, {a, b});
    RunScreen(c, "[M0301]AGAIN:<Y030901>", {a});
    const std::vector<std::string> shown = testing::SplitScreens(screens);
    ASSERT_GE(shown.size(), 2u) << t.what;
    EXPECT_EQ(BottomRow(shown.front()), t.legend) << t.what;
    EXPECT_EQ(BottomRow(shown.back()), " ENTER=Continue  ESC=Back")
        << t.what << ": the next screen has the plain keys again";
  }
  // Lists: paging and the main menu only where offered.
  std::vector<std::string> list = {"01Y00021042007600102< LIST >", " ONE", " TWO"};
  Console c = HeadlessConsole("{ESC}{ESC}");
  OfferKeys(c, {.mainMenu = true, .pages = true});
  ShowList(c, list);
  EXPECT_EQ(BottomRow(c), " ↑↓=Move  ENTER=Choose  PgUp/PgDn=Page  ESC=Back  F10=Main menu");
  // ShowList leaves its window and legend standing, so row 25 can be read from the console itself.
  // The second call has to redraw it without the used offer.
  ShowList(c, list);
  EXPECT_EQ(BottomRow(c), " ↑↓=Move  ENTER=Choose  ESC=Back") << "offered for one list only";
}

// A help line takes row 25; the keys of the moment stand at its right end
// when they fit beside it.
TEST(KeyLegend, StandsBesideAHelpLineThatLeavesRoom) {
  ScopedDataDir dir;
  WriteWholeFile(
      dir.path + "/HELPAR.HLP",
      "001 A short help line.\n"
      "002 A help line long enough that the keys of the moment find no room beside it.\n");
  Console c = HeadlessConsole("{ENTER}{ENTER}");
  SetConsoleSystemDirectory(c, dir.path);
  ASSERT_EQ(SetHelpFile(c, "HELPAR"), 0);
  std::string a;
  AllowListKey(c);
  RunScreen(c, "[M0101]ID:<C010906001>", {a});
  // The row is 19 characters of help, 43 blanks and 17 of keys, so the keys end at column 79.
  // ENTER is left out beside a help line.
  EXPECT_EQ(BottomRow(c), " A short help line." + std::string(43, ' ') + "F2=List  ESC=Back");
  // The list key was used up above, so just ESC=Back is left. The help text takes 76 columns, and
  // 8 more would pass column 80.
  RunScreen(c, "[M0101]ID:<C010906002>", {a});
  EXPECT_EQ(BottomRow(c),
            " A help line long enough that the keys of the moment find no room beside it.");
}

// One message number for questions of different answers: a line for the
// field type ("157Y") comes before the number's own.
TEST(HelpLines, ALineForTheFieldTypeComesFirst) {
  ScopedDataDir dir;
  // The 157Y line stands second in the file, so it is found by field type and not by its place. A
  // C field has no line of its own here and gets the plain 157.
  WriteWholeFile(dir.path + "/HELPAR.HLP",
                 "157 Y accepts, N edits; D deletes.\n157Y Y accepts, N edits.\n");
  Console c = HeadlessConsole("{ENTER}{ENTER}");
  SetConsoleSystemDirectory(c, dir.path);
  ASSERT_EQ(SetHelpFile(c, "HELPAR"), 0);
  int yes = -1;
  RunScreen(c, "[M2001]ACCEPT (Y/N):<Y001501157>", {yes});
  // The text with its leading blank takes 20 of the 24 characters. The four blanks prove that
  // nothing follows it directly.
  EXPECT_EQ(BottomRow(c).substr(0, 24), " Y accepts, N edits.    ");
  std::string answer = "Y";
  RunScreen(c, "[M2001]ACCEPT (Y/N):     (D=DELETE)<C001701157>", {answer});
  EXPECT_EQ(BottomRow(c).substr(0, 35), " Y accepts, N edits; D deletes.    ");
}

TEST(HelpLines, TheSystemsOwnHelpFilesReadBack) {
  Console c = HeadlessConsole("");
  SetConsoleSystemDirectory(c, QM_SOURCE_DIR "/menus");
  for (const char* name : {"MENU", "HELPAR", "ARHELP"}) EXPECT_EQ(SetHelpFile(c, name), 0) << name;
}

TEST(ConsoleState, SurvivesAHandOverWithItsOpenBox) {
  Console first = HeadlessConsole("");
  RunScreen(first, "[M0101]UNDER THE BOX<>");
  const std::string beneath = testing::ScreenLines(Screen(first));
  OpenBox(first, "101015052275<>");
  RunScreen(first, "[W10M0101]IN THE BOX<>");
  // The state is taken while box 10 is open and has to carry what lies beneath it, or the next
  // console could not close the box and show the old text again.
  const std::string state = SaveConsoleState(first);

  Console next = HeadlessConsole("");
  RestoreConsoleState(next, state);
  EXPECT_EQ(testing::ScreenLines(Screen(next)), testing::ScreenLines(Screen(first)));
  RunScreen(next, "[W10M0201]SECOND LINE<>");
  EXPECT_EQ(TrimRight(RowText(Screen(next), 17)),
            "    ║SECOND LINE                                                          ║");
  EXPECT_EQ(CloseBox(next, "101015052275<>"), 0);
  EXPECT_EQ(testing::ScreenLines(Screen(next)), beneath);

  Console damaged = HeadlessConsole("");
  // Half of the state is cut off. Nothing of it may be applied, so the screen stays 25 blank rows.
  RestoreConsoleState(damaged, state.substr(0, state.size() / 2));
  EXPECT_EQ(testing::ScreenLines(Screen(damaged)), testing::Expected(""))
      << "a state that does not read back whole is ignored";
}

TEST(SystemErrorDetail, ShowsTheCodeAndReturnsTheKey) {
  // ESC and ENTER come back as their ASCII codes, a character as its own code. The cast gives the
  // third pair the type of the others, since the braced list needs one type.
  for (const auto& [keys, result] :
       {std::pair{"{ESC}", 27}, std::pair{"{ENTER}", 13}, std::pair{"x", static_cast<int>('x')}}) {
    std::string screens;
    Console c = HeadlessConsole(keys, &screens);
    OpenBox(c, "101005052275< SYSTEM ERROR >");
    EXPECT_EQ(ShowErrorDetail(c, 127), result);
    EXPECT_TRUE(testing::ScreenHas(screens, "ERROR CODE 127")) << screens;
  }
}

TEST(DiskServices, FilesAndTheirCompanions) {
  ScopedDataDir dir;
  EXPECT_EQ(FileExists("A.DAB"), 2);
  ASSERT_EQ(CreateDiskFile("A.DAB"), 0);
  WriteWholeFile("A.DAB", "data");
  // The -wal file belongs to A.DAB: copy, rename and delete must take both, or a data file could
  // end up beside a log that is not its own.
  WriteWholeFile("A.DAB-wal", "log");
  EXPECT_EQ(FileExists("A.DAB"), 0);
  EXPECT_EQ(FileExists("."), 2) << "a directory is not a file";

  ASSERT_EQ(CopyDiskFile("A.DAB", "B.DAB"), 0);
  EXPECT_EQ(testing::ReadWholeFile("B.DAB"), "data");
  EXPECT_EQ(testing::ReadWholeFile("B.DAB-wal"), "log") << "the companion goes with the copy";

  WriteWholeFile("C.DAB", "other");
  EXPECT_NE(RenameDiskFile("A.DAB", "C.DAB"), 0) << "a rename never replaces a file";
  EXPECT_EQ(testing::ReadWholeFile("C.DAB"), "other");
  ASSERT_EQ(RenameDiskFile("A.DAB", "D.DAB"), 0);
  EXPECT_EQ(FileExists("A.DAB-wal"), 2);
  EXPECT_EQ(testing::ReadWholeFile("D.DAB-wal"), "log");

  ASSERT_EQ(DeleteDiskFile("D.DAB"), 0);
  EXPECT_EQ(FileExists("D.DAB"), 2);
  EXPECT_EQ(FileExists("D.DAB-wal"), 2);
  EXPECT_EQ(DeleteDiskFile("D.DAB"), 2);
  EXPECT_EQ(CopyDiskFile("MISSING", "E.DAB"), 2);
  EXPECT_NE(CopyDiskFile("B.DAB", "NO/SUCH/DIR/E.DAB"), 0);
  EXPECT_EQ(FileExists("E.DAB"), 2);
}

// Another user of the data directory may plant a link under a name that is
// about to be written: the file it points to is never written.
TEST(DiskServices, LinksPlantedInTheDataDirectoryAreNotWrittenThrough) {
  ScopedDataDir dir;
  WriteWholeFile("victim", "SOMEBODY ELSE'S");
  WriteWholeFile("B.DAB", "data");
  std::filesystem::create_symlink("victim", "E.DAB");
  EXPECT_EQ(CreateDiskFile("E.DAB"), 5);
  std::filesystem::create_symlink("victim", "F.DAB.$cp");  // the copy's temporary
  // The copy goes by way of F.DAB.$cp. Opening that name as it stands would follow the link and
  // overwrite victim, so the link has to give way to a new file.
  ASSERT_EQ(CopyDiskFile("B.DAB", "F.DAB"), 0);
  EXPECT_EQ(testing::ReadWholeFile("F.DAB"), "data");
  EXPECT_EQ(testing::ReadWholeFile("victim"), "SOMEBODY ELSE'S");
}

// The rebuild of a data file keeps the old one under a second name and puts
// the new one in its place in one step.
TEST(DiskServices, LinkAndReplaceForARebuild) {
  ScopedDataDir dir;
  WriteWholeFile("ARMST000.DXY", "old");
  WriteWholeFile("ARMST000.NEW", "new");
  // The order matters: after the link both names lead to the old data, so the replace takes away
  // just one of them. Replacing first would lose the old file.
  ASSERT_EQ(LinkDiskFile("ARMST000.DXY", "ARMST000.$XY"), 0);
  EXPECT_EQ(LinkDiskFile("ARMST000.DXY", "ARMST000.$XY"), 5) << "never over a file";
  ASSERT_EQ(ReplaceDiskFile("ARMST000.NEW", "ARMST000.DXY"), 0);
  EXPECT_EQ(testing::ReadWholeFile("ARMST000.DXY"), "new");
  EXPECT_EQ(testing::ReadWholeFile("ARMST000.$XY"), "old");
  EXPECT_EQ(FileExists("ARMST000.NEW"), 2);
  EXPECT_EQ(ReplaceDiskFile("ARMST000.NEW", "ARMST000.DXY"), 2);

  // A file with companions is open (or was left open by a crash): its main
  // file alone is not all of it, so neither side of a replace may have any.
  WriteWholeFile("ARTRN000.DXY", "old");
  WriteWholeFile("ARTRN000.DXY-wal", "log");
  WriteWholeFile("ARTRN000.NEW", "new");
  // The log beside the target stops both calls with 5 before anything changes, so no $XY name
  // appears.
  EXPECT_EQ(ReplaceDiskFile("ARTRN000.NEW", "ARTRN000.DXY"), 5);
  EXPECT_EQ(LinkDiskFile("ARTRN000.DXY", "ARTRN000.$XY"), 5);
  EXPECT_EQ(testing::ReadWholeFile("ARTRN000.DXY"), "old");
  EXPECT_EQ(FileExists("ARTRN000.$XY"), 2);
  WriteWholeFile("SITAX.NEW-shm", "");
  WriteWholeFile("SITAX.NEW", "new");
  WriteWholeFile("SITAX.DXY", "old");
  // Here the companion stands on the source side. It is empty, and its presence alone is enough
  // for a refusal.
  EXPECT_EQ(ReplaceDiskFile("SITAX.NEW", "SITAX.DXY"), 5);
  EXPECT_EQ(testing::ReadWholeFile("SITAX.DXY"), "old");
}

TEST(DiskServices, Directories) {
  ScopedDataDir dir;
  // 3 means that the path does not exist, 2 that the name is empty or is not a directory.
  // MakeDirectory creates AR and DATA in one call and takes a trailing slash.
  EXPECT_EQ(CheckDirectory("AR/DATA"), 3);
  ASSERT_EQ(MakeDirectory("AR/DATA/"), 0);
  EXPECT_EQ(CheckDirectory("AR/DATA/"), 0);
  WriteWholeFile("PLAIN", "");
  EXPECT_EQ(CheckDirectory("PLAIN"), 2);
  EXPECT_EQ(CheckDirectory(""), 2);
  EXPECT_NE(MakeDirectory("PLAIN/SUB"), 0);

  std::string here;
  ASSERT_EQ(GetCurrentDirectory(here), 0);
  EXPECT_EQ(here.back(), '/');
  ASSERT_EQ(ChangeDirectory("AR/DATA"), 0);
  std::string there;
  GetCurrentDirectory(there);
  EXPECT_EQ(there, here + "AR/DATA/");
  EXPECT_EQ(ChangeDirectory(here + "NOWHERE"), 3);
  ChangeDirectory(here);

  std::int64_t clusters = 0, bytes = 0;
  ASSERT_EQ(DiskFreeSpace(0, clusters, bytes), 0);
  EXPECT_GT(clusters * bytes, 0);
}

TEST(ListKeyLegend, OnlyTheNextFieldScreenOffersTheListKey) {
  std::string screens, code;
  Console c = HeadlessConsole("{ENTER}{ENTER}", &screens);
  AllowListKey(c);
  RunScreen(c, "[M0101]CODE:<C010602>", {code});
  RunScreen(c, "[M0101]CODE:<C010602>", {code});
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(testing::ScreenHas(shown[0], "F2=List"));
  EXPECT_FALSE(testing::ScreenHas(shown[1], "F2=List"));
}

TEST(RunExternal, RunsAProgramOfTheSystemDirectoryAndReturnsItsStatus) {
  ScopedDataDir dir;
  std::filesystem::create_directory("system");
  WriteWholeFile("system/KWX.EXE", "#!/bin/sh\necho ran > RAN.TXT\nexit 7\n");
  std::filesystem::permissions("system/KWX.EXE", std::filesystem::perms::owner_all);
  Console c = HeadlessConsole("");
  SetConsoleSystemDirectory(c, dir.path + "/system");
  EXPECT_EQ(RunExternal(c, "KWX.EXE"), 7);
  // RAN.TXT is a relative name in the script, so the program runs in the data directory and not in
  // the one it was found in.
  EXPECT_EQ(testing::ReadWholeFile("RAN.TXT"), "ran\n");
  EXPECT_EQ(RunExternal(c, "NOSUCH.EXE"), 127);
  // The whole string is taken as one file name. A shell would have run KWX.EXE and then made
  // HACKED, so the absence of that file proves the point.
  EXPECT_EQ(RunExternal(c, "KWX.EXE; touch HACKED"), 127) << "the name is never given to a shell";
  EXPECT_EQ(FileExists("HACKED"), 2);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(CompanyList, ListsTheCompaniesGivenOrSaysThereAreNone) {
  std::string screens;
  Console empty = HeadlessConsole("{ENTER}", &screens);
  std::string id = "  ";
  EXPECT_EQ(ShowCompanyList(empty, {}, id), key::kListBack);
  EXPECT_TRUE(testing::ScreenHas(testing::SplitScreens(screens).at(0), "NO COMPANIES ON FILE"));

  // Both consoles record into this string, so it is emptied to make screen 0 the first one of the
  // second console.
  screens.clear();
  Console two = HeadlessConsole("{DOWN}{ENTER}", &screens);
  EXPECT_EQ(ShowCompanyList(two, {{"AB", "ABBEY ROAD SUPPLY"}, {"QQ", "QUEEN STREET CAFE"}}, id),
            0);
  EXPECT_EQ(id, "QQ");
  const std::string first = testing::SplitScreens(screens).at(0);
  EXPECT_TRUE(testing::ScreenHas(first, " AB - ABBEY ROAD SUPPLY")) << first;
  EXPECT_TRUE(testing::ScreenHas(first, " QQ - QUEEN STREET CAFE")) << first;
}

}  // namespace
}  // namespace qm
