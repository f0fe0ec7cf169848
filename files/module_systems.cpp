/*
 * Defines which fields of the other modules' system records are known here. Each table opens with
 * the same five shared fields in the same order and then adds the module's own file sizes; each
 * layout joins one table with a name and the common record length. It is constant data, with no
 * functions.
 */
#include "files/module_systems.h"

#include <array>

namespace qm {

namespace {

// All five layouts use this length, so a field added to a table must end within it; the last job
// cost size starts at 161 and ends at 165.
constexpr int kSystemRecordLength = 252;

constexpr std::array kGlFields = {sysfield::kModuleCode,         sysfield::kDataPath,
                                  sysfield::kControllerPassword, sysfield::kOperatorPassword,
                                  sysfield::kGeneration,         glfield::kChartSize,
                                  glfield::kTransactionSize,     glfield::kBudgetSize};
constexpr std::array kInFields = {sysfield::kModuleCode,         sysfield::kDataPath,
                                  sysfield::kControllerPassword, sysfield::kOperatorPassword,
                                  sysfield::kGeneration,         infield::kItemSize};
constexpr std::array kPrFields = {sysfield::kModuleCode,         sysfield::kDataPath,
                                  sysfield::kControllerPassword, sysfield::kOperatorPassword,
                                  sysfield::kGeneration,         prfield::kEmployeeSize};
constexpr std::array kFaFields = {sysfield::kModuleCode,         sysfield::kDataPath,
                                  sysfield::kControllerPassword, sysfield::kOperatorPassword,
                                  sysfield::kGeneration,         fafield::kAssetSize};
// The twelve job cost sizes lie side by side, 5 characters each: 106 + 12 * 5 = 166, so they fill
// 106 to 165 without a gap.
constexpr std::array kJcFields = {
    sysfield::kModuleCode,        sysfield::kDataPath,         sysfield::kControllerPassword,
    sysfield::kOperatorPassword,  sysfield::kGeneration,       jcfield::kJobMasterSize,
    jcfield::kPhaseCodeSize,      jcfield::kCostCodeSize,      jcfield::kEquipmentSize,
    jcfield::kEmployeeSize,       jcfield::kApCrossRefSize,    jcfield::kCustomerSize,
    jcfield::kChangeOrderSize,    jcfield::kJobTotalsSize,     jcfield::kJobDetailSize,
    jcfield::kTimeCardTotalsSize, jcfield::kTimeCardDetailSize};

}  // namespace

// The header's extern declarations give these const objects external linkage; without them each
// would be local to this file.
const RecordLayout kGlSystemLayout{"gl-system", kSystemRecordLength, 2, kGlFields};
const RecordLayout kInSystemLayout{"in-system", kSystemRecordLength, 2, kInFields};
const RecordLayout kPrSystemLayout{"pr-system", kSystemRecordLength, 2, kPrFields};
const RecordLayout kFaSystemLayout{"fa-system", kSystemRecordLength, 2, kFaFields};
const RecordLayout kJcSystemLayout{"jc-system", kSystemRecordLength, 2, kJcFields};

}  // namespace qm
