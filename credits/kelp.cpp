#include "credits/kelp.h"

#include <cmath>
#include <memory>

#include "credits/control_report.h"
#include "credits/kelp_screens.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/customer.h"
#include "files/system_record.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/posting.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace kelp {

namespace {

constexpr int kCustomerSlot = 1;
constexpr int kItemSlot = 2;

// The working state of one open-credit run.
struct Kelp {
  Program& p;
  explicit Kelp(Program& program) : p(program) {}

  // Set-up.
  bool forceControlReports = false;
  bool allCustomers = true;
  bool automatic = false;

  // The run.
  bool runStarted = false;  // accepted: the end of the run prints the totals
  bool runDone = false;     // the user is leaving, the run is complete
  bool somethingApplied = false;
  ControlReport report;

  // The customer in hand.
  std::string id;
  std::string name;
  std::string address1;
  Working w;
};

const std::string& ScriptOf(const Kelp& k, int number) {
  return k.p.Script.at(static_cast<std::size_t>(number));
}

FileSlot& ItemSlot(Kelp& k) {
  return k.p.files.slot(kItemSlot);
}

// ---------------------------------------------------------------- start-up

// The start-up values of the A/R system record; the customer file (read
// only) and the item file, both of which must hold records.
std::vector<DataFile> TakeStartValues(Kelp& k, const StartRecords& records) {
  const std::string& ar = records.system;
  const std::string& company = k.p.common.CompanyId;
  k.forceControlReports = GetFlag(ar, arfield::kForceControlReports) != 0;
  const std::string dataPath = DataPathOf(ar);
  const std::string generation = GetText(ar, arfield::kGeneration);
  return {{.name = CustomerFileName(dataPath, generation, company),
           .description = CustomerFileDescription(company),
           .openModeIndex = kOpenReadOnly,
           .mustHoldRecords = true},
          {.name = ItemFileName(dataPath, generation, company),
           .description = ItemFileDescription(company),
           .openModeIndex = kOpenShared,
           .mustHoldRecords = true}};
}

void AskReportQuestions(Kelp& k) {
  AskControlReportOrLeave(k.p, k.forceControlReports, ScriptOf(k, kControlReportQuestion),
                          ScriptOf(k, kPaperPrompt));
}

// A choice list; the chosen row's text goes on its row of the screen. The
// row chosen, or 0 for ESC.
int Choose(Kelp& k, std::vector<std::string> list, int clearScript, int showScript) {
  Program& p = k.p;
  const int result = ShowList(p, list);
  CloseList(p, list);
  if (result < 1 || result >= static_cast<int>(list.size())) return 0;
  std::string text = ChosenText(list[static_cast<std::size_t>(result)]);
  RunScreen(p, ScriptOf(k, clearScript));
  RunScreen(p, ScriptOf(k, showScript), {text});
  return result;
}

// The customer choice, the mode and the acceptance: true when the run is
// accepted, false to go back to the control report question.
bool ChooseRun(Kelp& k) {
  enum class Step { kCustomers, kMode, kAccept };
  Step step = Step::kCustomers;
  for (;;) {
    switch (step) {
      case Step::kCustomers: {
        const int row = Choose(k, CustomerChoiceList(), kClearChoice, kShowChoice);
        if (row == 0) return false;
        k.allCustomers = row == 1;
        step = Step::kMode;
        break;
      }
      case Step::kMode: {
        const int row = Choose(k, ModeList(), kClearMode, kShowMode);
        if (row == 0) {
          step = Step::kCustomers;
          break;
        }
        k.automatic = row == 2;
        step = Step::kAccept;
        break;
      }
      case Step::kAccept: {
        const int accepted = AskYesNo(k.p, ScriptOf(k, kRunAcceptance), -1);
        if (k.p.KeyCode > 1) {
          step = Step::kMode;
          break;
        }
        return accepted != 0;
      }
    }
  }
}

void SetUpRun(Kelp& k) {
  do {
    AskReportQuestions(k);
  } while (!ChooseRun(k));
}

// Run first thing in EndProgram, however the program ends once the run has
// started: the report totals and the end line, and the word that nothing was
// applied.
void FinishKelp(Kelp& k) {
  Program& p = k.p;
  if (!k.runStarted) return;
  if (p.report.ControlReport && p.PrintingFlag == "Y") {
    PrintReportEnd(p, [&] { PrintReportTotals(p, k.report); });
  }
  if (k.runDone && !k.somethingApplied) ShowMessage(p, "NO OPEN CREDIT APPLIED");
}

// ---------------------------------------------------------------- items

// The customer's items as they are on file, in key order.
std::vector<Item> ReadItems(Kelp& k) {
  Program& p = k.p;
  std::vector<Item> items;
  ItemWalk walk{p.fileServices, ItemSlot(k), k.id};
  for (int st = walk.First(); st == 0; st = walk.Next()) {
    RequireDone(p, ReadRecord(p, kItemSlot));
    items.push_back(DecodeItem(ItemSlot(k).RecText));
  }
  if (walk.endStatus != status::kNoNextKey) RequireDone(p, walk.endStatus);
  return items;
}

// Adds the amount to the item of the same key, or adds a new item dated
// today with the amount.
void PostItem(Kelp& k, const Posting& posting) {
  Program& p = k.p;
  FileSlot& s = ItemSlot(k);
  s.KeyText = ItemKey(k.id, posting.invoice, posting.letter);
  const int found = FindKey(p, kItemSlot, findmode::kExact);
  if (found == 0) {
    RequireDone(p, ReadRecord(p, kItemSlot));
    const double cents =
        GetAmount(s.RecText, itemfield::kAmount) + static_cast<double>(posting.cents);
    RequireDone(p, PutAmount(s.RecText, itemfield::kAmount, cents));
    RequireDone(p, WriteRecord(p, kItemSlot));
    return;
  }
  if (found != status::kKeyNotFound) ErrorHandler(p);
  Item item;
  item.customerId = k.id;
  item.document = posting.invoice;
  item.typeLetter = posting.letter;
  item.date = item.dueDate = item.otherDate = p.common.RunDay;
  item.amount = static_cast<double>(posting.cents);
  item.description = std::string(itemfield::kDescription.width, ' ');
  std::string record;
  RequireDone(p, BuildItem(item, record));
  s.KeyText = ItemKey(k.id, posting.invoice, posting.letter);
  s.RecText = record;
  RequireDone(p, AddKey(p, kItemSlot));
}

void PostAll(Kelp& k, const std::vector<Posting>& postings) {
  for (const Posting& posting : postings) PostItem(k, posting);
}

// Each movement of credit is one posting of the item file: it holds the
// file's write lock from the reading of the customer's items to the commit,
// and reaches the file whole or not at all. False when another user holds
// the file beyond the wait (the user has been told).
bool BeginItemPosting(Kelp& k) {
  if (BeginPosting(k.p, {kItemSlot}) == 0) return true;
  ShowMessage(k.p, k.p.common.FileInUseText);
  return false;
}

// Commits the posting (or drops it when nothing was posted); a file that is
// now full ends the run.
void EndItemPosting(Kelp& k, bool posted) {
  if (!posted) {
    DropPosting(k.p);
    return;
  }
  EndPosting(k.p);
  if (ItemSlot(k).FileFull) {
    FileOpenFailure(k.p, kItemSlot);
    EndProgram(k.p);
  }
}

// ---------------------------------------------------------------- applying

void RecordApplication(Kelp& k, const Application& a) {
  if (k.p.report.ControlReport) PrintApplication(k.p, k.report, k.id, k.name, a);
  k.somethingApplied = true;
  PostAll(k, ApplicationPostings(a));
}

// The scan: moves the credit balances of the customer's invoices into open
// credit. False when the customer cannot be worked on now.
bool ScanCustomer(Kelp& k) {
  if (!BeginItemPosting(k)) return false;
  const ScanResult scan = Scan(ReadItems(k));
  PostAll(k, scan.postings);
  EndItemPosting(k, !scan.postings.empty());
  k.w = scan.values;
  return true;
}

// The customer's items read under the posting: the open credit on file is
// the working open credit (every application posts its transfer at once), so
// what another user changed meanwhile is seen.
std::vector<Item> ItemsForApplying(Kelp& k) {
  std::vector<Item> items = ReadItems(k);
  k.w.openCredit = OpenCreditOnFile(items);
  return items;
}

// In invoice-number sequence; false when the customer has no invoice from
// "000000" on ("NO INVOICES FOR THIS CUSTOMER" has been shown, unless the run
// is silent).
bool ApplySequence(Kelp& k, bool silent) {
  if (!BeginItemPosting(k)) return true;
  const std::vector<Item> items = ItemsForApplying(k);
  const auto applications = ApplyInSequence(k.w, InvoiceTotals(items));
  const std::vector<Application> applied = applications.value_or(std::vector<Application>{});
  for (const Application& a : applied) RecordApplication(k, a);
  EndItemPosting(k, !applied.empty());
  if (applications) return true;
  if (!silent) ShowMessage(k.p, "NO INVOICES FOR THIS CUSTOMER");
  return false;
}

void ApplyToOne(Kelp& k, std::string_view invoice) {
  if (!BeginItemPosting(k)) return;
  const std::vector<Item> items = ItemsForApplying(k);
  std::optional<Application> a;
  if (const auto total = FindInvoice(items, invoice); total && ValidInvoice(*total))
    a = ApplyToInvoice(k.w, *total);
  if (a) RecordApplication(k, *a);
  EndItemPosting(k, a.has_value());
}

// ---------------------------------------------------------------- review

void ShowReviewScreen(Kelp& k) {
  double unpaidRemaining = static_cast<double>(k.w.unpaidTotal - k.w.applied);
  double openCredit = static_cast<double>(k.w.openCredit);
  RunScreen(k.p, ScriptOf(k, kReviewScreen),
            {k.id, k.name, unpaidRemaining, k.address1, openCredit});
}

// The invoice number typed or picked; false for ESC (back to the review
// screen).
bool AskInvoiceNumber(Kelp& k, std::string& invoice) {
  Program& p = k.p;
  for (;;) {
    std::string typed;
    AllowListKey(p.console);
    InputText(p, ScriptOf(k, kInvoiceEntry), typed, kItemDocumentLength);
    const bool listKey = p.KeyCode == p.common.ListKey;
    if (!listKey && p.KeyCode > 1) return false;
    if (listKey || IsBlank(typed)) {
      const std::vector<std::string> rows = InvoicePickRows(InvoiceTotals(ReadItems(k)));
      const int picked = PickFromRows(p, kInvoicePickHeader, rows);
      if (picked < 0) continue;
      typed = InvoiceOfPickRow(rows[static_cast<std::size_t>(picked)]);
    }
    invoice = FixedWidth(typed, kItemDocumentLength);
    RunScreen(p, ScriptOf(k, kInvoiceShown), {invoice});
    return true;
  }
}

// Application to an invoice the user picks; back to the decision loop when
// it is done, or on ESC.
void ApplyToSpecificInvoice(Kelp& k) {
  Program& p = k.p;
  for (;;) {
    std::string invoice;
    if (!AskInvoiceNumber(k, invoice)) return;
    const std::vector<Item> items = ReadItems(k);
    const auto total = FindInvoice(items, invoice);
    if (!total || !ValidInvoice(*total)) {
      ShowMessage(p, "INVALID INVOICE NUMBER");
      continue;
    }
    double balance = static_cast<double>(total->balance);
    RunScreen(p, ScriptOf(k, kInvoiceBalance), {balance});
    const int apply = AskYesNo(p, ScriptOf(k, kApplyQuestion), 0);
    if (p.KeyCode > 1 || !apply) continue;
    if (total->balance < 0) {
      ShowMessage(p, "INVALID INVOICE NUMBER");
      continue;
    }
    ApplyToOne(k, invoice);
    return;
  }
}

// The decision loop of review mode; returns when the customer is finished.
void ReviewCustomer(Kelp& k) {
  Program& p = k.p;
  while (CanApply(k.w)) {
    ShowReviewScreen(k);
    std::vector<std::string> list = ApplicationList();
    const int choice = ShowList(p, list);
    CloseList(p, list);
    if (choice == 1) {
      ApplyToSpecificInvoice(k);
    } else if (choice == 2) {
      const int accepted = AskYesNo(p, ScriptOf(k, kSequenceConfirm), 0);
      if (p.KeyCode <= 1 && accepted && ApplySequence(k, false)) return;
    } else {
      return;
    }
  }
}

// ---------------------------------------------------------------- customers

void TakeCustomer(Kelp& k) {
  const std::string& record = k.p.files.slot(kCustomerSlot).RecText;
  k.id = GetText(record, custfield::kId);
  k.name = GetText(record, custfield::kName);
  k.address1 = GetText(record, custfield::kAddress1);
}

bool IsBalanceForwardRecord(const Kelp& k) {
  const std::string& record = k.p.files.slot(kCustomerSlot).RecText;
  return GetText(record, custfield::kAccountType) == std::string(1, kBalanceForwardAccount);
}

void ProcessCustomer(Kelp& k) {
  Program& p = k.p;
  k.w = {};
  if (!ScanCustomer(k)) return;
  const bool silent = k.allCustomers && k.automatic;
  switch (WhyNothingToDo(k.w)) {
    case NothingToDo::kNoUnpaidInvoices:
      if (!silent) ShowMessage(p, "CUSTOMER " + k.id + " HAS NO UNPAID INVOICES");
      return;
    case NothingToDo::kNoOpenCredit:
      if (!silent) ShowMessage(p, "CUSTOMER " + k.id + " HAS NO OPEN CREDIT TO APPLY");
      return;
    case NothingToDo::kNone:
      break;
  }
  if (k.automatic) {
    ApplySequence(k, silent);
  } else {
    ReviewCustomer(k);
  }
  if (p.report.ControlReport) FinishCustomer(p, k.report);
  k.w = {};
}

void RunAllCustomers(Kelp& k) {
  Program& p = k.p;
  FileSlot& s = p.files.slot(kCustomerSlot);
  s.KeyText = std::string(kCustomerIdLength, ' ');
  int st = FindKey(p, kCustomerSlot, findmode::kFirst);
  while (st == 0) {
    RequireDone(p, ReadRecord(p, kCustomerSlot));
    TakeCustomer(k);
    if (!IsBalanceForwardRecord(k)) ProcessCustomer(k);
    s.KeyText = k.id;
    st = FindKey(p, kCustomerSlot, findmode::kNext);
  }
  if (st != status::kNoNextKey && st != status::kFileEmpty) ErrorHandler(p);
  k.runDone = true;
}

// One customer ID typed or picked; false when it is to be asked again.
bool AskCustomer(Kelp& k) {
  Program& p = k.p;
  std::string typed;
  AllowListKey(p.console);
  OfferNextProgramKeys(p);
  InputText(p, ScriptOf(k, kCustomerIdEntry), typed, kCustomerIdLength);
  const bool listKey = p.KeyCode == p.common.ListKey;
  if (listKey || (p.KeyCode <= 1 && IsBlank(typed))) {
    const PickSpec spec{kCustomerSlot, kCustomerPickHeader, kCustomerIdLength, 7, 25, false};
    const std::string picked = PickFromFile(p, spec, IsBlank(typed) ? "" : typed);
    if (p.KeyCode != 0) return false;
    typed = picked;
  } else if (p.KeyCode > 1) {
    k.runDone = true;
    SelectNextProgram(p);
    k.runDone = false;
    return false;
  }
  FileSlot& s = p.files.slot(kCustomerSlot);
  s.KeyText = FixedWidth(typed, kCustomerIdLength);
  const int st = FindKey(p, kCustomerSlot, findmode::kExact);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "CUSTOMER NOT FOUND");
    return false;
  }
  RequireDone(p, st);
  RequireDone(p, ReadRecord(p, kCustomerSlot));
  if (IsBalanceForwardRecord(k)) {
    ShowMessage(p, "THIS IS A BALANCE FORWARD ACCOUNT");
    return false;
  }
  TakeCustomer(k);
  return true;
}

void RunSelectedCustomers(Kelp& k) {
  for (;;) {
    if (AskCustomer(k)) ProcessCustomer(k);
  }
}

}  // namespace

}  // namespace kelp

void RunKelp(Program& p) {
  using namespace kelp;
  auto k = std::make_shared<Kelp>(p);
  FillScripts(p);
  p.BeforeEnd = [k](Program&) { FinishKelp(*k); };
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&k](const StartRecords& r) { return TakeStartValues(*k, r); }});
  p.report.ReportWidth = kReportWidth;
  p.report.ReportTitle = p.common.ProgramTitle;
  SetUpRun(*k);
  k->runStarted = true;
  if (k->allCustomers) {
    RunAllCustomers(*k);
  } else {
    RunSelectedCustomers(*k);
  }
}

}  // namespace qm
