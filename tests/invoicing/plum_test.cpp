// Service item maintenance in-process: the item loop with its control
// report, the listing's blocks, the option switches and the pick list.
#include <gtest/gtest.h>

#include <algorithm>

#include "invoicing/plum.h"
#include "shared/convert.h"
#include "tests/invoicing/invoicing_fixture.h"

namespace qm {
namespace {

using namespace invoicing_test;

// Drives service item maintenance with typed keys and judges it by the screens shown, the records
// left in the service item file and the lines printed. Each test makes its own data directory and
// company before it runs the program, and reads files and print back afterwards. The key strings
// are joined in the order of the program's questions: listing, control report and paper, item
// codes, then the way out. A prompt added to or taken from the program shifts all the keys after
// it.
constexpr const char* kTitle = "SERVICE ITEM MAINTENANCE";
const std::string kNoListing = "{ENTER}";
// Takes the offered yes to the control report, then confirms the paper prompt. An answer of N
// brings no paper prompt, so the tests without a report type "N{ENTER}" alone.
const std::string kReportAndPaper = "{ENTER}{ENTER}";
const std::string kLeave = "{ESC}{ESC}";  // the code prompt, then the listing question

testing::ProgramRun RunPlum(const std::string& keys) {
  return RunInvoicing(qm::RunPlum, keys, kTitle);
}

// Amounts are in cents, and the year figures leave out the running period. The YTD line of the
// block is therefore a sum: cost 1000.00 + 120.00 = 1120.00, price 2500.50 + 285.00 = 2785.50.
// Changing a period figure here moves two printed lines.
ServiceItem WithFigures(ServiceItem item) {
  item.periodCost = 12000;
  item.periodPrice = 28500;
  item.yearCost = 100000;
  item.yearPrice = 250050;
  return item;
}

// Gives the stored bytes, not decoded fields, so that a test can also see bytes which decoding
// would pass over. A code not on file gives an empty string, which the deletion check relies on.
std::string RecordOf(const std::string& code) {
  return testing::ReadKeyedRecord(kServiceItemFile, code);
}

// Compares whole lines, trailing spaces included, so an expected line must carry the blanks of the
// print layout.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines of the block of an item, as the layout has them.
const std::vector<std::string> kRepairBlock = {
    std::string("REPAIR         ON-SITE REPAIR                                 EA          0.00    "
                "       ") +
        "150.00  E ",
    "                                                       ",
    std::string("                                                            PTD:        120.00    "
                "       ") +
        "285.00 ",
    std::string("                                                            YTD:       1120.00    "
                "      ") +
        "2785.50 ",
    "",
};

TEST(Plum, AddsChangesAndDeletesItemsAndLogsEveryWrittenOne) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  ServiceItem old = Consult();
  old.code = FixedWidth("OLD", kServiceCodeLength);
  spec.serviceItems = {WithFigures(Repair()), old};
  MakeCompany(spec);
  // Taken before the run, because the expected record is built from these bytes and not from a
  // fresh encoding.
  const std::string before = RecordOf("REPAIR");

  // Price is asked before cost, the reverse of the printed columns: CONSULT is typed as 95 then 40
  // and printed as 40.00 then 95.00. N at the acceptance question of REPAIR opens its fields, and
  // three ENTERs pass the ones before the price.
  const testing::ProgramRun r =
      RunPlum(kNoListing + kReportAndPaper +
              // REPAIR shown (with its figures), changed: price 150.00.
              "REPAIR{ENTER}N{ENTER}{ENTER}{ENTER}{ENTER}150{ENTER}{ENTER}{ENTER}{ENTER}" +
              // A new item right after it.
              std::string("CONSULT{ENTER}{ENTER}HOURLY "
                          "CONSULTING{ENTER}A{ENTER}HR{ENTER}95{ENTER}40{ENTER}{ENTER}") +
              "{ENTER}" +
              // OLD deleted.
              "OLD{ENTER}D{ENTER}Y{ENTER}" + kLeave);
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(r.outcome.next, "HALL8.OVL");

