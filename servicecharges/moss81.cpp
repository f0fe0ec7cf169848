#include "servicecharges/moss81.h"

#include <memory>
#include <span>

#include "console/dates.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/company_records.h"
#include "files/customer.h"
#include "files/keyed_group.h"
#include "files/slots.h"
#include "servicecharges/charge_records.h"
#include "servicecharges/charge_report.h"
#include "servicecharges/charges.h"
#include "servicecharges/moss81_screens.h"
#include "servicecharges/run_parameters.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"

namespace qm {

namespace moss {

namespace {

constexpr int kCustomerSlot = 1;
constexpr int kItemSlot = 2;
constexpr int kGlTransferSlot = 3;
constexpr int kInvoiceSlot = 4;
constexpr int kReadOnlyMode = 3;
constexpr int kSharedMode = 4;
constexpr int kItemKeyLength = 13;
constexpr int kInvoiceNumberLength = 6;
constexpr std::string_view kTermsCodes = "01234";

// One customer as the run works on it.
struct CustomerRun {
  std::string id;
  std::string name;
  std::string typeText;
  std::string record;  // as read when the customer came up
  ChargeCustomer values;
  CustomerPeriod period;
  std::string invoiceNumber;                                        // empty until one is assigned
  double total = 0;                                                 // the customer's total charge
  std::vector<std::pair<std::string, std::string>> invoiceRecords;  // key, record
};

struct Moss81 {
  Program& p;
  explicit Moss81(Program& program) : p(program) {}

