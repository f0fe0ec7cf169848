#include "files/ar_system.h"

#include "shared/convert.h"

namespace qm {

namespace {

constexpr int kChargePercent = 119;
constexpr int kTermsDescription = 135;
constexpr int kTermsDescriptionWidth = 11;
constexpr int kDiscountPercent = 190;
constexpr int kDiscountDays = 210;
constexpr int kDueDays = 220;
constexpr int kAutoNumbering = 230;
constexpr int kEndingNumber = 237;
constexpr int kResetNumber = 243;
constexpr int kUseInventory = 249;
constexpr int kConsolidate = 250;
constexpr int kCustomerType = 112;
constexpr int kMinimumCharge = 113;
constexpr int kIncludePast = 117;
constexpr int kAverageOrEnding = 118;

std::string_view Field(std::string_view record, int position, int width) {
  const auto at = static_cast<std::size_t>(position - 1);
  return at < record.size() ? record.substr(at, static_cast<std::size_t>(width))
                            : std::string_view{};
}

void Put(std::string& record, int position, std::string_view value, int width) {
  if (record.size() < kArRecordLength) record.resize(kArRecordLength, ' ');
  record.replace(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(width),
                 FixedWidth(value, static_cast<std::size_t>(width)));
}

int Number(std::string_view record, int position, int width) {
  return static_cast<int>(DecimalValue(Field(record, position, width)));
}

char Char(std::string_view record, int position) {
  const std::string_view f = Field(record, position, 1);
  return f.empty() ? ' ' : f[0];
}

}  // namespace

int FlagValue(char stored) {
  return stored == 'Y' ? -1 : 0;
}
char FlagChar(int flag) {
  return flag != 0 ? 'Y' : 'N';
}

ArOptions ReadArOptions(std::string_view record, const CommonArea& c) {
  ArOptions o;
  o.controllerPassword = std::string(Field(record, arpos::kControllerPassword, 8));
  o.controllerPassword.resize(8, ' ');
  o.operatorPassword = std::string(Field(record, arpos::kOperatorPassword, 8));
  o.operatorPassword.resize(8, ' ');
  o.reportToGl = FlagValue(Char(record, arpos::kReportToGl));
  o.allowChanges = FlagValue(Char(record, arpos::kAllowChanges));
  o.forceControlReports = FlagValue(Char(record, arpos::kForceControlReports));
  o.generation = Number(record, arpos::kGeneration, 3);
  o.consolidate = FlagValue(Char(record, kConsolidate));
  o.ageingPeriod = Number(record, arpos::kAgeingPeriod, 3);
  o.autoNumbering = FlagValue(Char(record, kAutoNumbering));
  o.startingNumber = Number(record, arpos::kStartingNumber, 6);
  o.endingNumber = Number(record, kEndingNumber, 6);
  o.resetNumber = Number(record, kResetNumber, 6);
  o.customerType = Number(record, kCustomerType, 1);
  o.minimumCharge = UnpackAmount4(Field(record, kMinimumCharge, 4), c);
  o.includePastCharges = FlagValue(Char(record, kIncludePast));
  o.averageOrEnding = std::string(1, Char(record, kAverageOrEnding));
  for (int i = 0; i < 4; ++i)
    o.chargePercent[i] = UnpackAmount4(Field(record, kChargePercent + 4 * i, 4), c);
  o.useInventory = FlagValue(Char(record, kUseInventory));
  for (int k = 0; k < 5; ++k) {
    std::string description(
        Field(record, kTermsDescription + kTermsDescriptionWidth * k, kTermsDescriptionWidth));
    description.resize(kTermsDescriptionWidth, ' ');
    o.termsDescription[k] = description;
    o.discountPercent[k] = UnpackAmount4(Field(record, kDiscountPercent + 4 * k, 4), c) * 100;
    o.discountDays[k] = Number(record, kDiscountDays + 2 * k, 2);
    o.dueDays[k] = Number(record, kDueDays + 2 * k, 2);
  }
  return o;
}

void WriteArOptions(std::string& record, const ArOptions& o, const CommonArea& c) {
  Put(record, arpos::kControllerPassword, o.controllerPassword, 8);
  Put(record, arpos::kOperatorPassword, o.operatorPassword, 8);
  Put(record, arpos::kGeneration, Digits(o.generation, 3), 3);
  Put(record, arpos::kAllowChanges, std::string(1, FlagChar(o.allowChanges)), 1);
  Put(record, arpos::kForceControlReports, std::string(1, FlagChar(o.forceControlReports)), 1);
  Put(record, arpos::kReportToGl, std::string(1, FlagChar(o.reportToGl)), 1);
  Put(record, arpos::kAgeingPeriod, Digits(o.ageingPeriod, 3), 3);
  Put(record, kCustomerType, Digits(o.customerType, 1), 1);
  Put(record, kMinimumCharge, PackAmount4(o.minimumCharge, c), 4);
  Put(record, kIncludePast, std::string(1, FlagChar(o.includePastCharges)), 1);
  Put(record, kAverageOrEnding, o.averageOrEnding, 1);
  for (int i = 0; i < 4; ++i)
    Put(record, kChargePercent + 4 * i, PackAmount4(o.chargePercent[i], c), 4);
  for (int k = 0; k < 5; ++k) {
    Put(record, kTermsDescription + kTermsDescriptionWidth * k, o.termsDescription[k],
        kTermsDescriptionWidth);
    Put(record, kDiscountPercent + 4 * k, PackAmount4(o.discountPercent[k] / 100, c), 4);
    Put(record, kDiscountDays + 2 * k, RightJustify(o.discountDays[k], 2), 2);
    Put(record, kDueDays + 2 * k, RightJustify(o.dueDays[k], 2), 2);
  }
  Put(record, kAutoNumbering, std::string(1, FlagChar(o.autoNumbering)), 1);
  Put(record, arpos::kStartingNumber, Digits(o.startingNumber, 6), 6);
  Put(record, kEndingNumber, Digits(o.endingNumber, 6), 6);
  Put(record, kResetNumber, Digits(o.resetNumber, 6), 6);
  Put(record, kUseInventory, std::string(1, FlagChar(o.useInventory)), 1);
  Put(record, kConsolidate, std::string(1, FlagChar(o.consolidate)), 1);
}

std::string NewArRecord(std::string_view dataPath, const ArFileCounts& counts,
                        const ArOptions& options, const CommonArea& c) {
  std::string record(kArRecordLength, ' ');
  Put(record, 1, kArKey, 2);
  Put(record, arpos::kDataPath, dataPath, 30);
  SetArFileSize(record, arpos::kCustomerSize, counts.customers, c);
  SetArFileSize(record, arpos::kTransactionSize, counts.transactions, c);
  SetArFileSize(record, arpos::kSalesTaxSize, counts.salesTax, c);
  SetArFileSize(record, arpos::kGlAccountSize, counts.glAccounts, c);
  SetArFileSize(record, arpos::kGlTransferSize, counts.glTransfers, c);
  SetArFileSize(record, arpos::kAutoSize, counts.automatic, c);
  WriteArOptions(record, options, c);
  Put(record, kUseInventory, "N", 1);
  return record;
}

std::string ArDataPath(std::string_view record) {
  const std::string path(Field(record, arpos::kDataPath, 30));
  return path.substr(0, path.find(' '));
}

std::string ArGenerationDigits(std::string_view record) {
  std::string digits(Field(record, arpos::kGeneration, 3));
  digits.resize(3, ' ');
  return digits;
}

char ArFlag(std::string_view record, int position) {
  return Char(record, position);
}

int ArAgeingPeriod(std::string_view record) {
  return Number(record, arpos::kAgeingPeriod, 3);
}

double ArFileSize(std::string_view record, int position, const CommonArea& c) {
  return UnpackAmount4(Field(record, position, 4), c);
}

void SetArFileSize(std::string& record, int position, double records, const CommonArea& c) {
  Put(record, position, PackAmount4(records, c), 4);
}

}  // namespace qm