  // The change rewrites the record as read: only the price moved.
  std::string expected = before;
  // The price sits packed in the five bytes at offset 21, in cents, so 150.00 is 15000. Replacing
  // just those bytes makes the comparison fail if the change touched anything else in the record.
  expected.replace(21, 5, PackNumber(15000));
  EXPECT_EQ(RecordOf("REPAIR"), expected);
  // The new item: the fields typed, the defaults, zero figures, code 0 after
  // the description.
  const ServiceItem added = DecodeServiceItem(RecordOf("CONSULT"));
  ServiceItem want = Consult();
  want.description[0] = FixedWidth("HOURLY CONSULTING", kServiceDescriptionWidth);
  EXPECT_EQ(added, want);
  // CONSULT is entered right after REPAIR, whose figures are not zero. Any of them left in the
  // program's item would show up in these last 45 bytes.
  EXPECT_EQ(RecordOf("CONSULT").substr(207), std::string(45, '\0'));
  EXPECT_EQ(RecordOf("OLD"), "");

  // The control report: the change and the addition, nothing for the
  // deletion, then its end line.
  const std::vector<std::string> lines = PrintedLines();
  EXPECT_TRUE(Has(
      lines, std::string("                                             SERVICE ITEM MAINTENANCE ") +
                 "Control Report"));
  // The block is looked up by its first line, which already holds the new price 150.00, and the
  // four lines after it are compared with it. The assertion has to stop the test when the line is
  // missing, since the iterator is read next.
  auto at = std::find(lines.begin(), lines.end(), kRepairBlock[0]);
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 5), kRepairBlock);
  EXPECT_TRUE(Has(
      lines, std::string("CONSULT        HOURLY CONSULTING                         A    HR    ") +
                 "     40.00            95.00  T "));
  // The space after OLD ties the search to the code column, where the code is padded with blanks.
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("OLD "); }));
  EXPECT_TRUE(Has(lines, "*** END OF SERVICE ITEM MAINTENANCE Control Report ***"));
}

// Nine items are one more than a page takes. The first block starts at index 10, and eight blocks
// of six lines bring the count to 10 + 48 = 58, so the ninth has to go to a new page.
TEST(Plum, TheListingPrintsEveryItemInBlocksAndStartsANewPageAfter55Lines) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  for (int n = 1; n <= 9; ++n) {
    ServiceItem item = WithFigures(Repair());
    item.code = FixedWidth("ITEM" + std::to_string(n), kServiceCodeLength);
    item.price = 15000;
    spec.serviceItems.push_back(item);
  }
  MakeCompany(spec);

  // Y asks for the listing and ENTER confirms the paper. The program is then back at the listing
  // question, where one ESC leaves; from the code prompt it takes two.
  RunPlum("Y{ENTER}{ENTER}" + std::string("{ESC}"));
  const std::vector<std::string> lines = PrintedLines();
  const std::vector<std::string> heading = {
      "                                                            Invoicing",
      "                                                         SERVICE LISTING",
      "",
      "                                                        PROD",
      std::string("SERVICE CODE             SERVICE DESCRIPTION             CD   U/M      COST     "
                  "      PRICE") +
          "      TX",
      std::string(
          "-------------  ----------------------------------------  --   ---  -------------  ") +
          "-------------  --",
      ""};
  ASSERT_GE(lines.size(), 16u);
  EXPECT_TRUE(lines[2].starts_with("RUN DATE 12/22/26") && lines[2].ends_with("PAGE 1"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 10), heading);
  // Item blocks of six lines (the block and a blank line), in code order.
  std::vector<std::string> firstBlock = kRepairBlock;
  // Six characters replace six, so the columns behind the code stay where they are. The shared
  // block itself is left alone because this is a copy.
  firstBlock[0].replace(0, 6, "ITEM1 ");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 15), firstBlock);
  EXPECT_EQ(lines[15], "");
  EXPECT_TRUE(lines[16].starts_with("ITEM2 "));
  // Eight blocks fill the page to line 58: the ninth starts page 2.
  const auto page2 = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.ends_with("PAGE 2"); });
  ASSERT_NE(page2, lines.end());
  // The distance from the page line to the first block is the same as on page 1: there the page
  // line is at index 2 and the block at index 10, hence 8.
  EXPECT_TRUE((page2 + 8)->starts_with("ITEM9 ")) << *(page2 + 8);
  EXPECT_TRUE(Has(lines, "*** END OF SERVICE LISTING ***"));
}

