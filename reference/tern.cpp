/*
 * Supplies the sales tax code's side of the shared code file cycle, with two additions: the G/L
 * account of each tax is looked up and shown beside its rate, and a code that a customer still
 * carries cannot be deleted. RunTern fills the scripts, starts up with a callback that stores the
 * settings and names three files, then builds the form and enters the cycle. The form's callbacks
 * share one Tern object, which take loads, the screen edits, check tests and put writes back.
 */
#include "reference/tern.h"

#include <cmath>
#include <memory>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "reference/tern_screens.h"
#include "shared/convert.h"
#include "shared/format.h"
#include "shared/lookups.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace tern {

namespace {

constexpr int kTaxSlot = 1;
constexpr int kDistributionSlot = 2;
constexpr int kCustomerSlot = 3;
constexpr double kLargestRate = 99.99;
constexpr const char* kPickHeader = "01Y010210324166201XX< SELECT SALES TAX CODE >";
constexpr const char* kRateFormat = "##.##";
// The taxes go by index here, in kRateNames, in the rate labels and in the record's rates: 0
// state, 1 county, 2 city. A change of order must be made in all of them.
constexpr char kTaxDistributions[kSalesTaxKinds] = {kStateTaxDistribution, kCountyTaxDistribution,
                                                    kCityTaxDistribution};
constexpr const char* kRateNames[kSalesTaxKinds] = {"STATE", "COUNTY", "CITY"};

// The working state of one run of the sales tax maintenance.
struct Tern {
  Program& p;
  explicit Tern(Program& program) : p(program) {}