  RunParameters run;
  ChargeRules rules;
  BillingPeriod period;
  ArOptions options;
  std::string dataPath;
  std::string generation;
  bool autoNumbering = false;
  int nextInvoice = 0;
  std::string startingText;
  std::string endingText;
  ChargeReport report;
  int invoiceSlot = 0;  // 0: no invoices in this run
  int companySlot = 0;  // the company file, for the next invoice number of a final run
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

// Runs a keyed-file call whose status must be 0; anything else goes to the
// error handler.
void Require(Program& p, int st) {
  if (st != 0) ErrorHandler(p);
}

// ------------------------------------------------------------------ start-up

bool FoundCompanyRecord(Program& p, std::string_view key) {
  const int st = ReadCompanyRecord(p, kCompanySlot, key);
  if (st == status::kKeyNotFound) return false;
  Require(p, st);
  return true;
}

void ReadCompanyValues(Moss81& m) {
  Program& p = m.p;
  const std::string& company = p.common.CompanyId;
  OpenCompanyFile(p, kReadOnlyMode);
  if (!FoundCompanyRecord(p, kCompanyHeaderKey)) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + company + " NOT FOUND");
    EndProgram(p);
  }
  p.report.CompanyName = CompanyNameOf(Slot(p, kCompanySlot).RecText);
  if (!FoundCompanyRecord(p, kArKey)) {
    ShowMessage(p, "A/R SYSTEM RECORD FOR " + company + " NOT FOUND");
    EndProgram(p);
  }
  const std::string ar = Slot(p, kCompanySlot).RecText;
  m.options = ReadArOptions(ar, p.common);
  m.dataPath = ArDataPath(ar);
  m.generation = ArGenerationDigits(ar);
  UnlockRecord(p, kCompanySlot);
  CloseAll(p);
}

void TakeOptions(Moss81& m) {
  const ArOptions& o = m.options;
  ChargeRules& r = m.rules;
  r.customerTypes = static_cast<char>('0' + o.customerType);
  r.minimumCharge = o.minimumCharge / 100;
  r.includePastCharges = o.includePastCharges != 0;
  r.method = o.averageOrEnding == "A" ? 'A' : 'E';
  for (std::size_t i = 0; i < r.rates.size(); ++i) r.rates[i] = o.chargePercent[i] / 100;
  m.autoNumbering = o.autoNumbering != 0;
  if (m.autoNumbering)
    m.nextInvoice = o.startingNumber > o.endingNumber ? o.resetNumber : o.startingNumber;
  m.period = {m.run.startingDate, m.run.endingDate};
  m.startingText = DaysToDate(m.run.startingDate);
  m.endingText = DaysToDate(m.run.endingDate);
}

void OpenFiles(Moss81& m) {
  Program& p = m.p;
  const std::string& company = p.common.CompanyId;
  // A trial run writes nothing: its files are opened for reading only.
  const int mode = m.run.finalRun ? kSharedMode : kReadOnlyMode;
  DefineFile(p, kCustomerSlot, CustomerFileName(m.dataPath, m.generation, company),
             CustomerFileDescription(company), mode);
  DefineFile(p, kItemSlot, DataFileName(m.dataPath, "ARTRN" + m.generation, company),
             "ACCOUNTS RECEIVABLE TRANSACTION FILE FOR " + company, mode);
  DefineFile(p, kGlTransferSlot, DataFileName(m.dataPath, "TGLT", company),
             "TEMP. G/L TRANS. FILE FOR " + company, mode);
  int last = kGlTransferSlot;
  if (m.run.invoiceMode > kNoInvoices) {
    DefineFile(p, kInvoiceSlot, DataFileName(m.dataPath, "SITIF", company),
               "INVOICE FILE FOR " + company, mode);
    m.invoiceSlot = last = kInvoiceSlot;
  }
  // A final run keeps the next invoice number in the A/R system record with
  // each customer it posts.
  if (m.run.finalRun && m.autoNumbering) {
    m.companySlot = last + 1;
    DefineFile(p, m.companySlot, CompanyFileName(company), "COMPANY FILE FOR " + company,
               kSharedMode);
  }
  OpenAll(p);
  for (int slot = kCustomerSlot; slot <= last; ++slot) CheckFile(p, slot);
  p.files.SlotsInUse = m.companySlot != 0 ? m.companySlot : last;
  std::string block;
  if (FileInfo(p.fileServices, Slot(p, kCustomerSlot).FileHandle, block) == 0)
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
  const FieldLayout& f = CustomerLayout();
  c.id = f.get(record, custfield::kId);
  c.name = f.get(record, custfield::kName);
  const std::string type = f.get(record, custfield::kAccountType);
  c.values.accountType = type[0];
  c.typeText = c.values.accountType == kBalanceForwardAccount ? "BAL FWD" : "REGULAR";
  c.values.serviceChargeCode = f.get(record, custfield::kServiceChargeCode)[0];
  c.values.lastServiceChargeDate = CustomerDate(record, custfield::kLastServiceChargeDate);
  c.values.balanceForward = CustomerAmount(record, custfield::kBalanceForward) / 100;
  c.values.serviceChargesInBalanceForward =
      CustomerAmount(record, custfield::kServiceChargesInBalanceForward) / 100;
  c.values.balanceForwardDate = CustomerDate(record, custfield::kBalanceForwardDate);
}

// The customer's items in key order: an exact search for the ID, then the
// next keys while they are 13-character keys of this customer. Items that
// cannot be read are left out.
std::vector<ChargeItem> ReadItems(Moss81& m) {
  Program& p = m.p;
  FileSlot& s = Slot(p, kItemSlot);
  std::vector<ChargeItem> items;
  s.KeyText = FixedWidth(m.c.id, kMaxKeyLength);
  int st = FindKey(p, kItemSlot, findmode::kExact);
  while ((st == 0 || st == status::kKeyNotFound) && s.RecPtr != 0) {
    const std::string key = s.KeyText.substr(0, s.KeyText.find_last_not_of(' ') + 1);
    if (key.size() != kItemKeyLength || key.compare(0, kCustomerIdLength, m.c.id) != 0) break;
    const int read = ReadRecord(p, kItemSlot);
    if (read != 0 && read != status::kNoRecord) ErrorHandler(p);
    if (read == 0) {
      ChargeItem item;
      item.document = key.substr(kCustomerIdLength, kInvoiceNumberLength);
      item.type = key[kItemKeyLength - 1];
      item.dueDate = UnpackInt2(std::string_view(s.RecText).substr(16, 2));
      item.amount = UnpackNumber(std::string_view(s.RecText).substr(22, kPackedNumberSize)) / 100;
      items.push_back(item);
    }
    st = FindKey(p, kItemSlot, findmode::kNext);
  }
  if (st != 0 && st != status::kKeyNotFound && st != status::kNoNextKey && st != status::kFileEmpty)
    ErrorHandler(p);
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
  p.VarCount = static_cast<int>(vars.size());
  p.KeyCode = RunScreen(p.console, ReviewScript(IsRegular(c)), std::span<const FieldVar>(vars));
  for (;;) {
    int accept = -1;
    RunScreen(p, kAcceptQuestion, {accept});
    if (Escaped(p)) {
      SelectNextProgram(p);
      continue;
    }
    if (!accept) charge = 0;
    return;
  }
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
    InputText(m.p, InvoiceNumberPrompt(c.id), number, kInvoiceNumberLength);
    if (Escaped(m.p)) {
      charge = 0;
      return;
    }
    if (!IsBlank(number)) {
      c.invoiceNumber = number;
      return;
    }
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

std::string TermsDescription(const Moss81& m) {
  const std::string code = CustomerLayout().get(m.c.record, custfield::kTermsCode);
  const auto at = kTermsCodes.find(code[0]);
  return at == std::string_view::npos ? std::string(11, ' ') : m.options.termsDescription[at];
}

// The invoice records of one charge, kept until the customer is posted.
void AddInvoiceLines(Moss81& m, double charge, const std::string& memo) {
  if (!GetsInvoice(m)) return;
  CustomerRun& c = m.c;
  const std::string& number = c.invoiceNumber;
  if (c.invoiceRecords.empty()) {
    const FieldLayout& f = CustomerLayout();
    const InvoiceCustomer who{c.id, c.name, f.get(c.record, custfield::kAddress1),
                              f.get(c.record, custfield::kAddress2),
                              f.get(c.record, custfield::kAddress3)};
    c.invoiceRecords.emplace_back(InvoiceKey(number, 'A'),
                                  InvoiceHeaderA(number, m.run.endingDate, who));
    c.invoiceRecords.emplace_back(InvoiceKey(number, 'B'),
                                  InvoiceHeaderB(number, m.endingText, TermsDescription(m)));
  }
  c.invoiceRecords.emplace_back(
      InvoiceKey(number, 'L'),
      InvoiceChargeLine(number, static_cast<double>(RoundCents(charge)), m.run.creditAccount,
                        m.run.debitAccount, m.p.common));
  c.invoiceRecords.emplace_back(InvoiceKey(number, 'L'), InvoiceMemoLine(number, memo));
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

bool GetsGlTransfer(const Moss81& m) {
  return !GetsInvoice(m);
}

// The status of a change inside the customer's group must be 0; otherwise the
// group is dropped (nothing of the customer is changed) and the error handler
// takes over.
void InGroup(Program& p, int st) {
  if (st == 0) return;
  AbandonGroup(p.fileServices);
  p.FileStatus = st;
  ErrorHandler(p);
}

void Add(Program& p, int slot, const std::string& key, const std::string& record) {
  FileSlot& s = Slot(p, slot);
  s.KeyText = key;
  s.RecText = record;
  InGroup(p, AddKey(p, slot));
}

// Every file a posting may change, for the group.
std::vector<int> PostingHandles(Moss81& m) {
  std::vector<int> handles;
  for (const int slot : {kCustomerSlot, kItemSlot, kGlTransferSlot, m.invoiceSlot, m.companySlot})
    if (slot != 0) handles.push_back(Slot(m.p, slot).FileHandle);
  return handles;
}

void BeginPosting(Moss81& m) {
  Program& p = m.p;
  const std::vector<int> handles = PostingHandles(m);
  for (;;) {
    const int st = BeginGroup(p.fileServices, ".", p.common.CompanyId, handles);
    if (st == 0) return;
    p.FileStatus = st;
    if (st != status::kInUse) ErrorHandler(p);
    ShowMessage(p, p.common.FileInUseText);  // another user holds a file; try again
  }
}

bool PostCustomerRecord(Moss81& m, double total) {
  Program& p = m.p;
  using namespace custfield;
  FileSlot& s = Slot(p, kCustomerSlot);
  s.KeyText = m.c.id;
  InGroup(p, FindKey(p, kCustomerSlot, findmode::kExact));
  InGroup(p, ReadRecord(p, kCustomerSlot));
  std::string& record = s.RecText;
  // Another run that posted the customer meanwhile has moved the date on.
  if (CustomerDate(record, kLastServiceChargeDate) != m.c.values.lastServiceChargeDate)
    return false;
  const int ending = m.run.endingDate;
  SetCustomerAmount(record, kCurrentBalance, CustomerAmount(record, kCurrentBalance) + total);
  SetCustomerDate(record, kLastDebitDate, ending);
  SetCustomerAmount(record, kLastDebitAmount, total);
  SetCustomerAmount(record, kYtdDebits, CustomerAmount(record, kYtdDebits) + total);
  SetCustomerAmount(record, kLastServiceCharge, total);
  SetCustomerDate(record, kLastServiceChargeDate, ending);
  InGroup(p, WriteRecord(p, kCustomerSlot));
  return true;
}

void PostNextInvoiceNumber(Moss81& m, int nextInvoice) {
  Program& p = m.p;
  FileSlot& s = Slot(p, m.companySlot);
  s.KeyText = std::string(kArKey);
  InGroup(p, FindKey(p, m.companySlot, findmode::kExact));
  InGroup(p, ReadRecord(p, m.companySlot));
  const std::string next = Digits(nextInvoice, kInvoiceNumberLength);
  s.RecText.replace(arpos::kStartingNumber - 1, next.size(), next);
  InGroup(p, WriteRecord(p, m.companySlot));
}

// The customer's final posting, all of it or nothing: the customer record,
// the service-charge item, the invoice records or the G/L transfer entries,
// and the next invoice number. False when another run has posted the
// customer since it was read; nothing is changed then.
bool PostCustomer(Moss81& m, int nextInvoice) {
  Program& p = m.p;
  CustomerRun& c = m.c;
  const double total = static_cast<double>(RoundCents(c.total));
  const int ending = m.run.endingDate;
  BeginPosting(m);
  if (!PostCustomerRecord(m, total)) {
    AbandonGroup(p.fileServices);
    return false;
  }
  Add(p, kItemSlot, ServiceChargeItemKey(c.id, c.invoiceNumber),
      ServiceChargeItem(c.id, c.invoiceNumber, ending, total));
  for (const auto& [key, invoiceRecord] : c.invoiceRecords)
    Add(p, m.invoiceSlot, key, invoiceRecord);
  if (GetsGlTransfer(m)) {
    const std::string credit =
        GlTransferEntry(m.run.creditAccount, c.invoiceNumber, ending, 0, -total);
    const std::string debit =
        GlTransferEntry(m.run.debitAccount, c.invoiceNumber, ending, total, 0);
    Add(p, kGlTransferSlot, credit.substr(0, 6), credit);
    Add(p, kGlTransferSlot, debit.substr(0, 6), debit);
  }
  if (m.companySlot != 0) PostNextInvoiceNumber(m, nextInvoice);
  const int st = CommitGroup(p.fileServices);
  if (st != 0) {
    p.FileStatus = st;
    ErrorHandler(p);
  }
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
  if (posted) m.nextInvoice = next;
}

void ChargeCustomer(Moss81& m, const std::string& record) {
  TakeCustomer(m, record);
  CustomerRun& c = m.c;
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
    Require(p, ReadRecord(p, kCustomerSlot));
    ChargeCustomer(m, s.RecText);
    ++m.customersDone;
    ShowProgress(m);
    st = FindKey(p, kCustomerSlot, findmode::kNext);
  }
  if (st != status::kNoNextKey) ErrorHandler(p);
}

void SaveNextInvoiceNumber(Moss81& m) {
  Program& p = m.p;
  OpenCompanyFile(p, kSharedMode);
  const std::string next = Digits(m.nextInvoice, kInvoiceNumberLength);
  const int st = UpdateCompanyRecord(p, kCompanySlot, kArKey, [&](std::string& ar) {
    ar.replace(arpos::kStartingNumber - 1, next.size(), next);
  });
  if (st != 0) ErrorHandler(p);
  CloseAll(p);
}

void EndOfRun(Moss81& m) {
  Program& p = m.p;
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
  BeginProgram(p, kSecondHalfBanner);
  StartProgram(p);
  InitFileServices(p.fileServices);
  const std::optional<RunParameters> run = ReadRunParameters(p.common);
  if (!run) {
    ShowMessage(p, "START THE SERVICE CHARGE RUN FROM SERVICE CHARGES ON THE A/R MENU");
    EndProgram(p);
  }
  m->run = *run;
  if (m->run.finalRun) {
    // A posting cut short by a crash is completed before anything is read.
    p.FileStatus = SettleGroups(".", p.common.CompanyId);
    if (p.FileStatus != 0) ErrorHandler(p);
  }
  ReadCompanyValues(*m);
  TakeOptions(*m);
  OpenFiles(*m);
  ArmErrorTrap(p);
  StartReport(*m);
  CustomerLoop(*m);
  EndOfRun(*m);
}

}  // namespace qm
