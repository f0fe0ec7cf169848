#include "arsetup/dune.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "arsetup/install_plan.h"
#include "shared/convert.h"
#include "tests/arsetup/arsetup_fixture.h"

namespace qm {
namespace {

using arsetup_test::ArInstallFlag;
using arsetup_test::ArRecord;
using arsetup_test::Capacity;
using arsetup_test::CurrentDirectoryPrefix;
using arsetup_test::CursorOf;
using arsetup_test::FieldCursor;
using arsetup_test::FieldKeys;
using arsetup_test::HandBuiltDefaultRecord;
using arsetup_test::kCompany;
using arsetup_test::RunSetup;
using arsetup_test::SetupRun;
using testing::ScopedDataDir;
using testing::ScreenHas;

// The list opens on the next step to run, so ENTER picks it.
const std::string kPickNextStep = "{ENTER}";

// Step 1: the path as preset (or typed), the six counts as preset (or typed,
// in entry order: customers, transactions, sales tax, G/L accounts, G/L
// transfers, automatic transactions), ACCEPT.
std::string DiskSpaceKeys(const std::string& path = "",
                          const std::map<int, std::string>& counts = {}) {
  return kPickNextStep + path + "{ENTER}" + FieldKeys(6, counts) + "{ENTER}";
}
// Step 2 with the values shown: ACCEPT the options, ACCEPT the terms.
const std::string kOptionsAsShown = kPickNextStep + "{ENTER}{ENTER}";
// Step 3: ACCEPT the file sizes.
const std::string kCreateFiles = kPickNextStep + "{ENTER}";

void MakeSetUpCompany() {
  testing::MakeCompany({.id = kCompany, .header = {.name = "SET-UP TEST CO"}});
}

SetupRun RunDuneKeys(const std::string& keys) {
  return RunSetup(RunDune, keys);
}

// The six files of the installation with the counts they are sized for.
struct CreatedFile {
  std::string base;
  int count;
};
std::array<CreatedFile, 6> FilesFor(const ArFileCounts& c) {
  return {{{"ARMST000", c.customers},
           {"ARTRN000", c.transactions},
           {"SITAX", c.salesTax},
           {"TGLT", c.glTransfers},
           {"GLAD", c.glAccounts},
           {"ARAUTO", c.automatic}}};
}

void ExpectFilesHoldTheirCounts(const std::string& path, const ArFileCounts& counts) {
  for (const CreatedFile& f : FilesFor(counts)) {
    const std::string name = path + f.base + ".D" + kCompany;
    EXPECT_GE(Capacity(name), f.count) << name;
  }
}

TEST(Dune, DefaultInstallation) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  SetupRun r = RunDuneKeys(DiskSpaceKeys() + kOptionsAsShown + kCreateFiles);
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_TRUE(
      ScreenHas(r.screens(), "You will need 175104 bytes for your Accounts Receivable files"));

  const std::string path = CurrentDirectoryPrefix();
  ExpectFilesHoldTheirCounts(path, ArFileCounts{});
  EXPECT_EQ(ArRecord(), HandBuiltDefaultRecord(path, r.p.common));
  EXPECT_EQ(ArInstallFlag(), 'Y');
  EXPECT_EQ(testing::ReadWholeFile("ARTXT.DXY"), path + "\n150\n200\n25\n50\n200\n50\n");

  // The module is installed now: a DUNE started again leaves it alone.
  const std::string installed = ArRecord();
  SetupRun again = RunDuneKeys("{ENTER}");
  EXPECT_TRUE(ScreenHas(again.screens(), "MODULE ALREADY INSTALLED FOR THIS COMPANY"));
  EXPECT_EQ(ArInstallFlag(), 'Y');
  EXPECT_EQ(ArRecord(), installed);
}

TEST(Dune, TypedDirectoryIsCreatedAndUsedAsAPlainPrefix) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  // "ardata" does not exist: PATH ardata/ NOT FOUND, create it (Y).
  SetupRun r = RunDuneKeys(kPickNextStep + "ardata{ENTER}Y{ENTER}" + FieldKeys(6, {}) + "{ENTER}" +
                           kOptionsAsShown + kCreateFiles);
  EXPECT_TRUE(ScreenHas(r.screens(), "PATH ardata/ NOT FOUND"));
  EXPECT_TRUE(std::filesystem::is_directory("ardata"));
  ExpectFilesHoldTheirCounts("ardata/", ArFileCounts{});
  EXPECT_EQ(ArRecord().substr(2, 30), "ardata/" + std::string(23, ' '));
  EXPECT_EQ(ArInstallFlag(), 'Y');
}

