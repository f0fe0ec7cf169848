#include "apcheck/wren.h"

#include "apcheck/check_register.h"
#include "apcheck/wren_screens.h"
#include "console/dates.h"
#include "files/ap_system.h"
#include "files/ap_transaction.h"
#include "files/ap_vendor.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace wren {

namespace {

constexpr int kVendorSlot = 1;
constexpr int kTransactionSlot = 2;

// The working state of one run of the check register.
struct Wren {
  Program& p;
  explicit Wren(Program& program) : p(program) {}

  ApSystem ap;

  double checkTotal = 0;
  double grandTotal = 0;
  int checksWritten = 0;
  // The vendor part of a check waits here for the first invoice (or the
  // check's rule) to complete its line.
  std::string openLine;
};

FileSlot& SlotOf(Wren& w, int slot) {
  return w.p.files.slot(static_cast<std::size_t>(slot));
}

// ---------------------------------------------------------------- start-up

// The A/P files named by the A/P system record: vendors, invoices, and the
// automatic invoices, which are opened with them but neither examined nor
// read.
std::vector<DataFile> ApFiles(Wren& w, const StartRecords& records) {
  w.ap = ReadApSystem(records.system);
  const std::string& company = w.p.common.CompanyId;
  const std::string& path = w.ap.dataPath;
  const std::string& generation = w.ap.generation;
  return {{ApVendorFileName(path, generation, company), ApVendorFileDescription(company)},
          {ApTransactionFileName(path, generation, company), ApTransactionFileDescription(company)},
          {.name = ApAutoFileName(path, generation, company),
           .description = ApAutoFileDescription(company),
           .examined = false}};
}

// ---------------------------------------------------------------- printing

// Prints text from a column of the open line (or of a new one) and ends the
// line.
void PrintAt(Wren& w, int column, std::string_view text) {
  std::string line = std::move(w.openLine);
  w.openLine.clear();
  PutAt(line, column, text);
  PrintLine(w.p, line);
}

// The page heading (its run date as "RUN DATE: ", its page number at column
// 117) and the column headings, without a blank line after them.
void PrintRegisterHeading(Wren& w) {
  Program& p = w.p;
  PrintPageHeading(p, {.runDateLabel = "RUN DATE: ", .pageFromRight = kReportWidth - kPageColumn});
  PrintLine(p, "");
  for (const std::string_view line : kColumnHeadings) PrintLine(p, line);
  p.report.LineCount = kHeadingLines;
}

// A new page when more than `limit` lines of this one are used.
void BreakPageAfter(Wren& w, int limit) {
  if (w.p.report.LineCount <= limit) return;
  EndPage(w.p);
  PrintRegisterHeading(w);
}

void PrintInvoice(Wren& w, const ApInvoice& invoice) {
  const InvoiceFigures f = FigureInvoice(invoice, w.ap.checkRunMark);
  if (!f.printed) return;
  BreakPageAfter(w, kInvoiceLineLimit);
  PrintAt(w, kInvoiceColumn,
          InvoicePart(invoice.number, DaysToDate(invoice.date), f.amount, f.discount, f.net));
  ++w.p.report.LineCount;
  w.checkTotal += f.toCheck;
  if (f.creditsLine) {
    PrintAt(w, kInvoiceColumn, CreditsPart(f.credits));
    ++w.p.report.LineCount;
  }
}

// The vendor's invoices: the transaction file from the vendor ID on, while
// the records are the vendor's.
void PrintVendorInvoices(Wren& w, const ApVendor& vendor) {
  Program& p = w.p;
  FileSlot& t = SlotOf(w, kTransactionSlot);
  t.KeyText = vendor.id;
  int st = FindKey(p, kTransactionSlot, findmode::kExact);
  while ((st == 0 || st == status::kNoPrevKey || st == status::kKeyNotFound) && t.RecPtr != 0) {
    if (ReadRecord(p, kTransactionSlot) != 0) ErrorHandler(p);
    const ApInvoice invoice = DecodeApInvoice(t.RecText);
    if (invoice.vendorId != vendor.id) return;
    PrintInvoice(w, invoice);
    st = FindKey(p, kTransactionSlot, findmode::kNext);
  }
  if (st != 0 && st != status::kNoPrevKey && st != status::kNoNextKey && st != status::kFileEmpty &&
      st != status::kKeyNotFound) {
    ErrorHandler(p);
  }
}

void PrintCheck(Wren& w, const ApVendor& vendor) {
  Program& p = w.p;
  BreakPageAfter(w, kVendorLineLimit);
  w.openLine = VendorPart(vendor.id, vendor.name, vendor.checkNumber, DaysToDate(vendor.checkDate));
  PrintVendorInvoices(w, vendor);
  PrintAt(w, kCheckRuleColumn, kCheckRule);
  PrintAt(w, kCheckTotalColumn, CheckTotalText(w.checkTotal));
  PrintLine(p, "");
  p.report.LineCount += 3;
  w.grandTotal += w.checkTotal;
  if (!PaidByCredit(vendor.checkNumber)) ++w.checksWritten;
  w.checkTotal = 0;
}

void PrintGrandTotal(Wren& w) {
  Program& p = w.p;
  BreakPageAfter(w, kClosingLineLimit);
  PrintAt(w, kCheckRuleColumn, kGrandRule);
  PrintAt(w, kGrandTotalColumn, GrandTotalText(w.checksWritten, w.grandTotal));
  PrintLine(p, "");
  PrintLine(p, "");
  PrintLine(p, "*** END OF " + p.common.ProgramTitle + " ***");
  p.report.LineCount += 5;
  EndPage(p);
  FlushPrinter(p);
}

void PrintRegister(Wren& w) {
  Program& p = w.p;
  RunScreen(p, p.Script.at(kPrinting));
  ResetScreen(p.console);
  PrintRegisterHeading(w);
  FileSlot& vendors = SlotOf(w, kVendorSlot);
  int st = FindKey(p, kVendorSlot, findmode::kFirst);
  while (st == 0 || st == status::kNoPrevKey) {
    if (ReadRecord(p, kVendorSlot) != 0) ErrorHandler(p);
    const ApVendor vendor = DecodeApVendor(vendors.RecText);
    if (vendor.checkRunMark == w.ap.checkRunMark) PrintCheck(w, vendor);
    st = FindKey(p, kVendorSlot, findmode::kNext);
  }
  if (st != status::kNoNextKey && st != status::kFileEmpty) ErrorHandler(p);
  PrintGrandTotal(w);
}

// ------------------------------------------------------------------ steps

enum class Step { kPaper, kPrint, kRepeatQuestion, kEnd };

// ENTER at the paper prompt prints; ESC goes to the repeat question; the
// keys that choose the next program leave from here.
Step Paper(Wren& w) {
  Program& p = w.p;
  std::string enter;
  OfferNextProgramKeys(p);
  InputText(p, p.Script.at(kPaperPrompt), enter, 1);
  if (p.KeyCode <= 1) return Step::kPrint;
  if (p.KeyCode == 2) return Step::kRepeatQuestion;
  SelectNextProgram(p);
  return Step::kPaper;
}

Step Print(Wren& w) {
  PrintRegister(w);
  return Step::kRepeatQuestion;
}

// "Y" prints the register again from page 1; "N" or ESC ends.
Step RepeatQuestion(Wren& w) {
  Program& p = w.p;
  OfferNextProgramKeys(p);
  const int again = AskYesNo(p, p.Script.at(kRepeatQuestion), 0);
  if (p.KeyCode > 2) {
    SelectNextProgram(p);
    return Step::kRepeatQuestion;
  }
  if (p.KeyCode == 2 || !again) return Step::kEnd;
  w.checkTotal = w.grandTotal = 0;
  w.checksWritten = 0;
  p.report.PageNo = 1;
  p.report.LineCount = 0;
  return Step::kPrint;
}

Step Next(Wren& w, Step step) {
  switch (step) {
    case Step::kPaper:
      return Paper(w);
    case Step::kPrint:
      return Print(w);
    case Step::kRepeatQuestion:
      return RepeatQuestion(w);
    case Step::kEnd:
      break;
  }
  return Step::kEnd;
}

}  // namespace

}  // namespace wren

void RunWren(Program& p) {
  using namespace wren;
  Wren w(p);
  FillScripts(p);
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .headerMissingPlain = true,
              .systemKey = kApKey,
              .systemName = "A/P SYSTEM RECORD",
              .boxedFileFailures = true,
              .dataFiles = [&w](const StartRecords& r) { return ApFiles(w, r); }});
  p.report.ReportTitle = p.common.ProgramTitle;
  RunScreen(p, p.Script.at(kPlacePaper));
  for (Step step = Step::kPaper; step != Step::kEnd;) step = Next(w, step);
  CloseAll(p);
  EndProgram(p);
}

}  // namespace qm