  int glAccountSize = 6;
  MaintenanceOptions options;
  // The values on screen; asRead keeps the record as taken, for the report's original column and
  // for the code tested before a delete.
  SalesTax current;
  SalesTax asRead;
};

// The G/L account size of the header, the options of the A/R system record,
// and the files: the tax codes, the distribution codes (their tax accounts)
// and the customers (whether a code is in use), the last two only read.
std::vector<DataFile> TakeStartValues(Tern& t, const StartRecords& records) {
  t.glAccountSize = GlAccountDigits(records.header);
  const std::string& ar = records.system;
  t.options = ArMaintenanceOptions(ar);
  const std::string& company = t.p.common.CompanyId;
  const std::string dataPath = DataPathOf(ar);
  // Listed in the order of the slot constants: tax codes 1, distribution codes 2, customers 3.
  return {{SalesTaxFileName(dataPath, company), SalesTaxFileDescription(company)},
          {GlDistributionFileName(dataPath, company), GlDistributionFileDescription(company),
           kOpenReadOnly},
          {CustomerFileName(dataPath, GetText(ar, arfield::kGeneration), company),
           CustomerFileDescription(company), kOpenReadOnly}};
}

const std::string& ScriptOf(const Tern& t, int number) {
  return t.p.Script.at(static_cast<std::size_t>(number));
}

// Beside each rate: the account its tax is credited to, from the
// distribution code of the tax.
void ShowTaxAccounts(Tern& t) {
  for (int i = 0; i < kSalesTaxKinds; ++i) {
    const char code = kTaxDistributions[i];
    GlDistribution d;
    const int st = FindGlDistribution(t.p, kDistributionSlot, code, d);
    // A missing distribution code or an empty file is a normal state, shown as NOT SET UP so that
    // the user knows which code to add. Other failures go to the error handler.
    if (st != 0 && st != status::kKeyNotFound && st != status::kFileEmpty) ErrorHandler(t.p);
    const std::string account =
        st == 0 ? Digits(d.firstAccount, t.glAccountSize) + "   " : std::string("NOT SET UP - ");
    // Each tax has its own script, kFirstAccount + i, which positions the line; the text and the
    // closing "<>" follow it.
    RunScreen(t.p, ScriptOf(t, kFirstAccount + i) + account + "DISTRIBUTION CODE " +
                       std::string(1, code) + "<>");
  }
}

// The customer carrying the code, or "" when none does.
std::string CustomerWithCode(Tern& t, int code) {
  Program& p = t.p;
  FileSlot& s = p.files.slot(kCustomerSlot);
  // Reads the customers in key order until one matches, so a code that nobody carries costs a pass
  // through the whole file. Each FindKey only finds the place; ReadRecord then fills the slot's
  // RecText.
  int st = FindKey(p, kCustomerSlot, findmode::kFirst);
  while (st == 0) {
    RequireDone(p, ReadRecord(p, kCustomerSlot));
    if (GetInt(s.RecText, custfield::kSalesTaxCode) == code) {
      std::string id = GetText(s.RecText, custfield::kId);
      // Cuts the trailing blanks so that the ID fits neatly into the refusal message.
      id.erase(id.find_last_not_of(' ') + 1);
      return id;
    }
    st = FindKey(p, kCustomerSlot, findmode::kNext);
  }
  // Running out of keys, or having no customers, is the normal end of the search and means the
  // code is free. Any other status must not pass for that, or a code in use could be deleted.
  if (st != status::kNoNextKey && st != status::kFileEmpty) ErrorHandler(p);
  return "";
}

reference::CodeFileForm Form(Tern& t) {
  // The callbacks hold t by reference, so the Tern object must outlive the returned form.
  Program& p = t.p;
  reference::CodeFileForm f;
  f.slot = kTaxSlot;
  f.keyLength = 3;
  f.pick = {kTaxSlot, kPickHeader, 3, taxfield::kDescription.position, taxfield::kDescription.width,
            true};
  f.fileFullMessage = "SALES TAX FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED";
  f.noun = "SALES TAX CODE";
  f.keyHeading = "CODE";
  f.invalidKey = "INVALID SALES TAX CODE - TYPE A NUMBER FROM 0 TO 999";
  f.keyOf = SalesTaxCodeKey;
  f.newRecord = [&p](const std::string& key) {
    // PutSalesTax gets a blank record of full length to place its fields in.
    std::string record(kSalesTaxRecordLength, ' ');
    SalesTax blank;
    blank.code = key;
    RequireDone(p, PutSalesTax(blank, p.common.AmountConstants, record));
    return record;
  };
  f.take = [&t](std::string_view record) {
    t.current = DecodeSalesTax(record, t.p.common.AmountConstants);
    // Padded before the copy, so that an untouched description is the same in both report columns.
    t.current.description.resize(static_cast<std::size_t>(taxfield::kDescription.width), ' ');
    t.asRead = t.current;
  };
  // Q fields edit hundredths: a rate of 6.25 percent is 625 on screen.
  auto run = [&t](int script) {
    double rates[kSalesTaxKinds];
    // Rounding is needed because a product can fall just short of a whole number: 0.29 * 100 is
    // 28.999999999999996 in binary, and must be edited as 29. Dividing by 100 afterwards turns 625
    // back into 6.25.
    for (int i = 0; i < kSalesTaxKinds; ++i) rates[i] = std::round(t.current.rates[i] * 100);
    // The variables follow the order of the script's fields: the description, then the three
    // rates.
    RunScreen(t.p, ScriptOf(t, script), {t.current.description, rates[0], rates[1], rates[2]});
    for (int i = 0; i < kSalesTaxKinds; ++i) t.current.rates[i] = rates[i] / 100;
    t.current.description.resize(static_cast<std::size_t>(taxfield::kDescription.width), ' ');
  };
  f.show = [&t, run] {
    run(kShow);
    ShowTaxAccounts(t);
  };
  // The accounts are drawn first, so that they are in view while the rates are edited.
  f.edit = [&t, run](bool /*adding*/) {
    ShowTaxAccounts(t);
    run(kEdit);
  };
  f.check = [&t] { return CheckSalesTax(t.current); };
  f.put = [&t](std::string& record) {
    return PutSalesTax(t.current, t.p.common.AmountConstants, record);
  };
  f.controlFields = [&t]() {
    std::vector<ControlField> fields{
        {std::string(kDescriptionLabel), t.current.description, t.asRead.description}};
    for (int i = 0; i < kSalesTaxKinds; ++i)
      fields.push_back({std::string(kRateLabels[static_cast<std::size_t>(i)]),
                        FormatNumber(kRateFormat, t.current.rates[i]),
                        FormatNumber(kRateFormat, t.asRead.rates[i])});
    return fields;
  };
  f.deleteRefusal = [&t]() -> std::optional<std::string> {
    // Customers hold the code as a number, so the key's text is converted: "005" is compared as 5.
    // The code comes from asRead, the record as it was taken.
    const std::string id = CustomerWithCode(t, static_cast<int>(DecimalValue(t.asRead.code)));
    if (id.empty()) return std::nullopt;
    return "CANNOT DELETE! - CUSTOMER " + id + " HAS THIS TAX CODE";
  };
  return f;
}

}  // namespace

std::optional<std::string> SalesTaxCodeKey(std::string_view typed) {
  // Blanks around the number are dropped, so " 5 " counts as "5", while a blank inside, as in "1
  // 2", is refused. The length is tested before the value: "0005" is refused although it equals 5.
  // An empty or blank entry gives no key.
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view digits = typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
  if (digits.size() > 3) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return SalesTaxKey(static_cast<int>(DecimalValue(digits)));
}

std::optional<EditFailure> CheckSalesTax(const SalesTax& t) {
  // Stops at the first rate out of range and names its field: for the county rate, i is 1 and the
  // field is 2 + 1 = 3. Both 0 and 99.99 are accepted.
  for (int i = 0; i < kSalesTaxKinds; ++i) {
    if (t.rates[i] < 0 || t.rates[i] > kLargestRate)
      return EditFailure{"INVALID " + std::string(kRateNames[i]) + " TAX RATE - MUST BE 0 TO 99.99",
                         screenfield::kFirstRate + i};
  }
  return std::nullopt;
}

}  // namespace tern

void RunTern(Program& p) {
  using namespace tern;
  // StartUp has to run before RunCodeFile, as its callback sets the options and the account size.
  // The callbacks can refer to the state throughout, since RunCodeFile does not return.
  auto t = std::make_shared<Tern>(p);
  FillScripts(p);
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&t](const StartRecords& r) { return TakeStartValues(*t, r); }});
  reference::RunCodeFile(p, Form(*t), t->options);
}

}  // namespace qm