TEST(Dune, LargestCountsAreAcceptedAndOneMoreIsRefused) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  // Entry order: customers, transactions, sales tax, G/L accounts, G/L
  // transfers, automatic transactions.
  const std::array<int, 6> largest = {14440, 51948, 14760, 80000, 7812, 44444};
  std::string keys = kPickNextStep + "{ENTER}";
  for (int count : largest)
    keys += std::to_string(count + 1) + "{ENTER}" + "{ENTER}" + std::to_string(count) + "{ENTER}";
  SetupRun r = RunDuneKeys(keys + "{ENTER}" + kOptionsAsShown + kCreateFiles);

  for (int count : largest)
    EXPECT_TRUE(ScreenHas(
        r.screens(), "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS " + std::to_string(count)))
        << count;
  EXPECT_TRUE(ScreenHas(r.screens(), "FILE SIZE IS TOO LARGE"));
  const ArFileCounts counts{14440, 51948, 14760, 80000, 7812, 44444};
  ExpectFilesHoldTheirCounts(CurrentDirectoryPrefix(), counts);
  const std::string record = ArRecord();
  ASSERT_EQ(record.size(), 252u);
  EXPECT_EQ(GetAmount(record, arfield::kCustomerSize), 14440);
  EXPECT_EQ(GetAmount(record, arfield::kGlAccountSize), 80000);
  EXPECT_EQ(GetAmount(record, arfield::kAutoSize), 44444);
}

TEST(Dune, OneCustomerStillReserves2048Bytes) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  // 2048 for the customers and the defaults of the other five.
  SetupRun r = RunDuneKeys(DiskSpaceKeys("", {{1, "1"}}) + kOptionsAsShown + kCreateFiles);
  EXPECT_TRUE(ScreenHas(r.screens(), "You will need 135168 bytes"));
  EXPECT_GE(Capacity(CurrentDirectoryPrefix() + "ARMST000.DXY"), 1);
}

TEST(Dune, StepsMustRunInOrderAndLeavingHalfWayAsksFirst) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  const std::string keys =
      "{DOWN}{DOWN}{ENTER}{ENTER}"  // CREATE NEW DATA FILES first
      "{DOWN}{ENTER}{ENTER}"        // SET MODULE OPTIONS first
      + DiskSpaceKeys() +
      "{DOWN}{ENTER}{ENTER}"  // CREATE NEW DATA FILES after step 1 only
      "{ESC}{ENTER}"          // leave: asked, N (the preset) stays
      "{ESC}Y{ENTER}";        // leave: Y
  SetupRun r = RunDuneKeys(keys);
  const std::string& s = r.screens();
  const auto diskFirst = s.find("CALCULATE DISK SPACE SELECTION MUST BE RUN FIRST");
  const auto optionsFirst = s.find("SET MODULE OPTIONS SELECTION MUST BE RUN FIRST");
  ASSERT_NE(diskFirst, std::string::npos);
  ASSERT_NE(optionsFirst, std::string::npos);
  EXPECT_LT(diskFirst, optionsFirst);
  EXPECT_TRUE(ScreenHas(s, "Do you want to end the program (Y/N):"));
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_EQ(ArInstallFlag(), 'N');
  EXPECT_EQ(r.p.common.ModuleCode, "MI");
  EXPECT_EQ(ArRecord(), "");
}

TEST(Dune, LeavingBeforeAnyStepResetsTheFlagWithoutAsking) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  SetupRun r = RunDuneKeys("{ESC}");
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_FALSE(ScreenHas(r.screens(), "Do you want to end the program"));
  EXPECT_EQ(ArInstallFlag(), 'N');
  EXPECT_EQ(r.p.common.ModuleCode, "MI");
}

TEST(Dune, InstallationBrokenOffLeavesCAndTheNextOneIsRefused) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  // The keys run out at the list after step 1: the run stops there.
  SetupRun first = RunDuneKeys(DiskSpaceKeys());
  EXPECT_EQ(first.outcome.kind, RunOutcome::kKeysExhausted);
  EXPECT_EQ(ArInstallFlag(), 'C');

  SetupRun second = RunDuneKeys("{ENTER}");
  EXPECT_TRUE(ScreenHas(second.screens(), second.p.common.InstallBusyText));
  EXPECT_EQ(second.outcome.next, "HALL8.OVL");
  EXPECT_EQ(ArInstallFlag(), 'N');
}

