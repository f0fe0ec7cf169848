#include "servicecharges/moss81.h"

#include <chrono>
#include <memory>
#include <span>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_transfer.h"
#include "files/keyed_group.h"
#include "files/system_record.h"
#include "files/temp_invoice.h"
#include "servicecharges/charge_report.h"
#include "servicecharges/charges.h"
#include "servicecharges/moss81_screens.h"
#include "servicecharges/run_parameters.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/posting.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace moss {

namespace {

constexpr int kCustomerSlot = 1;
constexpr int kItemSlot = 2;
constexpr int kGlTransferSlot = 3;
constexpr std::string_view kTermsCodes = "01234";
// A run that asks nothing posts its customers in batches: each batch is one
// posting of whole customers, committed together after this many customers
// or this long, whichever comes first, and before anything is shown. The
// time bounds what a kill undoes and how long the files stay locked; the
// count keeps a batch's log to some hundred kilobytes (at full speed a batch
// of 1,000 takes some 15 ms).
constexpr int kBatchCustomers = 1000;
constexpr auto kBatchTime = std::chrono::milliseconds(200);

// One customer as the run works on it.
struct CustomerRun {
  std::string id;
  std::string name;
  std::string typeText;
  std::string record;  // as read when the customer came up
  ChargeCustomer values;
  CustomerPeriod period;
  bool readInPosting = false;  // read under the open posting's locks: still as read
  bool gone = false;           // deleted by another user before it was posted
  std::string invoiceNumber;   // empty until one is assigned
  double total = 0;            // the customer's total charge, currency units
  std::vector<std::pair<std::string, std::string>> invoiceRecords;  // key, record
};

struct Moss81 {
  Program& p;
  explicit Moss81(Program& program) : p(program) {}

