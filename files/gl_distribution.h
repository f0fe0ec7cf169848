// The G/L distribution file "GLAD.D" + company ID in the A/R data directory:
// per distribution code, the two general-ledger accounts a kind of A/R amount
// is posted to. Key: the code letter followed by a blank ("V "). The records
// are kept outside this system; the programs here only look them up.
//
// Record: 1-2 the code as in the key, 3-6 the first account and 7-10 the
// second account (each a whole number of up to six digits in the 4-character
// packed amount form), 11-20 a text.
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

constexpr int kGlDistributionRecordLength = 20;

// Distribution codes this system relies on.
constexpr char kServiceChargeDistribution = 'V';
constexpr char kStateTaxDistribution = 'X';
constexpr char kCountyTaxDistribution = 'Y';
constexpr char kCityTaxDistribution = 'Z';

// A/R data path + "GLAD.D" + company ID.
std::string GlDistributionFileName(std::string_view dataPath, std::string_view companyId);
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

GlDistribution DecodeGlDistribution(std::string_view record, const CommonArea& c);
std::string BuildGlDistribution(const GlDistribution& d, const CommonArea& c);

// An account number as programs hand it on: six digits, zero-filled.
std::string AccountDigits(long long account);

// Exact search for the code in the file of the slot and, when present, the
// record read into out. Returns the status of the search (0 = present) or of
// the read.
int FindGlDistribution(Program& p, int slot, char code, GlDistribution& out);

}  // namespace qm
