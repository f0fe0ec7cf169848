// The first halves of invoice entry in-process: the return of a cancelled
// document, the start-up checks, numbering, the duplicate test and the
// hand-over to the second half.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/dates.h"
#include "files/temp_invoice.h"
#include "invoicing/cork.h"
#include "invoicing/cork_screens.h"
#include "invoicing/entry.h"
#include "invoicing/jade.h"
#include "invoicing/jade_screens.h"
#include "invoicing/scratch.h"
#include "tests/invoicing/invoicing_fixture.h"

namespace qm {
namespace {

using namespace invoicing_test;

const std::string kScratch(kScratchFileName);

// The qm:: prefix is needed: inside this unnamed namespace plain RunCork names this wrapper, not
// the program. What `before` changes is in place before the program body starts.
testing::ProgramRun RunCork(const std::string& keys,
                            const std::function<void(Program&)>& before = {}) {
  return RunInvoicing(qm::RunCork, keys, "SERVICE INVOICE ENTRY", before);
}
testing::ProgramRun RunJade(const std::string& keys,
                            const std::function<void(Program&)>& before = {}) {
  return RunInvoicing(qm::RunJade, keys, "PRODUCT INVOICE ENTRY", before);
}

// The day number to compare with HandOver(3). EXPECT is used because a gtest ASSERT can only
// return from a void function.
int RunDay() {
  int day = 0;
  EXPECT_EQ(DateToDays(testing::kRunDate, day), 0);
  return day;
}

// A document's first record in a temporary invoice file.
void PutDocument(const std::string& file, const std::string& number) {
  std::string record;
  // A failed ASSERT leaves only this helper, before the record is added; the calling test carries
  // on.
  ASSERT_EQ(NewInvoiceRecord(number, 'I', 'A', record), 0);
  AddRecord(file, InvoiceKey(number, 'I', 'A'), record);
}

// With automatic numbering off the operator types the number, which brings in the duplicate test.
// Both second halves are present, so either program can hand an accepted document over.
InvoicingSpec TypedNumbers() {
  InvoicingSpec spec;
  spec.options.autoNumbering = 0;
  spec.programs = {"CORK81.OVL", "JADE81.OVL"};
  return spec;
}

// Both programs must read the one-letter result alike and go to the menu without asking for a new
// document. HandOver(5) has to be empty afterwards, or the next start would report the same
// cancellation again.
TEST(InvoiceEntry, ACancelledDocumentComesBackWithTheMessageOfTheFullFile) {
  const struct {
    const char* result;
    const char* message;
  } cases[] = {{"A", "A/R TRANSACTION FILE IS FULL!  INVOICE CANCELLED!"},
               {"I", "INVOICE FILE IS FULL!  INVOICE CANCELLED!"}};
  for (const auto& c : cases) {
    for (const ProgramBody& body : {ProgramBody(qm::RunJade), ProgramBody(qm::RunCork)}) {
      testing::ScopedDataDir dir;
      MakeCompany();
      const testing::ProgramRun r = RunInvoicing(
          body, "{ENTER}", "ENTRY", [&](Program& p) { p.common.HandOver(5) = c.result; });
      EXPECT_TRUE(Shows(r, c.message)) << c.result;
      EXPECT_FALSE(Shows(r, "INVOICE OR CREDIT MEMO")) << c.result;
      EXPECT_EQ(r.outcome.next, "HALL8.OVL");
      EXPECT_EQ(r.p.common.HandOver(5), "");
    }
  }
  EXPECT_EQ(entry::ReturnMessage("E"), "");
  EXPECT_EQ(entry::ReturnMessage(""), "");
}

// The hand-over texts outlive the program that filled them: a service-charge
// run leaves its accounts in HandOver(5), a posting half that ended without
// coming back its document word. Neither is a cancelled document.
TEST(InvoiceEntry, AHandOverTextLeftByAnotherProgramIsNoCancelledDocument) {
  for (const char* left : {"001200004010", "INVOICE", "CREDIT MEMO"}) {
    testing::ScopedDataDir dir;
    MakeCompany();
    const testing::ProgramRun r = RunJade("", [&](Program& p) { p.common.HandOver(5) = left; });
    EXPECT_FALSE(Shows(r, "INVOICE CANCELLED")) << left;
    EXPECT_TRUE(Shows(r, "INVOICE OR CREDIT MEMO")) << left;
    EXPECT_EQ(r.p.common.HandOver(5), "") << left;
  }
}

TEST(InvoiceEntry, StartUpRefusesWhatADocumentCannotDoWithout) {
  // Each change is made to a default spec, so a case states only its difference. X and Z are left
  // out in turn because either gap must stop the start-up.
  const struct {
    const char* what;
    std::function<void(InvoicingSpec&)> change;
    const char* message;
  } cases[] = {
      {"no Z",
       [](InvoicingSpec& s) {
         s.glCodes = {'X', 'Y', 'A'};
       },
       "G/L ACCOUNTS NOT SET UP FOR TAXES"},
      {"no X",
       [](InvoicingSpec& s) {
         s.glCodes = {'Y', 'Z'};
       },
       "G/L ACCOUNTS NOT SET UP FOR TAXES"},
      {"temporary file full", [](InvoicingSpec& s) { s.temporaryCapacity = 8; },
       "TEMP. SERVICE INVOICE FILE FOR XY"},
  };
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    InvoicingSpec spec;
    c.change(spec);
    MakeCompany(spec);
    // A capacity of 8 gives one block, and 128 / 255 + 8 = 8 places in whole numbers. With just
    // one of them taken, start-up is already expected to stop.
    if (spec.temporaryCapacity == 8) PutDocument(kServiceFile, "000009");
    const testing::ProgramRun r = RunCork("{ENTER}{ENTER}");
    EXPECT_TRUE(Shows(r, c.message)) << c.what;
    EXPECT_FALSE(Shows(r, "INVOICE OR CREDIT MEMO")) << c.what;
    EXPECT_EQ(r.outcome.next, "HALL8.OVL") << c.what;
  }
  // An empty customer file; missing temporary invoice file.
  {
    testing::ScopedDataDir dir;
    MakeCompany();
    // A spec without customers still gets Acme from MakeCompany, so the file is replaced by one
    // with no records.
    std::filesystem::remove(kCustomerFile);
    MakeFile(kCustomerFile, 256, 20);
    EXPECT_TRUE(Shows(RunJade("{ENTER}"), "CUSTOMER FILE FOR XY NOT FOUND OR EMPTY"));
  }
  {
    testing::ScopedDataDir dir;
    MakeCompany();
    std::filesystem::remove(kProductFile);
    EXPECT_TRUE(Shows(RunJade("{ENTER}"), "TEMP. INVOICE FILE FOR XY NOT FOUND OR EMPTY"));
  }
}

TEST(InvoiceEntry, ProductEntryAsksTheInventoryQuestionsOnlyWhenInventoryIsUsed) {
  const struct {
    const char* what;
    bool use;
    bool record;
    bool itemFile;
    std::string keys;
    const char* question;  // "" none
    bool goesOn;
    // HandOver(2) stays empty when inventory is not used or has no system record. Otherwise it is
    // -1, and going on without the item file turns it to 0; stopping there leaves the -1.
    const char* handOver2;
  } cases[] = {
      {"not used", false, true, false, "", "", true, ""},
      {"not installed, go on", true, false, false, "Y{ENTER}", "INVENTORY NOT INSTALLED FOR XY",
       true, ""},
      {"not installed, stop", true, false, false, "{ENTER}", "INVENTORY NOT INSTALLED FOR XY",
       false, ""},
      {"file missing, go on", true, true, false, "Y{ENTER}", "INVENTORY FILE NOT FOUND!", true,
       "0"},
      {"file missing, stop", true, true, false, "{ESC}", "INVENTORY FILE NOT FOUND!", false, "-1"},
      {"file there", true, true, true, "", "", true, "-1"},
  };
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    InvoicingSpec spec;
    spec.options.useInventory = c.use ? -1 : 0;
    spec.inventoryRecord = c.record;
    MakeCompany(spec);
    if (c.itemFile) {
      std::filesystem::create_directory("inv");
      MakeFile("inv/INMST000.DXY", 128, 20);
    }
    const testing::ProgramRun r = RunJade(c.keys + "{ESC}");
    EXPECT_EQ(Shows(r, "INVENTORY"), *c.question != '\0') << c.what;
    if (*c.question) {
      EXPECT_TRUE(Shows(r, c.question)) << c.what;
    }
    EXPECT_EQ(Shows(r, "INVOICE OR CREDIT MEMO"), c.goesOn) << c.what;
    EXPECT_EQ(r.p.common.HandOver(2), c.handOver2) << c.what;
  }
}

