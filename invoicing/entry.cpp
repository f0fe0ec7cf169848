/*
 * Takes the operator through kind, number, date and acceptance of a document and starts the second
 * half with the answers. RunFirstHalf reads the company's values, opens and checks the data files,
 * then repeats Document; that loop has no exit of its own and is left through the calls that end
 * or change the program. Entry carries the paths, numbering and answers between the steps.
 * HandOver passes the answers on in the common area and the screen scripts in the scratch file.
 */
#include "invoicing/entry.h"

#include <memory>

#include "console/disk.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/sales_tax.h"
#include "files/system_record.h"
#include "files/temp_invoice.h"
#include "shared/company_records.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm::entry {

namespace {

constexpr std::string_view kKindQuestion =
    "[M0301KL]INVOICE OR CREDIT MEMO (I/C):[HS04]('ESC' TO END)<C003101004>";
constexpr std::string_view kKinds = "IC";
constexpr std::string_view kAccept = "[M0901KL]ACCEPT (Y/N):[H]<Y001501157>";
constexpr std::string_view kOneMoment = "[RRH]ONE MOMENT PLEASE....[L]<>";
constexpr std::string_view kTaxAccountsMissing = "G/L ACCOUNTS NOT SET UP FOR TAXES";
constexpr std::string_view kInventoryKey = "IN";
constexpr int kNumberLength = 6;

// Holds references only, so the Program and the FirstHalf must outlive it. The inventory path and
// generation are filled only when useInventory is true.
struct Entry {
  Program& p;
  const FirstHalf& half;
  Entry(Program& program, const FirstHalf& h) : p(program), half(h) {}

  std::string dataPath;
  std::string generation;
  bool autoNumbering = false;
  long long nextNumber = 0;
  bool useInventory = false;
  std::string inventoryPath;
  std::string inventoryGeneration;

