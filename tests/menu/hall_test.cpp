// The main menu run in-process: the restart from MenuPath, what a launch
// leaves in the common area, module work texts, and the checks of rows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "files/keyed.h"
#include "menu/hall.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::ScreenHas;

// A system directory in the data directory: the build's menu files and empty
// stand-ins for the named programs.
std::string SystemDir(const std::vector<std::string>& programs) {
  return testing::StandInSystemDir(programs, true);
}

// Company XY with the given module flags and an A/R system record without
// passwords.
void MakeMenuCompany(std::string_view flags) {
  CompanyHeaderFields fields;
  fields.name = "IN PROCESS";
  std::string ar(250, ' ');
  ar.replace(0, 2, "AR");
  testing::MakeCompany(
      {.id = "XY", .header = fields, .moduleFlags = std::string(flags), .records = {{"AR", ar}}});
}

using MenuRun = testing::ProgramRun;

// The menu run on the given system directory, its common area set up first.
MenuRun RunHallOn(const std::string& keys, const std::string& systemDir,
                  const std::function<void(CommonArea&)>& setUp) {
  return testing::RunInProcess(RunHall, keys, [&](Program& p) {
    p.systemDir = systemDir;
    setUp(p.common);
  });
}

// The menu as restarted after a program: company XY, the given path, the
// module of the program that ended.
MenuRun RunMenu(const std::string& keys, const std::vector<std::string>& path,
                const std::string& previousModule, const std::vector<std::string>& programs) {
  return RunHallOn(keys, SystemDir(programs), [&](CommonArea& c) {
    c.CompanyId = "XY";
    c.ModuleCode = previousModule;
    c.ModuleWork(1) = "WORK";
    for (std::size_t i = 0; i < path.size(); ++i) c.MenuPath(i + 1) = path[i];
  });
}

// The menu at the first start of the system (no company yet).
MenuRun RunFirstStart(const std::string& keys, const std::string& systemDir) {
  return RunHallOn(keys, systemDir, [](CommonArea&) {});
}

TEST(HallSignOn, RefusalsAndTheEndsOfTheRun) {
  struct Case {
    const char* keys;
    const char* company;  // file XY: "" none, "bare" without header, "damaged" no keyed file
    RunOutcome::Kind kind;
    int exitStatus;
    const char* shown;
  };
  constexpr const char* kTwoLetters = "INVALID COMPANY ID - FIELD MUST CONTAIN TWO LETTERS (A-Z).";
  const Case cases[] = {
      {"xy{ENTER}", "", RunOutcome::kKeysExhausted, 3, kTwoLetters},
      {"X {ENTER}", "", RunOutcome::kKeysExhausted, 3, kTwoLetters},
      {"X1{ENTER}", "", RunOutcome::kKeysExhausted, 3, kTwoLetters},
      {"{ESC}", "", RunOutcome::kTerminated, 0, "COMPANY ID................:"},
      {"{F3}", "", RunOutcome::kTerminated, 0, "COMPANY ID................:"},
      {"XY{ENTER}{ENTER}", "bare", RunOutcome::kTerminated, 1, "COMPANY FILE HEADER FOR XY"},
      // A file that is no keyed file is offered for adding; creating it is refused.
      {"XY{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Y{ENTER}",
       "damaged", RunOutcome::kKeysExhausted, 3, "COMPANY FILE FOR XY ALREADY EXISTS"},
  };
  for (const Case& c : cases) {
    ScopedDataDir dir;
    const std::string company = c.company;
    if (company == "bare") {
      ASSERT_EQ(CreateFile("COMPANY.DXY", testing::kRunDate, 256, 64, "NO HEADER"), 0);
    } else if (company == "damaged") {
      testing::WriteWholeFile("COMPANY.DXY", "not a keyed file");
    }
    const MenuRun run = RunFirstStart(c.keys, SystemDir({}));
    EXPECT_EQ(run.outcome.kind, c.kind) << c.keys;
    EXPECT_EQ(run.outcome.exitStatus, c.exitStatus) << c.keys;
    EXPECT_NE(run.screens().find(c.shown), std::string::npos) << c.keys;
    if (company == "damaged") {
      EXPECT_EQ(testing::ReadWholeFile("COMPANY.DXY"), "not a keyed file");
    }
  }
}

