#include "arsetup/gown.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "arsetup/dune.h"
#include "shared/convert.h"
#include "tests/arsetup/arsetup_fixture.h"

namespace qm {
namespace {

using arsetup_test::ArRecord;
using arsetup_test::CursorOf;
using arsetup_test::FieldCursor;
using arsetup_test::FieldKeys;
using arsetup_test::kCompany;
using arsetup_test::kMaintenanceOptionFields;
using arsetup_test::kTermsFields;
using arsetup_test::RunSetup;
using arsetup_test::SetupRun;
using testing::ScopedDataDir;
using testing::ScreenHas;

// DISPLAY A/R OPTIONS: Y (the preset).
const std::string kDisplay = "{ENTER}";
// N at an ACCEPT question: edit the screen.
const std::string kEdit = "N{ENTER}";
// Y (the preset) at an ACCEPT question.
const std::string kAccept = "{ENTER}";
// DISPLAY A/R OPTIONS: N, the end of the program.
const std::string kQuit = "N{ENTER}";

// Company XY with an A/R system record: the defaults of a new installation
// with the code 4 dates set and a controller password.
std::string StoredRecord() {
  ArOptions o;
  o.controllerPassword = "BOSS    ";
  o.discountDays[4] = 10;
  o.dueDays[4] = 25;
  return testing::NewArRecordForTest("ardata/", ArFileCounts{}, o);
}
void MakeCompanyWithArRecord() {
  testing::MakeCompany(
      {.id = kCompany, .header = {.name = "OPTIONS TEST CO"}, .records = {{"AR", StoredRecord()}}});
}

SetupRun RunGownKeys(const std::string& keys, const std::string& accessLevel = "C") {
  return RunSetup(RunGown, keys, accessLevel);
}

// The options screen edited with these fields typed.
std::string EditOptions(const std::map<int, std::string>& typed) {
  return kDisplay + kEdit + FieldKeys(kMaintenanceOptionFields, typed);
}
// The options accepted as shown, the terms screen edited with these typed.
std::string EditTerms(const std::map<int, std::string>& typed) {
  return kDisplay + kAccept + kEdit + FieldKeys(kTermsFields, typed);
}

std::string WithField(std::string record, int position, std::string_view value) {
  record.replace(static_cast<std::size_t>(position - 1), value.size(), value);
  return record;
}

TEST(Gown, EachRefusedOptionShowsItsMessageAndPutsTheCursorOnItsField) {
  struct Case {
    std::map<int, std::string> typed;
    std::string message;
    int row, col;  // the field the next edit starts at (work-area position)
  };
  const std::vector<Case> cases = {
      {{{10, "5"}, {11, "4"}}, "INVOICE NUMBER ERROR", 13, 28},
      {{{12, "0"}}, "INVOICE NUMBER ERROR", 13, 28},
      {{{13, "4"}}, "SERVICE CHARGE TYPE ERROR", 3, 70},
      {{{8, "0"}}, "AGE PERIOD LENGTH MUST BE GREATER THAN 0 ERROR", 10, 28},
      {{{14, "-1"}}, "SERVICE CHARGE AMOUNT ERROR", 4, 70},
      {{{16, "X"}}, "DAILY/ENDING BAL ERROR", 6, 70},
      {{{19, "-1.5"}}, "SERVICE CHARGE PERCENTAGE ERROR FOR CODE  2 ERROR", 10, 70},
      // Too large for the stored amount form: refused, not a SYSTEM ERROR.
      {{{17, "999999"}}, "SERVICE CHARGE PERCENTAGE ERROR FOR CODE  0 ERROR", 8, 70},
  };
  for (const Case& c : cases) {
    ScopedDataDir dir;
    MakeCompanyWithArRecord();
    // ENTER on the message; the keys then run out in the field named.
    SetupRun r = RunGownKeys(EditOptions(c.typed) + "{ENTER}");
    EXPECT_EQ(r.outcome.kind, RunOutcome::kKeysExhausted) << c.message;
    EXPECT_TRUE(ScreenHas(r.screens(), c.message)) << c.message;
    EXPECT_EQ(CursorOf(r.p), FieldCursor(c.row, c.col)) << c.message;
    EXPECT_EQ(ArRecord(), StoredRecord()) << c.message;
  }
}

TEST(Gown, ResetNumberEqualToTheEndingNumberIsAccepted) {
  ScopedDataDir dir;
  MakeCompanyWithArRecord();
  RunGownKeys(EditOptions({{11, "500"}, {12, "500"}}) + kAccept + kAccept + kQuit);
  const std::string record = ArRecord();
  EXPECT_EQ(record.substr(236, 12), "000500000500");
}

TEST(Gown, Code4DatesMustBeDaysOfTheMonth) {
  struct Case {
    std::string discount, due;
    bool accepted;
  };
  for (const Case& c : {Case{"0", "15", false}, Case{"10", "31", false}, Case{"1", "30", true}}) {
    ScopedDataDir dir;
    MakeCompanyWithArRecord();
    SetupRun r = RunGownKeys(EditTerms({{19, c.discount}, {20, c.due}}) +
                             (c.accepted ? kAccept + kQuit : "{ENTER}"));
    const std::string what = c.discount + "/" + c.due;
    const bool refused =
        ScreenHas(r.screens(), "MUST BE IN THE") && ScreenHas(r.screens(), "RANGE OF 1-30.");
    EXPECT_EQ(refused, !c.accepted) << what;
    if (c.accepted) {
      EXPECT_EQ(ArRecord().substr(217, 2), " 1");
      EXPECT_EQ(ArRecord().substr(227, 2), "30");
    } else {
      // The next edit starts at the code 4 discount date (row 12, column 57).
      EXPECT_EQ(CursorOf(r.p), FieldCursor(12, 57)) << what;
      EXPECT_EQ(ArRecord(), StoredRecord()) << what;
    }
  }
}

TEST(Gown, PasswordsAreStoredInCapitalsAndCheckedExactly) {
  ScopedDataDir dir;
  MakeCompanyWithArRecord();
  RunGownKeys(EditOptions({{1, "chief"}, {2, "clerk"}}) + kAccept + kAccept + kQuit);
  EXPECT_EQ(ArRecord().substr(62, 16), "CHIEF   CLERK   ");

  // Signed on as operator, the controller password is asked: "chief" in
  // small letters is wrong, three times wrong is the end.
  SetupRun op = RunGownKeys(
      kDisplay + "chief{ENTER}{ENTER}" + "CHIEF{ENTER}" + kAccept + kAccept + kQuit, "O");
  EXPECT_TRUE(ScreenHas(op.screens(), "INVALID PASSWORD"));
  EXPECT_FALSE(ScreenHas(op.screens(), "ACCESS DENIED"));
  EXPECT_EQ(op.outcome.next, "HALL8.OVL");

  // Signed on where no password was asked (the operator password is blank),
  // the controller password set is still asked for.
  SetupRun open = RunGownKeys(kDisplay + "{ESC}" + kQuit, "");
  EXPECT_TRUE(ScreenHas(open.screens(), "ENTER PASSWORD:"));

  SetupRun denied = RunGownKeys(kDisplay + "a{ENTER}{ENTER}b{ENTER}{ENTER}c{ENTER}{ENTER}", "O");
  EXPECT_TRUE(ScreenHas(denied.screens(), "ACCESS DENIED"));
  EXPECT_EQ(denied.outcome.kind, RunOutcome::kHandOver);
}

TEST(Gown, EscOnTheTermsScreenDropsTheUnsavedOptionChanges) {
  ScopedDataDir dir;
  MakeCompanyWithArRecord();
  // Ageing period 45 accepted on the options screen, then ESC at the terms
  // ACCEPT: the options display shows the stored 30 again.
  SetupRun r = RunGownKeys(EditOptions({{8, "45"}}) + kAccept + "{ESC}");
  EXPECT_EQ(r.outcome.kind, RunOutcome::kKeysExhausted);
  const std::string ageing = testing::Row(r.p, 14).substr(27, 3);
  EXPECT_EQ(ageing.find("45"), std::string::npos) << ageing;
  EXPECT_NE(ageing.find("30"), std::string::npos) << ageing;
  EXPECT_EQ(ArRecord(), StoredRecord());
}

TEST(Gown, ChecksRunOnlyAfterAnEdit) {
  ScopedDataDir dir;
  // A new installation's code 4 dates of 0 pass when the terms are only
  // displayed and accepted.
  testing::MakeCompany(
      {.id = kCompany,
       .header = {.name = "X"},
       .records = {{"AR", testing::NewArRecordForTest("./", ArFileCounts{}, ArOptions{})}}});
  const std::string before = ArRecord();
  SetupRun r = RunGownKeys(kDisplay + kAccept + kAccept + kQuit);
  EXPECT_FALSE(ScreenHas(r.screens(), "RANGE OF 1-30."));
  EXPECT_EQ(ArRecord(), before);
}

TEST(Gown, MissingSystemRecordEndsTheProgram) {
  ScopedDataDir dir;
  testing::MakeCompany({.id = kCompany, .header = {.name = "X"}});
  SetupRun r = RunGownKeys("{ENTER}");
  EXPECT_TRUE(ScreenHas(r.screens(), "COMPANY FILE HEADER FOR XY"));
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
}

// Neither set-up program works on a company file it cannot use: it says so
// and ends, and the file stays as it was.
TEST(SetUp, MissingOrDamagedCompanyFileEndsWithAMessage) {
  struct Case {
    const char* what;
    ProgramBody program;
    bool damaged;  // a file that is not a keyed file; otherwise none at all
  };
  const std::string garbage(5000, 'x');
  for (const Case& c :
       {Case{"GOWN, no file", RunGown, false}, Case{"GOWN, damaged", RunGown, true},
        Case{"DUNE, no file", RunDune, false}, Case{"DUNE, damaged", RunDune, true}}) {
    ScopedDataDir dir;
    if (c.damaged) testing::WriteWholeFile(arsetup_test::kCompanyFile, garbage);
    SetupRun r = RunSetup(c.program, "{ENTER}");
    EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver) << c.what;
    EXPECT_EQ(r.outcome.next, "HALL8.OVL") << c.what;
    EXPECT_TRUE(ScreenHas(r.screens(), "COMPANY FILE FOR XY NOT FOUND OR EMPTY")) << c.what;
    if (c.damaged)
      EXPECT_EQ(testing::ReadWholeFile(arsetup_test::kCompanyFile), garbage) << c.what;
    else
      EXPECT_FALSE(std::filesystem::exists(arsetup_test::kCompanyFile)) << c.what;
  }
}

// A system record cut short (written by something older or broken) is shown
// with blanks and zeros and rewritten at its full length; what it held is
// kept.
TEST(Gown, ShortSystemRecordIsRewrittenAtFullLength) {
  ScopedDataDir dir;
  const std::string shortRecord = "ARardata/";
  testing::MakeCompany({.id = kCompany, .header = {.name = "X"}, .records = {{"AR", shortRecord}}});
  SetupRun r = RunGownKeys(kDisplay + kAccept + kAccept + kQuit);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  const std::string record = ArRecord();
  ASSERT_EQ(record.size(), 252u);
  EXPECT_EQ(record.substr(0, shortRecord.size()), shortRecord);
  EXPECT_EQ(record.substr(108, 3), "000");  // the ageing period as shown
}

// Row 25 of every screen from the first to the last of the keys given (0-based).
std::vector<std::string> BottomRows(const SetupRun& r, std::size_t first, std::size_t last) {
  const std::vector<std::string> screens = r.screenList();
  std::vector<std::string> rows;
  for (std::size_t i = first; i <= last && i < screens.size(); ++i) {
    std::string screen = screens[i];
    while (!screen.empty() && screen.back() == '\n') screen.pop_back();
    rows.push_back(testing::TrimRight(screen.substr(screen.rfind('\n') + 1)));
  }
  return rows;
}

// Every field of the options and the terms screens, in GOWN and in DUNE,
// has a help line of its own on row 25 (the key legend shows only where a
// field has none), and the ACCEPT help offers only Y and N.
TEST(SetUp, EveryOptionAndTermsFieldHasItsHelpLine) {
  const auto repeat = [](int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{ENTER}";
    return keys;
  };
  struct SetUpProgram {
    const char* name;
    ProgramBody body;
    bool installed;      // the company has its A/R system record
    std::string before;  // keys up to the ACCEPT of the options display
    std::size_t keysBefore;
    int optionFields;
  };
  const SetUpProgram programs[] = {
      {"GOWN", RunGown, true, kDisplay, 1, kMaintenanceOptionFields},
      // Step 1 as preset (the path, six counts, ACCEPT), then step 2.
      {"DUNE", RunDune, false, repeat(10), 10, arsetup_test::kInstallationOptionFields},
  };
  for (const SetUpProgram& prog : programs) {
    ScopedDataDir dir;
    if (prog.installed) {
      MakeCompanyWithArRecord();
    } else {
      testing::MakeCompany({.id = kCompany, .header = {.name = "SET-UP TEST CO"}});
    }
    const std::string keys =
        prog.before + kEdit + repeat(prog.optionFields) + kAccept + kEdit + repeat(kTermsFields);
    const SetupRun r = testing::RunInProcess(prog.body, keys, [](Program& p) {
      p.systemDir = testing::StandInSystemDir();
      testing::StartFromMenu(
          p, {.company = kCompany, .programTitle = "A/R SET-UP", .accessLevel = "C"});
      SetHelpFile(p.console, "HELPAR");  // as the A/R menu leaves it
    });
    // The screens before each key: N and ENTER at ACCEPT, the options
    // fields, ACCEPT, N and ENTER at ACCEPT, the terms fields.
    const std::size_t optionsFrom = prog.keysBefore + 2;
    const std::size_t optionsTo = optionsFrom + static_cast<std::size_t>(prog.optionFields) - 1;
    const std::size_t termsFrom = optionsTo + 4;
    const std::size_t termsTo = termsFrom + kTermsFields - 1;
    std::vector<std::string> helps = BottomRows(r, optionsFrom, optionsTo);
    const std::vector<std::string> terms = BottomRows(r, termsFrom, termsTo);
    ASSERT_EQ(helps.size(), static_cast<std::size_t>(prog.optionFields)) << prog.name;
    ASSERT_EQ(terms.size(), static_cast<std::size_t>(kTermsFields)) << prog.name;
    helps.insert(helps.end(), terms.begin(), terms.end());
    for (std::size_t i = 0; i < helps.size(); ++i)
      EXPECT_TRUE(helps[i].size() > 2 && helps[i].rfind(" ENTER=", 0) != 0)
          << prog.name << " field " << i + 1 << ": " << helps[i];
    EXPECT_TRUE(ScreenHas(helps[12], "Who is charged")) << prog.name << ": TYPE OF CUSTOMERS";
    EXPECT_TRUE(ScreenHas(helps[prog.optionFields + 2], "code 4: day of month"))
        << prog.name << ": DISCOUNT DAYS";
    for (const std::string& accept : BottomRows(r, prog.keysBefore, prog.keysBefore))
      EXPECT_FALSE(ScreenHas(accept, "D deletes")) << prog.name << ": " << accept;
  }
}

// An installation with the defaults, then the options program changes the
// ageing period, the dates of terms code 4 and the controller password: the
// record differs in exactly those fields.
TEST(SetUp, InstallThenChangeOptions) {
  ScopedDataDir dir;
  testing::MakeCompany({.id = kCompany, .header = {.name = "SET-UP TEST CO"}});
  RunSetup(RunDune, "{ENTER}ardata{ENTER}Y{ENTER}" + FieldKeys(6, {}) +
                        "{ENTER}"
                        "{ENTER}{ENTER}{ENTER}"
                        "{ENTER}{ENTER}");
  const std::string before = ArRecord();
  ASSERT_EQ(before.size(), 252u);

  RunGownKeys(EditOptions({{1, "newboss"}, {8, "45"}}) + kAccept + kEdit +
              FieldKeys(kTermsFields, {{19, "5"}, {20, "20"}}) + kAccept + kQuit);
  std::string expected = WithField(before, 63, "NEWBOSS ");
  expected = WithField(expected, 109, "045");
  expected = WithField(expected, 218, " 5");
  expected = WithField(expected, 228, "20");
  EXPECT_EQ(ArRecord(), expected);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The two option screens as the controller sees them: every label and the
// values of the stored record in place.
TEST(Gown, TheOptionScreensShowTheStoredValues) {
  ScopedDataDir dir;
  MakeCompanyWithArRecord();
  const SetupRun options = RunGownKeys(kDisplay);
  EXPECT_EQ(testing::ScreenLines(options.lastScreen()), testing::Expected(R"(

 GOWN M4.20                        A/R SET-UP



A/R PASSWORDS                        SERVICE CHARGE OPTIONS
    CONTROLLER...........: BOSS           TYPE OF CUSTOMERS........: 0
    OPERATOR.............:                MINIMUM SERVICE CHARGE...:     0.00
REPORT TO G/L.(Y/N)......: N              INCLUDE PAST SVC.CHG.....: Y
ALLOW CHANGES/DELETIONS..: Y              AVG DAILY OR ENDING BAL..: E
FORCE CONTROL REPORTS....: N         SERVICE CHARGE PERCENTAGES
DATA FILE GENERATION.....:   0            CODE 0...................:   0.00
CONSOLIDATE A/R TRANS....: N              CODE 1...................:   0.00
LENGTH OF AGEING PERIOD..:  30            CODE 2...................:   0.00
INVOICE NUMBERING OPTIONS                 CODE 3...................:   0.00
    AUTO NUMBERING (Y/N).: Y
    STARTING NUMBER......:      1    USE INVENTORY IN S/I..........: N
    ENDING NUMBER........: 999999
    RESET NUMBER.........:      1




ACCEPT (Y/N): Y
 ENTER=Continue  ESC=Back)"));
  const SetupRun terms = RunGownKeys(kDisplay + kAccept);
  EXPECT_EQ(testing::ScreenLines(terms.lastScreen()), testing::Expected(R"(

 GOWN M4.20                        A/R SET-UP



PAYMENT TERMS OPTIONS

 TERMS CODE 0                     TERMS CODE 3
    DESCRIPTION....: 2/10,NET 30       DESCRIPTION....: 2/10,NET 30
    DISCOUNT %.....:   2.00            DISCOUNT %.....:   2.00
    DISCOUNT DAYS..: 10                DISCOUNT DAYS..: 10
    DUE DAYS......:  30                DUE DAYS.......: 30
 TERMS CODE 1                     TERMS CODE 4  * FOR SPECIAL USE *
    DESCRIPTION....: 2/10,NET 30       DESCRIPTION....:
    DISCOUNT %.....:   2.00            DISCOUNT %.....:   0.00
    DISCOUNT DAYS..: 10                DISCOUNT DATE..: 10
    DUE DAYS.......: 30                DUE DATE.......: 25
 TERMS CODE 2
    DESCRIPTION....: 2/10,NET 30
    DISCOUNT %.....:   2.00
    DISCOUNT DAYS..: 10
    DUE DAYS.......: 30

ACCEPT (Y/N): Y
 ENTER=Continue  ESC=Back)"));
}

}  // namespace
}  // namespace qm
