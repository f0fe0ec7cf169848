// Option L, change file locations.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>

#include "files/keyed_keyfile.h"
#include "tests/fileutil/tuvo_fixture.h"

namespace qm::tuvo_test {
namespace {

using testing::ScopedDataDir;
using testing::ScreenHas;

const std::string kBackToMenu = "{ESC}{ESC}";
const std::vector<std::string> kArFiles = {"ARMST000.DXY", "ARTRN000.DXY", "GLAD.DXY", "SITAX.DXY",
                                           "TGLT.DXY",     "ARAUTO.DXY",   "ARGLT.DXY"};
const std::vector<std::string> kInvoicingFiles = {"SITIF.DXY", "SITSF.DXY", "CORKC.DXY"};

// A/R (and Invoicing when its flag says so) with every file in the current
// directory, each holding one record of its own name.
void MakeReceivables(char invoicingFlag, bool withTransferFile = true) {
  MakeCompany(std::string("NNY") + invoicingFlag + "NNNN", {{"AR", ArRecord("")}});
  for (const std::string& name : kArFiles) {
    if (name != "ARGLT.DXY" || withTransferFile) MakeKeyedFile(name, 64, 64, {{1, "K", name}});
  }
  for (const std::string& name : kInvoicingFiles) MakeKeyedFile(name, 64, 64, {{1, "K", name}});
}

std::string ArPath() {
  return testing::ReadKeyedRecord(kCompanyFile, "AR").substr(2, 30);
}

std::string Padded(std::string path) {
  path.resize(30, ' ');
  return path;
}

// Option L for module `letter`: the new path (created when missing), ACCEPT,
// the delete question, then whatever follows.
std::string MoveKeys(char letter, const std::string& path, bool deleteCurrent,
                     const std::string& then = "") {
  return std::string("L") + letter + path + "{ENTER}" + "Y{ENTER}" /* create it */ + "{ENTER}" +
         (deleteCurrent ? "Y{ENTER}" : "{ENTER}") + then + kBackToMenu;
}

TEST(TuvoLocations, ReceivablesMoveWithInvoicingAndThePathIsWrittenOnce) {
  ScopedDataDir dir;
  MakeReceivables('Y');
  std::string expectedAr = testing::ReadKeyedRecord(kCompanyFile, "AR");
  expectedAr.replace(2, 30, Padded("moved/"));
  testing::ProgramRun r = RunTuvoWith(MoveKeys('R', "moved", true, "Y{ENTER}" /* both modules */));
  EXPECT_TRUE(ScreenHas(r.screens(), "PATH moved/ NOT FOUND"));
  EXPECT_TRUE(
      ScreenHas(r.screens(), "ACCOUNTS RECEIVABLE AND INVOICING FILES MUST BE IN THE SAME"));
  for (const std::string& name : kArFiles) {
    EXPECT_FALSE(Exists(name)) << name;
    EXPECT_EQ(AllEntries("moved/" + name), (std::vector<Entry>{{1, Key("K"), name}})) << name;
  }
  for (const std::string& name : kInvoicingFiles) {
    EXPECT_FALSE(Exists(name)) << name;
    EXPECT_TRUE(Exists("moved/" + name)) << name;
  }
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "AR"), expectedAr);
}

// Invoicing not installed: only the A/R files go, and its missing transfer
// file does not stop them.
TEST(TuvoLocations, ReceivablesAloneWhenInvoicingIsNotInstalled) {
  ScopedDataDir dir;
  MakeReceivables('N', false);
  testing::ProgramRun r = RunTuvoWith(MoveKeys('R', "ar2/", false));
  EXPECT_FALSE(ScreenHas(r.screens(), "MUST BE IN THE SAME"));
  for (const std::string& name : kArFiles) {
    if (name == "ARGLT.DXY") continue;
    EXPECT_TRUE(Exists("ar2/" + name)) << name;
    EXPECT_TRUE(Exists(name)) << "kept where it was: " << name;
  }
  EXPECT_FALSE(Exists("ar2/ARGLT.DXY"));
  for (const std::string& name : kInvoicingFiles) EXPECT_FALSE(Exists("ar2/" + name)) << name;
  EXPECT_EQ(ArPath(), Padded("ar2/"));
}