// The screens of a run of the menu in a child process, with `limits` set in
// the child first (a file-size limit standing for a full disk, an alarm that
// ends a run left waiting).
std::string ScreensInChild(const std::string& keys, const std::string& systemDir,
                           const std::function<void()>& limits) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    limits();
    const std::string screens = RunFirstStart(keys, systemDir).screens();
    const bool sent =
        write(fds[1], screens.data(), screens.size()) == static_cast<ssize_t>(screens.size());
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  std::string screens;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    screens.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return screens;
}

// With no room on the disk the company file cannot be opened (its
// shared-memory index cannot be made beside it): the sign-on says so rather
// than offering to add a company that is there.
TEST(HallSignOn, AFullDiskIsNotTakenForAMissingCompany) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYNNNNN");
  const std::string screens = ScreensInChild("XY{ENTER}", SystemDir({}), [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { 8192, 8192 };
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_FALSE(ScreenHas(screens, "COMPANY ID NOT FOUND")) << screens;
  EXPECT_TRUE(ScreenHas(screens, "COMPANY FILE FOR XY CANNOT BE USED:")) << screens;
  EXPECT_TRUE(ScreenHas(screens, "COMPANY.DXY - THE DISK IS FULL")) << screens;
}

// A FIFO in place of a menu file is not waited for: the menu is not found
// and the user stays at the menu he was in.
TEST(HallSignOn, AFifoInPlaceOfAMenuFileIsNotWaitedFor) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYNNNNN");
  const std::string system = SystemDir({});
  const std::string file = system + "/ARMENU.DAT";
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const std::string screens = ScreensInChild("XY{ENTER}C", system, [] { alarm(20); });
  EXPECT_TRUE(ScreenHas(screens, "MENU ARMENU.DAT NOT FOUND")) << screens;
}

// The lock file beside the data files replaced by a FIFO or a link: the
// company file cannot be used, and the user is told why rather than that
// another user has it.
TEST(HallSignOn, ALockFileThatIsNoPlainFileIsNamed) {
  for (const bool fifo : {true, false}) {
    ScopedDataDir dir;
    MakeMenuCompany("NNYNNNNN");
    std::filesystem::remove(".keyfile-locks");
    if (fifo) {
      ASSERT_EQ(::mkfifo(".keyfile-locks", 0600), 0);
    } else {
      std::filesystem::create_symlink("ELSEWHERE", ".keyfile-locks");
    }
    const MenuRun run = RunFirstStart("XY{ENTER}", SystemDir({}));
    EXPECT_FALSE(ScreenHas(run.screens(), "IN USE BY ANOTHER USER")) << run.screens();
    EXPECT_TRUE(ScreenHas(run.screens(), "COMPANY FILE FOR XY CANNOT BE USED:")) << run.screens();
    EXPECT_TRUE(
        ScreenHas(run.screens(), "COMPANY.DXY - .keyfile-locks BESIDE IT IS NOT A PLAIN FILE"))
        << run.screens();
    EXPECT_FALSE(std::filesystem::exists("ELSEWHERE")) << "the link is not followed";
  }
}

TEST(HallSignOn, MissingMainMenuEndsTheRun) {
  ScopedDataDir dir;
  std::filesystem::create_directories("empty-system");
  const MenuRun run = RunFirstStart("XY{ENTER}", "empty-system");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kTerminated);
  EXPECT_EQ(run.outcome.exitStatus, 1);
  EXPECT_NE(run.screens().find("MAIN SYSTEM MENU NOT FOUND"), std::string::npos);
  EXPECT_EQ(run.screens().find("COMPANY ID...."), std::string::npos);
}