TEST(Dune, WorksheetValuesAreOfferedAndExistingFilesKeptUnlessDeleted) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  std::filesystem::create_directory("ws");
  testing::WriteWholeFile("ARTXT.DXY", "ws/\n10\n20\n30\n40\n50\n60\n");
  // A customer file of an earlier attempt that holds a record.
  ASSERT_EQ(CreateFile("ws/ARMST000.DXY", testing::kRunDate, 256, 16, "OLD"), 0);
  testing::AddRecords("ws/ARMST000.DXY", {{std::string(26, 'K'), "OLD CUSTOMER"}});
  // Review the worksheet figures? N (the preset). At CUSTOMER MASTER ...
  // ALREADY EXISTS, DELETE? N (the preset).
  SetupRun r = RunDuneKeys(kPickNextStep + "{ENTER}" + kOptionsAsShown + kCreateFiles + "{ENTER}");
  EXPECT_TRUE(ScreenHas(r.screens(), "ALREADY CALCULATED BY WORKSHEET PROGRAM"));
  EXPECT_TRUE(ScreenHas(r.screens(), "CUSTOMER MASTER FOR COMPANY XY ALREADY EXISTS"));
  EXPECT_EQ(testing::ReadKeyedRecord("ws/ARMST000.DXY", std::string(26, 'K')), "OLD CUSTOMER");
  ExpectFilesHoldTheirCounts("ws/", ArFileCounts{10, 20, 30, 40, 50, 60});
  const std::string record = ArRecord();
  EXPECT_EQ(DataPathOf(record), "ws/");
  EXPECT_EQ(GetAmount(record, arfield::kGlAccountSize), 40);
  EXPECT_EQ(GetAmount(record, arfield::kGlTransferSize), 50);
  EXPECT_EQ(ArInstallFlag(), 'Y');
}

// A FIFO where the customer file is to go: told, left alone, and nothing
// more is created; the installation is not finished.
TEST(Dune, FifoWhereADataFileGoesIsToldAndLeftAlone) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  ASSERT_EQ(::mkfifo("ARMST000.DXY", 0600), 0);
  SetupRun r = RunDuneKeys(DiskSpaceKeys() + kOptionsAsShown + kCreateFiles + "{ENTER}");
  EXPECT_TRUE(ScreenHas(r.screens(), "CUSTOMER MASTER FILE FOR COMPANY XY NOT CREATED:"))
      << r.lastScreen();
  EXPECT_TRUE(ScreenHas(r.screens(), "ARMST000.DXY IS NOT A PLAIN FILE"));
  EXPECT_FALSE(ScreenHas(r.screens(), "SYSTEM ERROR"));
  EXPECT_TRUE(std::filesystem::is_fifo("ARMST000.DXY"));
  EXPECT_FALSE(std::filesystem::exists("ARTRN000.DXY"));
  EXPECT_TRUE(ScreenHas(r.lastScreen(), "INSTALLATION OPTIONS")) << r.lastScreen();
  EXPECT_EQ(ArInstallFlag(), 'C');
}

// The worksheet names a directory that has gone since: nothing is created,
// the steps run stay run (leaving still asks, position 108 keeps its "C"),
// and the list offers the first step again with the path as it was, to be
// created there.
TEST(Dune, WorksheetDirectoryThatHasGoneIsAskedForAgain) {
  const auto worksheetOfAGoneDirectory = [] {
    MakeSetUpCompany();
    testing::WriteWholeFile("ARTXT.DXY", "gone/\n10\n20\n30\n40\n50\n60\n");
  };
  const std::string toTheMissingPath =
      kPickNextStep + "{ENTER}" + kOptionsAsShown + kCreateFiles + "{ENTER}";
  {
    ScopedDataDir dir;
    worksheetOfAGoneDirectory();
    SetupRun r = RunDuneKeys(toTheMissingPath + "{ESC}");
    EXPECT_TRUE(ScreenHas(r.screens(), "PATH gone/ NOT FOUND"));
    EXPECT_FALSE(std::filesystem::exists("gone"));
    EXPECT_TRUE(ScreenHas(r.lastScreen(), "Do you want to end the program (Y/N):"));
    EXPECT_EQ(r.outcome.kind, RunOutcome::kKeysExhausted);
    EXPECT_EQ(ArInstallFlag(), 'C');
  }
  // The list opens on the first step: the path "gone/" is offered, not found,
  // created (Y); the counts are the worksheet's; the list then opens on the
  // third step, the options being kept.
  ScopedDataDir dir;
  worksheetOfAGoneDirectory();
  SetupRun r = RunDuneKeys(toTheMissingPath + "{ENTER}{ENTER}Y{ENTER}" + FieldKeys(6, {}) +
                           "{ENTER}" + kCreateFiles);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_TRUE(std::filesystem::is_directory("gone"));
  ExpectFilesHoldTheirCounts("gone/", ArFileCounts{10, 20, 30, 40, 50, 60});
  EXPECT_EQ(DataPathOf(ArRecord()), "gone/");
  EXPECT_EQ(ArInstallFlag(), 'Y');
}

