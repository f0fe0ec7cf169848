/*
 * Supplies the distribution code's side of the shared code file cycle: how a typed code becomes a
 * key, how a record moves to and from the screen, and what is checked and reported. RunLark fills
 * the scripts, starts up with a callback that stores the company's settings in the Lark state,
 * then builds the form from that state and enters the cycle. The form's callbacks all work on one
 * Lark object: take loads the record into it, the screen edits it, check tests it and put writes
 * it back.
 */
#include "reference/lark.h"

#include <memory>

#include "files/ar_system.h"
#include "files/company.h"
#include "reference/lark_screens.h"
#include "shared/convert.h"
#include "shared/start_up.h"

namespace qm {

namespace lark {

namespace {

constexpr int kDistributionSlot = 1;
constexpr const char* kPickHeader = "01Y010210324166201XX< SELECT DISTRIBUTION CODE >";

// The working state of one run of the distribution maintenance.
struct Lark {
  Program& p;
  explicit Lark(Program& program) : p(program) {}

  int glAccountSize = 6;
  MaintenanceOptions options;
  // The values on screen, which editing changes; asRead keeps the record as it was taken, for the
  // report's original column.
  GlDistribution current;
  GlDistribution asRead;
};

// The G/L account size of the header, the options of the A/R system record
// and the distribution file.
std::vector<DataFile> TakeStartValues(Lark& l, const StartRecords& records) {
  // Stored for later: it sets both how accounts are printed and the largest account that
  // CheckDistribution accepts.
  l.glAccountSize = GlAccountDigits(records.header);
  const std::string& ar = records.system;
  l.options = ArMaintenanceOptions(ar);
  const std::string& company = l.p.common.CompanyId;
  return {
      {GlDistributionFileName(DataPathOf(ar), company), GlDistributionFileDescription(company)}};
}

const std::string& ScriptOf(const Lark& l, int number) {
  return l.p.Script.at(static_cast<std::size_t>(number));
}

std::string AccountText(const Lark& l, long long account) {
  return Digits(account, l.glAccountSize);
}

void ShowUse(Lark& l) {
  // The script only positions and clears the line, so the text and the closing "<>" are added
  // here. The use depends on the code's first character alone.
  RunScreen(l.p, ScriptOf(l, kUse) + std::string(DistributionUse(l.current.code[0])) + "<>");
}

// The screen's values as the cycle sees them.
reference::CodeFileForm Form(Lark& l) {
  // The callbacks below hold l by reference, so the Lark object must outlive the returned form;
  // RunLark keeps it for the whole cycle.
  Program& p = l.p;
  reference::CodeFileForm f;
  f.slot = kDistributionSlot;
  f.keyLength = 1;
  f.pick = {kDistributionSlot, kPickHeader, 1, glfield::kText.position, glfield::kText.width, true};
  f.fileFullMessage = "G/L DISTRIBUTION FILE IS FULL - ONLY CHANGES AND DELETIONS ALLOWED";
  f.noun = "DISTRIBUTION CODE";
  f.keyHeading = "CODE";
  f.invalidKey = "INVALID DISTRIBUTION CODE - TYPE A LETTER OR A DIGIT";
  f.keyOf = DistributionKey;
  f.newRecord = [&p](const std::string& key) {
    std::string record;
    // Apart from the code, a new record takes the default values of GlDistribution.
    GlDistribution d;
    d.code = key;
    RequireDone(p, BuildGlDistribution(d, p.common.AmountConstants, record));
    return record;
  };
  f.take = [&l](std::string_view record) {
    l.current = DecodeGlDistribution(record, l.p.common.AmountConstants);
    // Code and text are brought to their full field width before the copy to asRead. Made in this
    // order, the copy has the same padding as the current values, so an untouched text prints
    // alike in both report columns.
    l.current.code.resize(2, ' ');
    l.current.text.resize(static_cast<std::size_t>(glfield::kText.width), ' ');
    l.asRead = l.current;
  };
  // N fields edit int variables; the accounts are six digits at most.
  auto run = [&l](int script) {
    // The variables are passed in the order of the script's fields: credit, debit, text. The
    // copies are written back after the screen has run, so check and put see what was typed.
    // Showing goes the same way.
    int credit = static_cast<int>(l.current.firstAccount);
    int debit = static_cast<int>(l.current.secondAccount);
    RunScreen(l.p, ScriptOf(l, script), {credit, debit, l.current.text});
    l.current.firstAccount = credit;
    l.current.secondAccount = debit;
    // Editing may leave the text at another length, so it is padded or cut to the field's width
    // again.
    l.current.text.resize(static_cast<std::size_t>(glfield::kText.width), ' ');
  };
  f.show = [&l, run] {
    run(kShow);
    ShowUse(l);
  };
  // The use line is drawn before the fields are edited, so that it is there while the user types;
  // when only showing, it can follow the fields.
  f.edit = [&l, run](bool /*adding*/) {
    ShowUse(l);
    run(kEdit);
  };
  f.check = [&l] { return CheckDistribution(l.current, l.glAccountSize); };
  f.put = [&l](std::string& record) {
    return PutGlDistribution(l.current, l.p.common.AmountConstants, record);
  };
  f.controlFields = [&l]() -> std::vector<ControlField> {
    // Labels and values must stay in step: label 0 is the credit account, label 1 the debit
    // account, label 2 the text.
    return {{std::string(kFieldLabels[0]), AccountText(l, l.current.firstAccount),
             AccountText(l, l.asRead.firstAccount)},
            {std::string(kFieldLabels[1]), AccountText(l, l.current.secondAccount),
             AccountText(l, l.asRead.secondAccount)},
            {std::string(kFieldLabels[2]), l.current.text, l.asRead.text}};
  };
  return f;
}

long long LargestAccount(int glAccountSize) {
  // Ten to the power of the size, less one: a size of 6 gives 1000000 - 1 = 999999, and a size of
  // 0 gives 0.
  long long largest = 1;
  for (int d = 0; d < glAccountSize; ++d) largest *= 10;
  return largest - 1;
}

}  // namespace

std::optional<std::string> DistributionKey(std::string_view typed) {
  // Just the first character counts, so "v2" gives the key of "V". Empty input gives no key, and
  // neither does a leading blank or a punctuation mark.
  const std::string code = UpperCase(typed.substr(0, 1));
  if (code.empty()) return std::nullopt;
  const char c = code[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
  return GlDistributionKey(c);
}

std::string_view DistributionUse(char code) {
  switch (code) {
    case kServiceChargeDistribution:
      return "SERVICE CHARGES";
    case kStateTaxDistribution:
      return "STATE SALES TAX ON INVOICES";
    case kCountyTaxDistribution:
      return "COUNTY SALES TAX ON INVOICES";
    case kCityTaxDistribution:
      return "CITY SALES TAX ON INVOICES";
    default:
      return "PRODUCT CODE OF INVOICE LINES";
  }
}

std::optional<EditFailure> CheckDistribution(const GlDistribution& d, int glAccountSize) {
  // The credit account is tested first, so if both are out of range the user hears of that one.
  // The failure carries the number of the field at fault. With a size of 4 the range reads 0 TO
  // 9999, and 10000 is refused.
  const long long largest = LargestAccount(glAccountSize);
  const std::string range = " - MUST BE 0 TO " + std::to_string(largest);
  if (d.firstAccount < 0 || d.firstAccount > largest)
    return EditFailure{"INVALID CREDIT G/L ACCOUNT" + range, screenfield::kCreditAccount};
  if (d.secondAccount < 0 || d.secondAccount > largest)
    return EditFailure{"INVALID DEBIT G/L ACCOUNT" + range, screenfield::kDebitAccount};
  return std::nullopt;
}

}  // namespace lark

void RunLark(Program& p) {
  using namespace lark;
  // StartUp must come before RunCodeFile, because its dataFiles callback sets the options and the
  // account size that the cycle uses. The state stays alive since RunCodeFile does not return.
  auto l = std::make_shared<Lark>(p);
  FillScripts(p);
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&l](const StartRecords& r) { return TakeStartValues(*l, r); }});
  reference::RunCodeFile(p, Form(*l), l->options);
}

}  // namespace qm