TEST(HallRestart, ReopensTheInnermostLevelOnItsRowAndLaunchesWithTheCommonArea) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYNNNNN");
  const MenuRun run =
      RunMenu("{ENTER}", {"BAMENU.DAT,03", "ARMENU.DAT,02"}, "AR", {"BIRK8.OVL", "MOSS8.OVL"});
  ASSERT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(run.outcome.next, "BIRK8.OVL");
  const CommonArea& c = run.p.common;
  EXPECT_EQ(c.ProgramTitle, "CUSTOMER MAINTENANCE");
  EXPECT_EQ(c.ModuleCode, "AR");
  EXPECT_EQ(c.MenuPath(1), "BAMENU.DAT,03");
  EXPECT_EQ(c.MenuPath(2), "ARMENU.DAT,02");
  EXPECT_EQ(c.MenuPath(3), "");
  EXPECT_EQ(c.NextProgramFile(3), "MOSS8.OVL");
  EXPECT_EQ(c.NextProgramTitle(3), "C - SERVICE CHARGES");
  EXPECT_EQ(c.NextProgramHotKey(3), 46);
  EXPECT_EQ(c.ModuleWork(1), "WORK");  // same module as the program before
  const std::vector<std::string> screens = run.screenList();
  ASSERT_EQ(screens.size(), 1u);  // the A/R menu, without a password
  EXPECT_TRUE(ScreenHas(screens[0], "B - CUSTOMER MAINTENANCE"));
  EXPECT_TRUE(ScreenHas(screens[0], "COMPANY ID: XY"));
  EXPECT_TRUE(ScreenHas(screens[0], testing::kRunDate));  // the banner's second line
}

// Back at the main menu (F10 in a program): what the program left beside the
// menu's box and the end line it left on row 24 go; where its report went
// stands there instead, once.
TEST(HallRestart, TheEndLineGoesAndTheLastReportIsToldOnce) {
  for (const bool printed : {false, true}) {
    ScopedDataDir dir;
    MakeMenuCompany("NNYNNNNN");
    const MenuRun run = testing::RunInProcess(RunHall, "", [&](Program& p) {
      p.systemDir = SystemDir({});
      p.common.CompanyId = "XY";
      p.common.ModuleCode = "AR";
      p.common.MenuPath(1) = "BAMENU.DAT,03";
      if (printed) p.common.LastReport = "CUSTOMER MAINTENANCE REPORT: /data/REPORTS.PRN";
      RunScreen(p, "[M0301KL]INVOICE OR CREDIT MEMO (I/C):[HS04]('ESC' TO END)<>");
      RunScreen(p, "[M2001LZ]*)END OF - CUSTOMER MAINTENANCE<>");
    });
    ASSERT_EQ(run.outcome.kind, RunOutcome::kKeysExhausted) << printed;
    const std::string menu = run.lastScreen();
    ASSERT_TRUE(ScreenHas(menu, "C - ACCOUNTS RECEIVABLE")) << menu;
    EXPECT_FALSE(ScreenHas(menu, "END OF - ")) << menu;
    EXPECT_FALSE(ScreenHas(menu, "│ND)")) << menu;  // beside the box: "('ESC' TO END)"
    EXPECT_EQ(ScreenHas(menu, "CUSTOMER MAINTENANCE REPORT: /data/REPORTS.PRN"), printed) << menu;
    EXPECT_EQ(run.p.common.LastReport, "") << "told once";
  }
}

TEST(HallRestart, AnotherModuleClearsTheModuleWork) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYYNNNN");
  const MenuRun run = RunMenu("{ENTER}", {"BAMENU.DAT,04", "SIMENU.DAT,01"}, "AR", {"PLUM8.OVL"});
  ASSERT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(run.outcome.next, "PLUM8.OVL");
  EXPECT_EQ(run.p.common.ModuleCode, "SI");
  EXPECT_EQ(run.p.common.ModuleWork(1), "");
}

TEST(HallRestart, MissingMenuFileLeavesTheUserOnTheLevelBefore) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYNNNNN");
  const MenuRun run = RunMenu("{ENTER}", {"BAMENU.DAT,03", "NOSUCH.DAT,01"}, "AR", {});
  ASSERT_EQ(run.outcome.kind, RunOutcome::kKeysExhausted);
  EXPECT_NE(run.screens().find("MENU NOSUCH.DAT NOT FOUND"), std::string::npos);
  EXPECT_EQ(run.p.common.MenuPath(2), "");
  const std::vector<std::string> screens = run.screenList();
  EXPECT_TRUE(ScreenHas(screens.back(), "C - ACCOUNTS RECEIVABLE"));
}

