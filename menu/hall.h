// HALL8, the main menu: sign-on and company selection, company creation,
// module passwords, the menu levels read from the menu files, and the launch
// of the programs (and the rebuild of the user's menu position when a program
// hands back).
#pragma once

#include <optional>
#include <string_view>

#include "files/company.h"
#include "shared/frame.h"

namespace qm {

void RunHall(Program& p);

namespace hall {

// A company ID is two capital letters.
bool ValidCompanyId(std::string_view id);

// Why a module may not be installed for a company with this header, or
// nothing when it may.
std::optional<std::string_view> InstallationRefusal(std::string_view header,
                                                    std::string_view moduleCode);

}  // namespace hall
}  // namespace qm
