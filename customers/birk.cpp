#include "customers/birk.h"

#include <cmath>
#include <memory>

#include "customers/birk_screens.h"
#include "customers/control_report.h"
#include "files/ar_system.h"
#include "files/sales_tax.h"
#include "shared/convert.h"
#include "shared/lookups.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace birk {

namespace {

constexpr int kCustomerSlot = 2;
constexpr int kTaxSlot = 3;
constexpr double kCentTolerance = 0.005;
constexpr int kLargestDiscount = 32767;  // what the 2-byte field holds
constexpr const char* kPickHeader = "01Y010210324166201XX< SELECT CUSTOMER >";

// The working state of one run of customer maintenance.
struct Birk {
  Program& p;
  explicit Birk(Program& program) : p(program) {}

  // Start-up values.
  bool allowChanges = true;
  bool forceControlReports = false;
  int ageingPeriod = 0;
  std::string blankRecord;

  // The customer being worked on.
  std::string id = std::string(kCustomerIdLength, ' ');
  std::string lastId;
  Customer current;
  Customer asRead;
  std::string recordCopy;
  RecPtr recordPointer = 0;
  bool adding = false;
  bool changing = false;
  bool deleting = false;
  int startField = 0;
  bool ageingShown = false;

  ControlLog log;
};

// Where the customer cycle goes next.
enum class Step { kIdPrompt, kLookUp };
// What a delete ends with.
enum class DeleteEnd { kBackToAccept, kDone, kLookUpAgain };

FileSlot& CustomerSlot(Birk& b) {
  return b.p.files.slot(kCustomerSlot);
}

std::string AsCustomerId(std::string text) {
  text.resize(kCustomerIdLength, ' ');
  return text;
}

bool AwayFromZero(double cents) {
  return std::fabs(cents) > kCentTolerance;
}

const std::string& ScriptOf(const Birk& b, int number) {
  return b.p.Script.at(static_cast<std::size_t>(number));
}

// ---------------------------------------------------------------- start-up

// The start-up values of the A/R system record; the customer and sales tax
// files follow the company file, which stays open in slot 1 (read only).
std::vector<DataFile> TakeStartValues(Birk& b, const StartRecords& records) {
  const std::string& ar = records.system;
  const std::string& company = b.p.common.CompanyId;
  b.allowChanges = GetText(ar, arfield::kAllowChanges) != "N";
  b.forceControlReports = GetFlag(ar, arfield::kForceControlReports) != 0;
  b.ageingPeriod = GetInt(ar, arfield::kAgeingPeriod);
  const std::string dataPath = DataPathOf(ar);
  return {{CustomerFileName(dataPath, GetText(ar, arfield::kGeneration), company),
           CustomerFileDescription(company)},
          {SalesTaxFileName(dataPath, company), SalesTaxFileDescription(company)}};
}

void AskReportQuestions(Birk& b) {
  Program& p = b.p;
  std::string& paper = p.Script.at(kPaperPrompt);
  if (!b.forceControlReports)
    paper.replace(kPaperEscapeColumn - 1, kPaperEscapeWidth, kPaperEscapeWidth, ' ');
  AskControlReport(
      p, b.forceControlReports, ScriptOf(b, kControlReportQuestion), paper,
      [&p] { SelectNextProgram(p); }, NextProgramKeys(p.common));
}

// Run first thing in EndProgram: the report's end line and the customer ID
// handed to the next program.
void FinishBirk(Birk& b) {
  Program& p = b.p;
  if (p.report.ControlReport && p.PrintingFlag == "Y" && b.log.entryCounter > 0) {
    try {
      EndControlReport(p);
    } catch (const RunTimeError&) {
      // The printer failed: the program still ends normally, after saying so.
      ShowPrinterFailure(p);
    }
    p.PrintingFlag = "N";  // the report is complete
  }
  // A missing next program is replaced by the main menu on the way out.
  const bool toMainMenu =
      p.NextProgram.empty() || p.NextProgram == kMainMenu || !ProgramExists(p, p.NextProgram);
  if (toMainMenu) {
    p.common.PassedCustomerId.clear();
  } else if (!b.lastId.empty()) {
    p.common.PassedCustomerId = b.lastId;
  }
}

// ----------------------------------------------------------------- screens

void ShowLabels(Birk& b) {
  RunScreen(b.p, LabelsScript(b.p));
  b.ageingShown = false;
}

void ShowCurrentBalance(Birk& b) {
  RunScreen(b.p, ScriptOf(b, kCurrentBalance), {b.current.currentBalance});
}

void ShowBalanceForwardPart(Birk& b) {
  RunScreen(b.p, ScriptOf(b, kBalanceForward), {b.current.balanceForward});
  RunScreen(b.p, AgeingLabels(ScriptOf(b, kAgeingLabels), b.ageingPeriod));
  b.ageingShown = true;
}

void ShowCustomer(Birk& b) {
  const bool bf = IsBalanceForward(b.current);
  if (bf) ShowBalanceForwardPart(b);
  RunScreen(b.p, ScriptOf(b, bf ? kShowBalanceForward : kShowRegular), ScreenVars(b.current, bf));
}

// One pass over the edit screen; KeyCode above 1 abandons it.
void RunEditScreen(Birk& b) {
  const bool bf = IsBalanceForward(b.current);
  if (bf) {
    ShowBalanceForwardPart(b);
  } else if (b.ageingShown) {
    // The customer became a regular one: take the ageing off the screen.
    ShowLabels(b);
    if (!b.adding) ShowCurrentBalance(b);
  }
  RunScreen(b.p, ScriptOf(b, bf ? kEditBalanceForward : kEditRegular), ScreenVars(b.current, bf));
}

bool TaxCodeExists(Birk& b, int code) {
  return FindSalesTaxCode(b.p, kTaxSlot, code) == 0;
}

// Editing until the checks pass (true) or the user leaves the screen (false).
bool EditCustomer(Birk& b) {
  for (;;) {
    SetStartField(b.p.console, b.startField);
    if (!b.adding) b.changing = true;
    RunEditScreen(b);
    if (b.p.KeyCode > 1) return false;
    const auto failure =
        CheckCustomer(b.current, [&b](int code) { return TaxCodeExists(b, code); });
    if (!failure) return true;
    ShowMessage(b.p, failure->message);
    b.startField = failure->field;
  }
}

// The accept prompt: 'Y', 'N' or 'D', or 0 for ESC.
char AskAccept(Birk& b) {
  std::string answer;
  InputText(b.p, ScriptOf(b, kAccept), answer, 1, "YND");
  const bool left = b.p.KeyCode > 1;
  RunScreen(b.p, ScriptOf(b, kClearPrompt));
  return left ? '\0' : answer[0];
}

void Log(Birk& b, CustomerAction action) {
  if (b.p.report.ControlReport) LogCustomer(b.p, b.log, action, b.current, b.asRead);
}

// ------------------------------------------------------------------ saving

// The checked customer's fields into the record as read; the bytes the
// program does not own stay as they are. 0, or the status of a value that
// does not fit.
int PutCurrentValues(Birk& b, std::string& record) {
  if (record.size() < static_cast<std::size_t>(kCustomerRecordLength))
    record.resize(kCustomerRecordLength, ' ');
  b.current.id = b.id;
  return EncodeCustomer(record, b.current);
}

// The record must still be the one the user saw; false when the change has
// to be dropped (the message has been shown), with the next step.
bool StillAsShown(Birk& b, Step& next) {
  CustomerSlot(b).KeyText = b.id;
  switch (RereadForUpdate(b.p, kCustomerSlot, b.recordCopy)) {
    case RereadResult::kUnchanged:
      return true;
    case RereadResult::kDeleted:
      next = Step::kIdPrompt;
      return false;
    case RereadResult::kInUse:
    case RereadResult::kChanged:
      next = Step::kLookUp;
      return false;
  }
  return false;
}

Step SaveChange(Birk& b) {
  Step next = Step::kIdPrompt;
  if (!StillAsShown(b, next)) return next;
  FileSlot& s = CustomerSlot(b);
  const int encoded = PutCurrentValues(b, s.RecText);
  if (encoded != 0) b.p.FileStatus = encoded;
  if (encoded != 0 || WriteRecord(b.p, kCustomerSlot) != 0) FailHeld(b.p, kCustomerSlot);
  UnlockRecord(b.p, kCustomerSlot);
  if (b.changing || b.adding) Log(b, CustomerAction::kChange);
  return Step::kIdPrompt;
}

void SaveNewCustomer(Birk& b) {
  FileSlot& s = CustomerSlot(b);
  std::string record = b.blankRecord;
  RequireDone(b.p, PutCurrentValues(b, record));
  s.KeyText = b.id;
  s.RecText = record;
  const int st = AddUniqueKey(b.p, kCustomerSlot);
  if (st == status::kKeyExists) {
    // Another user added the ID since it was found missing. What was typed
    // stays on the screen; the ID prompt offers the ID again.
    std::string id = b.id;
    id.erase(id.find_last_not_of(' ') + 1);
    ShowMessage(b.p, "CUSTOMER " + id + " HAS JUST BEEN ADDED BY ANOTHER USER");
    return;
  }
  RequireDone(b.p, st);
  Log(b, CustomerAction::kAdd);
  if (s.FileFull) {
    FileOpenFailure(b.p, kCustomerSlot);
    EndProgram(b.p);
  }
}

DeleteEnd DeleteCustomer(Birk& b) {
  Program& p = b.p;
  if (AwayFromZero(b.current.currentBalance) || AwayFromZero(b.current.balanceForward)) {
    ShowMessage(p, "CANNOT DELETE! - CURRENT BALANCE NOT EQUAL TO ZERO!");
    return DeleteEnd::kBackToAccept;
  }
  const int sure = AskYesNo(p, ScriptOf(b, kDeleteQuestion), 0);
  // Clearing the question runs a script of its own, which resets KeyCode.
  const bool escaped = p.KeyCode > 1;
  RunScreen(p, ScriptOf(b, kClearPrompt));
  if (escaped) return DeleteEnd::kBackToAccept;
  if (!sure) return DeleteEnd::kDone;
  // The balances were checked on the record as shown; it is deleted only if
  // nobody has changed it since.
  Step next = Step::kIdPrompt;
  if (!StillAsShown(b, next))
    return next == Step::kLookUp ? DeleteEnd::kLookUpAgain : DeleteEnd::kDone;
  b.deleting = true;
  if (DeleteRecord(p, kCustomerSlot) != 0) FailHeld(p, kCustomerSlot);
  UnlockRecord(p, kCustomerSlot);
  Log(b, CustomerAction::kDelete);
  b.id = AsCustomerId("");
  return DeleteEnd::kDone;
}

// ----------------------------------------------------------- the cycle

Step ExistingCustomer(Birk& b) {
  for (;;) {
    const char answer = AskAccept(b);
    if (answer == '\0') return Step::kIdPrompt;
    if (!b.allowChanges) {
      ShowMessage(b.p, "CHANGES AND DELETIONS NOT ALLOWED!");
      return Step::kIdPrompt;
    }
    if (answer == 'Y') return SaveChange(b);
    if (answer == 'N') {
      if (!EditCustomer(b)) return Step::kIdPrompt;
      continue;
    }
    switch (DeleteCustomer(b)) {
      case DeleteEnd::kBackToAccept:
        continue;
      case DeleteEnd::kDone:
        return Step::kIdPrompt;
      case DeleteEnd::kLookUpAgain:
        return Step::kLookUp;
    }
  }
}

Step ShowOnFile(Birk& b) {
  ShowLabels(b);
  RequireDone(b.p, ReadRecord(b.p, kCustomerSlot));
  const FileSlot& s = CustomerSlot(b);
  b.recordPointer = s.RecPtr;
  b.recordCopy = s.RecText;
  b.current = DecodeCustomer(s.RecText);
  b.asRead = b.current;
  ShowCurrentBalance(b);
  ShowCustomer(b);
  return ExistingCustomer(b);
}

Step NewCustomer(Birk& b) {
  Program& p = b.p;
  const int add = AskYesNo(p, ScriptOf(b, kAddQuestion), -1);
  if (p.KeyCode > 1) return Step::kIdPrompt;
  if (!add) {
    b.id = AsCustomerId("");
    return Step::kIdPrompt;
  }
  if (CustomerSlot(b).FileFull) {
    ShowMessage(p, "FILE IS FULL - NO ADDITIONS ALLOWED!");
    return Step::kIdPrompt;
  }
  b.adding = true;
  b.current = DecodeCustomer(b.blankRecord);
  b.current.id = b.id;
  b.asRead = b.current;
  ShowLabels(b);
  for (;;) {
    if (!EditCustomer(b)) return Step::kIdPrompt;
    const char answer = AskAccept(b);
    if (answer == 'N') continue;
    if (answer == 'Y') SaveNewCustomer(b);
    return Step::kIdPrompt;
  }
}

Step LookUp(Birk& b) {
  RunScreen(b.p, ScriptOf(b, kCustomerIdShown), {b.id});
  CustomerSlot(b).KeyText = b.id;
  const int st = FindKey(b.p, kCustomerSlot, findmode::kExact);
  if (st == status::kKeyNotFound) return NewCustomer(b);
  RequireDone(b.p, st);
  return ShowOnFile(b);
}

// The ID prompt; false when the cycle starts again.
bool ReadCustomerId(Birk& b) {
  Program& p = b.p;
  std::string typed = b.id;
  AllowListKey(p.console);
  OfferNextProgramKeys(p);
  InputText(p, ScriptOf(b, kCustomerIdEntry), typed, kCustomerIdLength);
  const bool listKey = p.KeyCode == p.common.ListKey;
  if (listKey || (p.KeyCode <= 1 && IsBlank(typed))) {
    const PickSpec spec{kCustomerSlot, kPickHeader, kCustomerIdLength, 7, 25, true};
    const std::string picked = PickFromFile(p, spec, IsBlank(typed) ? "" : typed);
    if (p.KeyCode != 0) return false;
    typed = picked;
  } else if (p.KeyCode > 1) {
    SelectNextProgram(p);
    return false;
  }
  b.id = AsCustomerId(typed);
  b.lastId = b.id;
  return true;
}

void CustomerCycle(Birk& b, Step step) {
  for (;;) {
    if (step == Step::kIdPrompt) {
      b.adding = b.changing = b.deleting = false;
      b.startField = 0;
      if (!ReadCustomerId(b)) continue;
    }
    step = LookUp(b);
  }
}

}  // namespace

