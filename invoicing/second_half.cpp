/*
 * Has the user enter the customer, header and lines of a document the first half has numbered,
 * then writes it to the temporary invoice file, the transaction file and the customer record as
 * one posting group. RunSecondHalf checks the hand-over, reads the screen scripts and opens the
 * files; Document then leads through the stages down to AcceptDocument and WriteDocument. The
 * Posting object carries the state between them, and the SecondHalf table supplies what differs
 * between product and service entry. ESC steps back one stage at a time, and BackToFirstHalf,
 * which does not return, hands the result over.
 */
#include "invoicing/second_half.h"

#include <cctype>
#include <memory>
#include <vector>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/gl_distribution.h"
#include "files/system_record.h"
#include "files/temp_invoice.h"
#include "invoicing/entry.h"
#include "shared/company_records.h"
#include "shared/convert.h"
#include "shared/lookups.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/posting.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm::posting {

namespace {

constexpr std::string_view kCustomerPickHeader = "01Y010210324166201XX< SELECT CUSTOMER >";
constexpr std::string_view kClearRow5 = "[M0501K]<>";
constexpr std::string_view kClearFromRow5 = "[M0501KL]<>";
constexpr std::string_view kClearLines = "[M0701KL]<>";
constexpr std::string_view kClearAnswer = "[M2001S40]<>";
constexpr std::string_view kInventoryKey = "IN";
// Results left in HandOver(5) for the first half: an ordinary or cancelled end, or which of the
// two files had no room.
constexpr std::string_view kNormalEnd = "E";
constexpr std::string_view kTemporaryFileFull = "I";
constexpr std::string_view kTransactionFileFull = "A";

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

FileSlot& SlotOf(Posting& s, int n) {
  return s.p.files.slot(static_cast<std::size_t>(n));
}

// ------------------------------------------------------------ the return

// Starts the first half again with the result; the data files are closed
// first, as every hand-over does.
[[noreturn]] void BackToFirstHalf(Posting& s, std::string_view result) {
  Program& p = s.p;
  // On the way in this slot held the document word, so it is overwritten only after RunSecondHalf
  // has copied it to s.word.
  p.common.HandOver(5) = std::string(result);
  CloseAll(p);
  HandOverTo(p, std::string(s.half.firstHalf));
}

// ---------------------------------------------------------------- start-up

std::vector<DataFile> TakeStartValues(Posting& s, const StartRecords& records) {
  Program& p = s.p;
  const std::string& ar = records.system;
  const std::string& company = p.common.CompanyId;
  s.dataPath = DataPathOf(ar);
  s.generation = GetText(ar, arfield::kGeneration);
  s.options = ReadArOptions(ar, p.common.AmountConstants);
  // The state must be settled before itemFile is asked below and before lines are entered, because
  // the product line check also goes by it.
  if (s.inventoryState == "-1") {
    std::string inventory;
    if (FindCompanyRecord(p, kInventoryKey, inventory) == 0) {
      s.inventoryPath = DataPathOf(inventory);
      s.inventoryGeneration = GetText(inventory, sysfield::kGeneration);
    } else {
      s.inventoryState = "0";  // the inventory module has gone meanwhile
    }
  }
  std::vector<DataFile> files = {
      {GlDistributionFileName(s.dataPath, company), InvoiceGlFileDescription(company)},
      {CustomerFileName(s.dataPath, s.generation, company), "CUSTOMER FILE FOR " + company},
      {ItemFileName(s.dataPath, s.generation, company), "TRANSACTION FILE FOR " + company},
      {SalesTaxFileName(s.dataPath, company), InvoiceTaxFileDescription(company)},
      {s.half.temporaryFile(s.dataPath, company), s.half.temporaryDescription(company)},
  };
  // InventoryItems needs the path and generation set above and gives an empty name when inventory
  // is not used. The item file is appended last, so leaving it out does not move the other files
  // in the list.
  if (const DataFile items = s.half.itemFile(s); !items.name.empty()) files.push_back(items);
  return files;
}

// --------------------------------------------------------------- customer

// The customer typed or picked, read into the document; false: ESC.
bool EnterCustomer(Posting& s) {
  Program& p = s.p;
  // The ID is declared outside the loop, so a code that was not found is still in it at the next
  // prompt.
  std::string id(kCustomerIdLength, ' ');
  for (;;) {
    AllowListKey(p.console);
    InputText(p, s.Script(script::kCustomerId), id, kCustomerIdLength);
    // The list key is recognised before the ESC test, which takes a key code above 1 as leaving.
    const bool listKey = p.KeyCode == p.common.ListKey;
    if (!listKey && Escaped(p)) return false;
    if (listKey || IsBlank(id)) {
      const PickSpec spec{slot::kCustomers,       std::string(kCustomerPickHeader),
                          kCustomerIdLength,      custfield::kName.position,
                          custfield::kName.width, true};
      // A code typed before the list key is passed on to the pick list; a blank one is passed as
      // an empty string. Leaving the list without a choice asks the prompt again.
      const std::string picked = PickFromFile(p, spec, IsBlank(id) ? "" : id);
      if (p.KeyCode != 0) continue;
      id = FixedWidth(picked, kCustomerIdLength);
      const std::string& prompt = s.Script(script::kCustomerId);
      // The last '<' opens the prompt's field list. The label before it is kept and a new list is
      // put behind it, so the picked ID is shown with the same label as a typed one.
      RunScreen(p, prompt.substr(0, prompt.rfind('<')) + "<a001406!", {id});
    }
    FileSlot& customers = SlotOf(s, slot::kCustomers);
    customers.KeyText = id;
    const int st = FindKey(p, slot::kCustomers, findmode::kExact);
    if (st == status::kKeyNotFound) {
      ShowMessage(p, s.Script(script::kCustomerNotFound));
      continue;
    }
    RequireDone(p, st);
    RequireDone(p, ReadRecord(p, slot::kCustomers));
    s.doc.customer = DecodeCustomer(customers.RecText);
    return true;
  }
}

// ----------------------------------------------------------------- header

// The tax code's three rates; false when the code is not in the tax file.
bool TakeTaxRates(Posting& s, int code) {
  Program& p = s.p;
  const int st = FindSalesTaxCode(p, slot::kSalesTax, code);
  // An empty tax file counts as an unknown code, so the user gets the message and can correct the
  // header.
  if (st == status::kKeyNotFound || st == status::kFileEmpty) return false;
  RequireDone(p, st);
  RequireDone(p, ReadRecord(p, slot::kSalesTax));
  const std::string& record = SlotOf(s, slot::kSalesTax).RecText;
  // The rates stay in s.rates, where ShowTotals takes them for each new total.
  for (int i = 0; i < kSalesTaxKinds; ++i)
    s.rates[static_cast<std::size_t>(i)] =
        GetAmount(record, taxfield::kRate, p.common.AmountConstants, i);
  return true;
}

// Starts the header afresh from the customer just read: the name and address become the ship-to,
// and the terms and tax codes are the customer's. Document calls this once per customer and not
// per header screen, so a user who comes back from the lines finds the header as it was typed.
void PresetHeader(Posting& s) {
  invoice::Header& h = s.doc.header;
  const Customer& c = s.doc.customer;
  h = invoice::Header{};
  h.shipTo = {c.name, c.address1, c.address2, c.address3};
  h.poNumber = std::string(14, ' ');
  h.poDate = kEmptyDate;
  h.salesman = std::string(8, ' ');
  h.termsCode = c.termsCode;
  h.shipDate = s.doc.date;
  h.shippedVia = std::string(28, ' ');
  h.orderNumber = std::string(6, ' ');
  h.taxCode = c.salesTaxCode;
}

// The header edited until its codes are valid; false: ESC.
bool EnterHeader(Posting& s) {
  Program& p = s.p;
  for (;;) {
    if (!s.half.headerScreen(s)) return false;
    const invoice::Header& h = s.doc.header;
    // The terms code is used below as an index into termsDescription, so it must be from 0 to 4
    // before that line is reached.
    if (h.termsCode < 0 || h.termsCode > 4) {
      ShowMessage(p, s.Script(script::kInvalidTerms));
      SetStartField(p.console, s.half.termsField);
      continue;
    }
    // The range is tested first, so TakeTaxRates looks up codes from 0 to 999 only. When it
    // succeeds, the rates for the totals are loaded as well.
    if (h.taxCode < 0 || h.taxCode > 999 || !TakeTaxRates(s, h.taxCode)) {
      ShowMessage(p, s.Script(script::kInvalidTaxCode));
      SetStartField(p.console, s.half.taxField);
      continue;
    }
    s.doc.termsDescription = s.options.termsDescription[static_cast<std::size_t>(h.termsCode)];
    // A credit memo falls due on its own date; the terms move the due date of an invoice only.
    s.doc.dueDate =
        s.doc.credit ? s.doc.date : invoice::DueDate(s.doc.date, h.termsCode, s.options);
    return true;
  }
}

// ------------------------------------------------------------------ lines

void ShowTotals(Posting& s) {
  // The totals are worked out anew from the whole list of lines, not added up line by line, and
  // are kept in the document for the credit warning and the negative total check.
  s.doc.totals = invoice::TotalOf(s.doc.lines, s.rates);
  double tax = 0;
  for (double t : s.doc.totals.tax) tax += t;
  double total = s.doc.totals.total;
  RunScreen(s.p, s.Script(script::kTotals), {tax, total});
}

// kAdded moves entry to the next row, kDropped leaves the same row to be entered again, and
// kNoMore ends the lines.
enum class LineEnd { kAdded, kDropped, kNoMore };

LineEnd EnterLine(Posting& s, int row) {
  Program& p = s.p;
  std::string type;
  const std::string typeField = "A0201" + std::string(s.half.typeHelp);
  // A blank is put before the half's own line types, so product entry with "PM" accepts " PM"; the
  // blank ends the lines just as ESC does.
  InputText(p, LineFields(row, {typeField}), type, 1, " " + std::string(s.half.lineTypes));
  if (Escaped(p) || type == " ") {
    ClearLineRow(s, row);
    return LineEnd::kNoMore;
  }
  invoice::Line line;
  line.type = type[0];
  if (line.type == kMemoLine) {
    line.memo = std::string(24, ' ');
    RunScreen(p, LineFields(row, {"A0824172"}), {line.memo});
    if (Escaped(p)) {
      ClearLineRow(s, row);
      return LineEnd::kDropped;
    }
  } else {
    // The customer's discount is set before the line's fields are shown, so it is a starting value
    // the user can change.
    line.discountPercent = s.doc.customer.discountPercent;
    if (!s.half.itemLine(s, line, row)) {
      ClearLineRow(s, row);
      return LineEnd::kDropped;
    }
  }
  // Memo lines are priced too. This must come before push_back, which stores a copy that TotalOf
  // then reads.
  invoice::PriceLine(line);
  s.doc.lines.push_back(line);
  return LineEnd::kAdded;
}

// The lines from row `row` on, until the user ends them; false when the
// document has no line and the user goes back to the header.
bool EnterLines(Posting& s, int& row) {
  Program& p = s.p;
  for (;;) {
    // When the screen is full, its rows are cleared and entry starts again at the first one. The
    // lines already entered stay in s.doc.lines.
    if (row > kLastLineRow) {
      RunScreen(p, kClearLines);
      row = kFirstLineRow;
    }
    const LineEnd end = EnterLine(s, row);
    if (end == LineEnd::kNoMore) return !s.doc.lines.empty();
    if (end == LineEnd::kAdded) {
      ++row;
      ShowTotals(s);
    }
  }
}

// ------------------------------------------------------------------ write

// Room for `records` more records in the slot's file, leaving the reserve
// every file keeps.
bool Room(Posting& s, int n, std::size_t records) {
  std::string block;
  const int st = FileInfo(s.p.fileServices, SlotOf(s, n).FileHandle, block);
  // An empty file is a normal case here: its information block is still used for the sum below.
  if (st != status::kFileEmpty) RequireDone(s.p, st);
  // Filling the file exactly up to the reserve still counts as room.
  return InfoRecordsInUse(block) + static_cast<long long>(records) + kFullReserve <=
         InfoCapacity(block);
}

// True when the temporary invoice file holds a document of the number.
bool NumberTaken(Posting& s, const std::string& number) {
  FileSlot& temporary = SlotOf(s, slot::kTemporary);
  // The number is padded with blanks to the full key length, so it must not be longer than that or
  // the subtraction wraps. An exact match is not needed: the test below relies on the key FindKey
  // leaves in KeyText and asks whether it belongs to this document.
  temporary.KeyText = number + std::string(kMaxKeyLength - number.size(), ' ');
  const int st = FindKey(s.p, slot::kTemporary, findmode::kExact);
  if (st != status::kKeyNotFound && st != status::kFileEmpty) RequireDone(s.p, st);
  return temporary.RecPtr != 0 && KeyIsOfDocument(temporary.KeyText, number);
}

// Why a group was given up.
enum class Outcome { kWritten, kTemporaryFull, kTransactionsFull, kTaken, kCustomerGone };

// Within the group: the number of an automatically numbered document, taken
// afresh from the A/R system record (another workstation may have used the
// number handed over) and past any number already in the temporary file;
// STARTING NUMBER moves on past it.
void TakeNextNumber(Posting& s) {
  Program& p = s.p;
  FileSlot& company = SlotOf(s, slot::kCompany);
  company.KeyText = std::string(kArKey);
  RequireDone(p, FindKey(p, slot::kCompany, findmode::kExact));
  RequireDone(p, ReadRecord(p, slot::kCompany));
  // This refers to the slot's own record text, so PutInt below changes what WriteRecord writes.
  // NumberTaken searches through the temporary file's slot and leaves this record alone.
  std::string& ar = company.RecText;
  const long long ending = GetInt(ar, arfield::kEndingNumber);
  const long long reset = GetInt(ar, arfield::kResetNumber);
  long long next = entry::NextNumber(GetInt(ar, arfield::kStartingNumber), ending, reset);
  // The count keeps the search finite even if number after number is taken. With 100 stored, 100
  // and 101 in use and the ending number far off, the document gets 102 and 103 is stored.
  for (long long tried = 0; tried <= ending && NumberTaken(s, Digits(next, 6)); ++tried)
    next = entry::NextNumber(next + 1, ending, reset);
  s.doc.number = Digits(next, 6);
  RequireDone(p, PutInt(ar, arfield::kStartingNumber, entry::NextNumber(next + 1, ending, reset)));
  RequireDone(p, WriteRecord(p, slot::kCompany));
}

Outcome WriteInGroup(Posting& s) {
  Program& p = s.p;
  // Runs between BeginPosting and the end of the group. An early return may leave records already
  // added, because WriteDocument drops the group for any outcome but kWritten.
  if (s.options.autoNumbering) {
    TakeNextNumber(s);
  } else if (NumberTaken(s, s.doc.number)) {
    return Outcome::kTaken;
  }
  std::vector<std::pair<std::string, std::string>> records;
  // The records are built here again, since TakeNextNumber may have changed the number; the set
  // built in WriteDocument served to count them.
  RequireDone(p, invoice::TemporaryRecords(s.doc, p.common.AmountConstants, records));
  FileSlot& temporary = SlotOf(s, slot::kTemporary);
  for (const auto& [key, record] : records) {
    temporary.KeyText = key;
    temporary.RecText = record;
    RequireDone(p, AddKey(p, slot::kTemporary));
    // A full file shows in this flag and not in AddKey's status, so it is tested after each
    // record. The earlier room check was made outside the group, and other workstations may have
    // added records since.
    if (temporary.FileFull) return Outcome::kTemporaryFull;
  }
  FileSlot& transactions = SlotOf(s, slot::kTransactions);
  for (const Item& item : invoice::DocumentItems(s.doc)) {
    RequireDone(p, BuildItem(item, transactions.RecText));
    transactions.KeyText = ItemKey(item.customerId, item.document, item.typeLetter);
    RequireDone(p, AddKey(p, slot::kTransactions));
    if (transactions.FileFull) return Outcome::kTransactionsFull;
  }
  FileSlot& customers = SlotOf(s, slot::kCustomers);
  // The customer is read again because s.doc.customer dates from the start of entry. Posting to
  // the fresh record keeps what other workstations have changed meanwhile, and it also shows when
  // the customer has been deleted.
  customers.KeyText = s.doc.customer.id;
  const int st = FindKey(p, slot::kCustomers, findmode::kExact);
  if (st == status::kKeyNotFound) return Outcome::kCustomerGone;
  RequireDone(p, st);
  RequireDone(p, ReadRecord(p, slot::kCustomers));
  Customer c = DecodeCustomer(customers.RecText);
  invoice::PostToCustomer(c, s.doc);
  RequireDone(p, EncodeCustomer(customers.RecText, c));
  RequireDone(p, WriteRecord(p, slot::kCustomers));
  return Outcome::kWritten;
}

// Writes the accepted document; returns only when the user may go on with
// it (the files were in use).
void WriteDocument(Posting& s) {
  Program& p = s.p;
  std::vector<std::pair<std::string, std::string>> records;
  RequireDone(p, invoice::TemporaryRecords(s.doc, p.common.AmountConstants, records));
  // Room is checked before the group begins, so a document that cannot fit is turned away without
  // taking the files.
  if (!Room(s, slot::kTemporary, records.size())) BackToFirstHalf(s, kTemporaryFileFull);
  if (!Room(s, slot::kTransactions, invoice::DocumentItems(s.doc).size()))
    BackToFirstHalf(s, kTransactionFileFull);

  // If the files cannot be had, the document stays intact in memory and AcceptDocument asks its
  // question again.
  if (BeginPosting(p, {slot::kCompany, slot::kCustomers, slot::kTransactions, slot::kTemporary}) !=
      0) {
    ShowMessage(p, p.common.FileInUseText);
    return;
  }
  const Outcome outcome = WriteInGroup(s);
  if (outcome != Outcome::kWritten) {
    // The group is dropped before a message is shown, so the files are not held while the user
    // reads it. The cases below need no break, as BackToFirstHalf does not return.
    DropPosting(p);
    switch (outcome) {
      case Outcome::kTemporaryFull:
        BackToFirstHalf(s, kTemporaryFileFull);
      case Outcome::kTransactionsFull:
        BackToFirstHalf(s, kTransactionFileFull);
      case Outcome::kTaken:
        ShowMessage(p, s.word + " NUMBER " + s.doc.number + " ALREADY IN TEMPORARY INVOICE FILE");
        BackToFirstHalf(s, kNormalEnd);
      default:
        ShowMessage(p, "RECORD HAS BEEN DELETED SINCE TRANSACTION BEGAN");
        BackToFirstHalf(s, kNormalEnd);
    }
  }
  EndPosting(p);
  // With automatic numbering the number may have moved on: handed over as 100234 but entered as
  // 100235, for example. The user is told once the group has ended.
  if (s.doc.number != s.handedNumber)
    ShowMessage(p,
                s.word + " NUMBER " + s.handedNumber + " WAS TAKEN - ENTERED AS " + s.doc.number);
  BackToFirstHalf(s, kNormalEnd);
}

// ---------------------------------------------------------- the document

void ShowCreditWarning(Posting& s) {
  const Customer& c = s.doc.customer;
  // Credit memos are not checked, and a limit of zero or less means there is none.
  if (s.doc.credit || c.creditLimit <= 0) return;
  double limit = c.creditLimit;
  // With a limit of 1000, a balance of 900 and a total of 150 the excess is 50. This is a warning
  // only; the document can still be accepted.
  double excess = c.currentBalance + s.doc.totals.total - c.creditLimit;
  if (excess > 0) RunScreen(s.p, s.Script(script::kCreditLimit), {limit, excess});
}

// Totals and acceptance: an accepted document is written and the program
// hands back to the first half; returns when the user goes back to the lines.
void AcceptDocument(Posting& s) {
  Program& p = s.p;
  // The total is already current here, because EnterLines runs ShowTotals after each line it adds.
  ShowCreditWarning(s);
  ShowTotals(s);
  for (;;) {
    const int yes = AskYesNo(p, "[M2001]ACCEPT (Y/N):[H]<Y001501165>", -1);
    RunScreen(p, kClearAnswer);
    if (!Escaped(p) && yes) {
      // Returning here leads back to the lines, where the user can add more to bring the total up.
      if (s.doc.totals.total < 0) {
        ShowMessage(p, s.word + " TOTAL MAY NOT BE NEGATIVE");
        return;
      }
      WriteDocument(s);  // returns only when the files were in use
      continue;
    }
    // The answer stands two columns past the end of the question, whose length depends on the
    // word: 12 + 7 + 9 gives column 28 for INVOICE and 12 + 11 + 9 gives 32 for CREDIT MEMO.
    const std::string column =
        TwoDigits(static_cast<int>(std::string("CANCEL THIS ").size() + s.word.size() + 9));
    const int cancel =
        AskYesNo(p, "[M2001]CANCEL THIS " + s.word + " (Y/N):[H]<Y00" + column + "01166>", 0);
    RunScreen(p, kClearAnswer);
    if (!Escaped(p) && cancel) BackToFirstHalf(s, kNormalEnd);
    return;
  }
}

// ESC in the header ends the inner loop and asks for a customer again; ending the lines with none
// entered returns to the header. Accepting or cancelling the document leaves the program from
// within AcceptDocument.
void Document(Posting& s) {
  Program& p = s.p;
  for (;;) {
    RunScreen(p, "[M0301KL]<>");
    if (!EnterCustomer(s)) BackToFirstHalf(s, kNormalEnd);
    PresetHeader(s);
    while (EnterHeader(s)) {
      // Coming in from the header starts the lines over, whereas returning from AcceptDocument
      // keeps them and goes on at the same row.
      s.doc.lines.clear();
      RunScreen(p, kClearRow5);
      RunScreen(p, s.Script(script::kLineHeadings));
      int row = kFirstLineRow;
      while (EnterLines(s, row)) AcceptDocument(s);  // no lines: back to the header
    }
  }
}

}  // namespace

