// The Invoicing installation in-process: files sized and created, their
// sizes in the A/R system record, the Invoicing flag, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/company.h"
#include "files/keyed.h"
#include "invoicing/wisp.h"
#include "tests/invoicing/invoicing_fixture.h"

namespace qm {
namespace {

using namespace invoicing_test;

// Runs the Invoicing installation against a company that has receivables but no invoicing files,
// and checks what it leaves behind. The counts typed should turn into three keyed files, sizes in
// the A/R system record and a Y as the Invoicing flag. A refusal or an early exit must create no
// file. Each test sets the company up first, since the flags decide whether the program asks for
// sizes at all.
testing::ProgramRun RunWisp(const std::string& keys) {
  return RunInvoicing(qm::RunWisp, keys, "INVOICING INSTALLATION");
}

char InvoicingFlag() {
  return ModuleFlag(testing::ReadKeyedRecord(kCompanyFile, "CO"), "SI");
}

// Record length and capacity of a keyed file.
std::pair<long long, long long> Shape(const std::string& name) {
  // Works for files without records: the information call has to report an empty file, and still
  // fills in the capacity.
  FileServices fs;
  EXPECT_EQ(InitFileServices(fs), 0);
  int handle = 0;
  EXPECT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0) << name;
  std::string header;
  std::string info;
  EXPECT_EQ(ReadHeader(fs, handle, header), 0);
  EXPECT_EQ(FileInfo(fs, handle, info), status::kFileEmpty);
  EXPECT_EQ(CloseFile(fs, handle), 0);
  // The record length is in the first two header bytes, low byte first. The casts matter where
  // char is signed, as the 255 of these files would otherwise read as -1.
  return {static_cast<unsigned char>(header[0]) + 256 * static_cast<unsigned char>(header[1]),
          InfoCapacity(info)};
}

// A/R installed, Invoicing not: its files are not there yet.
void MakeReceivablesCompany(const std::string& flags = "NNYNNNNN") {
  InvoicingSpec spec;
  spec.moduleFlags = flags;
  MakeCompany(spec);
  // The fixture creates these files with the company, so they are taken away again afterwards.
  for (const std::string& name : {kProductFile, kServiceFile, kServiceItemFile})
    std::filesystem::remove(name);
}

TEST(Wisp, CreatesTheThreeFilesAndStoresTheirSizes) {
  testing::ScopedDataDir dir;
  MakeReceivablesCompany();
  const testing::ProgramRun r = RunWisp("300{ENTER}400{ENTER}50{ENTER}{ENTER}");
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_EQ(r.p.common.ModuleCode, "MI");
  EXPECT_EQ(InvoicingFlag(), 'Y');
  const struct {
    const std::string& file;
    int count;
  } files[] = {{kProductFile, 300}, {kServiceFile, 400}, {kServiceItemFile, 50}};
  for (const auto& f : files) {
    const auto [length, capacity] = Shape(f.file);
    EXPECT_EQ(length, 255) << f.file;
    // Eight records more than asked for, since the file services keep that many free: 300 invoice
    // records need a capacity of 308.
    EXPECT_GE(capacity, f.count + 8) << f.file;
  }
  const std::string ar = ArRecord();
  const AmountForm form;
  EXPECT_EQ(GetAmount(ar, arfield::kSitifSize, form), 300);
  EXPECT_EQ(GetAmount(ar, arfield::kSitsfSize, form), 400);
  EXPECT_EQ(GetAmount(ar, arfield::kCorkcSize, form), 50);
  EXPECT_EQ(GetAmount(ar, arfield::kSitifMultiplier, form), 2);
  EXPECT_EQ(GetAmount(ar, arfield::kSitsfMultiplier, form), 1);
  // 300 x 154 x 2, 400 x 278 and 50 x 296 bytes, each cut to whole blocks of
  // 128 and rounded up to 1024: 93184 + 111616 + 15360.
  EXPECT_TRUE(Shows(r, "You will need 220160 bytes for your Invoicing files"));
}

TEST(Wisp, IsRefusedWithoutReceivablesAndForAnInstalledOrBusyModule) {
  const struct {
    const char* flags;
    std::string message;
    char after;
  } cases[] = {
      {"NNNNNNNN", "ACCOUNTS RECEIVABLE MUST BE INSTALLED BEFORE INVOICING", 'N'},
      {"NNCNNNNN", "ACCOUNTS RECEIVABLE MUST BE INSTALLED BEFORE INVOICING", 'N'},
      {"NNYYNNNN", "MODULE ALREADY INSTALLED FOR THIS COMPANY", 'Y'},
      {"NNYINNNN", "MODULE ALREADY INSTALLED FOR THIS COMPANY", 'I'},
      {"NNYCNNNN", FreshCommonArea(testing::kRunDate).InstallBusyText, 'N'},
  };
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    MakeReceivablesCompany(c.flags);
    // More ENTERs than the message needs, so a program that wrongly went on would accept sizes and
    // create files, which the checks below would catch.
    const testing::ProgramRun r = RunWisp("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    EXPECT_TRUE(Shows(r, c.message)) << c.flags;
    EXPECT_FALSE(Shows(r, "Enter the largest number")) << c.flags;
    EXPECT_FALSE(std::filesystem::exists(kProductFile)) << c.flags;
    EXPECT_EQ(InvoicingFlag(), c.after) << c.flags;
  }
}

TEST(Wisp, ACountTooLargeIsAskedAgainAndLeavingCreatesNothing) {
  testing::ScopedDataDir dir;
  MakeReceivablesCompany();
  // The first ENTER enters the count, the second clears the message, and ESC leaves at the count
  // asked again.
  const testing::ProgramRun r = RunWisp("99999{ENTER}{ENTER}{ESC}");
  EXPECT_TRUE(Shows(r, "FILE SIZE IS TOO LARGE"));
  EXPECT_TRUE(Shows(r, "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS 12987"));
  EXPECT_FALSE(std::filesystem::exists(kProductFile));
  EXPECT_EQ(InvoicingFlag(), 'N');
  // Sizes are stored with a finished installation, so the field still holds 0 here.
  EXPECT_EQ(GetAmount(ArRecord(), arfield::kSitifSize, AmountForm{}), 0);
}

TEST(Wisp, AnExistingFileIsKeptUnlessTheUserDeletesIt) {
  testing::ScopedDataDir dir;
  MakeReceivablesCompany();
  MakeFile(kServiceItemFile, 255, 20, {{"KEPT", "KEPT"}});
  // One ENTER more than a plain installation takes: it gives the offered answer about the existing
  // file, which keeps it.
  const testing::ProgramRun r = RunWisp("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
  EXPECT_TRUE(Shows(r, "SERVICE ITEMS FOR COMPANY XY ALREADY EXISTS"));
  EXPECT_EQ(Records(kServiceItemFile).size(), 1u);
  // Keeping one file does not stop the rest: the missing files are created and the flag is set.
  EXPECT_TRUE(std::filesystem::exists(kProductFile));
  EXPECT_EQ(InvoicingFlag(), 'Y');
}

}  // namespace
}  // namespace qm
