// Option S, change file sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/job_cost.h"
#include "files/keyed_keyfile.h"
#include "files/keyed_relative.h"
#include "fileutil/file_table.h"
#include "tests/fileutil/tuvo_fixture.h"

namespace qm::tuvo_test {
namespace {

using testing::ScopedDataDir;
using testing::ScreenHas;

const std::string kCustomers = "ARMST000.DXY";

// Used both to write the header before a run and to state the one expected after it, so the two
// differ only in the numbers passed. The 118 is the record length the job master is opened with.
std::string JobCostHeaderFor(int highest, int capacity, int inUse) {
  std::string header;
  EXPECT_EQ(JobCostHeader({highest, capacity, inUse}, 118, header), 0);
  return header;
}
const std::string kBackToMenu = "{ESC}{ESC}";  // module selection, program options, end
// One answer for each of the six A/R files; only the customer file, which comes first, gets a new
// size.
const std::vector<std::string> kCustomersTo500 = {"500", "", "", "", "", ""};

// A/R installed for company XY with its six files in the current directory,
// 150 customers on file.
void MakeArCompany(const std::string& flags = "NNYNNNNN") {
  MakeCompany(flags, {{"AR", ArRecord("")}});
  // Customers(150) yields 152 entries: the 150 customers, a second record under the fifth one's
  // key and one under key number 2. The other five files hold no entries, as they only have to
  // exist for the option to start.
  MakeKeyedFile(kCustomers, 255, 328, Customers(150));
  for (const char* name : {"ARTRN000.DXY", "GLAD.DXY", "SITAX.DXY", "TGLT.DXY", "ARAUTO.DXY"})
    MakeKeyedFile(name, 64, 64, {});
}

std::string ArNow() {
  return testing::ReadKeyedRecord(kCompanyFile, "AR");
}

TEST(TuvoSizes, RaisingTheCustomerFileKeepsEveryRecordAndKey) {
  ScopedDataDir dir;
  MakeArCompany();
  const std::vector<Entry> before = AllEntries(kCustomers);
  const long long oldCapacity = Capacity(kCustomers);
  std::string expectedAr = ArNow();
  // Offset 84 is position 85. The expected record is the old one with just these four characters
  // replaced, so comparing it whole also catches a change anywhere else in the record.
  expectedAr.replace(84, 4, Packed(500));

  testing::ProgramRun r = RunTuvoWith("SR" + SizeKeys(kCustomersTo500) + kBackToMenu);
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(AllEntries(kCustomers), before) << "every record and key, duplicates included";
  // A block is 128 bytes, so the new file takes 1088 x 128 = 139264 bytes, against 328 blocks
  // before.
  EXPECT_EQ(CreatedBlocks(kCustomers), 1088);
  EXPECT_GE(Capacity(kCustomers), 500);
  EXPECT_EQ(AllEntries("ARMST000.$XY"), before) << "the old file is kept under the backup name";
  // Equal capacity as well as equal entries shows that the backup is the former file itself and
  // not a copy made at the new size.
  EXPECT_EQ(Capacity("ARMST000.$XY"), oldCapacity);
  // The rebuild works under the .NEW name, which must be gone once the new file has taken over the
  // real one.
  EXPECT_FALSE(Exists("ARMST000.NEW"));
  EXPECT_EQ(ArNow(), expectedAr) << "only the size at 85 changes";
  EXPECT_TRUE(ScreenHas(r.screens(), "CUSTOMER MASTER FILE                 150       500"));
}

TEST(TuvoSizes, TheOldFileDeletedWhenAsked) {
  ScopedDataDir dir;
  MakeArCompany();
  const std::vector<Entry> before = AllEntries(kCustomers);
  // The same run as above except for Y at the delete question, which must remove the backup and
  // leave the rebuilt file alone.
  RunTuvoWith("SR" + SizeKeys(kCustomersTo500, true) + kBackToMenu);
  EXPECT_EQ(AllEntries(kCustomers), before);
  EXPECT_FALSE(Exists("ARMST000.$XY"));
  EXPECT_EQ(CreatedBlocks(kCustomers), 1088);
}

// Each refused size is edited again; ESC then leaves the screen with nothing
// changed.
TEST(TuvoSizes, RefusedSizesNameTheirReason) {
  struct Case {
    std::string size;
    std::string line1;
    std::string line2;
  };
  // 14440 is the first size above the limit, and 100 is below the 150 customers on file. A
  // negative size gets the too-small message rather than one of its own.
  const Case cases[] = {
      {"14440", "CUSTOMER MASTER FILE SIZE IS TOO LARGE",
       "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS 14439"},
      {"14441", "CUSTOMER MASTER FILE SIZE IS TOO LARGE",
       "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS 14439"},
      {"100", "NEW FILE SIZE TOO SMALL.", "RECORDS IN CURRENT FILE WILL NOT FIT IN NEW FILE."},
      {"-5", "NEW FILE SIZE TOO SMALL.", "RECORDS IN CURRENT FILE WILL NOT FIT IN NEW FILE."},
  };
  for (const Case& c : cases) {
    // The directory is made anew for each case, so no case sees files left by the one before.
    ScopedDataDir dir;
    MakeArCompany();
    const std::string arBefore = ArNow();
    // The first ENTER enters the size, the second answers the message, and ESC gives up the edit.
    testing::ProgramRun r = RunTuvoWith("SR" + c.size + "{ENTER}{ENTER}{ESC}" + kBackToMenu);
    EXPECT_TRUE(ScreenHas(r.screens(), c.line1)) << c.size;
    EXPECT_TRUE(ScreenHas(r.screens(), c.line2)) << c.size;
    EXPECT_EQ(ArNow(), arBefore) << c.size;
    EXPECT_EQ(CreatedBlocks(kCustomers), 328) << c.size;
  }
}

// The other side of the limit tested above: 14439 passes where 14440 is refused. The file then
// takes 31248 blocks of 128 bytes.
TEST(TuvoSizes, TheLargestCustomerFileIsAccepted) {
  ScopedDataDir dir;
  MakeArCompany();
  testing::ProgramRun r = RunTuvoWith("SR" + SizeKeys({"14439", "", "", "", "", ""}) + kBackToMenu);
  EXPECT_FALSE(ScreenHas(r.screens(), "TOO LARGE"));
  EXPECT_EQ(CreatedBlocks(kCustomers), 31248);  // 3999744 bytes
  EXPECT_EQ(ArNow().substr(84, 4), Packed(14439));
}

TEST(TuvoSizes, AcceptingWithoutAChangeIsRefused) {
  ScopedDataDir dir;
  MakeArCompany();
  // Six sizes as shown, Y at ACCEPT, the message, ESC at ACCEPT.
  testing::ProgramRun r =
      RunTuvoWith("SR" + Repeat("{ENTER}", 6) + "{ENTER}{ENTER}{ESC}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "NO FILE SIZE CHANGES HAVE BEEN SPECIFIED"));
  // No backup file means that no rebuild was started.
  EXPECT_FALSE(Exists("ARMST000.$XY"));
}

TEST(TuvoSizes, AModuleNotInstalledOrWithoutItsSystemRecordIsRefused) {
  ScopedDataDir dir;
  MakeCompany("NNYNNYNN", {{"AR", ArRecord("")}});  // Payroll flagged, but no "PR" record
  // Both refusals come up in one run: ENTER answers the first message and the module question
  // returns, so P is typed without a second S. General Ledger fails on its flag, Payroll on its
  // record.
  testing::ProgramRun r = RunTuvoWith("SG{ENTER}P{ENTER}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "GENERAL LEDGER NOT installed for company XY"));
  EXPECT_TRUE(ScreenHas(r.screens(), "PR SYSTEM FILE FOR XY"));
  // This heading belongs to the size screen, so its absence shows that neither module got that
  // far.
  EXPECT_FALSE(ScreenHas(r.screens(), "NUMBER OF RECORDS"));
}

TEST(TuvoSizes, AMissingFileStopsTheOptionBeforeAnyQuestion) {
  ScopedDataDir dir;
  MakeArCompany();
  // Removed after the setup, so the system record still describes an installation that has this
  // file.
  std::filesystem::remove("SITAX.DXY");
  testing::ProgramRun r = RunTuvoWith("SR{ENTER}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "SALES TAX FILE NOT FOUND IN"));
  EXPECT_TRUE(ScreenHas(r.screens(), "THIS PROGRAM OPTION CANNOT BE RUN."));
  EXPECT_FALSE(ScreenHas(r.screens(), "NUMBER OF RECORDS"));
}

// Another user working on the customer file: the rebuild is refused and the
// file stays as it was, its size too.
TEST(TuvoSizes, AFileInUseIsNotRebuilt) {
  ScopedDataDir dir;
  MakeArCompany();
  const std::vector<Entry> before = AllEntries(kCustomers);
  const std::string arBefore = ArNow();
  // A second set of file services plays the other user. Its handle must stay open for the whole
  // run, since the open file is what makes the rebuild fail.
  FileServices other;
  ASSERT_EQ(InitFileServices(other), 0);
  int handle = 0;
  ASSERT_EQ(OpenFile(other, kCustomers, openmode::kShared, handle), 0);
  // The sizes are accepted as usual and the refusal comes only with the rebuild; the added ENTER
  // answers its message and ESC leaves the screen.
  testing::ProgramRun r =
      RunTuvoWith("SR" + SizeKeys(kCustomersTo500) + "{ENTER}{ESC}" + kBackToMenu);
  // Closed before the checks, which open the same file themselves.
  EXPECT_EQ(CloseFile(other, handle), 0);
  EXPECT_TRUE(ScreenHas(r.screens(), FreshCommonArea(testing::kRunDate).FileInUseText));
  EXPECT_EQ(AllEntries(kCustomers), before);
  EXPECT_EQ(CreatedBlocks(kCustomers), 328);
  EXPECT_EQ(ArNow(), arBefore);
}

// What another user left under the new file's name and the rebuild cannot
// delete (a FIFO, a directory) refuses the rebuild with its name; the file
// stays as it was, and so does what stands there.
TEST(TuvoSizes, ANewFileNameTakenByAFifoOrDirectoryIsNotRebuilt) {
  for (const bool fifo : {true, false}) {
    ScopedDataDir dir;
    MakeArCompany();
    const std::vector<Entry> before = AllEntries(kCustomers);
    if (fifo) {
      ASSERT_EQ(::mkfifo("ARMST000.NEW", 0600), 0);
    } else {
      std::filesystem::create_directory("ARMST000.NEW");
    }
    testing::ProgramRun r =
        RunTuvoWith("SR" + SizeKeys(kCustomersTo500) + "{ENTER}{ESC}" + kBackToMenu);
    // The obstacle has to be reported as an ordinary refusal and must not end the program with a
    // system error.
    EXPECT_FALSE(ScreenHas(r.screens(), "SYSTEM ERROR")) << r.screens();
    EXPECT_TRUE(ScreenHas(r.screens(), "ARMST000.NEW IS NOT A PLAIN FILE")) << r.screens();
    EXPECT_EQ(AllEntries(kCustomers), before);
    EXPECT_EQ(CreatedBlocks(kCustomers), 328);
    // Looks at the directory entry without opening it; opening a FIFO for reading can wait for a
    // writer that never comes.
    EXPECT_EQ(std::filesystem::symlink_status("ARMST000.NEW").type(),
              fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
  }
}

// One size, stored as four plain digits at position 85, governs both files. At 100 employees they
// have 100 x 1024 / 128 = 800 and 100 x 768 / 128 = 600 blocks, the numbers the files are made
// with below; at 300 both triple.
TEST(TuvoSizes, PayrollTransactionsFollowTheEmployeeFile) {
  ScopedDataDir dir;
  MakeCompany("NNNNNYNN", {{"PR", SystemRecord("PR", "", {{85, "0100"}})}});
  MakeKeyedFile("PREMP000.DXY", 255, 800, {{1, "E001", "FIRST EMPLOYEE"}, {1, "E002", "SECOND"}});
  MakeKeyedFile("PRTRN.DXY", 255, 600, {{1, "T1", "A TRANSACTION"}});
  const std::vector<Entry> employees = AllEntries("PREMP000.DXY");
  const std::vector<Entry> transactions = AllEntries("PRTRN.DXY");
  ASSERT_EQ(employees.size(), 2u);
  MakeKeyedFile("PRTAX.DXY", 64, 8, {});
  // A single size is typed although three payroll files exist, so a second size question would
  // take the key meant for ACCEPT.
  testing::ProgramRun r = RunTuvoWith("SP" + SizeKeys({"300"}) + kBackToMenu);
  EXPECT_EQ(AllEntries("PREMP000.DXY"), employees);
  EXPECT_EQ(AllEntries("PRTRN.DXY"), transactions);
  EXPECT_EQ(CreatedBlocks("PREMP000.DXY"), 2400);  // 300 x 1024 bytes
  EXPECT_EQ(CreatedBlocks("PRTRN.DXY"), 1800);     // 300 x 768 bytes
  EXPECT_TRUE(Exists("PRTRN.$XY"));
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "PR").substr(84, 4), "0300");
}

// A job-cost file with records and a key file: the records keep their
// numbers, the keys their records, the header its words with the new
// capacity.
TEST(TuvoSizes, AJobCostFileWithItsKeyFile) {
  ScopedDataDir dir;
  std::vector<std::pair<int, std::string>> sizes;
  // The positions come from the utility's own file table, so the record holds a size of 100 for
  // each file the option will ask about.
  for (const tuvo::DataFile* f : tuvo::FilesFor('J', tuvo::Option::kSizes))
    sizes.emplace_back(f->size->position, "00100");
  MakeCompany("NNNNNNNY", {{"JC", SystemRecord("JC", "", sizes)}});
  // Option C makes the twelve files: every CREATE flag Y, ACCEPT, and Y to
  // each of the twelve questions.
  testing::ProgramRun made =
      RunTuvoWith("CJ" + Repeat("Y{ENTER}", 12) + "{ENTER}" + Repeat("Y{ENTER}", 12) + kBackToMenu);
  ASSERT_TRUE(Exists("JCMAS000.DXY")) << made.screens();
  {  // three jobs in records 2-4, keys in key file 1
    RelativeFile data;
    ASSERT_EQ(OpenRelativeFile("JCMAS000.DXY", 118, openmode::kShared, data), 0);
    for (int n = 2; n <= 4; ++n)
      ASSERT_EQ(WriteRelativeRecord(data, n, "JOB00" + std::to_string(n) + " DESCRIPTION"), 0);
    // Record 1 is the header, which is why the jobs start at 2: highest record 4, room for 100,
    // three in use.
    ASSERT_EQ(WriteRelativeRecord(data, 1, JobCostHeaderFor(4, 100, 3)), 0);
    ASSERT_EQ(CloseRelativeFile(data), 0);
    KeyFile keys;
    ASSERT_EQ(OpenKeyFile("JCMAS000.XY1", openmode::kShared, keys), 0);
    // Keys go in from last to first, so finding JOB002 in front later shows that the key file
    // keeps them in key order.
    for (int n = 4; n >= 2; --n) ASSERT_EQ(AddKeyToFile(keys, n, "JOB00" + std::to_string(n)), 0);
    ASSERT_EQ(CloseKeyFile(keys), 0);
  }
  // Read only after both files are closed, so it holds everything written above.
  const std::string dataBefore = testing::ReadWholeFile("JCMAS000.DXY");
  testing::ProgramRun r = RunTuvoWith(
      "SJ" + SizeKeys({"250", "", "", "", "", "", "", "", "", "", "", ""}) + kBackToMenu);
  RelativeFile data;
  ASSERT_EQ(OpenRelativeFile("JCMAS000.DXY", 118, openmode::kReadOnly, data), 0) << r.screens();
  EXPECT_EQ(RelativeRecordCount(data), 250);
  std::string record;
  ASSERT_EQ(ReadRelativeRecord(data, 1, record), 0);
  // Only the capacity moves, from 100 to 250; the highest record and the number in use stay as
  // they were.
  EXPECT_EQ(record, JobCostHeaderFor(4, 250, 3));
  for (int n = 2; n <= 4; ++n) {
    ASSERT_EQ(ReadRelativeRecord(data, n, record), 0);
    // Record n starts at (n - 1) x 118, so record 3 is compared with the 118 bytes from offset
    // 236.
    EXPECT_EQ(record, dataBefore.substr(static_cast<std::size_t>(n - 1) * 118, 118));
  }
  KeyFile keys;
  ASSERT_EQ(OpenKeyFile("JCMAS000.XY1", openmode::kReadOnly, keys), 0);
  // The key file grows with its data file: its size is the one for 6-character keys and 250
  // records.
  EXPECT_EQ(keys.blocks, tuvo::KeyFileBlocks(6, 250));
  const std::vector<KeyEntry> entries = KeyFileEntries(keys);
  // Must stop the test on a wrong count, because the next lines index the entries.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (KeyEntry{"JOB002", 2}));
  EXPECT_EQ(entries[2], (KeyEntry{"JOB004", 4}));
  EXPECT_EQ(testing::ReadWholeFile("JCMAS000.$XY"), dataBefore);
  // The old key file is kept too, with the X of its extension turned into O.
  EXPECT_TRUE(Exists("JCMAS000.OY1"));
  // Offset 105 is position 106, where Job Cost keeps this size as five plain digits.
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "JC").substr(105, 5), "00250");
}

}  // namespace
}  // namespace qm::tuvo_test