  std::string word;
  std::string number;
  int day = 0;
};

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

// ---------------------------------------------------------------- start-up

// The values of the A/R system record and, when inventory is used, of the
// inventory system record; the company file is closed afterwards.
void TakeCompanyValues(Entry& e, const StartRecords& records) {
  Program& p = e.p;
  const std::string& ar = records.system;
  e.dataPath = DataPathOf(ar);
  e.generation = GetText(ar, arfield::kGeneration);
  const ArOptions options = ReadArOptions(ar, p.common.AmountConstants);
  e.autoNumbering = options.autoNumbering != 0;
  e.nextNumber = NextNumber(options.startingNumber, options.endingNumber, options.resetNumber);
  // Cleared first, so that it stays empty when inventory is not used; CheckInventoryFile sets it
  // otherwise.
  p.common.HandOver(2).clear();
  // Inventory needs both a program that supports it and the company's option. A missing inventory
  // record can be accepted by the operator, and entry then goes on with useInventory false; other
  // failures go to the error handler.
  if (e.half.usesInventory && options.useInventory != 0) {
    std::string inventory;
    const int st = FindCompanyRecord(p, kInventoryKey, inventory);
    if (st == 0) {
      e.useInventory = true;
      e.inventoryPath = DataPathOf(inventory);
      e.inventoryGeneration = GetText(inventory, sysfield::kGeneration);
    } else if (st != status::kKeyNotFound) {
      p.FileStatus = st;
      ErrorHandler(p);
    } else if (!ConfirmedInBox(p, "INVENTORY NOT INSTALLED FOR " + p.common.CompanyId,
                               "CONTINUE (Y/N):<Y001801>")) {
      EndProgram(p);
    }
  }
  // The company file was kept open only for the inventory lookup above.
  CloseAll(p);
}

void OpenDataFiles(Entry& e) {
  Program& p = e.p;
  const std::string& company = p.common.CompanyId;
  DefineFile(p, slot::kGlAccounts, GlDistributionFileName(e.dataPath, company),
             InvoiceGlFileDescription(company), 4);
  DefineFile(p, slot::kCustomers, CustomerFileName(e.dataPath, e.generation, company),
             "CUSTOMER FILE FOR " + company, 4);
  DefineFile(p, slot::kTransactions, DataFileName(e.dataPath, "ARTRN" + e.generation, company),
             "TRANSACTION FILE FOR " + company, 4);
  DefineFile(p, slot::kSalesTax, SalesTaxFileName(e.dataPath, company),
             InvoiceTaxFileDescription(company), 4);
  DefineFile(p, slot::kTemporary, e.half.temporaryFile(e.dataPath, company),
             e.half.temporaryDescription(company), 4);
  OpenAll(p);
  // Relies on the slot numbers running without a gap from kGlAccounts to kTemporary.
  for (int s = slot::kGlAccounts; s <= slot::kTemporary; ++s) {
    CheckFile(p, s);
    // The transaction and temporary files may start out empty, since documents are what fills
    // them; accounts, customers and tax rates must already exist.
    const bool mustHoldRecords = s != slot::kTransactions && s != slot::kTemporary;
    if (mustHoldRecords && p.FileStatus == status::kFileEmpty) {
      ShowMessage(
          p, p.files.slot(static_cast<std::size_t>(s)).FileDescription + " NOT FOUND OR EMPTY");
      EndProgram(p);
    }
  }
  // Stops before anything is typed, as a full file could not take the document.
  if (p.files.slot(slot::kTemporary).FileFull) {
    FileOpenFailure(p, slot::kTemporary);
    EndProgram(p);
  }
}

// The G/L distribution records of the three sales taxes.
void CheckTaxAccounts(Entry& e) {
  Program& p = e.p;
  for (char code : {kStateTaxDistribution, kCountyTaxDistribution, kCityTaxDistribution}) {
    p.files.slot(slot::kGlAccounts).KeyText = GlDistributionKey(code);
    // Any status but 0 counts as missing, and one missing account of the three ends the program.
    if (FindKey(p, slot::kGlAccounts, findmode::kExact) != 0) {
      ShowMessage(p, kTaxAccountsMissing);
      EndProgram(p);
    }
  }
}

void CheckInventoryFile(Entry& e) {
  Program& p = e.p;
  if (!e.useInventory) return;
  // "-1" tells that the inventory file is there, "0" that the operator chose to continue without
  // it.
  p.common.HandOver(2) = "-1";
  const std::string items =
      e.inventoryPath + "INMST" + e.inventoryGeneration + ".D" + p.common.CompanyId;
  // FileExists answers 0 when the file is found.
  if (FileExists(items) == 0) return;
  if (!ConfirmedInBox(p, "INVENTORY FILE NOT FOUND!", "CONTINUE (Y/N):[H]<Y001701>")) EndProgram(p);
  p.common.HandOver(2) = "0";
}

// Run first thing in EndProgram.
void FinishFirstHalf(Program& p) {
  // Also removes a scratch file that HandOver wrote before finding that the second half's program
  // does not exist.
  if (FileExists(std::string(kScratchFileName)) == 0) DeleteDiskFile(std::string(kScratchFileName));
  // The passed customer is kept only for a next program that exists and is not the main menu.
  if (p.NextProgram.empty() || p.NextProgram == kMainMenu || !ProgramExists(p, p.NextProgram))
    p.common.PassedCustomerId.clear();
}

// ------------------------------------------------------------ the document

// False: back to the document kind.
bool AskNumber(Entry& e) {
  Program& p = e.p;
  // The field starts two columns past the label's length: "INVOICE NUMBER:" has 15 characters,
  // "CREDIT MEMO NUMBER:" 19. AskDate places its field by the same rule.
  const std::string column = e.word == "INVOICE" ? "17" : "21";
  // A display-only number field with automatic numbering, a typed one
  // otherwise.
  auto script = [&](char type) {
    std::string text = "[M0501KL]" + e.word + " NUMBER:[H]<";
    text += type;
    text += "05";
    text += column;
    text += "06>";
    return text;
  };
  if (e.autoNumbering) {
    int shown = static_cast<int>(e.nextNumber);
    RunScreen(p, script('n'), {shown});
    // A next number of 0 gives nothing to offer, so the operator returns to the document kind.
    if (Escaped(p) || e.nextNumber == 0) return false;
    e.number = Digits(e.nextNumber, kNumberLength);
    return true;
  }
  for (;;) {
    std::string typed(kNumberLength, ' ');
    RunScreen(p, script('A'), {typed});
    if (Escaped(p)) return false;
    typed = FixedWidth(typed, kNumberLength);
    if (IsBlank(typed)) {
      ShowMessage(p, e.word + " NUMBER MAY NOT BE BLANK");
      continue;
    }
    FileSlot& temporary = p.files.slot(slot::kTemporary);
    // The number is filled with blanks to the full key length, while the file's keys go on with a
    // letter and record type.
    temporary.KeyText = typed + std::string(kMaxKeyLength - kNumberLength, ' ');
    const int st = FindKey(p, slot::kTemporary, findmode::kExact);
    if (st != 0 && st != status::kKeyNotFound) ErrorHandler(p);
    // The test looks at the key the slot holds after the search rather than at the status, because
    // one document has several records and any of them makes the number a duplicate.
    if (temporary.RecPtr != 0 && KeyIsOfDocument(temporary.KeyText, typed)) {
      ShowMessage(p, e.word + " NUMBER " + typed + std::string(e.half.duplicatePlace));
      continue;
    }
    e.number = typed;
    return true;
  }
}

bool AskDate(Entry& e) {
  Program& p = e.p;
  const std::string column = e.word == "INVOICE" ? "15" : "19";
  RunScreen(p, "[M0701KL]" + e.word + " DATE:[H]<D00" + column + "08164>", {e.day});
  return !Escaped(p);
}

[[noreturn]] void HandOver(Entry& e) {
  Program& p = e.p;
  CommonArea& c = p.common;
  c.HandOver(5) = e.word;
  c.HandOver(4) = e.number;
  c.HandOver(3) = NumberText(e.day);
  RunScreen(p, kOneMoment);
  // One of the two places where the files are closed; the CloseAll further down serves the half
  // that keeps them open until its successor is found.
  if (e.half.closeBeforeScratch) CloseAll(p);
  const std::string secondHalf(e.half.secondHalf);
  if (const int st =
          WriteScratchFile(std::string(kScratchFileName), ScratchScriptsOf(e.half, p.ScreenTitle));
      st != 0) {
    p.FileStatus = st;
    ErrorHandler(p);
  }
  // Checked before the hand-over, so that an absent second half ends the program in the normal
  // way.
  if (!ProgramExists(p, secondHalf)) EndProgram(p);
  CloseAll(p);
  HandOverTo(p, secondHalf);
}

// The document loop: kind, number, date, acceptance; returns to ask the kind
// again.
void Document(Entry& e) {
  Program& p = e.p;
  ClearWorkArea(p.console);
  std::string kind;
  OfferNextProgramKeys(p);
  InputText(p, kKindQuestion, kind, 1, kKinds);
  if (Escaped(p)) {
    // If this comes back, the return below lets RunFirstHalf ask for the kind again.
    SelectNextProgram(p);
    return;
  }
  e.word = kind == "C" ? "CREDIT MEMO" : "INVOICE";
  if (!AskNumber(e)) return;
  // Set outside the loop, so that ESC at the acceptance question goes back to the date as last
  // typed, not to the run date.
  e.day = p.common.RunDay;
  for (;;) {
    if (!AskDate(e)) return;
    const int yes = AskYesNo(p, kAccept, -1);
    if (Escaped(p)) continue;
    // A plain no drops number and date and starts over with the kind.
    if (!yes) return;
    HandOver(e);
  }
}

}  // namespace

