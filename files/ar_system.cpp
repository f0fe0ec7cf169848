/*
 * Turns the A/R system record into an ArOptions value and back, and builds the first record of a
 * new installation. ReadArOptions decodes each option from its own positions and WriteArOptions
 * puts the same set back, so an option is changed by reading, editing and writing into the same
 * string. NewArRecord starts from blanks, adds the key, data path and file sizes, and leaves the
 * options to WriteArOptions. Reading and writing need the same AmountForm, because the amounts are
 * stored in it.
 */
#include "files/ar_system.h"

#include <array>

namespace qm {

namespace {

using namespace arfield;

// Positions 82 to 250 are covered without a gap, so widening a field there would move all the
// later ones. Repeated groups are placed by their stride: the description of terms code 2 starts
// at 135 + 2 * 11 = 157.
constexpr std::array kFields = {
    kModuleCode,       kDataPath,         kAutoSize,           kSitifMultiplier,
    kSitsfSize,        kSitsfMultiplier,  kCorkcSize,          kControllerPassword,
    kOperatorPassword, kGeneration,       kAllowChanges,       kForceControlReports,
    kReportToGl,       kCustomerSize,     kTransactionSize,    kSalesTaxSize,
    kGlAccountSize,    kGlTransferSize,   kSitifSize,          kAgeingPeriod,
    kCustomerType,     kMinimumCharge,    kIncludePastCharges, kAverageOrEnding,
    kChargePercent,    kTermsDescription, kDiscountPercent,    kDiscountDays,
    kDueDays,          kAutoNumbering,    kStartingNumber,     kEndingNumber,
    kResetNumber,      kUseInventory,     kConsolidate};

}  // namespace

const RecordLayout kArSystemLayout{"ar-system", kArRecordLength, 2, kFields, false, kArKey};

ArOptions ReadArOptions(std::string_view record, const AmountForm& form) {
  ArOptions o;
  o.controllerPassword = GetText(record, kControllerPassword);
  o.operatorPassword = GetText(record, kOperatorPassword);
  o.reportToGl = GetFlag(record, kReportToGl);
  o.allowChanges = GetFlag(record, kAllowChanges);
  o.forceControlReports = GetFlag(record, kForceControlReports);
  o.generation = GetInt(record, kGeneration);
  o.consolidate = GetFlag(record, kConsolidate);
  o.ageingPeriod = GetInt(record, kAgeingPeriod);
  o.autoNumbering = GetFlag(record, kAutoNumbering);
  o.startingNumber = GetInt(record, kStartingNumber);
  o.endingNumber = GetInt(record, kEndingNumber);
  o.resetNumber = GetInt(record, kResetNumber);
  o.customerType = GetInt(record, kCustomerType);
  o.minimumCharge = GetAmount(record, kMinimumCharge, form);
  o.includePastCharges = GetFlag(record, kIncludePastCharges);
  o.averageOrEnding = GetText(record, kAverageOrEnding);
  // These are hundredths in the record as well, so 1800 is read as 1800; the discount percentages
  // below are the ones that need scaling.
  for (int i = 0; i < kChargePercent.occurs; ++i)
    o.chargePercent[i] = GetAmount(record, kChargePercent, form, i);
  o.useInventory = GetFlag(record, kUseInventory);
  for (int k = 0; k < kTermsDescription.occurs; ++k) {
    o.termsDescription[k] = GetText(record, kTermsDescription, k);
    // Stored in percent, edited in hundredths of a percent.
    o.discountPercent[k] = GetAmount(record, kDiscountPercent, form, k) * 100;
    o.discountDays[k] = GetInt(record, kDiscountDays, k);
    o.dueDays[k] = GetInt(record, kDueDays, k);
  }
  return o;
}

int WriteArOptions(std::string& record, const ArOptions& o, const AmountForm& form) {
  // Must come before the puts, since the option fields reach up to position 250.
  if (record.size() < kArRecordLength) record.resize(kArRecordLength, ' ');
  RecordPuts put{record, form};
  put.Text(kControllerPassword, o.controllerPassword);
  put.Text(kOperatorPassword, o.operatorPassword);
  put.Int(kGeneration, o.generation);
  put.Flag(kAllowChanges, o.allowChanges);
  put.Flag(kForceControlReports, o.forceControlReports);
  put.Flag(kReportToGl, o.reportToGl);
  put.Int(kAgeingPeriod, o.ageingPeriod);
  put.Int(kCustomerType, o.customerType);
  put.Amount(kMinimumCharge, o.minimumCharge);
  put.Flag(kIncludePastCharges, o.includePastCharges);
  put.Text(kAverageOrEnding, o.averageOrEnding);
  for (int i = 0; i < kChargePercent.occurs; ++i) put.Amount(kChargePercent, o.chargePercent[i], i);
  for (int k = 0; k < kTermsDescription.occurs; ++k) {
    put.Text(kTermsDescription, o.termsDescription[k], k);
    // Undoes the scaling of ReadArOptions: 200 goes into the record as 2. The value is a double,
    // so 250 gives 2.5 and keeps its fraction.
    put.Amount(kDiscountPercent, o.discountPercent[k] / 100, k);
    put.Int(kDiscountDays, o.discountDays[k], k);
    put.Int(kDueDays, o.dueDays[k], k);
  }
  put.Flag(kAutoNumbering, o.autoNumbering);
  put.Int(kStartingNumber, o.startingNumber);
  put.Int(kEndingNumber, o.endingNumber);
  put.Int(kResetNumber, o.resetNumber);
  put.Flag(kUseInventory, o.useInventory);
  put.Flag(kConsolidate, o.consolidate);
  return put.status;
}

int NewArRecord(std::string_view dataPath, const ArFileCounts& counts, const ArOptions& options,
                const AmountForm& form, std::string& record) {
  // Whatever is not put below stays blank, among it kSitifSize, kSitsfSize, kCorkcSize and the two
  // multipliers, for which ArFileCounts has no count.
  record.assign(kArRecordLength, ' ');
  RecordPuts put{record, form};
  put.Text(kModuleCode, kArKey);
  put.Text(kDataPath, dataPath);
  put.Amount(kCustomerSize, counts.customers);
  put.Amount(kTransactionSize, counts.transactions);
  put.Amount(kSalesTaxSize, counts.salesTax);
  put.Amount(kGlAccountSize, counts.glAccounts);
  put.Amount(kGlTransferSize, counts.glTransfers);
  put.Amount(kAutoSize, counts.automatic);
  // Skipped after a failure above, because assigning this result could replace the earlier status
  // with 0.
  if (put.status == 0) put.status = WriteArOptions(record, options, form);
  // Has to follow WriteArOptions, which has just put options.useInventory at the same position; a
  // new record starts with "no" whatever the caller passed.
  put.Flag(kUseInventory, 0);
  return put.status;
}

}  // namespace qm
