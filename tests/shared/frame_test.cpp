#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/keyed.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScopedDataDir;
using testing::TestProgram;

// The screens can come as one string, and then a match says that some screen held the text, not
// which one.
bool AnyScreenHas(const std::string& screens, std::string_view text) {
  return screens.find(text) != std::string::npos;
}

TEST(EndProgram, EmptyNextProgramStartsTheMainMenu) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
  const RunOutcome out = RunProgram(p, [](Program&) {});
  EXPECT_EQ(out.kind, RunOutcome::kHandOver);
  EXPECT_EQ(out.next, "HALL8.OVL");
}

TEST(EndProgram, MissingProgramFallsBackToTheMenuAfterAMessage) {
  ScopedDataDir dir;
  std::string screens;
  Program p = TestProgram("{ENTER}", &screens);
  // Only the menu exists, so NONE8.OVL cannot be started; the scripted ENTER answers the message
  // about it.
  p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
  const RunOutcome out = RunProgram(p, [](Program& prog) { prog.NextProgram = "NONE8.OVL"; });
  EXPECT_EQ(out.next, "HALL8.OVL");
  EXPECT_TRUE(AnyScreenHas(screens, p.common.ProgramMissingText));
}

TEST(EndProgram, MissingMainMenuEndsTheRun) {
  ScopedDataDir dir;
  std::string screens;
  Program p = TestProgram("{ENTER}", &screens);
  // With not even the menu there, the run has nothing to hand over to and has to terminate.
  p.systemDir = testing::StandInSystemDir({});
  const RunOutcome out = RunProgram(p, [](Program&) {});
  EXPECT_EQ(out.kind, RunOutcome::kTerminated);
  EXPECT_TRUE(AnyScreenHas(screens, p.common.MenuMissingText));
}

TEST(SystemError, EscEndsTheRunAnyOtherKeyEndsTheProgram) {
  // ESC stops the whole run without the closing steps, while ENTER goes on through EndProgram,
  // which hands over to the menu.
  for (const char* keys : {"{ESC}", "{ENTER}"}) {
    ScopedDataDir dir;
    std::string screens;
    Program p = TestProgram(keys, &screens);
    p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
    bool ended = false;
    const RunOutcome out = RunProgram(p, [&](Program& prog) {
      prog.FileStatus = 115;  // an unexpected status, no run-time error pending
      ErrorHandler(prog);
      ended = true;  // never reached
    });
    EXPECT_FALSE(ended);
    EXPECT_TRUE(AnyScreenHas(screens, "SYSTEM ERROR"));
    EXPECT_TRUE(AnyScreenHas(screens, "115"));
    if (std::string(keys) == "{ESC}") {
      EXPECT_EQ(out.kind, RunOutcome::kTerminated);
      EXPECT_FALSE(AnyScreenHas(screens, "END OF - "));  // EndProgram did not run
    } else {
      EXPECT_EQ(out.kind, RunOutcome::kHandOver);
    }
  }
}

// No error box, but not without a word: the destination and the reason are
// shown before the program ends.
TEST(ErrorHandler, PrinterFailureWhilePrintingEndsQuietlyAfterSayingWhy) {
  struct Case {
    const char* destination;
    const char* reason;
  };
  // The three fail in different ways: the first path cannot be created, the command takes its
  // input and fails only by its exit status, and /dev/full can be opened but refuses what is
  // written for lack of space.
  for (const Case& c : {Case{"/nonexistent-dir/printer", "ITS DIRECTORY DOES NOT EXIST"},
                        Case{"|cat >/dev/null; exit 3", "THE COMMAND ENDED WITH STATUS 3"},
                        Case{"/dev/full", "THE DISK IS FULL"}}) {
    ScopedDataDir dir;
    std::string screens;
    Program p = TestProgram("{ENTER}", &screens);
    p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
    p.printer.destination = c.destination;
    const RunOutcome out = RunProgram(p, [](Program& prog) {
      prog.PrintingFlag = "Y";
      PrintLine(prog, "A LINE");
      FlushPrinter(prog);
    });
    EXPECT_EQ(out.kind, RunOutcome::kHandOver) << c.destination;
    EXPECT_FALSE(AnyScreenHas(screens, "SYSTEM ERROR")) << c.destination;
    EXPECT_TRUE(AnyScreenHas(screens, std::string("REPORT NOT PRINTED - ") + c.reason)) << screens;
    EXPECT_TRUE(AnyScreenHas(screens, std::string("PRINTER: ") + c.destination)) << screens;
    // With its colon the search text does not match the REPORT NOT PRINTED message expected above.
    EXPECT_FALSE(AnyScreenHas(screens, "REPORT: ")) << "the end line names no destination";
  }
}

// A report whose very first line cannot be printed (the report file
// replaced by a FIFO, the disk full) ends the same quiet way: the program
// that prints it has not said it is printing before that line.
TEST(ErrorHandler, AReportWhoseFirstLineFailsEndsQuietly) {
  for (const char* destination : {"/dev/full", "/nonexistent-dir/printer"}) {
    ScopedDataDir dir;
    std::string screens;
    Program p = TestProgram("{ENTER}", &screens);
    p.systemDir = testing::StandInSystemDir({"HALL8.OVL"});
    p.printer.destination = destination;
    const RunOutcome out = RunProgram(p, [](Program& prog) { PrintLine(prog, "A LINE"); });
    EXPECT_EQ(out.kind, RunOutcome::kHandOver) << destination;
    EXPECT_FALSE(AnyScreenHas(screens, "SYSTEM ERROR")) << screens;
    EXPECT_TRUE(AnyScreenHas(screens, "REPORT NOT PRINTED - ")) << screens;
  }
}

