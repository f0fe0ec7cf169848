/*
 * Tests the rook program at two levels: its plain rules for module flags and passwords, and whole
 * sessions driven by scripted keys. A session test first has MakeRookCompany write the company
 * file, then lets RunRook play the keys, and last compares the screens, the stored header record
 * and the printed lines with what the edits should leave. The order matters, because the session
 * works on the file that the setup created under a relative name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/company.h"
#include "files/keyed.h"
#include "tests/support/testing.h"
#include "utilities/rook.h"

namespace qm {
namespace {

using rook::FlagChange;
using testing::ReadKeyedRecord;
using testing::ScreenHas;

constexpr const char* kCompanyFile = "COMPANY.DXY";

// The same flag letter can call for different changes by module: 'N' lets AP be marked installed
// but sends AR to its installation, and 'C' does the same for GL against SI.
TEST(RookChecks, WhatEachFlagAllowsAndThePassword) {
  struct Case {
    const char* module;
    char flag;
    FlagChange change;
  };
  for (const Case& c :
       {Case{"AR", 'Y', FlagChange::kDeactivate}, Case{"AP", 'I', FlagChange::kReactivate},
        Case{"AP", 'N', FlagChange::kMarkInstalled}, Case{"GL", 'C', FlagChange::kMarkInstalled},
        Case{"AR", 'N', FlagChange::kUseInstallation},
        Case{"SI", 'C', FlagChange::kUseInstallation}, Case{"SI", 'I', FlagChange::kReactivate}})
    EXPECT_EQ(rook::FlagChangeFor(c.module, c.flag), c.change) << c.module << c.flag;
  EXPECT_EQ(rook::NewFlag(FlagChange::kDeactivate), 'I');
  EXPECT_EQ(rook::NewFlag(FlagChange::kReactivate), 'Y');
  EXPECT_EQ(rook::NewFlag(FlagChange::kMarkInstalled), 'Y');

  // Neither letter case nor the blanks that pad the stored password count, but a shorter prefix of
  // it is refused.
  EXPECT_TRUE(rook::PasswordMatches("secret", "SECRET  "));
  EXPECT_FALSE(rook::PasswordMatches("SECRE", "SECRET  "));
  EXPECT_FALSE(rook::PasswordMatches("", "        "));  // no password is none to match
}

CompanyHeaderFields Fields() {
  return {.name = "QUILL TEST COMPANY",
          .address1 = "12 MAIN ST",
          .address2 = "SPRINGFIELD",
          .compressCode = "027015000000000"};
}

// Company XY with A/R installed and its controller password; the header
// holds two bytes the program does not own.
void MakeRookCompany(const std::string& flags, const std::string& controllerPassword) {
  std::string header;
  // An ASSERT macro needs a function that returns void, which is why this helper hands nothing
  // back.
  ASSERT_EQ(BuildCompanyHeader(Fields(), header), 0);
  // Position m in the flags belongs to the two-letter code at offset 2 * m of kModuleCodes, so the
  // string must not hold more flags than there are codes. In "NNYNNNNN" the only 'Y' is at m = 2,
  // the code at offset 4, which is A/R.
  for (std::size_t m = 0; m < flags.size(); ++m)
    SetModuleFlag(header, kModuleCodes.substr(2 * m, 2), flags[m]);
  // The first session test puts the same marker into its expected header, so a session that
  // rebuilt the header instead of editing it would fail there.
  header.replace(199, 2, "ZZ");
  ArOptions options;
  options.controllerPassword = controllerPassword;
  ASSERT_EQ(CreateFile(kCompanyFile, testing::kRunDate, kCompanyRecordLength, kCompanyFileBlocks,
                       "COMPANY FILE"),
            0);
  testing::AddRecords(kCompanyFile,
                      {{"CO", header}, {"AR", testing::NewArRecordForTest("", {}, options)}});
  testing::StandInSystemDir();
}

testing::ProgramRun RunRook(const std::string& keys) {
  return testing::RunInProcess(qm::RunRook, keys, [](Program& p) {
    // The path is taken from the current directory at the moment of the call, so the test
    // directory must be in place before RunRook.
    p.systemDir = (std::filesystem::current_path() / "system").string();
    testing::StartFromMenu(
        p, {.company = "XY", .module = "UT", .programTitle = "MAINTAIN COMPANY INFORMATION"});
  });
}

// Gives the index of the first line that holds the text, or -1. The tests use the index to order
// printed blocks and to reach lines at a fixed offset, and -1 to show that something was not
// printed.
int LineWith(const std::vector<std::string>& lines, std::string_view text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

TEST(RookSession, ChangesTheCompanyAndTheModuleFlagsBehindThePassword) {
  testing::ScopedDataDir dir;
  MakeRookCompany("NNYNNNNN", "SECRET  ");
  const testing::ProgramRun run = RunRook(
      "{ENTER}{ENTER}"  // control report, paper
      // The company screen: a G/L size of 7 refused, editing resumes at it.
      "{ENTER}NEW NAME{ENTER}1 MAIN ST{ENTER}{ENTER}{ENTER}7{ENTER}" +
      std::string("{ENTER}{ENTER}{ENTER}{ENTER}") + "{ENTER}6{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
      "Y{ENTER}"
      // The flags: a wrong password, the right one.
      "{DOWN}{ENTER}WRONG{ENTER}{ENTER}secret{ENTER}"
      "{DOWN}{DOWN}{ENTER}Y{ENTER}"  // A/R deactivated
      "{ENTER}N{ENTER}"              // not reactivated after all
      "{UP}{ENTER}Y{ENTER}{ENTER}"   // A/P marked installed
      "{DOWN}{DOWN}{ENTER}{ENTER}"   // Invoicing: its installation
      "{ESC}{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  const std::string screens = run.screens();
  // From the change on, the banner shows the new name.
  EXPECT_NE(testing::Row(run.p, 3).find("NEW NAME"), std::string::npos) << testing::Row(run.p, 3);
  EXPECT_EQ(testing::Row(run.p, 3).find("QUILL TEST COMPANY"), std::string::npos)
      << testing::Row(run.p, 3);
  // The name as typed, not as centred in the header.
  EXPECT_TRUE(ScreenHas(screens, "COMPANY NAME..................: QUILL TEST COMPANY"));
  EXPECT_TRUE(ScreenHas(screens, "INVALID G/L ACCOUNT SIZE"));
  EXPECT_TRUE(ScreenHas(screens, "INVALID PASSWORD"));
  EXPECT_TRUE(ScreenHas(screens, "NO AP SYSTEM RECORD YET"));
  EXPECT_TRUE(ScreenHas(screens, "INSTALL INVOICING ON THE MODULE INSTALLATION MENU"));

  // The expected record is built from the original fields plus the three edits and the two flag
  // changes. Comparing it whole also catches a change to a field that no key touched.
  CompanyHeaderFields changed = Fields();
  changed.name = "NEW NAME";
  changed.address1 = "1 MAIN ST";
  changed.glAccountSize = "6";
  std::string expected;
  ASSERT_EQ(BuildCompanyHeader(changed, expected), 0);
  SetModuleFlag(expected, "AP", 'Y');
  SetModuleFlag(expected, "AR", 'I');
  expected.replace(199, 2, "ZZ");
  EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "CO"), expected);

  const std::vector<std::string> lines = testing::PrintedLines();
  const int company = LineWith(lines, "CHANGE COMPANY INFORMATION");
  ASSERT_GT(company, 0);
  // Detail lines stand at fixed offsets below the title, with the new value before the old one.
  EXPECT_EQ(lines[company + 4],
            "XY     COMPANY NAME......: NEW NAME                    QUILL TEST COMPANY    ");
  EXPECT_EQ(lines[company + 8], "       G/L ACCOUNT # SIZE: 6                           5");
  const int flag = LineWith(lines, "CHANGE A MODULE FLAG");
  ASSERT_GT(flag, company);
  EXPECT_EQ(lines[flag + 4], "AR     INSTALLATION FLAG.: I DEACTIVATED               Y INSTALLED");
  EXPECT_GT(
      LineWith(lines, "AP     INSTALLATION FLAG.: Y INSTALLED                 N NOT INSTALLED"),
      flag);
  // The reactivation answered with N must leave no line in print, unlike the two changes that were
  // confirmed.
  EXPECT_EQ(LineWith(lines, "REACTIVATE"), -1);
}

TEST(RookSession, ThreeWrongPasswordsEndTheProgramWithNothingChanged) {
  testing::ScopedDataDir dir;
  MakeRookCompany("NNYNNNNN", "SECRET  ");
  const std::string before = ReadKeyedRecord(kCompanyFile, "CO");
  // Here the control report is declined, so the keys hold no answer for the paper. Each wrong
  // password takes two ENTER keys, one to submit it and one to go on from the message.
  const testing::ProgramRun run =
      RunRook("N{ENTER}{DOWN}{ENTER}ONE{ENTER}{ENTER}TWO{ENTER}{ENTER}THREE{ENTER}{ENTER}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_TRUE(ScreenHas(run.screens(), "ACCESS DENIED"));
  EXPECT_FALSE(ScreenHas(run.screens(), "MODULE FLAGS"));
  EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "CO"), before);
}

}  // namespace
}  // namespace qm
