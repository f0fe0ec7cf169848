// What every module's system record in the company file has in common (the
// record under the module's code, "AR" for A/R and S/I): the module code,
// the data path, the two passwords and the data file generation number
// stand at the same positions for every module. The rest of each record
// belongs to its module (files/ar_system.h for A/R).
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

namespace sysfield {
inline constexpr RecordField kModuleCode{"moduleCode", 1, 2, FieldForm::kText};
// The directory of the module's data files, up to the first blank.
inline constexpr RecordField kDataPath{"dataPath", 3, 30, FieldForm::kText};
inline constexpr RecordField kControllerPassword{"controllerPassword", 63, 8, FieldForm::kText};
inline constexpr RecordField kOperatorPassword{"operatorPassword", 71, 8, FieldForm::kText};
inline constexpr RecordField kGeneration{"generation", 79, 3, FieldForm::kDigits};
}  // namespace sysfield

// The data path of a system record: positions 3-32 up to the first blank
// (empty: the current directory). A plain prefix of file names.
std::string DataPathOf(std::string_view systemRecord);

// Name of a data file: directory + base + ".D" + company ID.
std::string DataFileName(std::string_view directory, std::string_view base,
                         std::string_view companyId);

}  // namespace qm