  RunParameters run;
  ChargeRules rules;
  BillingPeriod period;
  ArOptions options;
  bool autoNumbering = false;
  int nextInvoice = 0;
  std::string startingText;
  std::string endingText;
  ChargeReport report;
  int invoiceSlot = 0;  // 0: no invoices in this run
  int companySlot = 0;  // the company file, for the next invoice number of a final run
  std::vector<int> postingSlots;
  bool batching = false;  // final, no review, automatic numbers: nothing is asked
  bool postingOpen = false;
  int batchCustomers = 0;
  int postedNextInvoice = -1;  // the next number to save with the open posting
  std::chrono::steady_clock::time_point batchStart;
  int customersTotal = 0;
  int customersDone = 0;
  CustomerRun c;
};

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

FileSlot& Slot(Program& p, int slot) {
  return p.files.slot(static_cast<std::size_t>(slot));
}

// ------------------------------------------------------------------ start-up

void TakeOptions(Moss81& m, const std::string& ar) {
  const ArOptions& o = m.options = ReadArOptions(ar, m.p.common.AmountConstants);
  ChargeRules& r = m.rules;
  r.customerTypes = static_cast<char>('0' + o.customerType);
  r.minimumCharge = o.minimumCharge / 100;
  r.includePastCharges = o.includePastCharges != 0;
  r.method = o.averageOrEnding == "A" ? 'A' : 'E';
  for (std::size_t i = 0; i < r.rates.size(); ++i) r.rates[i] = o.chargePercent[i] / 100;
  m.autoNumbering = o.autoNumbering != 0;
  m.batching = m.run.finalRun && !m.run.review && m.autoNumbering;
  if (m.autoNumbering)
    m.nextInvoice = o.startingNumber > o.endingNumber ? o.resetNumber : o.startingNumber;
  m.period = {m.run.startingDate, m.run.endingDate};
  m.startingText = DaysToDate(m.run.startingDate);
  m.endingText = DaysToDate(m.run.endingDate);
}

// The files of the run: customers, items, G/L transfers, the invoices when
// the run makes them and, in a final run with automatic numbers, the company
// file, whose A/R record keeps the next number with each customer posted. A
// trial run writes nothing: its files are opened for reading only.
std::vector<DataFile> TakeStartValues(Moss81& m, const StartRecords& records) {
  const std::string& company = m.p.common.CompanyId;
  TakeOptions(m, records.system);
  const std::string dataPath = DataPathOf(records.system);
  const std::string generation = GetText(records.system, arfield::kGeneration);
  const int mode = m.run.finalRun ? kOpenShared : kOpenReadOnly;
  std::vector<DataFile> files{
      {CustomerFileName(dataPath, generation, company), CustomerFileDescription(company), mode},
      {ItemFileName(dataPath, generation, company), ItemFileDescription(company), mode},
      {GlTransferFileName(dataPath, company), GlTransferFileDescription(company), mode}};
  m.postingSlots = {kCustomerSlot, kItemSlot, kGlTransferSlot};
  if (m.run.invoiceMode > kNoInvoices) {
    files.push_back({ProductInvoiceFileName(dataPath, company),
                     ServiceChargeInvoiceFileDescription(company), mode});
    m.invoiceSlot = static_cast<int>(files.size());
    m.postingSlots.push_back(m.invoiceSlot);
  }
  if (m.run.finalRun && m.autoNumbering) {
    files.push_back({CompanyFileName(company), CompanyFileDescription(company), kOpenShared});
    m.companySlot = static_cast<int>(files.size());
    m.postingSlots.push_back(m.companySlot);
  }
  return files;
}

void CountCustomers(Moss81& m) {
  std::string block;
  if (FileInfo(m.p.fileServices, Slot(m.p, kCustomerSlot).FileHandle, block) == 0)
    m.customersTotal = static_cast<int>(InfoRecordsInUse(block));
}

void StartReport(Moss81& m) {
  Program& p = m.p;
  ReportHeading& h = m.report.heading;
  h.runDate = p.common.RunDate;
  h.companyName = p.report.CompanyName;
  h.moduleTitle = p.common.ModuleTitle;
  h.programTitle = p.ScreenTitle;
  h.startingDateText = m.startingText;
  h.endingDateText = m.endingText;
  h.creditAccount = m.run.creditAccount;
  h.debitAccount = m.run.debitAccount;
  h.runText = std::string(m.run.finalRun ? "FINAL" : "TRIAL") + " RUN";
  h.methodText = std::string(m.rules.method == 'A' ? "AVERAGE DAILY" : "ENDING") + " BALANCE";
  m.report.on = m.run.controlReport;
  StartChargeReport(p, m.report);
}

// --------------------------------------------------------------- a customer

bool IsRegular(const CustomerRun& c) {
  return c.values.accountType == kRegularAccount;
}

// Under average daily balance a regular customer is charged document by
// document.
bool ByDocument(const Moss81& m) {
  return m.rules.method == 'A' && IsRegular(m.c);
}

void TakeCustomer(Moss81& m, const std::string& record) {
  CustomerRun& c = m.c;
  c = CustomerRun{};
  c.record = record;
  c.id = GetText(record, custfield::kId);
  c.name = GetText(record, custfield::kName);
  c.values.accountType = GetText(record, custfield::kAccountType)[0];
  c.typeText = c.values.accountType == kBalanceForwardAccount ? "BAL FWD" : "REGULAR";
  c.values.serviceChargeCode = GetText(record, custfield::kServiceChargeCode)[0];
  c.values.lastServiceChargeDate = GetInt(record, custfield::kLastServiceChargeDate);
  c.values.balanceForward = GetAmount(record, custfield::kBalanceForward) / 100;
  c.values.serviceChargesInBalanceForward =
      GetAmount(record, custfield::kServiceChargesInBalanceForward) / 100;
  c.values.balanceForwardDate = GetInt(record, custfield::kBalanceForwardDate);
}

// The customer's items in key order; items that cannot be read are left out.
std::vector<ChargeItem> ReadItems(Moss81& m) {
  Program& p = m.p;
  FileSlot& s = Slot(p, kItemSlot);
  std::vector<ChargeItem> items;
  ItemWalk walk{p.fileServices, s, m.c.id};
  for (int st = walk.First(); st == 0; st = walk.Next()) {
    const int read = ReadRecord(p, kItemSlot);
    if (read == status::kNoRecord) continue;
    RequireDone(p, read);
    const Item item = DecodeItem(s.RecText);
    items.push_back({item.document, item.typeLetter, item.dueDate, item.amount / 100});
  }
  if (walk.endStatus != status::kNoNextKey) {
    p.FileStatus = walk.endStatus;
    ErrorHandler(p);
  }
  return items;
}

// The review of one charge; the charge becomes 0 when it is declined.
void Review(Moss81& m, const Charge& ch, double& charge) {
  Program& p = m.p;
  CustomerRun& c = m.c;
  if (RoundCents(ch.amountSubject) == 0) charge = 0;
  std::string id = c.id;
  std::string name = c.name;
  std::string type = c.typeText;
  std::string document = ch.document;
  double rate = c.period.rate * 100;
  auto subject = static_cast<double>(RoundCents(ch.amountSubject));
  auto shown = static_cast<double>(RoundCents(charge));
  std::vector<FieldVar> vars{id, name, type};
  if (IsRegular(c)) vars.emplace_back(document);
  vars.insert(vars.end(), {FieldVar(rate), FieldVar(subject), FieldVar(shown)});
  RunScreen(p, ReviewScript(IsRegular(c)), std::span<const FieldVar>(vars));
  for (;;) {
    int accept = -1;
    OfferNextProgramKeys(p);
    RunScreen(p, kAcceptQuestion, {accept});
    if (Escaped(p)) {
      SelectNextProgram(p);
      continue;
    }
    if (!accept) charge = 0;
    return;
  }
}

bool GetsInvoice(const Moss81& m) {
  if (!m.run.finalRun) return false;
  switch (m.run.invoiceMode) {
    case kAllCustomers:
      return true;
    case kBalanceForwardOnly:
      return m.c.values.accountType == kBalanceForwardAccount;
    case kRegularOnly:
      return m.c.values.accountType == kRegularAccount;
    default:
      return false;
  }
}

// Why a typed number cannot be the customer's: the customer has a service
// charge under it already (a second item of the same key), or its invoice
// would join a document of that number in the invoice file. Empty when it
// can.
std::string NumberInUse(Moss81& m, const std::string& number) {
  Program& p = m.p;
  FileSlot& items = Slot(p, kItemSlot);
  items.KeyText = ItemKey(m.c.id, number, kServiceChargeLetter);
  const int item = FindKey(p, kItemSlot, findmode::kExact);
  if (item != status::kKeyNotFound && item != status::kFileEmpty) RequireDone(p, item);
  const std::string shown(Trim(number));
  if (item == 0) return "CUSTOMER " + m.c.id + " HAS A SERVICE CHARGE ON INVOICE " + shown;
  if (!GetsInvoice(m)) return "";
  FileSlot& invoices = Slot(p, m.invoiceSlot);
  invoices.KeyText = number + std::string(kMaxKeyLength - number.size(), ' ');
  const int st = FindKey(p, m.invoiceSlot, findmode::kExact);
  if (st != status::kKeyNotFound && st != status::kFileEmpty) RequireDone(p, st);
  if (invoices.RecPtr != 0 && KeyIsOfDocument(invoices.KeyText, number))
    return "INVOICE NUMBER " + shown + " ALREADY IN INVOICE FILE";
  return "";
}

// The customer's invoice number, once it has a charge. ESC at the prompt
// skips this charge.
void AssignInvoiceNumber(Moss81& m, double& charge) {
  CustomerRun& c = m.c;
  if (!c.invoiceNumber.empty()) return;
  if (m.autoNumbering) {
    c.invoiceNumber = Digits(m.nextInvoice, kInvoiceNumberLength);
    return;
  }
  if (!m.run.finalRun) return;
  for (;;) {
    std::string number(kInvoiceNumberLength, ' ');
    OfferKeys(m.p.console, {.escape = "Skip"});  // ESC: no invoice, and no charge
    InputText(m.p, InvoiceNumberPrompt(c.id), number, kInvoiceNumberLength);
    if (Escaped(m.p)) {
      charge = 0;
      return;
    }
    if (IsBlank(number)) continue;
    if (const std::string why = NumberInUse(m, number); !why.empty()) {
      ShowMessage(m.p, why);
      continue;
    }
    c.invoiceNumber = number;
    return;
  }
}

std::string TermsDescription(const Moss81& m) {
  const std::string code = GetText(m.c.record, custfield::kTermsCode);
  const auto at = kTermsCodes.find(code[0]);
  return at == std::string_view::npos ? std::string(11, ' ') : m.options.termsDescription[at];
}

void KeepInvoiceRecord(Moss81& m, char letter, const std::string& record) {
  m.c.invoiceRecords.emplace_back(InvoiceKey(m.c.invoiceNumber, kInvoiceDocument, letter), record);
}

// The invoice records of one charge, kept until the customer is posted.
void AddInvoiceLines(Moss81& m, double charge, const std::string& memo) {
  if (!GetsInvoice(m)) return;
  Program& p = m.p;
  CustomerRun& c = m.c;
  std::string record;
  if (c.invoiceRecords.empty()) {
    const InvoiceHeader header{m.run.endingDate,
                               c.id,
                               c.name,
                               GetText(c.record, custfield::kAddress1),
                               GetText(c.record, custfield::kAddress2),
                               GetText(c.record, custfield::kAddress3)};
    RequireDone(p, NewInvoiceRecord(c.invoiceNumber, kInvoiceDocument, kHeaderRecord, record));
    RequireDone(p, PutInvoiceHeader(record, header));
    KeepInvoiceRecord(m, kHeaderRecord, record);
    NextInvoiceRecord(record, kTermsRecord);
    RequireDone(p, PutInvoiceTerms(record, m.run.endingDate, TermsDescription(m)));
    KeepInvoiceRecord(m, kTermsRecord, record);
  } else {
    record = c.invoiceRecords.back().second;
  }
  const auto cents = static_cast<double>(RoundCents(charge));
  NextInvoiceRecord(record, kLineRecord);
  RequireDone(
      p, PutChargeLine(record, ServiceChargeLine(cents, m.run.creditAccount, m.run.debitAccount),
                       p.common.AmountConstants));
  KeepInvoiceRecord(m, kLineRecord, record);
  NextInvoiceRecord(record, kLineRecord);
  RequireDone(p, PutMemoLine(record, memo));
  KeepInvoiceRecord(m, kLineRecord, record);
}

void CompleteCharge(Moss81& m, const Charge& ch) {
  CustomerRun& c = m.c;
  double charge = ch.charge;
  if (charge != 0) {
    if (m.run.review) Review(m, ch, charge);
    if (charge != 0) AssignInvoiceNumber(m, charge);
  }
  c.total = NearestCent(c.total + charge);
  const bool byDocument = ByDocument(m);
  if (!byDocument) charge = NearestCent(charge);
  if (charge == 0) return;
  const std::string memo = byDocument ? "APPLIED TO INV # " + ch.document
                                      : "FROM " + m.startingText + "-" + m.endingText;
  AddInvoiceLines(m, charge, memo);
  ReportDetail d;
  d.customerId = c.id;
  d.customerName = c.name;
  d.typeText = c.typeText;
  d.rate = c.period.rate;
  if (byDocument) {
    d.document = ch.document;
    d.documentDateText = ch.documentDate ? DaysToDate(*ch.documentDate) : "";
  }
  d.amounts = {ch.amountDue, ch.amountSubject, charge};
  d.invoiceNumber = c.invoiceNumber;
  d.invoiceDateText = m.endingText;
  ReportCharge(m.p, m.report, d);
}

// ------------------------------------------------------------------ posting

void Add(Program& p, int slot, const std::string& key, const std::string& record) {
  FileSlot& s = Slot(p, slot);
  s.KeyText = key;
  s.RecText = record;
  RequireDone(p, AddKey(p, slot));
}

// The posting the customer's writes go into: a new one, or in a batching run
// the one still open.
void OpenPosting(Moss81& m) {
  Program& p = m.p;
  if (m.postingOpen) return;
  while (BeginPosting(p, m.postingSlots) == status::kInUse)
    ShowMessage(p, p.common.FileInUseText);  // another user holds a file: try again
  m.postingOpen = true;
  m.batchCustomers = 0;
  m.batchStart = std::chrono::steady_clock::now();
}

void PostNextInvoiceNumber(Moss81& m, int nextInvoice) {
  Program& p = m.p;
  FileSlot& s = Slot(p, m.companySlot);
  s.KeyText = std::string(kArKey);
  RequireDone(p, FindKey(p, m.companySlot, findmode::kExact));
  RequireDone(p, ReadRecord(p, m.companySlot));
  RequireDone(p, PutInt(s.RecText, arfield::kStartingNumber, nextInvoice));
  RequireDone(p, WriteRecord(p, m.companySlot));
}

// Commits the open posting, if any, with the next invoice number after its
// customers: every customer in it is then posted.
void ClosePosting(Moss81& m) {
  if (!m.postingOpen) return;
  if (m.postedNextInvoice >= 0) PostNextInvoiceNumber(m, m.postedNextInvoice);
  m.postedNextInvoice = -1;
  m.postingOpen = false;
  EndPosting(m.p);
}

void CustomerPosted(Moss81& m) {
  ++m.batchCustomers;
  if (!m.batching || m.batchCustomers >= kBatchCustomers ||
      std::chrono::steady_clock::now() - m.batchStart >= kBatchTime)
    ClosePosting(m);
}

// False when another user has deleted the customer since it was read, or
// another run has posted it (its date of last service charge has moved on).
bool PostCustomerRecord(Moss81& m, double cents) {
  Program& p = m.p;
  using namespace custfield;
  FileSlot& s = Slot(p, kCustomerSlot);
  if (!m.c.readInPosting) {
    s.KeyText = m.c.id;
    const int st = FindKey(p, kCustomerSlot, findmode::kExact);
    m.c.gone = st == status::kKeyNotFound;
    if (m.c.gone) return false;
    RequireDone(p, st);
    RequireDone(p, ReadRecord(p, kCustomerSlot));
  }
  std::string& record = s.RecText;
  if (GetInt(record, kLastServiceChargeDate) != m.c.values.lastServiceChargeDate) return false;
  const int ending = m.run.endingDate;
  RecordPuts put{record};
  put.Amount(kCurrentBalance, GetAmount(record, kCurrentBalance) + cents);
  put.Int(kLastDebitDate, ending);
  put.Amount(kLastDebitAmount, cents);
  put.Amount(kYtdDebits, GetAmount(record, kYtdDebits) + cents);
  put.Amount(kLastServiceCharge, cents);
  put.Int(kLastServiceChargeDate, ending);
  // A balance-forward customer's ageing keeps adding up to the balance: the
  // charge is this period's activity.
  if (GetText(record, kAccountType) == std::string(1, kBalanceForwardAccount))
    put.Amount(kCurrentActivity, GetAmount(record, kCurrentActivity) + cents);
  RequireDone(p, put.status);
  RequireDone(p, WriteRecord(p, kCustomerSlot));
  return true;
}

void PostItem(Moss81& m, double cents) {
  const CustomerRun& c = m.c;
  std::string record;
  RequireDone(m.p,
              BuildItem(ServiceChargeItem(c.id, c.invoiceNumber, m.run.endingDate, cents), record));
  Add(m.p, kItemSlot, ItemKey(c.id, c.invoiceNumber, kServiceChargeLetter), record);
}

void PostGlTransfers(Moss81& m, double cents) {
  const GlTransferPair pair = ServiceChargeTransfers(m.run.creditAccount, m.run.debitAccount,
                                                     m.c.invoiceNumber, m.run.endingDate, cents);
  for (const GlTransfer* entry : {&pair.credit, &pair.debit}) {
    std::string record;
    RequireDone(m.p, BuildGlTransfer(*entry, record));
    Add(m.p, kGlTransferSlot, GlTransferKey(entry->account), record);
  }
}

// The customer's final posting, all of it or nothing: the customer record,
// the service-charge item, the invoice records or the G/L transfer entries,
// and the next invoice number, in a posting of its own or of its batch. False
// when nothing is posted because another user has deleted or posted the
// customer meanwhile.
bool PostCustomer(Moss81& m, int nextInvoice) {
  Program& p = m.p;
  CustomerRun& c = m.c;
  const auto cents = static_cast<double>(RoundCents(c.total));
  OpenPosting(m);
  if (!PostCustomerRecord(m, cents)) {
    CustomerPosted(m);  // nothing of this customer was written
    return false;
  }
  PostItem(m, cents);
  for (const auto& [key, record] : c.invoiceRecords) Add(p, m.invoiceSlot, key, record);
  if (!GetsInvoice(m)) PostGlTransfers(m, cents);
  if (m.companySlot != 0) m.postedNextInvoice = nextInvoice;
  CustomerPosted(m);
  return true;
}

void CompleteCustomer(Moss81& m) {
  CustomerRun& c = m.c;
  if (c.total == 0) return;
  const bool advances =
      m.autoNumbering && c.invoiceNumber == Digits(m.nextInvoice, kInvoiceNumberLength);
  const int next =
      advances ? NextInvoiceNumber(m.nextInvoice, m.options.endingNumber, m.options.resetNumber)
               : m.nextInvoice;
  const bool posted = !m.run.finalRun || PostCustomer(m, next);
  ReportCustomerSubtotal(m.p, m.report);
  if (posted) {
    m.nextInvoice = next;
    return;
  }
  ClosePosting(m);
  ShowMessage(m.p, "CUSTOMER " + c.id + " CHANGED OR DELETED BY ANOTHER USER - NOT CHARGED");
}

void ChargeCustomer(Moss81& m, const std::string& record) {
  TakeCustomer(m, record);
  CustomerRun& c = m.c;
  c.readInPosting = m.postingOpen;
  c.period = SelectCustomer(m.rules, m.period, c.values);
  if (c.period.skip != Skip::kNone) return;
  const std::vector<ChargeItem> items = ReadItems(m);
  for (const Charge& ch : CustomerCharges(m.rules, m.period, c.period, c.values, items))
    CompleteCharge(m, ch);
  CompleteCustomer(m);
}

// ------------------------------------------------------------------ the run

void StopWhenFull(Moss81& m) {
  Program& p = m.p;
  for (const int slot : {kItemSlot, kGlTransferSlot, m.invoiceSlot}) {
    if (slot == 0 || !Slot(p, slot).FileFull) continue;
    ClosePosting(m);
    FileOpenFailure(p, slot);
    EndProgram(p);
  }
}

void ShowProgress(Moss81& m) {
  if (!m.run.review) RunScreen(m.p, ProgressScript(m.customersDone, m.customersTotal));
}

void CustomerLoop(Moss81& m) {
  Program& p = m.p;
  FileSlot& s = Slot(p, kCustomerSlot);
  s.KeyText.clear();
  int st = FindKey(p, kCustomerSlot, findmode::kFirst);
  if (st == status::kNoNextKey || st == status::kFileEmpty ||
      (st == status::kKeyNotFound && s.RecPtr == 0)) {
    ShowMessage(p, "MASTER FILE IS EMPTY");
    return;
  }
  ShowProgress(m);
  while (st == 0 || st == status::kNoPrevKey || st == status::kKeyNotFound) {
    StopWhenFull(m);
    RequireDone(p, ReadRecord(p, kCustomerSlot));
    ChargeCustomer(m, s.RecText);
    ++m.customersDone;
    ShowProgress(m);
    if (m.c.gone) {
      // The search for the deleted customer has left the file on the one
      // after it, which comes next.
      st = s.RecPtr == 0 ? status::kNoNextKey : status::kKeyNotFound;
      continue;
    }
    st = FindKey(p, kCustomerSlot, findmode::kNext);
  }
  if (st != status::kNoNextKey) ErrorHandler(p);
}

void SaveNextInvoiceNumber(Moss81& m) {
  Program& p = m.p;
  OpenCompanyFile(p, kOpenShared);
  const int st = UpdateCompanyRecord(p, kCompanySlot, kArKey, [&](std::string& ar) {
    return PutInt(ar, arfield::kStartingNumber, m.nextInvoice);
  });
  RequireDone(p, st);
  CloseAll(p);
}

void EndOfRun(Moss81& m) {
  Program& p = m.p;
  ClosePosting(m);
  CloseAll(p);
  ReportTotals(p, m.report);
  if (!m.report.applied) ShowMessage(p, "NO SERVICE CHARGES APPLIED");
  if (m.run.finalRun && m.autoNumbering) SaveNextInvoiceNumber(m);
}

}  // namespace

int NextInvoiceNumber(int current, int endingNumber, int resetNumber) {
  const int next = current + 1;
  return endingNumber < next ? resetNumber : next;
}

}  // namespace moss

void RunMoss81(Program& p) {
  using namespace moss;
  auto m = std::make_shared<Moss81>(p);
  const std::optional<RunParameters> run = ReadRunParameters(p.common);
  if (!run) {
    StartUp(p, {.banner = kSecondHalfBanner, .companyOpenMode = 0});
    ShowMessage(p, "START THE SERVICE CHARGE RUN FROM SERVICE CHARGES ON THE A/R MENU");
    EndProgram(p);
  }
  m->run = *run;
  if (m->run.finalRun) {
    // A posting cut short by a crash is completed before anything is read.
    p.FileStatus = SettleGroups(".", p.common.CompanyId);
    if (p.FileStatus != 0) ErrorHandler(p);
  }
  StartUp(p, {.banner = kSecondHalfBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&m](const StartRecords& r) { return TakeStartValues(*m, r); }});
  CountCustomers(*m);
  StartReport(*m);
  CustomerLoop(*m);
  EndOfRun(*m);
}

}  // namespace qm
