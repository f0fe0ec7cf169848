// TERN, sales tax maintenance: the bookkeeper adds, changes, looks at and
// deletes the sales tax codes of the current company, each with its
// description and the state, county and city rates that tax the taxable
// lines of a customer's invoices. The tax accounts are those of the
// distribution codes "X", "Y" and "Z", shown beside the rates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/sales_tax.h"
#include "reference/code_file.h"
#include "shared/frame.h"

namespace qm {

void RunTern(Program& p);

namespace tern {

// The key of a typed code: 0 to 999 as three digits ("5" -> "005"); nothing
// for anything else.
std::optional<std::string> SalesTaxCodeKey(std::string_view typed);

// The checks of an edited tax code: each rate 0 to 99.99 percent.
std::optional<EditFailure> CheckSalesTax(const SalesTax& t);

}  // namespace tern
}  // namespace qm
