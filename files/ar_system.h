// The A/R system record: the company-file record with key "AR" that configures
// the Accounts Receivable and Invoicing modules (data path, file sizes,
// passwords, generation number, switches, ageing, service charges, payment
// terms, invoice numbering). Fields are read from and written to their
// positions in place, so positions a program does not know survive.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/record.h"
#include "files/system_record.h"

namespace qm {

constexpr int kArRecordLength = 252;
constexpr std::string_view kArKey = "AR";

// The fields; the file sizes are counts of records in the 4-character
// amount form, the payment terms five groups for terms codes 0-4.
namespace arfield {
inline constexpr RecordField kModuleCode = sysfield::kModuleCode;
inline constexpr RecordField kDataPath = sysfield::kDataPath;
inline constexpr RecordField kAutoSize{"autoSize", 33, 4, FieldForm::kAmount4};
inline constexpr RecordField kSitifMultiplier{"sitifMultiplier", 37, 4, FieldForm::kAmount4};
inline constexpr RecordField kSitsfSize{"sitsfSize", 41, 4, FieldForm::kAmount4};
inline constexpr RecordField kSitsfMultiplier{"sitsfMultiplier", 45, 4, FieldForm::kAmount4};
inline constexpr RecordField kCorkcSize{"corkcSize", 49, 4, FieldForm::kAmount4};
inline constexpr RecordField kControllerPassword = sysfield::kControllerPassword;
inline constexpr RecordField kOperatorPassword = sysfield::kOperatorPassword;
inline constexpr RecordField kGeneration = sysfield::kGeneration;
inline constexpr RecordField kAllowChanges{"allowChanges", 82, 1, FieldForm::kFlag};
inline constexpr RecordField kForceControlReports{"forceControlReports", 83, 1, FieldForm::kFlag};
inline constexpr RecordField kReportToGl{"reportToGl", 84, 1, FieldForm::kFlag};
inline constexpr RecordField kCustomerSize{"customerSize", 85, 4, FieldForm::kAmount4};
inline constexpr RecordField kTransactionSize{"transactionSize", 89, 4, FieldForm::kAmount4};
inline constexpr RecordField kSalesTaxSize{"salesTaxSize", 93, 4, FieldForm::kAmount4};
inline constexpr RecordField kGlAccountSize{"glAccountSize", 97, 4, FieldForm::kAmount4};
inline constexpr RecordField kGlTransferSize{"glTransferSize", 101, 4, FieldForm::kAmount4};
inline constexpr RecordField kSitifSize{"sitifSize", 105, 4, FieldForm::kAmount4};
inline constexpr RecordField kAgeingPeriod{"ageingPeriod", 109, 3, FieldForm::kDigits};
inline constexpr RecordField kCustomerType{"customerType", 112, 1, FieldForm::kDigits};
inline constexpr RecordField kMinimumCharge{"minimumCharge", 113, 4, FieldForm::kAmount4};
inline constexpr RecordField kIncludePastCharges{"includePastCharges", 117, 1, FieldForm::kFlag};
// "A" average daily balance, "E" ending balance.
inline constexpr RecordField kAverageOrEnding{"averageOrEnding", 118, 1, FieldForm::kText};
// Service-charge codes 0-3.
inline constexpr RecordField kChargePercent{"chargePercent", 119, 4, FieldForm::kAmount4, 4, 4};
inline constexpr RecordField kTermsDescription{"termsDescription", 135, 11,
                                               FieldForm::kText,   5,   11};
inline constexpr RecordField kDiscountPercent{"discountPercent", 190, 4, FieldForm::kAmount4, 5, 4};
// Days for codes 0-3; for code 4 a day of the month.
inline constexpr RecordField kDiscountDays{"discountDays", 210, 2, FieldForm::kNumber, 5, 2};
inline constexpr RecordField kDueDays{"dueDays", 220, 2, FieldForm::kNumber, 5, 2};
inline constexpr RecordField kAutoNumbering{"autoNumbering", 230, 1, FieldForm::kFlag};
inline constexpr RecordField kStartingNumber{"startingNumber", 231, 6, FieldForm::kDigits};
inline constexpr RecordField kEndingNumber{"endingNumber", 237, 6, FieldForm::kDigits};
inline constexpr RecordField kResetNumber{"resetNumber", 243, 6, FieldForm::kDigits};
inline constexpr RecordField kUseInventory{"useInventory", 249, 1, FieldForm::kFlag};
inline constexpr RecordField kConsolidate{"consolidate", 250, 1, FieldForm::kFlag};
}  // namespace arfield

extern const RecordLayout kArSystemLayout;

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
ArOptions ReadArOptions(std::string_view record, const AmountForm& form);
// Puts the option values into the record at their positions (a shorter
// record is first extended with blanks to 252); nothing else of the record
// changes. 0, or status 6 when a value does not fit its field.
[[nodiscard]] int WriteArOptions(std::string& record, const ArOptions& o, const AmountForm& form);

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
// positions, the options, and "N" for USE INVENTORY IN S/I. 0, or status 6
// when a value does not fit its field (record then incomplete).
[[nodiscard]] int NewArRecord(std::string_view dataPath, const ArFileCounts& counts,
                              const ArOptions& options, const AmountForm& form,
                              std::string& record);

}  // namespace qm