// An installation abandoned after its system record was written leaves the
// record behind; the next one replaces it with the record it builds.
TEST(Dune, SystemRecordOfAnEarlierInstallationIsReplaced) {
  ScopedDataDir dir;
  ArOptions old;
  old.controllerPassword = "OLDBOSS ";
  old.ageingPeriod = 60;
  testing::MakeCompany({.id = kCompany,
                        .header = {.name = "SET-UP TEST CO"},
                        .records = {{"AR", testing::NewArRecordForTest(
                                               "old/", ArFileCounts{1, 1, 1, 1, 1, 1}, old)}}});
  SetupRun r = RunDuneKeys(DiskSpaceKeys() + kOptionsAsShown + kCreateFiles);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_EQ(ArRecord(), HandBuiltDefaultRecord(CurrentDirectoryPrefix(), r.p.common));
  EXPECT_EQ(testing::ReadAllRecords(arsetup_test::kCompanyFile).size(), 2u);  // "AR" and "CO"
  EXPECT_EQ(ArInstallFlag(), 'Y');
}

TEST(Dune, OptionErrorsRestartAtTheFirstFieldAndTermsErrorsStandOnRow20) {
  {
    ScopedDataDir dir;
    MakeSetUpCompany();
    // Options: N at ACCEPT, a starting number above the ending number, then
    // ENTER on the message: the edit starts again at the first field.
    SetupRun options = RunDuneKeys(
        DiskSpaceKeys() + kPickNextStep + "N{ENTER}" +
        FieldKeys(arsetup_test::kInstallationOptionFields, {{10, "500"}, {11, "400"}}) + "{ENTER}");
    EXPECT_EQ(options.outcome.kind, RunOutcome::kKeysExhausted);
    EXPECT_TRUE(ScreenHas(options.screens(), "INVOICE NUMBER ERROR"));
    EXPECT_EQ(CursorOf(options.p), FieldCursor(3, 28));
  }
  // A broken-off run leaves the installation marked as under way: the terms
  // are tried on a company of their own.
  ScopedDataDir dir;
  MakeSetUpCompany();
  // Terms: discount days above due days for code 1 (fields 7 and 8).
  SetupRun terms = RunDuneKeys(DiskSpaceKeys() + kPickNextStep + "{ENTER}N{ENTER}" +
                               FieldKeys(arsetup_test::kTermsFields, {{7, "20"}, {8, "15"}}));
  EXPECT_EQ(terms.outcome.kind, RunOutcome::kKeysExhausted);
  EXPECT_NE(testing::Row(terms.p, 24).find("DISCOUNT DAYS MUST BE LESS THAN DUE DAYS."),
            std::string::npos);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The installation list at the start, on the step to run first.
TEST(Dune, TheInstallationListOpensOnTheFirstStep) {
  ScopedDataDir dir;
  MakeSetUpCompany();
  const SetupRun r = RunDuneKeys("");
  EXPECT_EQ(testing::ScreenLines(r.lastScreen()), testing::Expected(R"(

 DUNE V4.20                        A/R SET-UP




                   ┌──────── INSTALLATION OPTIONS ─────────┐
                   │ CALCULATE DISK SPACE REQUIREMENTS     │
                   │ SET MODULE OPTIONS                    │
                   │ CREATE NEW DATA FILES                 │
                   └───────────────────────────────────────┘













 The three steps, in order: disk space, module options, data files.    ESC=Back)"));
}

}  // namespace
}  // namespace qm
