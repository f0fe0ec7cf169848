#include "apcheck/wren.h"

#include "apcheck/check_register.h"
#include "apcheck/wren_screens.h"
#include "console/dates.h"
#include "files/ap_system.h"
#include "files/ap_transaction.h"
#include "files/ap_vendor.h"
#include "files/company.h"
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
constexpr int kAutoSlot = 3;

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

// Opens the slots defined; a file that cannot be opened or examined ends the
// program with its message.
void OpenDefinedFiles(Wren& w, std::initializer_list<int> examined) {
  Program& p = w.p;
  const int st = OpenAllStatus(p);
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    EndProgram(p);
  }
  if (st != 0) {
    FileOpenFailure(p, p.files.FailedSlot);
    EndProgram(p);
  }
  for (const int slot : examined) {
    FileSlot& s = SlotOf(w, slot);
    std::string block;
    const int info = FileInfo(p.fileServices, s.FileHandle, block);
    if (info != 0 && info != status::kFileEmpty) {
      ShowMessage(p, s.FileDescription + p.common.OpenFailureSuffix2);
      EndProgram(p);
    }
  }
}

// The A/P system record from the company file, which the start-up left open
// with the header read.
void ReadApSystemRecord(Wren& w) {
  Program& p = w.p;
  std::string record;
  const int st = FindCompanyRecord(p, kApKey, record);
  if (st == status::kKeyNotFound || st == status::kFileEmpty) {
    ShowMessage(p, "A/P SYSTEM RECORD FOR " + p.common.CompanyId + " NOT FOUND");
    EndProgram(p);
  }
  if (st != 0) ErrorHandler(p);
  w.ap = ReadApSystem(record);
  CloseAll(p);
}

void OpenApFiles(Wren& w) {
  Program& p = w.p;
  const std::string& company = p.common.CompanyId;
  const std::string& path = w.ap.dataPath;
  const std::string& generation = w.ap.generation;
  DefineFile(p, kVendorSlot, ApVendorFileName(path, generation, company),
             ApVendorFileDescription(company), kOpenShared);
  DefineFile(p, kTransactionSlot, ApTransactionFileName(path, generation, company),
             ApTransactionFileDescription(company), kOpenShared);
  DefineFile(p, kAutoSlot, ApAutoFileName(path, generation, company),
             ApAutoFileDescription(company), kOpenShared);
  OpenDefinedFiles(w, {kVendorSlot, kTransactionSlot});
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

void StartAgain(Wren& w) {
  w.checkTotal = w.grandTotal = 0;
  w.checksWritten = 0;
  w.p.report.PageNo = 1;
  w.p.report.LineCount = 0;
}

// ----------------------------------------------------------------- screens

// ENTER at the paper prompt prints; ESC leads to the repeat question; the
// keys that choose the next program leave from here.
bool PaperReady(Wren& w) {
  Program& p = w.p;
  RunScreen(p, p.Script.at(kPlacePaper));
  for (;;) {
    std::string enter;
    InputText(p, p.Script.at(kPaperPrompt), enter, 1);
    if (p.KeyCode <= 1) return true;
    if (p.KeyCode == 2) return false;
    SelectNextProgram(p);
  }
}

// True when the register is to be printed again.
bool PrintAgain(Wren& w) {
  Program& p = w.p;
  for (;;) {
    const int again = AskYesNo(p, p.Script.at(kRepeatQuestion), 0);
    if (p.KeyCode <= 1) return again != 0;
    if (p.KeyCode == 2) return false;
    SelectNextProgram(p);
  }
}

}  // namespace

}  // namespace wren

void RunWren(Program& p) {
  using namespace wren;
  Wren w(p);
  FillScripts(p);
  // The header's reports are the set-up programs': a missing header is
  // "COMPANY FILE HEADER FOR " + company ID.
  StartUp(p,
          {.banner = kBanner, .keepCompanyFile = true, .readHeader = true, .setUpMessages = true});
  p.report.ReportTitle = p.common.ProgramTitle;
  ReadApSystemRecord(w);
  OpenApFiles(w);

  bool print = PaperReady(w);
  for (;;) {
    if (print) PrintRegister(w);
    if (!PrintAgain(w)) break;
    StartAgain(w);
    print = true;
  }
  CloseAll(p);
  EndProgram(p);
}

}  // namespace qm
