// The check register refuses to print when a file it needs cannot be used:
// each case shows its message and ends the program with nothing printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "files/keyed.h"
#include "tests/apcheck/ap_fixture.h"

namespace qm {
namespace {

using testing::ApCompanySpec;

// One check that prints if nothing is spoiled: a single invoice of $250.00, paid exactly, in the
// company's own run 'A'. A refusal therefore comes from the damage alone.
ApCompanySpec OneCheck() {
  ApCompanySpec spec;
  spec.vendors = {{"A00001", "ALPHA PAPER CO", "001001"}};
  testing::ApInvoiceSpec t;
  t.vendorId = "A00001";
  t.number = "INV-100";
  t.amount = 25000;
  t.applied = {25000};
  spec.invoices = {t};
  return spec;
}

// The spoil function runs after the company is complete and before the program starts. It harms
// one thing, so the message can be tied to it.
struct Refusal {
  const char* what;
  std::function<void()> spoil;
  std::vector<std::string> message;  // the lines the screen shows
};

void Replace(const std::string& file, const std::string& contents) {
  std::filesystem::remove(file);
  testing::WriteWholeFile(file, contents);
}

// Makes the company file anew with just the given records, which is how a case loses the header or
// the A/P record. A failed ASSERT ends this function but not the test that called it.
void RecreateCompanyFile(const std::vector<std::pair<std::string, std::string>>& records) {
  std::filesystem::remove("COMPANY.DXY");
  ASSERT_EQ(CreateFile("COMPANY.DXY", testing::kRunDate, 256, 64, "COMPANY"), 0);
  testing::AddRecords("COMPANY.DXY", records);
}

const std::string kCannotBeUsed = "RUN THE DATA FILE UTILITY TO ENLARGE OR RECREATE IT.";

TEST(WrenFailures, AFileThatCannotBeUsedIsRefusedWithItsMessage) {
  // A second user of the file services. It lives outside the cases because the vendor file it
  // holds must stay open through a whole run.
  FileServices other;
  ASSERT_EQ(InitFileServices(other), 0);
  int otherHandle = 0;
  const Refusal cases[] = {
      {"vendor file missing",
       [] { std::filesystem::remove(testing::kApVendorFile); },
       {"A/P MASTER FILE FOR XY IS FULL OR CANNOT BE USED", kCannotBeUsed}},
      {"transaction file empty",
       [] { Replace(testing::kApTransactionFile, ""); },
       {"A/P TRANSACTION FILE FOR XY IS FULL OR CANNOT BE USED", kCannotBeUsed}},
      {"transaction file not a keyed file",
       [] { Replace(testing::kApTransactionFile, std::string(4096, 'x')); },
       {"A/P TRANSACTION FILE FOR XY IS FULL OR CANNOT BE USED", kCannotBeUsed}},
      {"automatic invoice file missing",
       [] { std::filesystem::remove(testing::kApAutoFile); },
       {"A/P AUTO INVOICE FILE FOR XY IS FULL OR CANNOT BE USED", kCannotBeUsed}},
      {"vendor file a FIFO",
       [] {
         // mkfifo fails on a name that already exists, so the keyed file goes first.
         std::filesystem::remove(testing::kApVendorFile);
         ASSERT_EQ(::mkfifo(testing::kApVendorFile, 0600), 0);
       },
       {"A/P MASTER FILE FOR XY CANNOT BE USED:", "IS NOT A PLAIN FILE"}},
      {"vendor file held by another user",
       [&] {
         // The file stays open when this function returns, so the program meets the hold. The loop
         // releases it after the run.
         ASSERT_EQ(OpenFile(other, testing::kApVendorFile, openmode::kExclusive, otherHandle), 0);
       },
       {"FILE IN USE BY ANOTHER USER - TRY AGAIN LATER"}},
      {"company header missing",
       [] {
         RecreateCompanyFile({{"AP", testing::ApSystemRecord('A')}});
       },
       {"COMPANY FILE HEADER FOR XY"}},
      {"A/P system record missing",
       [] {
         std::string header;
         ASSERT_EQ(BuildCompanyHeader({testing::kApCompanyName}, header), 0);
         RecreateCompanyFile({{"CO", header}});
       },
       {"A/P SYSTEM RECORD FOR XY NOT FOUND"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory and company, so no damage carries over to the next.
    testing::ScopedDataDir dir;
    testing::MakeApCompany(OneCheck());
    c.spoil();
    // If a case were not refused, the first ENTER would answer the paper prompt and the register
    // would print, which the checks below would catch.
    const testing::ProgramRun run = testing::RunCheckRegister("{ENTER}{ENTER}{ENTER}");
    // Ends the hold on the vendor file before the directory goes. In the other cases this user has
    // nothing open, and the call must still return 0.
    EXPECT_EQ(CloseAllFiles(other), 0);

    EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
    EXPECT_EQ(run.outcome.next, "HALL8.OVL");
    const std::vector<std::string> shown = run.screenList();
    ASSERT_FALSE(shown.empty());
    for (const std::string& line : c.message)
      EXPECT_TRUE(testing::ScreenHas(shown.front(), line)) << shown.front();
    // The refusal has to come before the operator is asked for paper, so the first screen is the
    // one to test.
    EXPECT_FALSE(testing::ScreenHas(shown.front(), "SET PAPER AT TOP OF FORM"));
    EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
  }
}

TEST(WrenFailures, EscapeAtThePaperPromptPrintsNothing) {
  testing::ScopedDataDir dir;
  testing::MakeApCompany(OneCheck());
  // The first ESC leaves the paper prompt for the repeat question, and the second leaves the
  // program.
  const testing::ProgramRun run = testing::RunCheckRegister("{ESC}{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  const std::vector<std::string> shown = run.screenList();
  ASSERT_EQ(shown.size(), 2u);  // the paper prompt, then the repeat question
  EXPECT_TRUE(testing::ScreenHas(shown[1], "RE-PRINT CHECK REGISTER (Y/N): N"));
  EXPECT_EQ(testing::ReadWholeFile("PRINTER.TXT"), "");
}

}  // namespace
}  // namespace qm