TEST(HallRows, InstallationAndModuleFlags) {
  struct Case {
    const char* flags;
    const char* keys;  // from the main menu
    const char* shown;
  };
  const Case cases[] = {
      // Invoicing before A/R is refused; with A/R being installed ("C") it may go ahead.
      {"NNNNNNNN", "IB", "ACCOUNTS RECEIVABLE MUST BE INSTALLED BEFORE INVOICING"},
      {"NNCNNNNN", "IB", "INVOICING INSTALLATION Program Not Found"},
      {"NNYYNNNN", "IB", "MODULE ALREADY INSTALLED FOR THIS COMPANY"},
      {"NNINNNNN", "IA", "MODULE ALREADY INSTALLED FOR THIS COMPANY"},
      // A deactivated module, and one whose system record is missing.
      {"INNNNNNN", "A", "PROGRAM ON THE UTILITIES MENU TO REACTIVATE."},
      {"NYNNNNNN", "B", "SYSTEM FILE RECORD FOR XY NOT FOUND"},
  };
  for (const Case& c : cases) {
    ScopedDataDir dir;
    MakeMenuCompany(c.flags);
    const MenuRun run = RunMenu(c.keys, {"BAMENU.DAT,01"}, "AR", {});
    EXPECT_EQ(run.outcome.kind, RunOutcome::kKeysExhausted) << c.flags << c.keys;
    EXPECT_NE(run.screens().find(c.shown), std::string::npos) << c.flags << c.keys;
  }
}

TEST(HallRows, ModulePasswordSetsTheAccessLevel) {
  struct Case {
    const char* controller;
    const char* operatorPassword;
    const char* keys;  // from the main menu
    const char* access;
    bool inModule;
    const char* shown;  // a message some screen shows ("" = none to look for)
  };
  const Case cases[] = {
      // Without an operator password nothing is asked, whatever the controller's.
      {"BOSS", "", "C", "", true, ""},
      {"BOSS", "CLERK", "Cboss{ENTER}", "C", true, ""},
      {"BOSS", "CLERK", "CClerk{ENTER}", "O", true, ""},
      // A blank entry is wrong even where the controller password is blank.
      {"", "CLERK", "C{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", "", false,
       "ACCESS TO SYSTEM DENIED AFTER 3 INVALID PASSWORDS"},
      {"BOSS", "CLERK", "C{ESC}", "", false, ""},
  };
  for (const Case& c : cases) {
    ScopedDataDir dir;
    CompanyHeaderFields fields;
    fields.name = "PASSWORDS";
    std::string ar(250, ' ');
    ar.replace(0, 2, "AR");
    ar.replace(62, std::string_view(c.controller).size(), c.controller);
    ar.replace(70, std::string_view(c.operatorPassword).size(), c.operatorPassword);
    testing::MakeCompany(
        {.id = "XY", .header = fields, .moduleFlags = "NNYNNNNN", .records = {{"AR", ar}}});
    const MenuRun run = RunMenu(c.keys, {"BAMENU.DAT,01"}, "AR", {});
    const std::vector<std::string> screens = run.screenList();
    ASSERT_FALSE(screens.empty()) << c.keys;
    EXPECT_EQ(run.p.common.AccessLevel, c.access) << c.keys;
    EXPECT_EQ(ScreenHas(screens.back(), "B - CUSTOMER MAINTENANCE"), c.inModule) << c.keys;
    EXPECT_FALSE(ScreenHas(screens.back(), "ENTER PASSWORD")) << c.keys;
    EXPECT_EQ(run.screens().find("ENTER PASSWORD:") != std::string::npos,
              c.operatorPassword[0] != '\0')
        << c.keys;
    if (*c.shown) {
      EXPECT_NE(run.screens().find(c.shown), std::string::npos) << c.keys;
    }
  }
}

