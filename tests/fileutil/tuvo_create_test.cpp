// Option C, create empty data files.
#include <gtest/gtest.h>

#include "console/dates.h"
#include "files/keyed_keyfile.h"
#include "files/keyed_relative.h"
#include "files/payroll.h"
#include "fileutil/file_table.h"
#include "tests/fileutil/tuvo_fixture.h"

namespace qm::tuvo_test {
namespace {

using testing::ScopedDataDir;
using testing::ScreenHas;

const std::string kBackToMenu = "{ESC}{ESC}";

// Turns a string of Y and N into keystrokes, one answer per file in the order of the list. An N is
// just ENTER, which leaves the flag as shown, so YN becomes Y{ENTER}{ENTER}. The string needs one
// letter per listed file, or the later keys go to the wrong prompts.
std::string Flags(const std::string& yn) {
  std::string keys;
  for (char c : yn) keys += c == 'Y' ? "Y{ENTER}" : "{ENTER}";
  return keys;
}

// Makes just two of the six receivables files, both with records in them, so that a test can tell
// an emptied file from one left alone and see whether an unchosen file has been made.
void MakeReceivables(const ArFileCounts& counts) {
  MakeCompany("NNYNNNNN", {{"AR", ArRecord("", counts)}});
  MakeKeyedFile("ARMST000.DXY", 255, 328, Customers(150));
  MakeKeyedFile("GLAD.DXY", 50, 64, {{1, "V ", "A DISTRIBUTION"}});
}

TEST(TuvoCreate, ChosenFilesAreMadeEmptyAtTheirCurrentSizes) {
  ScopedDataDir dir;
  ArFileCounts counts;
  counts.glAccounts = 5;
  MakeReceivables(counts);
  // The system record holds the sizes that the option reads. The copy is compared at the end to
  // show that creating files does not write to it.
  const std::string arBefore = testing::ReadKeyedRecord(kCompanyFile, "AR");
  // ARMST and GLAD flagged, ACCEPT, Y to both questions.
  testing::ProgramRun r =
      RunTuvoWith("CR" + Flags("YNYNNN") + "{ENTER}" + "Y{ENTER}Y{ENTER}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "IF YOU CONTINUE THE CUSTOMER MASTER FILE"));
  // The two blanks after PATH are right: the data path of this company is empty, so nothing stands
  // between them.
  EXPECT_TRUE(ScreenHas(r.screens(), "IN SUBDIRECTORY PATH  WILL BE ERASED"));
  EXPECT_TRUE(AllEntries("ARMST000.DXY").empty());
  EXPECT_EQ(CreatedBlocks("ARMST000.DXY"), 325);  // 150 x 277 / 128 = 324.6
  EXPECT_GE(Capacity("ARMST000.DXY"), 150);
  EXPECT_EQ(CreatedBlocks("GLAD.DXY"), 4) << "5 x 50 bytes are 2 blocks: at least 4";
  EXPECT_TRUE(AllEntries("GLAD.DXY").empty());
  EXPECT_FALSE(Exists("ARTRN000.DXY")) << "not chosen";
  EXPECT_FALSE(Exists("ARMST000.NEW"));
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "AR"), arBefore) << "sizes never change";
}

TEST(TuvoCreate, NothingChosenOrNotConfirmedErasesNothing) {
  ScopedDataDir dir;
  MakeReceivables({});
  // The entries are read before both runs and compared after the second, so neither run may touch
  // the file. The first run flags nothing; the second flags the customer file but answers the
  // question with a plain ENTER, which does not count as a yes.
  const std::vector<Entry> before = AllEntries("ARMST000.DXY");
  testing::ProgramRun none =
      RunTuvoWith("CR" + Flags("NNNNNN") + "{ENTER}{ENTER}{ESC}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(none.screens(), "NO FILES HAVE BEEN SELECTED"));
  RunTuvoWith("CR" + Flags("YNNNNN") + "{ENTER}{ENTER}" + kBackToMenu);
  EXPECT_EQ(AllEntries("ARMST000.DXY"), before);
}

TEST(TuvoCreate, AModuleDirectoryThatHasGoneIsNamed) {
  ScopedDataDir dir;
  // The directory gone/ is not made, and the last check shows that the program stops before it
  // lists any files.
  MakeCompany("NNYNNNNN", {{"AR", ArRecord("gone/")}});
  testing::ProgramRun r = RunTuvoWith("CR{ENTER}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "PATH gone/ NOT FOUND"));
  EXPECT_FALSE(ScreenHas(r.screens(), "FILE NAME"));
}

TEST(TuvoCreate, AFileInUseIsLeftAlone) {
  ScopedDataDir dir;
  MakeReceivables({});
  const std::vector<Entry> before = AllEntries("ARMST000.DXY");
  // Stands for a second user of the data. Its handle has to stay open until the run has ended;
  // closed any earlier, the file would be free and would be erased.
  FileServices other;
  ASSERT_EQ(InitFileServices(other), 0);
  int handle = 0;
  ASSERT_EQ(OpenFile(other, "ARMST000.DXY", openmode::kShared, handle), 0);
  testing::ProgramRun r =
      RunTuvoWith("CR" + Flags("YNNNNN") + "{ENTER}Y{ENTER}{ENTER}" + kBackToMenu);
  EXPECT_EQ(CloseFile(other, handle), 0);
  EXPECT_TRUE(ScreenHas(r.screens(), FreshCommonArea(testing::kRunDate).FileInUseText));
  EXPECT_EQ(AllEntries("ARMST000.DXY"), before);
}

TEST(TuvoCreate, TheEmployeeFileGetsThePayrollControlBlock) {
  ScopedDataDir dir;
  // Position 85 holds the employee size in four digits, here 40, and 002 is the generation. It
  // shows up in the name PREMP002 but not in PRTRN.
  MakeCompany("NNNNNYNN", {{"PR", SystemRecord("PR", "", {{85, "0040"}}, "002")}});
  testing::ProgramRun r =
      RunTuvoWith("CP" + Flags("YY") + "{ENTER}Y{ENTER}11/30/26{ENTER}Y{ENTER}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "CURRENT MONTH ENDING DATE:"));
  EXPECT_EQ(CreatedBlocks("PREMP002.DXY"), 320);  // 40 x 1024 / 128
  // PRTRN has no size of its own: 40 employees at 6 blocks each make 240.
  EXPECT_EQ(CreatedBlocks("PRTRN.DXY"), 240) << "at the employee file's size";
  const std::vector<Entry> employees = AllEntries("PREMP002.DXY");
  ASSERT_EQ(employees.size(), 1u);
  EXPECT_EQ(employees[0].keyNo, kPayrollControlKeyNo);
  // The length 2 must be given, since a string built from the bare literal would end at its first
  // zero byte. The block comes to 2 + 9 + 26 x 4 + 6 + 7 = 128 bytes. In the three words at its
  // end, 11 and 26 equal the month and year of the date typed above.
  std::string block = std::string("\0\0", 2) + std::string(9, ' ');
  for (int i = 0; i < 26; ++i) block += Packed(0);
  block += std::string("\x0B\x00\x04\x00\x1A\x00", 6) + std::string(7, ' ');  // 11, 4, 26
  EXPECT_EQ(employees[0].record, block);
  EXPECT_TRUE(AllEntries("PRTRN.DXY").empty());
}

// Every job-cost file with its header words and key files; the cost code
// file starts with the cost code ALL.
TEST(TuvoCreate, JobCostFilesWithTheirKeyFiles) {
  ScopedDataDir dir;
  // Gives every job-cost file a size of 120 at the position named by the table, so the test does
  // not repeat those positions and follows the table when it changes.
  std::vector<std::pair<int, std::string>> sizes;
  for (const tuvo::DataFile* f : tuvo::FilesFor('J', tuvo::Option::kCreate))
    sizes.emplace_back(f->size->position, "00120");
  MakeCompany("NNNNNNNY", {{"JC", SystemRecord("JC", "", sizes, "001")}});
  // Twelve flags for the twelve job-cost files, with the first, second and ninth chosen: JCMAS,
  // JCTOT and JCCOSMAS.
  testing::ProgramRun r = RunTuvoWith("CJ" + Flags("YYNNNNNNYNNN") + "{ENTER}" +
                                      "Y{ENTER}Y{ENTER}Y{ENTER}" + kBackToMenu);
  RelativeFile master;
  ASSERT_EQ(OpenRelativeFile("JCMAS001.DXY", 118, openmode::kReadOnly, master), 0) << r.screens();
  EXPECT_EQ(RelativeRecordCount(master), 120);
  std::string record;
  EXPECT_EQ(0, ReadRelativeRecord(master, 1, record));
  // Record 1 is a header of four words, low byte first: 1, 0, 120 and 0, where hex 78 is the 120
  // records. The rest is blank up to the record length of 118.
  EXPECT_EQ(record, std::string("\x01\x00\x00\x00\x78\x00\x00\x00", 8) + std::string(110, ' '));
  EXPECT_EQ(0, ReadRelativeRecord(master, 120, record));
  // The last record is read to show that the file is filled to its full size: an unused record is
  // two zero bytes followed by blanks.
  EXPECT_EQ(record, std::string("\0\0", 2) + std::string(116, ' '));

  for (int k = 1; k <= 3; ++k) {
    KeyFile keys;
    ASSERT_EQ(OpenKeyFile("JCTOT001.XY" + std::to_string(k), openmode::kReadOnly, keys), 0) << k;
    EXPECT_EQ(keys.keyLength, 14);
    EXPECT_EQ(keys.blocks, 39);  // 121 / (87.5 / 16 - 0.3) + 23 = 46.4 -> 46 -> 40 -> 39
    EXPECT_TRUE(KeyFileEntries(keys).empty());
  }
  EXPECT_FALSE(Exists("JCTOT001.XY4"));

  RelativeFile costs;
  ASSERT_EQ(OpenRelativeFile("JCCOSMAS.DXY", 46, openmode::kReadOnly, costs), 0);
  EXPECT_EQ(0, ReadRelativeRecord(costs, 1, record));
  // The header differs from that of an empty file in two words: the first is 2 and not 1, and the
  // last is 1 and not 0, since record 2 is already taken by ALL.
  EXPECT_EQ(record.substr(0, 8), std::string("\x02\x00\x00\x00\x78\x00\x01\x00", 8));
  EXPECT_EQ(0, ReadRelativeRecord(costs, 2, record));
  EXPECT_EQ(record, std::string(10, '\0') + "ALL   COST DOES NOT APPLY      O    ");
  KeyFile costKeys;
  ASSERT_EQ(OpenKeyFile("JCCOSMAS.XY1", openmode::kReadOnly, costKeys), 0);
  // The key is padded to six characters and points to record 2, because record 1 is the header.
  // The data record and this entry must agree, or a search for ALL would lead to the wrong record.
  EXPECT_EQ(KeyFileEntries(costKeys), (std::vector<KeyEntry>{{"ALL   ", 2}}));
  EXPECT_FALSE(Exists("JCDET001.DXY")) << "not chosen";
}

}  // namespace
}  // namespace qm::tuvo_test