std::string ReturnMessage(std::string_view result) {
  if (result != "A" && result != "I") return "";
  return std::string(result == "A" ? "A/R TRANSACTION" : "INVOICE") +
         " FILE IS FULL!  INVOICE CANCELLED!";
}

// The ending number itself is still used: with ending 1000 and reset 1, starting 1000 gives 1000
// and 1001 gives 1.
long long NextNumber(long long starting, long long ending, long long reset) {
  return starting > ending ? reset : starting;
}

std::string NumberText(long long n) {
  // For example, 45 becomes " 45" and -1 stays "-1".
  return (n >= 0 ? " " : "") + std::to_string(n);
}

ScratchScripts ScratchScriptsOf(const FirstHalf& half, std::string_view programTitle) {
  ScratchScripts scripts;
  // Copies all but the last place; index 0 holds scratch record 1, and the last place gets the end
  // line.
  for (std::size_t n = 0; n + 1 < scripts.size(); ++n) scripts[n] = (*half.scripts)[n];
  scripts.back() = "[M2001LZ]*)END OF - " + std::string(programTitle) + "<>";
  return scripts;
}

void RunFirstHalf(Program& p, const FirstHalf& half) {
  auto e = std::make_shared<Entry>(p, half);
  BeginProgram(p, half.banner);
  // Set before the first EndProgram below, so that each such end also cleans up.
  p.BeforeEnd = [](Program& program) { FinishFirstHalf(program); };
  if (const std::string message = ReturnMessage(p.common.HandOver(5)); !message.empty()) {
    ShowMessage(p, message);
    p.common.HandOver(5).clear();
    EndProgram(p);
  }
  // Emptied so that an old result is not taken for that of the next document.
  p.common.HandOver(5).clear();
  StartUpSpec spec;
  spec.banner = half.banner;
  // TakeCompanyValues still has to look up the inventory record, and closes the file itself.
  spec.keepCompanyFile = true;
  spec.readHeader = true;
  spec.systemKey = kArKey;
  TakeCompanyValues(*e, StartUp(p, spec));
  p.NextProgram.clear();
  // The order is fixed: the paths come from TakeCompanyValues, and the tax accounts are looked up
  // in a file opened here.
  OpenDataFiles(*e);
  CheckTaxAccounts(*e);
  CheckInventoryFile(*e);
  for (;;) Document(*e);
}

}  // namespace qm::entry
