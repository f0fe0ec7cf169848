// BIRK, customer maintenance: the bookkeeper adds, changes, looks at and
// deletes the customers of the current company, one at a time, and every
// saved change can be logged on the customer control report.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/customer.h"
#include "shared/frame.h"

namespace qm {

void RunBirk(Program& p);

namespace birk {

// The first check a customer on screen fails: the message and the screen
// field where editing resumes.
struct CheckFailure {
  std::string message;
  int field = 0;
  bool operator==(const CheckFailure&) const = default;
};

// The checks of an edited customer, in their order. taxCodeExists looks a
// sales tax code up in the sales tax file.
std::optional<CheckFailure> CheckCustomer(const Customer& c,
                                          const std::function<bool(int)>& taxCodeExists);

}  // namespace birk
}  // namespace qm