TEST(InvoiceEntry, AnAcceptedDocumentIsHandedOverWithItsScriptsInTheScratchFile) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  spec.programs = {"CORK81.OVL"};
  MakeCompany(spec);
  PutDocument(kServiceFile, "000001");  // automatic numbers are not tested
  // The leftover must be replaced, not appended to: the size check below allows exactly 21
  // records.
  testing::WriteWholeFile(kScratch, "LEFT BY AN INTERRUPTED RUN");
  // One ENTER each for the kind, where invoice is the default, the date and the acceptance; the
  // automatic number takes no key.
  const testing::ProgramRun r = RunCork("{ENTER}{ENTER}{ENTER}");
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(r.outcome.next, "CORK81.OVL");
  const CommonArea& c = r.p.common;
  EXPECT_EQ(c.HandOver(5), "INVOICE");
  EXPECT_EQ(c.HandOver(4), "000001");
  // The day number goes over as text with a blank where a minus sign would stand.
  EXPECT_EQ(c.HandOver(3), " " + std::to_string(RunDay()));
  EXPECT_EQ(c.HandOver(2), "");
  // The kind question leaves for the next program: the legend says so.
  const std::vector<std::string> screens = r.screenList();
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(testing::ScreenHas(screens[0], "INVOICE OR CREDIT MEMO"));
  EXPECT_TRUE(testing::ScreenHas(screens[0], "ESC=Back  F10=Main menu")) << screens[0];
  EXPECT_TRUE(Shows(r, "INVOICE NUMBER:      1"));
  EXPECT_TRUE(Shows(r, "INVOICE DATE: 12/22/26"));
  EXPECT_EQ(testing::Row(r.p, 15).substr(0, 21), "ONE MOMENT PLEASE....");

  const std::string contents = testing::ReadWholeFile(kScratch);
  ASSERT_EQ(contents.size(), 21u * 140u);
  // Records are counted from 1 and follow each other without line ends: record 4 starts at offset
  // 3 * 140 = 420.
  auto record = [&](int n) { return contents.substr(static_cast<std::size_t>(n - 1) * 140, 140); };
  EXPECT_EQ(record(4), FixedWidth("[M1101L]TERMS CODE..:<>", 140));
  EXPECT_EQ(record(5), FixedWidth("[H]<N111501160N114503161>", 140));
  EXPECT_EQ(record(2), FixedWidth("CUSTOMER NOT FOUND", 140));
  EXPECT_EQ(record(3), std::string(140, ' '));
  EXPECT_EQ(record(21), FixedWidth("[M2001LZ]*)END OF - SERVICE INVOICE ENTRY<>", 140));
  // Decoding must give back the first 20 scripts unchanged. Record 21, which carries the program's
  // title, is checked as plain text above and left out of the loop.
  const auto decoded = DecodeScratch(contents);
  ASSERT_TRUE(decoded);
  for (std::size_t n = 0; n < 20; ++n) EXPECT_EQ((*decoded)[n], cork::kScripts[n]) << n + 1;
}

