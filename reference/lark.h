// LARK, G/L distribution maintenance: the bookkeeper adds, changes, looks at
// and deletes the distribution codes of the current company, each with the
// G/L account it credits and the one it debits: "V" for service charges,
// "X", "Y" and "Z" for the state, county and city sales tax of invoices, any
// other letter or digit a product code of invoice lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/gl_distribution.h"
#include "reference/code_file.h"
#include "shared/frame.h"

namespace qm {

void RunLark(Program& p);

namespace lark {

// The key of a typed code: the letter or digit (in capitals) and a blank;
// nothing for anything else.
std::optional<std::string> DistributionKey(std::string_view typed);

// What the system uses a distribution code for.
std::string_view DistributionUse(char code);

// The checks of an edited distribution code: each account a whole number of
// 0 or more with at most glAccountSize digits (the company's G/L account
// number size).
std::optional<EditFailure> CheckDistribution(const GlDistribution& d, int glAccountSize);

}  // namespace lark
}  // namespace qm