TEST(TuvoLocations, TheCurrentDirectoryIsRefused) {
  ScopedDataDir dir;
  MakeReceivables('N');
  testing::ProgramRun r = RunTuvoWith("LR./{ENTER}{ENTER}{ESC}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(r.screens(), "NEW SUBDIRECTORY PATH CANNOT BE THE SAME AS THE CURRENT"));
  EXPECT_EQ(ArPath(), Padded(""));
}

// A file of the module already in the new directory: asked once; N goes
// back to ACCEPT and changes nothing, Y replaces it.
TEST(TuvoLocations, FilesAlreadyInTheNewDirectoryAreReplacedOnlyWhenAsked) {
  ScopedDataDir dir;
  MakeReceivables('N');
  std::filesystem::create_directory("other");
  MakeKeyedFile("other/SITAX.DXY", 64, 64, {{1, "OLD", "LEFT OVER"}});
  MakeKeyedFile("other/TGLT.DXY", 64, 64, {{1, "OLD", "LEFT OVER"}});
  const std::string question = "ACCOUNTS RECEIVABLE FILES ALREADY EXISTS IN NEW SUBDIRECTORY";
  // N: back to ACCEPT, where ESC asks for the path again and ESC leaves.
  testing::ProgramRun no =
      RunTuvoWith("LRother{ENTER}{ENTER}{ENTER}{ENTER}{ESC}{ESC}" + kBackToMenu);
  EXPECT_TRUE(ScreenHas(no.screens(), question));
  EXPECT_EQ(AllEntries("other/SITAX.DXY").front().record, "LEFT OVER");
  EXPECT_EQ(ArPath(), Padded(""));

  testing::ProgramRun yes = RunTuvoWith("LRother{ENTER}{ENTER}{ENTER}Y{ENTER}" + kBackToMenu);
  EXPECT_EQ(AllEntries("other/SITAX.DXY").front().record, "SITAX.DXY");
  EXPECT_EQ(AllEntries("other/TGLT.DXY").front().record, "TGLT.DXY");
  EXPECT_EQ(ArPath(), Padded("other/"));
}

TEST(TuvoLocations, AFileInUseStopsTheMoveBeforeAnythingChanges) {
  ScopedDataDir dir;
  MakeReceivables('N');
  FileServices other;
  ASSERT_EQ(InitFileServices(other), 0);
  int handle = 0;
  ASSERT_EQ(OpenFile(other, "SITAX.DXY", openmode::kShared, handle), 0);
  testing::ProgramRun r = RunTuvoWith(MoveKeys('R', "busy", true, "{ENTER}{ESC}{ESC}"));
  EXPECT_EQ(CloseFile(other, handle), 0);
  EXPECT_TRUE(ScreenHas(r.screens(), FreshCommonArea(testing::kRunDate).FileInUseText));
  for (const std::string& name : kArFiles) EXPECT_TRUE(Exists(name)) << name;
  EXPECT_EQ(ArPath(), Padded(""));
}

// Job Cost: every file with its key files, and the transfer files there are.
TEST(TuvoLocations, JobCostFilesGoWithTheirKeyFilesAndTransferFiles) {
  ScopedDataDir dir;
  std::vector<std::pair<int, std::string>> sizes;
  for (int at : {106, 146, 151, 141, 156, 161, 121, 111, 116, 126, 131, 136})
    sizes.emplace_back(at, "00020");
  MakeCompany("NNNNNNNY", {{"JC", SystemRecord("JC", "", sizes, "001")}});
  std::string createAll = "CJ";
  for (int i = 0; i < 12; ++i) createAll += "Y{ENTER}";
  createAll += "{ENTER}";
  for (int i = 0; i < 12; ++i) createAll += "Y{ENTER}";
  RunTuvoWith(createAll + kBackToMenu);
  ASSERT_TRUE(Exists("JCTOT001.XY3"));
  testing::WriteWholeFile("JCTMPAR.DXY", "TRANSFERS");
  RunTuvoWith(MoveKeys('J', "jc", true));
  for (const char* name : {"JCMAS001.DXY", "JCMAS001.XY1", "JCTOT001.XY1", "JCTOT001.XY2",
                           "JCTOT001.XY3", "JCCUSMAS.DXY", "JCCUSMAS.XY1"}) {
    EXPECT_TRUE(Exists(std::string("jc/") + name)) << name;
    EXPECT_FALSE(Exists(name)) << name;
  }
  EXPECT_EQ(testing::ReadWholeFile("jc/JCTMPAR.DXY"), "TRANSFERS");
  EXPECT_FALSE(Exists("jc/JCTMPAP.DXY"));
  EXPECT_EQ(testing::ReadKeyedRecord(kCompanyFile, "JC").substr(2, 30), Padded("jc/"));
}

}  // namespace
}  // namespace qm::tuvo_test
