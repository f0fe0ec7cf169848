// BIRK, customer maintenance: the bookkeeper adds, changes, looks at and
// deletes the customers of the current company, one at a time, and every
// saved change can be logged on the customer control report.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/customer.h"
#include "shared/frame.h"
#include "shared/maintenance.h"

namespace qm {

void RunBirk(Program& p);

namespace birk {

// The checks of an edited customer, in their order: the first one failed,
// with the screen field where editing resumes. taxCodeExists looks a sales
// tax code up in the sales tax file.
std::optional<EditFailure> CheckCustomer(const Customer& c,
                                         const std::function<bool(int)>& taxCodeExists);

}  // namespace birk
}  // namespace qm
