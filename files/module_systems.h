// The system records of the suite's other modules, as far as this system
// knows them: besides the part every system record shares (files/
// system_record.h), the sizes of the module's data files that the data-file
// utility keeps there. General Ledger, Accounts Payable and Inventory keep
// them in the 4-character amount form, Payroll in 4 digits, Fixed Assets and
// Job Cost in 5. The rest of each record belongs to its module, outside this
// system. (A/R and Invoicing: files/ar_system.h; Accounts Payable:
// files/ap_system.h.)
#pragma once

#include "files/record.h"
#include "files/system_record.h"

namespace qm {

namespace glfield {
inline constexpr RecordField kChartSize{"chartSize", 84, 4, FieldForm::kAmount4};
inline constexpr RecordField kTransactionSize{"transactionSize", 88, 4, FieldForm::kAmount4};
inline constexpr RecordField kBudgetSize{"budgetSize", 111, 4, FieldForm::kAmount4};
}  // namespace glfield

namespace infield {
inline constexpr RecordField kItemSize{"itemSize", 84, 4, FieldForm::kAmount4};
}  // namespace infield

namespace prfield {
// The employee file's size; the payroll transaction file always has it too.
inline constexpr RecordField kEmployeeSize{"employeeSize", 85, 4, FieldForm::kDigits};
}  // namespace prfield

namespace fafield {
inline constexpr RecordField kAssetSize{"assetSize", 107, 5, FieldForm::kDigits};
}  // namespace fafield

namespace jcfield {
inline constexpr RecordField kJobMasterSize{"jobMasterSize", 106, 5, FieldForm::kDigits};
inline constexpr RecordField kPhaseCodeSize{"phaseCodeSize", 111, 5, FieldForm::kDigits};
inline constexpr RecordField kCostCodeSize{"costCodeSize", 116, 5, FieldForm::kDigits};
inline constexpr RecordField kEquipmentSize{"equipmentSize", 121, 5, FieldForm::kDigits};
inline constexpr RecordField kEmployeeSize{"employeeSize", 126, 5, FieldForm::kDigits};
inline constexpr RecordField kApCrossRefSize{"apCrossRefSize", 131, 5, FieldForm::kDigits};
inline constexpr RecordField kCustomerSize{"customerSize", 136, 5, FieldForm::kDigits};
inline constexpr RecordField kChangeOrderSize{"changeOrderSize", 141, 5, FieldForm::kDigits};
inline constexpr RecordField kJobTotalsSize{"jobTotalsSize", 146, 5, FieldForm::kDigits};
inline constexpr RecordField kJobDetailSize{"jobDetailSize", 151, 5, FieldForm::kDigits};
inline constexpr RecordField kTimeCardTotalsSize{"timeCardTotalsSize", 156, 5, FieldForm::kDigits};
inline constexpr RecordField kTimeCardDetailSize{"timeCardDetailSize", 161, 5, FieldForm::kDigits};
}  // namespace jcfield

extern const RecordLayout kGlSystemLayout;
extern const RecordLayout kInSystemLayout;
extern const RecordLayout kPrSystemLayout;
extern const RecordLayout kFaSystemLayout;
extern const RecordLayout kJcSystemLayout;

}  // namespace qm