TEST(InvoiceEntry, ProductEntryHandsOverItsOwnScriptsAndACreditMemo) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  spec.programs = {"JADE81.OVL"};
  MakeCompany(spec);
  const testing::ProgramRun r = RunJade("C{ENTER}{ENTER}{ENTER}");
  EXPECT_EQ(r.outcome.next, "JADE81.OVL");
  EXPECT_EQ(r.p.common.HandOver(5), "CREDIT MEMO");
  EXPECT_TRUE(Shows(r, "CREDIT MEMO NUMBER:      1"));
  EXPECT_TRUE(Shows(r, "CREDIT MEMO DATE: 12/22/26"));
  const std::string contents = testing::ReadWholeFile(kScratch);
  ASSERT_EQ(contents.size(), 21u * 140u);
  // Record 7 fills its 140 characters exactly.
  EXPECT_EQ(contents.substr(6 * 140, 140), std::string(jade::kScripts[6]));
  EXPECT_EQ(jade::kScripts[6].size(), 140u);
}

TEST(InvoiceEntry, NumberingTakesTheResetNumberPastTheEndAndRefusesNumberZero) {
  {
    testing::ScopedDataDir dir;
    InvoicingSpec spec;
    // The next number, 1000, is past the end, 999, so numbering starts over at 1, written with
    // leading zeros as 000001.
    spec.options.startingNumber = 1000;
    spec.options.endingNumber = 999;
    spec.options.resetNumber = 1;
    spec.programs = {"CORK81.OVL"};
    MakeCompany(spec);
    EXPECT_EQ(RunCork("{ENTER}{ENTER}{ENTER}").p.common.HandOver(4), "000001");
  }
  {
    testing::ScopedDataDir dir;
    InvoicingSpec spec;
    // Number zero stops the entry after the kind question: no date is asked for and the program
    // returns to the menu.
    spec.options.startingNumber = 0;
    MakeCompany(spec);
    const testing::ProgramRun r = RunCork("{ENTER}{ESC}");
    EXPECT_FALSE(Shows(r, "INVOICE DATE"));
    EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  }
}