TEST(StartProgram, BannerCentresTheTitle) {
  ScopedDataDir dir;
  Program p = TestProgram("");
  p.common.ProgramTitle = "CUSTOMER MAINTE";  // 15 characters: column 33
  BeginProgram(p, "[W06M0101H]BIRK M4.20[M0012S45M00@@]");
  StartProgram(p);
  // The two @ signs give way to the column, and the title and <> are put behind the closing
  // bracket.
  EXPECT_EQ(p.Script[0], "[W06M0101H]BIRK M4.20[M0012S45M0033]CUSTOMER MAINTE<>");
  EXPECT_EQ(p.report.ReportWidth, 132);
  EXPECT_EQ(p.report.PageNo, 1);
}

TEST(InputText, CodesBackToBack) {
  struct Case {
    const char* keys;
    const char* allowed;
    int length;
    int choice;
  };
  // A choice is the place of a code, counted from 1, in a row of codes as long as the field: SARE
  // holds SA and RE, so RE is 2. AR does occur inside SARE, but across two codes, so it is refused
  // and the RE typed next counts. X is refused in the same way, and a small d is taken as D.
  for (const Case& c : {Case{"RE{ENTER}", "SARE", 2, 2}, Case{"AR{ENTER}RE{ENTER}", "SARE", 2, 2},
                        Case{"D{ENTER}", "YND", 1, 3}, Case{"d{ENTER}", "YND", 1, 3},
                        Case{"X{ENTER}Y{ENTER}", "YND", 1, 1}}) {
    ScopedDataDir dir;
    std::string screens;
    Program p = TestProgram(c.keys, &screens);
    std::string value;
    InputText(p, "[M0101]ANSWER:<C001002>", value, c.length, c.allowed);
    EXPECT_EQ(p.ChoiceNo, c.choice) << c.keys;
    // ESC would leave 2, so this shows that the field ended with an accepted answer.
    EXPECT_LE(p.KeyCode, 1);
  }
}

TEST(InputText, EscReturnsAtOnceWithTheValueAsTyped) {
  ScopedDataDir dir;
  Program p = TestProgram("AB{ESC}");
  std::string value = "      ";
  // No ENTER follows: ESC itself ends the field. The typed AB replaces the first two of the six
  // blanks.
  InputText(p, "[M0101]ID:<A001006>", value, 6);
  EXPECT_EQ(p.KeyCode, 2);
  EXPECT_EQ(value, "AB    ");
}

// The message number rides on the wait field: its help line stands on row 25
// while the message waits, and the number is used once.
TEST(ShowMessage, HelpNumberNamesTheLineOfTheWaitingField) {
  ScopedDataDir dir;
  testing::WriteWholeFile(dir.path + "/HELPAR.HLP", "042 ENTER takes you back to the screen.\n");
  std::string screens;
  Program p = TestProgram("{ENTER}{ENTER}", &screens);
  // The help file is named without directory or ending, so the console is told first where to
  // look.
  SetConsoleSystemDirectory(p.console, dir.path);
  ASSERT_EQ(SetHelpFile(p.console, "HELPAR"), 0);
  p.HelpNo = "042";
  ShowMessage(p, "CUSTOMER NOT FOUND");
  EXPECT_TRUE(p.HelpNo.empty());
  ShowMessage(p, "CUSTOMER NOT FOUND");
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(AnyScreenHas(shown[0], " ENTER takes you back to the screen.")) << shown[0];
  EXPECT_TRUE(AnyScreenHas(shown[0], "CUSTOMER NOT FOUND"));
  EXPECT_FALSE(AnyScreenHas(shown[1], "takes you back")) << "the number was used once";
}

TEST(ShowMessage3, ThirdLineMovesUpWhenTheSecondIsEmpty) {
  for (bool withSecond : {false, true}) {
    ScopedDataDir dir;
    std::string screens;
    Program p = TestProgram("{ENTER}", &screens);
    ShowMessage3(p, "FIRST LINE", withSecond ? "SECOND LINE" : "", p.common.PressEnterText);
    const std::vector<std::string> shown = testing::SplitScreens(screens);
    ASSERT_FALSE(shown.empty());
    std::istringstream rows(shown.back());
    std::string row;
    int pressRow = 0;
    // Rows count from 1 to match the screen; pressRow stays 0 when the text is missing, which fits
    // neither expected row.
    for (int r = 1; std::getline(rows, row); ++r)
      if (row.find("TO CONTINUE") != std::string::npos) pressRow = r;
    // Inside the box (rows 15-22): row 3 of the box is screen row 18, row 5 is 20.
    EXPECT_EQ(pressRow, withSecond ? 20 : 18);
    EXPECT_TRUE(p.HelpNo.empty());
  }
}

}  // namespace
}  // namespace qm
