/*
 * Converts distribution records between their 20 stored characters and GlDistribution. Building
 * blanks a record and hands it to PutGlDistribution, which also serves changes to an existing
 * record. Both directions take an AmountForm, so a record has to be read with the form it was
 * written with.
 */
#include "files/gl_distribution.h"

#include <array>
#include <cmath>

#include "files/system_record.h"

namespace qm {

namespace {

using namespace glfield;

constexpr std::array kFields = {kCode, kFirstAccount, kSecondAccount, kText};

// Amounts come back as floating numbers; rounding turns 1199.9999 into 1200, where a plain cast
// would give 1199.
long long Account(std::string_view record, const RecordField& f, const AmountForm& form) {
  return std::llround(GetAmount(record, f, form));
}

}  // namespace

const RecordLayout kGlDistributionLayout{"gl-distribution", kGlDistributionRecordLength, 2,
                                         kFields};

std::string GlDistributionFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "GLAD", companyId);
}

std::string GlDistributionFileDescription(std::string_view companyId) {
  return "G/L ACCOUNTS DISTRIBUTION FILE FOR " + std::string(companyId);
}

std::string InvoiceGlFileDescription(std::string_view companyId) {
  return "GL ACCOUNT FILE FOR " + std::string(companyId);
}

std::string ServiceChargeGlFileDescription(std::string_view companyId) {
  return "G/L ACCT DEFAULT FILE FOR " + std::string(companyId);
}

// The braces make a list of two characters, so 'V' gives "V "; parentheses would take the letter
// as a repeat count.
std::string GlDistributionKey(char code) {
  return {code, ' '};
}

GlDistribution DecodeGlDistribution(std::string_view record, const AmountForm& form) {
  GlDistribution d;
  d.code = GetText(record, kCode);
  d.firstAccount = Account(record, kFirstAccount, form);
  d.secondAccount = Account(record, kSecondAccount, form);
  d.text = GetText(record, kText);
  return d;
}

// After status 6 the record is left as 20 blanks: its old contents are gone before the fields are
// tried.
int BuildGlDistribution(const GlDistribution& d, const AmountForm& form, std::string& record) {
  record.assign(kGlDistributionRecordLength, ' ');
  return PutGlDistribution(d, form, record);
}

int PutGlDistribution(const GlDistribution& d, const AmountForm& form, std::string& record) {
  // The fields go into a copy first, so a failure halfway leaves no partly changed record with the
  // caller.
  std::string changed = record;
  if (changed.size() < static_cast<std::size_t>(kGlDistributionRecordLength))
    changed.resize(kGlDistributionRecordLength, ' ');
  RecordPuts put{changed, form};
  put.Text(kCode, d.code);
  put.Amount(kFirstAccount, static_cast<double>(d.firstAccount));
  put.Amount(kSecondAccount, static_cast<double>(d.secondAccount));
  put.Text(kText, d.text);
  if (put.status == 0) record = changed;
  return put.status;
}

std::string AccountDigits(long long account) {
  return Digits(account, 6);
}

}  // namespace qm