// Counts the letters after the last '<', as a field begins with one letter followed by digits:
// "<A055025009A065025009>" gives 2. A script without a field list gives 0.
int FieldCount(std::string_view script) {
  const auto open = script.rfind('<');
  if (open == std::string_view::npos) return 0;
  int count = 0;
  for (char c : script.substr(open + 1))
    if (std::isalpha(static_cast<unsigned char>(c))) ++count;
  return count;
}

std::string RowDigits(int row) {
  return TwoDigits(row);
}

// Builds a field list for one screen row by putting the row's two digits behind the type letter of
// each spec: row 9 and "A0712174" give "<A090712174", followed by the end mark.
std::string LineFields(int row, std::initializer_list<std::string_view> specs,
                       std::string_view end) {
  const std::string digits = RowDigits(row);
  std::string list = "<";
  for (std::string_view spec : specs) {
    list += spec.substr(0, 1);
    list += digits;
    list += spec.substr(1);
  }
  list += end;
  return list;
}

namespace {

bool ProductCodeValid(Posting& s, invoice::Line& line) {
  // The accounts are cleared first, so a line whose code is changed to blank does not keep those
  // of the code before. A blank code is valid and leaves both at 0.
  line.creditAccount = line.debitAccount = 0;
  if (IsBlank(line.productCode)) return true;
  GlDistribution d;
  const int st = FindGlDistribution(s.p, slot::kGlAccounts, line.productCode[0], d);
  if (st == status::kKeyNotFound) {
    ShowMessage(s.p, s.Script(script::kInvalidProductCode));
    return false;
  }
  RequireDone(s.p, st);
  line.creditAccount = d.firstAccount;
  line.debitAccount = d.secondAccount;
  return true;
}

bool TaxableValid(Posting& s, const invoice::Line& line) {
  if (line.taxable == "T" || line.taxable == "E") return true;
  ShowMessage(s.p, "TAXABLE/EXEMPT MUST BE T OR E");
  return false;
}

}  // namespace

