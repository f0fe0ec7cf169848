// The G/L distribution file "GLAD.D" + company ID in the A/R data directory:
// per distribution code, the two general-ledger accounts a kind of A/R amount
// is posted to. Key: the code letter followed by a blank ("V "). The
// distribution maintenance keeps the records; the service-charge run and
// invoice entry look them up. Codes other than those below are the product
// codes of invoice lines (their sales accounts).
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kGlDistributionRecordLength = 20;

// Account numbers are whole numbers of up to six digits in the 4-character
// packed amount form.
namespace glfield {
inline constexpr RecordField kCode{"code", 1, 2, FieldForm::kText};  // as in the key
inline constexpr RecordField kFirstAccount{"firstAccount", 3, 4, FieldForm::kAmount4};
inline constexpr RecordField kSecondAccount{"secondAccount", 7, 4, FieldForm::kAmount4};
inline constexpr RecordField kText{"text", 11, 10, FieldForm::kText};
}  // namespace glfield

extern const RecordLayout kGlDistributionLayout;

// Distribution codes this system relies on.
constexpr char kServiceChargeDistribution = 'V';
constexpr char kStateTaxDistribution = 'X';
constexpr char kCountyTaxDistribution = 'Y';
constexpr char kCityTaxDistribution = 'Z';

// A/R data path + "GLAD.D" + company ID.
std::string GlDistributionFileName(std::string_view dataPath, std::string_view companyId);
// "G/L ACCOUNTS DISTRIBUTION FILE FOR " + company ID (its maintenance).
std::string GlDistributionFileDescription(std::string_view companyId);
// "GL ACCOUNT FILE FOR " + company ID (invoice entry).
std::string InvoiceGlFileDescription(std::string_view companyId);
// "G/L ACCT DEFAULT FILE FOR " + company ID (service-charge run).
std::string ServiceChargeGlFileDescription(std::string_view companyId);

// The key of a distribution code: the letter and a blank.
std::string GlDistributionKey(char code);

struct GlDistribution {
  std::string code;  // two characters, as in the key
  long long firstAccount = 0;
  long long secondAccount = 0;
  std::string text;  // ten characters
};

GlDistribution DecodeGlDistribution(std::string_view record, const AmountForm& form);
// The 20-character record: 0, or status 6 when a value does not fit.
[[nodiscard]] int BuildGlDistribution(const GlDistribution& d, const AmountForm& form,
                                      std::string& record);
// The fields into a record in place (a short record is filled out with
// blanks first); every other byte stays as it is. 0, or status 6 when a
// value does not fit (the record is then unchanged).
[[nodiscard]] int PutGlDistribution(const GlDistribution& d, const AmountForm& form,
                                    std::string& record);

// An account number as programs hand it on: six digits, zero-filled.
std::string AccountDigits(long long account);

}  // namespace qm
