// The A/R system record: the company-file record with key "AR" that configures
// the Accounts Receivable and Invoicing modules (data path, file sizes,
// passwords, generation number, switches, ageing, service charges, payment
// terms, invoice numbering). Fields are read from and written to their
// positions in place, so positions a program does not know survive.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shared/common_area.h"

namespace qm {

constexpr int kArRecordLength = 252;
constexpr std::string_view kArKey = "AR";

// Positions (1-based) of the fields other programs reach directly.
namespace arpos {
constexpr int kDataPath = 3;  // 30 characters
constexpr int kAutoSize = 33;
constexpr int kSitifMultiplier = 37;
constexpr int kSitsfSize = 41;
constexpr int kSitsfMultiplier = 45;
constexpr int kCorkcSize = 49;
constexpr int kControllerPassword = 63;
constexpr int kOperatorPassword = 71;
constexpr int kGeneration = 79;
constexpr int kAllowChanges = 82;
constexpr int kForceControlReports = 83;
constexpr int kReportToGl = 84;
constexpr int kCustomerSize = 85;
constexpr int kTransactionSize = 89;
constexpr int kSalesTaxSize = 93;
constexpr int kGlAccountSize = 97;
constexpr int kGlTransferSize = 101;
constexpr int kSitifSize = 105;
constexpr int kAgeingPeriod = 109;
constexpr int kStartingNumber = 231;
}  // namespace arpos

// The option values as the option screens edit them: flags -1 (yes) / 0 (no);
// the minimum service charge and the percentages in hundredths (1800 = 18.00);
// the discount percentages in hundredths of a percent (200 = 2.00 %).
struct ArOptions {
  std::string controllerPassword = std::string(8, ' ');
  std::string operatorPassword = std::string(8, ' ');
  int reportToGl = 0;
  int allowChanges = -1;
  int forceControlReports = 0;
  int generation = 0;
  int consolidate = 0;
  int ageingPeriod = 30;
  int autoNumbering = -1;
  int startingNumber = 1;
  int endingNumber = 999999;
  int resetNumber = 1;
  int customerType = 0;
  double minimumCharge = 0;
  int includePastCharges = -1;
  std::string averageOrEnding = "E";
  std::array<double, 4> chargePercent{};
  int useInventory = 0;
  std::array<std::string, 5> termsDescription{"2/10,NET 30", "2/10,NET 30", "2/10,NET 30",
                                              "2/10,NET 30", std::string(11, ' ')};
  std::array<double, 5> discountPercent{200, 200, 200, 200, 0};
  std::array<int, 5> discountDays{10, 10, 10, 10, 0};
  std::array<int, 5> dueDays{30, 30, 30, 30, 0};
};

// The option values of a record.
ArOptions ReadArOptions(std::string_view record, const CommonArea& c);
// Puts the option values into the record at their positions; nothing else of
// the record changes.
void WriteArOptions(std::string& record, const ArOptions& o, const CommonArea& c);

// Record counts of the six files the installation creates.
struct ArFileCounts {
  int customers = 150;
  int transactions = 200;
  int salesTax = 25;
  int glAccounts = 50;
  int glTransfers = 200;
  int automatic = 50;
};

// A new record: blanks, "AR", the data path, the counts at their size
// positions, the options, and "N" for USE INVENTORY IN S/I.
std::string NewArRecord(std::string_view dataPath, const ArFileCounts& counts,
                        const ArOptions& options, const CommonArea& c);

// Single fields.
std::string ArDataPath(std::string_view record);          // up to the first blank
std::string ArGenerationDigits(std::string_view record);  // "000"
char ArFlag(std::string_view record, int position);       // 'Y' / 'N' as stored
int ArAgeingPeriod(std::string_view record);
double ArFileSize(std::string_view record, int position, const CommonArea& c);
void SetArFileSize(std::string& record, int position, double records, const CommonArea& c);

// "Y" -> -1, anything else -> 0; and back.
int FlagValue(char stored);
char FlagChar(int flag);

}  // namespace qm