void ShowHeaderLabels(Posting& s) {
  // From the lines the header comes back over their column headings, lines
  // and totals: they go first.
  RunScreen(s.p, kClearFromRow5);
  RunScreen(s.p, s.Script(script::kHeaderLabels));
  Customer& c = s.doc.customer;
  RunScreen(s.p, "[M0501]<a050125a060125a070125a080125!",
            {c.name, c.address1, c.address2, c.address3});
  RunScreen(s.p, "[M1130]SALES TAX CODE:<>");
}

// Checks the product code first, which also fills the line's accounts, then the tax letter. On a
// failure the start field is set to the one at fault, for when the caller shows the row again;
// taxableField is that field's place in the caller's own list, 7 for product lines.
bool LineChecked(Posting& s, invoice::Line& line, int taxableField) {
  if (!ProductCodeValid(s, line)) {
    SetStartField(s.p.console, 1);
    return false;
  }
  if (!TaxableValid(s, line)) {
    SetStartField(s.p.console, taxableField);
    return false;
  }
  return true;
}

void ClearLineRow(Posting& s, int row) {
  RunScreen(s.p, "[M" + RowDigits(row) + "01K]<>");
}

void RunSecondHalf(Program& p, const SecondHalf& half) {
  // Ownership is shared with the callback in spec.dataFiles, which holds its own copy of the
  // pointer.
  auto s = std::make_shared<Posting>(p, half);
  BeginProgram(p, half.banner);
  CommonArea& c = p.common;
  s->word = c.HandOver(5);
  // Any other word means the document was not handed over by a first half, so nothing is entered.
  if (s->word != "INVOICE" && s->word != "CREDIT MEMO") BackToFirstHalf(*s, kNormalEnd);
  const auto scripts = ReadScratchFile(std::string(kScratchFileName));
  if (!scripts) {
    ShowMessage(p, std::string(kScratchFileName) + " NOT FOUND");
    BackToFirstHalf(*s, kNormalEnd);
  }
  s->scripts = *scripts;
  // Product and service entry share the file's name: scripts of the other
  // kind (another workstation's hand-over in between) are not used.
  if (FieldCount(s->Script(script::kHeaderFields)) != half.headerFields) {
    ShowMessage(p, std::string(kScratchFileName) + " HOLDS THE SCREENS OF ANOTHER PROGRAM");
    BackToFirstHalf(*s, kNormalEnd);
  }
  // The hand-over values are taken before StartUp, because TakeStartValues runs from there and
  // already needs the inventory state. The date arrives as a day number in text form.
  s->inventoryState = c.HandOver(2);
  s->handedNumber = FixedWidth(c.HandOver(4), kInvoiceNumberLength);
  s->doc.number = s->handedNumber;
  s->doc.date = static_cast<int>(DecimalValue(c.HandOver(3)));
  s->doc.credit = s->word == "CREDIT MEMO";
  s->doc.shipToLine = half.shipTo;

  StartUpSpec spec;
  spec.banner = half.banner;
  spec.companyOpenMode = kOpenShared;
  // The company file stays open because TakeNextNumber rewrites the A/R record in it when the
  // document is posted.
  spec.keepCompanyFile = true;
  spec.readHeader = true;
  spec.systemKey = kArKey;
  spec.dataFiles = [s](const StartRecords& records) { return TakeStartValues(*s, records); };
  StartUp(p, spec);
  p.NextProgram = std::string(half.firstHalf);
  RunScreen(p, "[M0101KL]" + s->word + " NUMBER: " + s->doc.number + "   " + s->word +
                   " DATE: " + DaysToDate(s->doc.date) + "<>");
  Document(*s);
}

}  // namespace qm::posting