TEST(InvoiceEntry, ATypedNumberAlreadyInTheFileIsRefusedAndOnlyInTheOtherFileTaken) {
  testing::ScopedDataDir dir;
  MakeCompany(TypedNumbers());
  PutDocument(kServiceFile, "000123");
  PutDocument(kProductFile, "000456");
  AddRecord(kServiceFile, "000456IAX", "NOT A DOCUMENT OF 000456");  // not an 8-character key
  // The keys in order: kind, 000123 refused, ENTER to leave the message, 000456, date, acceptance.
  // 000456 passes because service entry ignores the product file, and the nine-character key in
  // its own file does not count as a document.
  const testing::ProgramRun r = RunCork("{ENTER}000123{ENTER}{ENTER}000456{ENTER}{ENTER}{ENTER}");
  EXPECT_TRUE(Shows(r, "INVOICE NUMBER 000123 ALREADY IN SERVICE INVOICE FILE"));
  EXPECT_EQ(r.p.common.HandOver(4), "000456");
  EXPECT_EQ(r.outcome.next, "CORK81.OVL");

  testing::ScopedDataDir other;
  MakeCompany(TypedNumbers());
  PutDocument(kProductFile, "000456");
  // Product entry looks in the product file, so the number that service entry took above is
  // refused here.
  EXPECT_TRUE(Shows(RunJade("{ENTER}000456{ENTER}{ESC}{ESC}"),
                    "INVOICE NUMBER 000456 ALREADY IN TEMPORARY INVOICE FILE"));
}

TEST(InvoiceEntry, EscAtTheAcceptanceGoesBackToTheDate) {
  testing::ScopedDataDir dir;
  MakeCompany(TypedNumbers());
  // ESC at the acceptance leads to the date alone: the next keys are a new date and a new
  // acceptance, with no number between them. The checks below see the second date and the first
  // number.
  const testing::ProgramRun r = RunCork("{ENTER}77{ENTER}{ENTER}{ESC}01/15/27{ENTER}{ENTER}");
  int day = 0;
  ASSERT_EQ(DateToDays("01/15/27", day), 0);
  EXPECT_EQ(r.p.common.HandOver(3), " " + std::to_string(day));
  // A typed number is filled with blanks on the right to 6 characters, not with leading zeros as
  // an automatic one is.
  EXPECT_EQ(r.p.common.HandOver(4), "77    ");
}

TEST(InvoiceEntry, WithoutTheSecondHalfTheProgramEndsAndLeavesNoScratchFile) {
  testing::ScopedDataDir dir;
  MakeCompany();
  // The document is accepted, but JADE81.OVL is not there to take it. The program must then end at
  // the menu and clean up: no scratch file, and the customer id set here is cleared.
  const testing::ProgramRun r =
      RunJade("{ENTER}{ENTER}{ENTER}", [](Program& p) { p.common.PassedCustomerId = "C00001"; });
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");
  EXPECT_FALSE(std::filesystem::exists(kScratch));
  EXPECT_EQ(r.p.common.PassedCustomerId, "");
}

}  // namespace
}  // namespace qm