std::optional<CheckFailure> CheckCustomer(const Customer& c,
                                          const std::function<bool(int)>& taxCodeExists) {
  using namespace screenfield;
  if (c.accountType != "R" && c.accountType != "B")
    return CheckFailure{"INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)",
                        kAccountType};
  if (c.serviceChargeCode < 0 || c.serviceChargeCode > 3)
    return CheckFailure{"INVALID SERVICE CHARGE CODE!", kServiceChargeCode};
  if (c.termsCode < 0 || c.termsCode > 4) return CheckFailure{"INVALID TERMS CODE!", kTermsCode};

  struct AmountRule {
    const char* label;
    bool bad;
    int field;
  };
  const AmountRule amounts[] = {
      {"DISCOUNT PERCENT", c.discountPercent < 0 || c.discountPercent > kLargestDiscount,
       kDiscountPercent},
      {"AMOUNT LAST DEBIT", c.lastDebitAmount < 0, kLastDebitAmount},
      {"YTD DEBITS", c.ytdDebits < 0, kYtdDebits},
      {"CREDIT LIMIT", c.creditLimit < 0, kCreditLimit},
      {"AMOUNT LAST CREDIT", c.lastCreditAmount > 0, kLastCreditAmount},
      {"YTD CREDITS", c.ytdCredits > 0, kYtdCredits},
  };
  for (const AmountRule& rule : amounts)
    if (rule.bad) return CheckFailure{"INVALID " + std::string(rule.label) + " AMOUNT", rule.field};

  if (!taxCodeExists(c.salesTaxCode)) return CheckFailure{"INVALID TAX CODE!", kSalesTaxCode};
  if (IsBalanceForward(c)) {
    const double ageing =
        c.currentActivity + c.ageingPeriod1 + c.ageingPeriod2 + c.overAgeingPeriods;
    if (AwayFromZero(c.currentBalance - ageing))
      return CheckFailure{"THE SUM OF THE BAL. FWD. AGEING DOES NOT EQUAL CURRENT BALANCE",
                          kFirstAgeing};
  }
  return std::nullopt;
}

}  // namespace birk

void RunBirk(Program& p) {
  using namespace birk;
  auto b = std::make_shared<Birk>(p);
  FillScripts(p);
  b->blankRecord = NewCustomerTemplate();
  p.BeforeEnd = [b](Program&) { FinishBirk(*b); };
  StartUp(p, {.banner = kBanner,
              .keepCompanyFile = true,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&b](const StartRecords& r) { return TakeStartValues(*b, r); }});
  if (CustomerSlot(*b).FileFull)
    ShowMessage(p, "CUSTOMER FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED");
  p.report.ReportWidth = 80;
  p.report.ReportTitle = p.common.ProgramTitle + " Control Report";
  AskReportQuestions(*b);

  Step first = Step::kIdPrompt;
  if (!IsBlank(p.common.PassedCustomerId)) {
    b->id = AsCustomerId(p.common.PassedCustomerId);
    b->lastId = b->id;
    RunScreen(p, ScriptOf(*b, kCustomerIdLabel));
    first = Step::kLookUp;
  }
  CustomerCycle(*b, first);
}

}  // namespace qm