TEST(HallRows, JobCostMenuGetsTheHandOverTexts) {
  ScopedDataDir dir;
  CompanyHeaderFields fields;
  fields.name = "JOBS";
  std::string ap(250, ' '), jc(250, ' ');
  ap.replace(0, 2, "AP");
  ap.replace(2, 9, "/data/ap/");
  jc.replace(0, 2, "JC");
  testing::MakeCompany({.id = "XY",
                        .header = fields,
                        .moduleFlags = "NYNNNNNY",
                        .records = {{"AP", ap}, {"JC", jc}}});
  const MenuRun run = RunMenu("H", {"BAMENU.DAT,01"}, "BA", {});
  EXPECT_EQ(run.p.common.HandOver(1), "/data/ap/");
  EXPECT_EQ(run.p.common.HandOver(2), testing::ReadKeyedRecord("COMPANY.DXY", "CO"));
  EXPECT_EQ(run.p.common.HandOver(3), jc);
  // This system has no Job Cost menu file.
  EXPECT_NE(run.screens().find("MENU JCMENU.DAT NOT FOUND"), std::string::npos);
}

TEST(HallRows, EscClimbsAndTheTopMenuKeyJumpsToTheMainMenu) {
  ScopedDataDir dir;
  MakeMenuCompany("NNYNNNNN");
  // ESC on the A/R menu: the main menu again, A/R row remembered; then the
  // A/R menu once more, and the top-menu key straight to the main menu.
  const MenuRun run =
      RunMenu("{ESC}{ENTER}{TOPMENU}", {"BAMENU.DAT,03", "ARMENU.DAT,02"}, "AR", {});
  ASSERT_EQ(run.outcome.kind, RunOutcome::kKeysExhausted);
  const std::vector<std::string> screens = run.screenList();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_TRUE(ScreenHas(screens[0], "B - CUSTOMER MAINTENANCE"));
  EXPECT_FALSE(ScreenHas(screens[1], "CUSTOMER MAINTENANCE"));
  EXPECT_TRUE(ScreenHas(screens[1], "I - MODULE INSTALLATION"));
  EXPECT_TRUE(ScreenHas(screens[2], "B - CUSTOMER MAINTENANCE"));
  EXPECT_FALSE(ScreenHas(screens[3], "CUSTOMER MAINTENANCE"));
  EXPECT_EQ(run.p.common.MenuPath(2), "");
  EXPECT_EQ(run.p.common.MenuPath(1), "BAMENU.DAT,03");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The sign-on of the first start, and the main menu of a company.
TEST(HallScreens, SignOnAndTheMainMenu) {
  ScopedDataDir dir;
  const MenuRun signOn = RunFirstStart("", SystemDir({}));
  EXPECT_EQ(testing::ScreenLines(signOn.lastScreen()), testing::Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║MENU 01M00                 Quillmark Ensemble II                              ║
║12/22/26                                                                      ║
╚══════════════════════════════════════════════════════════════════════════════╝

COMPANY ID................:


















 Type the two-letter ID of the company to work on.    F2=List  other keys=Leave)"));
  MakeMenuCompany("NNYNNNNN");
  const MenuRun menu = RunMenu("", {"BAMENU.DAT,03"}, "AR", {});
  EXPECT_EQ(testing::ScreenLines(menu.lastScreen()), testing::Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║MENU 01M00                       MAIN MENU                 COMPANY ID: XY     ║
║12/22/26                         IN PROCESS                                   ║
╚══════════════════════════════════════════════════════════════════════════════╝
┌─────────────── MAIN MENU ────────────────┐
│A - GENERAL LEDGER                        │
│B - ACCOUNTS PAYABLE                      │
│C - ACCOUNTS RECEIVABLE                   │
│D - INVOICING                             │
│E - INVENTORY                             │
│F - PAYROLL                               │
│G - FIXED ASSETS                          │
│H - JOB COST                              │
│I - MODULE INSTALLATION                   │
│U - UTILITIES                             │
│S - ADD-ON PROGRAMS                       │
└──────────────────────────────────────────┘







 ↑↓=Move  ENTER=Choose  ESC=Back)"));
}

}  // namespace
}  // namespace qm