TEST(Plum, AnEmptyFileHasNoListingButTakesNewItems) {
  testing::ScopedDataDir dir;
  MakeCompany();
  // After Y and the message about the empty file the listing question comes again, and this time
  // it is declined. NEW is then entered with ENTER at all the other prompts, so a code alone is
  // enough for a record.
  const testing::ProgramRun r =
      RunPlum("Y{ENTER}{ENTER}{ENTER}" + kNoListing + kReportAndPaper +
              "NEW{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + kLeave);
  EXPECT_TRUE(Shows(r, "SERVICE FILE IS EMPTY"));
  EXPECT_NE(RecordOf("NEW"), "");
}

// With ALLOW CHANGES/DELETIONS "N" every write is refused after the
// acceptance question, whatever the answer.
TEST(Plum, WithoutChangesAllowedNothingIsWritten) {
  // Each entry stops right after the acceptance question has been answered; the loop adds the
  // ENTER that clears the refusal. Accepting an item unchanged is in the table because that answer
  // also counts as a write.
  const struct {
    const char* what;
    std::string keys;
  } cases[] = {
      {"add", "NEW{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"},
      {"change", "REPAIR{ENTER}N{ENTER}"},
      {"accept unchanged", "REPAIR{ENTER}{ENTER}"},
      {"delete", "REPAIR{ENTER}D{ENTER}"},
  };
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    InvoicingSpec spec;
    spec.options.allowChanges = 0;
    spec.serviceItems = {Repair()};
    MakeCompany(spec);
    const auto before = Records(kServiceItemFile);
    const testing::ProgramRun r =
        RunPlum(kNoListing + kReportAndPaper + c.keys + "{ENTER}" + kLeave);
    EXPECT_TRUE(Shows(r, "CHANGES AND DELETIONS NOT ALLOWED")) << c.what;
    // Keys and contents of the whole file are compared, so an added, a lost and an altered record
    // would all be noticed.
    EXPECT_EQ(Records(kServiceItemFile), before) << c.what;
  }
}

TEST(Plum, TurningTheControlReportOffEndsTheReportPrintedSoFar) {
  testing::ScopedDataDir dir;
  MakeCompany();
  // ESC at the code prompt leads back to the listing question, and the control report question
  // follows it again. N there closes the report that already holds NEW. The count of 1 also shows
  // that leaving the program does not print the end line a second time.
  RunPlum(kNoListing + kReportAndPaper + "NEW{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
          "{ENTER}{ENTER}" + "{ESC}" + kNoListing + "N{ENTER}" + kLeave);
  const std::vector<std::string> lines = PrintedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "*** END OF SERVICE ITEM MAINTENANCE Control Report ***"),
            1);
}

TEST(Plum, AForcedControlReportAsksNoQuestionAndEscGoesBackToTheListingQuestion) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  // The option is on with -1 and off with 0, as allowChanges shows for the other case.
  spec.options.forceControlReports = -1;
  MakeCompany(spec);
  // The first ESC is pressed at the paper prompt, which directly follows the listing question when
  // the report is forced. The second one leaves the program.
  const testing::ProgramRun r = RunPlum(kNoListing + "{ESC}" + "{ESC}");
  EXPECT_FALSE(Shows(r, "PRINT CONTROL REPORT"));
  const std::vector<std::string> screens = r.screenList();
  // Guards the indexes below: the paper prompt is screen 1, and the listing question reached by
  // ESC is screen 2.
  ASSERT_GE(screens.size(), 3u);
  EXPECT_TRUE(testing::ScreenHas(screens[1], "SET PAPER AT TOP OF FORM"));
  EXPECT_TRUE(testing::ScreenHas(screens[2], "PRINT A LISTING OF SERVICES"));
  EXPECT_TRUE(testing::ScreenHas(screens[2], "ESC=Back  F10=Main menu")) << screens[2];
}

TEST(Plum, ABlankCodeOpensThePickListAndACodePastTheLastFindsNothing) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  spec.serviceItems = {Consult(), Repair()};
  MakeCompany(spec);
  // DOWN and ENTER take the second row, REPAIR, and ESC drops the item without a change. F2 starts
  // the list at the code typed: ZZZ sorts after REPAIR, so there is nothing to show, and an ENTER
  // clears the message.
  const testing::ProgramRun r = RunPlum(kNoListing + "N{ENTER}" +
                                        // The list from the first item; the second row chosen.
                                        "{ENTER}{DOWN}{ENTER}{ESC}" +
                                        // F2 after a code past the last item.
                                        "ZZZ{F2}{ENTER}" + kLeave);
  EXPECT_TRUE(Shows(r, "│ CONSULT       - HOURLY CONSULTING"));
  EXPECT_TRUE(Shows(r, "SERVICE CODE......:  REPAIR"));
  EXPECT_TRUE(Shows(r, "NO SELECTIONS AVAILABLE"));
}

}  // namespace
}  // namespace qm
