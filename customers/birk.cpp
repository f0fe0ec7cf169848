#include "customers/birk.h"

#include <cmath>
#include <memory>

#include "customers/birk_screens.h"
#include "customers/control_report.h"
#include "files/ar_system.h"
#include "files/sales_tax.h"
#include "shared/convert.h"
#include "shared/lookups.h"
#include "shared/maintenance.h"
#include "shared/report.h"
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
  MaintenanceOptions options;
  int ageingPeriod = 0;
  std::string blankRecord;

  // The customer being worked on: the ID last chosen, handed to the next
  // program.
  std::string id;
  Customer current;
  Customer asRead;
  bool ageingShown = false;

  ControlLog log;
};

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
  b.options = ArMaintenanceOptions(ar);
  b.ageingPeriod = GetInt(ar, arfield::kAgeingPeriod);
  const std::string dataPath = DataPathOf(ar);
  return {{CustomerFileName(dataPath, GetText(ar, arfield::kGeneration), company),
           CustomerFileDescription(company)},
          {SalesTaxFileName(dataPath, company), SalesTaxFileDescription(company)}};
}

// Run first thing in EndProgram: the report's end line and the customer ID
// handed to the next program.
void FinishBirk(Birk& b) {
  Program& p = b.p;
  if (p.report.ControlReport && p.PrintingFlag == "Y" && b.log.entryCounter > 0) {
    PrintReportEnd(p, [&] { EndControlReport(p); });
  }
  // A missing next program is replaced by the main menu on the way out.
  const bool toMainMenu =
      p.NextProgram.empty() || p.NextProgram == kMainMenu || !ProgramExists(p, p.NextProgram);
  if (toMainMenu) {
    p.common.PassedCustomerId.clear();
  } else if (!b.id.empty()) {
    p.common.PassedCustomerId = b.id;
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
void RunEditScreen(Birk& b, bool adding) {
  const bool bf = IsBalanceForward(b.current);
  if (bf) {
    ShowBalanceForwardPart(b);
  } else if (b.ageingShown) {
    // The customer became a regular one: take the ageing off the screen.
    ShowLabels(b);
    if (!adding) ShowCurrentBalance(b);
  }
  RunScreen(b.p, ScriptOf(b, bf ? kEditBalanceForward : kEditRegular), ScreenVars(b.current, bf));
}

bool TaxCodeExists(Birk& b, int code) {
  return FindSalesTaxCode(b.p, kTaxSlot, code) == 0;
}

// ------------------------------------------------------------------ the cycle

// The checked customer's fields into the record as read; the bytes the
// program does not own stay as they are. 0, or the status of a value that
// does not fit.
int PutCurrentValues(Birk& b, std::string& record) {
  if (record.size() < static_cast<std::size_t>(kCustomerRecordLength))
    record.resize(kCustomerRecordLength, ' ');
  b.current.id = b.id;
  return EncodeCustomer(record, b.current);
}

MaintenanceForm Form(Birk& b) {
  MaintenanceForm f;
  f.slot = kCustomerSlot;
  f.keyLength = kCustomerIdLength;
  f.pick = {kCustomerSlot, kPickHeader, kCustomerIdLength, 7, 25, true};
  f.scripts = {.controlReportQuestion = kControlReportQuestion,
               .paperPrompt = kPaperPrompt,
               .accept = kAccept,
               .clearPrompt = kClearPrompt,
               .deleteQuestion = kDeleteQuestion,
               .keyEntry = kCustomerIdEntry,
               .keyShown = kCustomerIdShown,
               .addQuestion = kAddQuestion};
  f.fileFullMessage = "CUSTOMER FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED";
  f.noun = "CUSTOMER";
  // Any six characters are an ID.
  f.keyOf = [](std::string_view typed) { return std::optional<std::string>(typed); };
  f.newRecord = [&b](const std::string&) { return b.blankRecord; };
  f.take = [&b](std::string_view record) {
    b.current = DecodeCustomer(std::string(record));
    b.asRead = b.current;
  };
  f.labels = [&b] { ShowLabels(b); };
  f.show = [&b] {
    ShowCurrentBalance(b);
    ShowCustomer(b);
  };
  f.edit = [&b](bool adding) { RunEditScreen(b, adding); };
  f.check = [&b] {
    return CheckCustomer(b.current, [&b](int code) { return TaxCodeExists(b, code); });
  };
  f.put = [&b](std::string& record) { return PutCurrentValues(b, record); };
  f.log = [&b](ControlAction action) { LogCustomer(b.p, b.log, action, b.current, b.asRead); };
  // The balances are checked on the record as shown.
  f.deleteRefusal = [&b]() -> std::optional<std::string> {
    if (AwayFromZero(b.current.currentBalance) || AwayFromZero(b.current.balanceForward))
      return "CANNOT DELETE! - CURRENT BALANCE NOT EQUAL TO ZERO!";
    return std::nullopt;
  };
  f.keyChosen = [&b](const std::string& id) { b.id = id; };
  return f;
}

}  // namespace

std::optional<EditFailure> CheckCustomer(const Customer& c,
                                         const std::function<bool(int)>& taxCodeExists) {
  using namespace screenfield;
  if (c.accountType != "R" && c.accountType != "B")
    return EditFailure{"INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)", kAccountType};
  if (c.serviceChargeCode < 0 || c.serviceChargeCode > 3)
    return EditFailure{"INVALID SERVICE CHARGE CODE!", kServiceChargeCode};
  if (c.termsCode < 0 || c.termsCode > 4) return EditFailure{"INVALID TERMS CODE!", kTermsCode};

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
    if (rule.bad) return EditFailure{"INVALID " + std::string(rule.label) + " AMOUNT", rule.field};

  if (!taxCodeExists(c.salesTaxCode)) return EditFailure{"INVALID TAX CODE!", kSalesTaxCode};
  if (IsBalanceForward(c)) {
    const double ageing =
        c.currentActivity + c.ageingPeriod1 + c.ageingPeriod2 + c.overAgeingPeriods;
    if (AwayFromZero(c.currentBalance - ageing))
      return EditFailure{"THE SUM OF THE BAL. FWD. AGEING DOES NOT EQUAL CURRENT BALANCE",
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
  // A customer handed over by the program before is looked up first.
  const auto passedId = [&p]() -> std::optional<std::string> {
    if (IsBlank(p.common.PassedCustomerId)) return std::nullopt;
    RunScreen(p, p.Script.at(kCustomerIdLabel));
    return AsCustomerId(p.common.PassedCustomerId);
  };
  RunMaintenance(p, Form(*b), b->options, passedId);
}

}  // namespace qm
