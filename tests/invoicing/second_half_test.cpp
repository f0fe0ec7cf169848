// The second halves of invoice entry in-process: a document entered and
// written in one group, the files that have no room for it, the checks of
// its screens and the numbers taken meanwhile by another workstation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/temp_invoice.h"
#include "invoicing/cork81.h"
#include "invoicing/cork_screens.h"
#include "invoicing/jade81.h"
#include "invoicing/jade_screens.h"
#include "invoicing/scratch.h"
#include "tests/invoicing/invoicing_fixture.h"
#include "tools/books_check.h"

namespace qm {
namespace {

using namespace invoicing_test;

// Runs the second halves of service and product invoice entry on their own, with the test playing
// the first half. It writes the screen scripts to the scratch file, puts the document word, number
// and run day into the common area, and feeds the keys. The program then hands back to its first
// half with a result letter in the common area. The tests compare that letter with the invoice
// records, open items, customer balance and next number, which have to change together or not at
// all.
int RunDay() {
  int day = 0;
  EXPECT_EQ(DateToDays(testing::kRunDate, day), 0);
  return day;
}

// The scripts of a program fill all records but the last, which gets the closing script here. The
// assertion ends just this helper when the write fails; the calling test goes on.
void WriteScripts(const std::array<std::string_view, kScratchRecords - 1>& scripts) {
  ScratchScripts all;
  for (std::size_t n = 0; n + 1 < all.size(); ++n) all[n] = scripts[n];
  all.back() = "[M2001LZ]*)END OF - ENTRY<>";
  ASSERT_EQ(WriteScratchFile(std::string(kScratchFileName), all), 0);
}

// The common values a first half hands over.
std::function<void(Program&)> HandedOver(const std::string& word, const std::string& number,
                                         const std::string& inventory = "") {
  // Captures by copy, since the function is called later, inside the run. Slot 5 works both ways:
  // it carries the document word in and the result letter out.
  return [=](Program& p) {
    p.common.HandOver(5) = word;
    p.common.HandOver(4) = number;
    p.common.HandOver(3) = " " + std::to_string(RunDay());
    p.common.HandOver(2) = inventory;
  };
}

// The two programs listed are the first halves, which the second halves hand control back to when
// they end.
InvoicingSpec ServiceCompany() {
  InvoicingSpec spec;
  spec.serviceItems = {Consult(), Repair()};
  spec.programs = {"CORK8.OVL", "JADE8.OVL"};
  return spec;
}

// Writes the scripts before every run, so no test depends on what an earlier one left in the
// scratch file.
testing::ProgramRun RunCork81(const std::string& keys, const std::string& number = "000001",
                              const std::string& word = "INVOICE") {
  WriteScripts(cork::kScripts);
  return RunInvoicing(qm::RunCork81, keys, "SERVICE INVOICE ENTRY", HandedOver(word, number));
}

const std::string kCustomer = "C00001{ENTER}";
// Two ENTERs keep the customer's terms code and tax code. The number has to match the prompts: one
// too many lands on the type of the first line, where ENTER leads back to the header.
const std::string kHeaderAsOffered = "{ENTER}{ENTER}";
const std::string kProductHeaderAsOffered =
    "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
// 2.5 hours at 95.00 give 237.50, taxable.
const std::string kConsultLine = "S{ENTER}CONSULT{ENTER}{ENTER}{ENTER}2.5{ENTER}{ENTER}{ENTER}";
// The quantity is left as offered, so the line comes to one times 120.00, exempt.
const std::string kRepairLine = "S{ENTER}REPAIR{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
const std::string kMemoLine = "M{ENTER}THANK YOU{ENTER}";
// The first ENTER, on the type of a new line, ends the lines; the second accepts the document.
const std::string kEndAndAccept = "{ENTER}{ENTER}";
const std::string kServiceInvoice =
    kCustomer + kHeaderAsOffered + kConsultLine + kRepairLine + kMemoLine + kEndAndAccept;

double Balance(const std::string& id) {
  return DecodeCustomer(testing::ReadKeyedRecord(kCustomerFile, id)).currentBalance;
}
// Compared as text, so the leading zeros of the six-digit number count too.
std::string StartingNumber() {
  return GetText(ArRecord(), arfield::kStartingNumber);
}

TEST(SecondHalf, AServiceInvoiceIsWrittenWithItsItemsFiguresAndNextNumber) {
  testing::ScopedDataDir dir;
  MakeCompany(ServiceCompany());
  const testing::ProgramRun r = RunCork81(kServiceInvoice);
  EXPECT_EQ(r.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(r.outcome.next, "CORK8.OVL");
  // E does not tell that a document was written: leaving, cancelling and a refused number return
  // it too. The files have to be looked at for that.
  EXPECT_EQ(r.p.common.HandOver(5), "E");

  const auto records = Records(kServiceFile);
  // Two records for the document itself, with A and B at the end of the key, then one for each of
  // the three lines. Key order puts them in this sequence.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].first.substr(0, 8), "000001IA");
  EXPECT_EQ(records[1].first.substr(0, 8), "000001IB");
  EXPECT_EQ(records[2].second.substr(7, 2), "LS");
  EXPECT_EQ(GetAmount(records[2].second, invline::kAmount), 23750);
  EXPECT_EQ(GetText(records[2].second, invline::kDescription), "HOURLY CON");
  EXPECT_EQ(records[3].second.substr(34, 6), "REPAIR");
  EXPECT_EQ(records[4].second.substr(7, 11), "LMTHANK YOU");
  // 237.50 taxable at 5 % and 1 %, 120.00 exempt.
  EXPECT_EQ(GetAmount(records[1].second, invterms::kTotal), 37176);

  const auto items = Records(kItemFile);
  // One item for the sale without tax, one for the state tax and one for the city tax. The county
  // rate is 0, so it leaves no item.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].first.substr(0, 13), "C00001000001S");
  EXPECT_EQ(DecodeItem(items[0].second).amount, 35750);
  EXPECT_EQ(DecodeItem(items[1].second).amount, 1188);
  EXPECT_EQ(DecodeItem(items[2].second).typeLetter, 'Z');
  // The balance takes the sum of the three items: 357.50 + 11.88 + 2.38.
  EXPECT_EQ(Balance("C00001"), 37176);
  EXPECT_EQ(StartingNumber(), "000002");
  EXPECT_TRUE(Shows(r, "TOTAL:      371.76"));
  EXPECT_EQ(CheckBooks(".", "XY"), std::vector<std::string>{});
}

// A file without room for the document: the document is cancelled whole and
// the first half is told which file it was.
TEST(SecondHalf, AFileWithoutRoomCancelsTheWholeDocument) {
  // The other file has ample room in each case, so the result letter points to one file. Five
  // invoice records in a file of 10 leave 5 free, and three more items beside the one in a file of
  // 11 leave 7, both under the 8 that must stay free.
  const struct {
    const char* what;
    int temporary;
    int items;
    const char* result;
  } cases[] = {{"temporary invoice file", 10, 200, "I"}, {"transaction file", 200, 11, "A"}};
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    InvoicingSpec spec = ServiceCompany();
    spec.temporaryCapacity = c.temporary;
    spec.itemCapacity = c.items;
    MakeCompany(spec);
    // One item in use: the three of the document leave fewer than 8 free.
    AddRecord(kItemFile, "B00001000099S", "B00001000099S");
    const auto itemsBefore = Records(kItemFile);
    const testing::ProgramRun r = RunCork81(kServiceInvoice);
    EXPECT_EQ(r.outcome.next, "CORK8.OVL") << c.what;
    EXPECT_EQ(r.p.common.HandOver(5), c.result) << c.what;
    // In the second case this file had room for the document, yet nothing of it may remain.
    EXPECT_TRUE(Records(kServiceFile).empty()) << c.what;
    EXPECT_EQ(Records(kItemFile), itemsBefore) << c.what;
    EXPECT_EQ(Balance("C00001"), 0) << c.what;
    EXPECT_EQ(StartingNumber(), "000001") << c.what;
  }
}

TEST(SecondHalf, EveryCheckOfTheScreensAsksAgain) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec = ServiceCompany();
  ServiceItem odd = Repair();
  odd.code = FixedWidth("ODD", kServiceCodeLength);
  odd.productCode = "Q";  // no distribution record
  spec.serviceItems.push_back(odd);
  MakeCompany(spec);
  // An ENTER follows the refused entries, as after NOBODY and NOTHING, to clear the message before
  // the prompt returns.
  const testing::ProgramRun r = RunCork81(
      "NOBODY{ENTER}{ENTER}" + kCustomer +
      // Terms code 7, then tax code 9, then both as the customer has them.
      "7{ENTER}{ENTER}{ENTER}0{ENTER}9{ENTER}{ENTER}5{ENTER}" +
      // An unknown service code, then a product code without distribution.
      "S{ENTER}NOTHING{ENTER}{ENTER}ODD{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}X{ENTER}{ENTER}" +
      // Then the product code blanked, and T for the taxable/exempt field.
      " {ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}T{ENTER}" + kEndAndAccept);
  for (const char* message :
       {"CUSTOMER NOT FOUND", "INVALID TERMS CODE", "INVALID SALES TAX CODE", "ITEM NOT FOUND",
        "INVALID PRODUCT CODE", "TAXABLE/EXEMPT MUST BE T OR E"})
    EXPECT_TRUE(Shows(r, message)) << message;
  const auto records = Records(kServiceFile);
  // Two document records and one line: the refused attempts have left no line of their own.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(GetText(records[2].second, invline::kItemCode), FixedWidth("ODD", 15));
  // A blank product code is accepted, although Q without a distribution record is not.
  EXPECT_EQ(GetText(records[2].second, invline::kProductCode), " ");
}

TEST(SecondHalf, LeavingOrCancellingKeepsNothing) {
  // The first run leaves at the customer prompt. The second has a complete line, ends the lines,
  // answers N to acceptance and Y to cancelling.
  for (const std::string& keys :
       {std::string("{ESC}"),
        kCustomer + kHeaderAsOffered + kConsultLine + "{ENTER}N{ENTER}Y{ENTER}"}) {
    testing::ScopedDataDir dir;
    MakeCompany(ServiceCompany());
    const testing::ProgramRun r = RunCork81(keys);
    EXPECT_EQ(r.outcome.next, "CORK8.OVL");
    EXPECT_EQ(r.p.common.HandOver(5), "E");
    EXPECT_TRUE(Records(kServiceFile).empty());
    EXPECT_TRUE(Records(kItemFile).empty());
    EXPECT_EQ(StartingNumber(), "000001");
  }
}

// ENTER on the first line's type goes back to the header, which then stands
// as it stood the first time: no column heading of the lines left in it.
TEST(SecondHalf, BackFromTheLinesTheHeaderIsDrawnOnACleanScreen) {
  const struct {
    ProgramBody body;
    const std::array<std::string_view, kScratchRecords - 1>* scripts;
    std::string header;
  } halves[] = {{qm::RunCork81, &cork::kScripts, kHeaderAsOffered},
                {qm::RunJade81, &jade::kScripts, kProductHeaderAsOffered}};
  for (const auto& half : halves) {
    testing::ScopedDataDir dir;
    MakeCompany(ServiceCompany());
    const auto run = [&](const std::string& keys) {
      WriteScripts(*half.scripts);
      return RunInvoicing(half.body, keys, "ENTRY", HandedOver("INVOICE", "000001"));
    };
    // The keys run out at the header, so the last screen is the header as first drawn.
    const testing::ProgramRun first = run(kCustomer);
    const testing::ProgramRun again = run(kCustomer + half.header + "{ENTER}");
    // Without this check the comparison could pass for the wrong reason: a run that never left the
    // header would show the same screen.
    EXPECT_TRUE(Shows(again, "TYPE..")) << "the lines were not reached";
    EXPECT_EQ(testing::ScreenLines(again.lastScreen()), testing::ScreenLines(first.lastScreen()));
  }
}

TEST(SecondHalf, ScriptsOfTheOtherKindAreNotUsed) {
  testing::ScopedDataDir dir;
  MakeCompany(ServiceCompany());
  // Both kinds of entry use the same scratch file name, so the contents have to tell them apart.
  // The program is started directly here because the helper would write the service scripts over
  // these.
  WriteScripts(jade::kScripts);  // product entry's hand-over in between
  const testing::ProgramRun r = RunInvoicing(
      qm::RunCork81, kServiceInvoice, "SERVICE INVOICE ENTRY", HandedOver("INVOICE", "000001"));
  EXPECT_TRUE(Shows(r, "JADE8.$$$ HOLDS THE SCREENS OF ANOTHER PROGRAM"));
  EXPECT_EQ(r.outcome.next, "CORK8.OVL");
  EXPECT_EQ(r.p.common.HandOver(5), "E");
  EXPECT_TRUE(Records(kServiceFile).empty());
}

// The scratch file sits in the shared data directory: a FIFO there is never
// waited for, and neither a FIFO nor a link is written through.
TEST(SecondHalf, AFifoOrALinkInTheScratchFilesPlaceIsNotUsed) {
  testing::ScopedDataDir dir;
  const std::string scratch(kScratchFileName);
  // Opening a FIFO for reading normally waits for a writer, so a reader that does so would hang
  // this test instead of failing it.
  ASSERT_EQ(::mkfifo(scratch.c_str(), 0600), 0);
  EXPECT_FALSE(ReadScratchFile(scratch).has_value());
  EXPECT_EQ(WriteScratchFile(scratch, ScratchScripts{}), status::kNotPlainFile);
  // The name must be free, as symlink does not replace an existing entry.
  std::filesystem::remove(scratch);
  testing::WriteWholeFile("ELSEWHERE", "");
  ASSERT_EQ(::symlink("ELSEWHERE", scratch.c_str()), 0);
  EXPECT_FALSE(ReadScratchFile(scratch).has_value());
  EXPECT_EQ(WriteScratchFile(scratch, ScratchScripts{}), 0);  // the link goes, not its file
  // Still empty, so the write did not follow the link. The read after it succeeds because a plain
  // file now stands in the link's place.
  EXPECT_EQ(testing::ReadWholeFile("ELSEWHERE"), "");
  EXPECT_TRUE(ReadScratchFile(scratch).has_value());
}

// Another workstation took the number handed over: an automatic number moves
// on to the next free one, a typed number already on file cancels.
TEST(SecondHalf, ANumberTakenMeanwhileIsNeverWrittenTwice) {
  {
    testing::ScopedDataDir dir;
    InvoicingSpec spec = ServiceCompany();
    spec.options.startingNumber = 5;
    MakeCompany(spec);
    std::string taken;
    ASSERT_EQ(NewInvoiceRecord("000005", 'I', 'A', taken), 0);
    AddRecord(kServiceFile, InvoiceKey("000005", 'I', 'A'), taken);
    // 000004 is not on file but lies below the starting number 5, so it counts as taken. 000005 is
    // on file, which leaves 000006 for the document and 000007 as the next number. The added ENTER
    // clears the message.
    const testing::ProgramRun r = RunCork81(kServiceInvoice + "{ENTER}", "000004");
    EXPECT_TRUE(Shows(r, "INVOICE NUMBER 000004 WAS TAKEN - ENTERED AS 000006"));
    EXPECT_EQ(Records(kServiceFile).size(), 6u);
    // The key begins with the number, the record with the document letter: 000006IA against
    // I000006A.
    EXPECT_EQ(testing::ReadKeyedRecord(kServiceFile, "000006IA").substr(0, 8), "I000006A");
    EXPECT_EQ(StartingNumber(), "000007");
  }
  {
    testing::ScopedDataDir dir;
    InvoicingSpec spec = ServiceCompany();
    spec.options.autoNumbering = 0;
    MakeCompany(spec);
    std::string taken;
    ASSERT_EQ(NewInvoiceRecord("A77", 'I', 'A', taken), 0);
    AddRecord(kServiceFile, InvoiceKey("A77", 'I', 'A'), taken);
    const testing::ProgramRun r = RunCork81(kServiceInvoice + "{ENTER}", "A77");
    EXPECT_TRUE(Shows(r, "INVOICE NUMBER A77    ALREADY IN TEMPORARY INVOICE FILE"));
    // Just the record put there before the run. A typed number is not replaced by another one, so
    // the document is dropped.
    EXPECT_EQ(Records(kServiceFile).size(), 1u);
    EXPECT_TRUE(Records(kItemFile).empty());
    EXPECT_EQ(r.p.common.HandOver(5), "E");
  }
}

// A discount of more than the whole extension is refused at the line, and
// the line goes on from the discount.
TEST(SecondHalf, AProductLineDiscountAboveAHundredPercentIsAskedAgain) {
  testing::ScopedDataDir dir;
  MakeCompany(ServiceCompany());
  WriteScripts(jade::kScripts);
  // The quantity charged is the 8, not the 10: 8 x 12.50 = 100.00. After 150 is refused, ENTER
  // clears the message and 5 is typed at the discount again.
  const std::string line =
      "P{ENTER}WIDGET-10{ENTER}A{ENTER}{ENTER}10{ENTER}8{ENTER}12.50{ENTER}150{ENTER}{ENTER}"
      "{ENTER}5{ENTER}{ENTER}";
  const testing::ProgramRun run =
      RunInvoicing(qm::RunJade81, kCustomer + kProductHeaderAsOffered + line + kEndAndAccept,
                   "PRODUCT INVOICE ENTRY", HandedOver("INVOICE", "000001"));
  EXPECT_TRUE(Shows(run, "DISCOUNT PERCENT MUST BE FROM 0 TO 100"));
  EXPECT_EQ(run.outcome.next, "JADE8.OVL");
  const auto records = Records(kProductFile);
  ASSERT_EQ(records.size(), 4u);
  // The percentage is kept in hundredths and the discount in cents. Both read 500 because 5 % of
  // 100.00 is 5.00.
  EXPECT_EQ(GetInt(records[3].second, invline::kDiscountPercent), 500);
  EXPECT_EQ(GetAmount(records[3].second, invline::kDiscount), 500);
}

TEST(SecondHalf, AProductCreditMemoWithItsShipToAndTheCreditLimitWarning) {
  testing::ScopedDataDir dir;
  InvoicingSpec spec = ServiceCompany();
  Customer acme = Acme();
  acme.currentBalance = 45000;  // 500.00 limit
  spec.customers = {acme};
  MakeCompany(spec);
  WriteScripts(jade::kScripts);
  const std::string header = "WAREHOUSE 3{ENTER}{ENTER}{ENTER}{ENTER}PO-778{ENTER}{ENTER}SMITH" +
                             std::string("{ENTER}{ENTER}{ENTER}UPS{ENTER}{ENTER}{ENTER}");
  const std::string productLine =
      "P{ENTER}WIDGET-10{ENTER}A{ENTER}{ENTER}10{ENTER}8{ENTER}12.50{ENTER}5{ENTER}{ENTER}";
  // 8 x 12.50 less 5 % is 95.00; state tax 4.75 and city tax 0.95 bring it to 100.70.
  const testing::ProgramRun invoice =
      RunInvoicing(qm::RunJade81, kCustomer + header + productLine + kEndAndAccept,
                   "PRODUCT INVOICE ENTRY", HandedOver("INVOICE", "000001"));
  EXPECT_EQ(invoice.outcome.next, "JADE8.OVL");
  // 450.00 + 100.70 is 50.70 over the limit of 500.00.
  EXPECT_TRUE(Shows(invoice, "CREDIT LIMIT      500.00   EXCEEDED BY       50.70"));
  const auto records = Records(kProductFile);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].second.substr(7, 13), "LTWAREHOUSE 3");
  // The credit account is 4000 plus the character code of the product code: A is 65, so 4065.
  EXPECT_EQ(GetAmount(records[3].second, invline::kCreditAccount, AmountForm{}), 4000 + 'A');
  EXPECT_EQ(Balance("C00001"), 45000 + 10070);

  WriteScripts(jade::kScripts);
  const testing::ProgramRun credit =
      RunInvoicing(qm::RunJade81, kCustomer + header + productLine + kEndAndAccept,
                   "PRODUCT INVOICE ENTRY", HandedOver("CREDIT MEMO", "000002"));
  // The balance stands at 550.70, already over the limit, but a credit lowers it and gives no
  // warning.
  EXPECT_FALSE(Shows(credit, "EXCEEDED BY"));
  EXPECT_EQ(testing::ReadKeyedRecord(kProductFile, "000002CA").substr(0, 8), "C000002A");
  EXPECT_EQ(Balance("C00001"), 45000);
  const Customer after = DecodeCustomer(testing::ReadKeyedRecord(kCustomerFile, "C00001"));
  // The last credit holds the total with tax, below zero. The open item checked next holds the
  // goods alone, -95.00.
  EXPECT_EQ(after.lastCreditAmount, -10070);
  EXPECT_EQ(DecodeItem(testing::ReadKeyedRecord(kItemFile, "C00001000002C")).amount, -9500);
}

}  // namespace
}  // namespace qm
