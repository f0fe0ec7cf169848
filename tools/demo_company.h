// The demo company: `quillmark --demo DIR` makes, in a new or empty data
// directory, a company "DM" to try every program on: Accounts Receivable
// installed with its options (service charges set up), sales tax codes, the
// "V", "X", "Y" and "Z" G/L distribution codes, 30 customers of both kinds
// with open items of every type over the 90 days before the run date, and
// Accounts Payable data for the check register.
//
// Everything is made through the record units and the keyed file services,
// as the programs make it: the customers' running figures come from posting
// each item the way transaction entry posts it, so the books add up.
#pragma once

#include <string>
#include <string_view>

namespace qm {

constexpr std::string_view kDemoCompanyId = "DM";

// Why the directory cannot take the demo company (it holds a company, or a
// file the demo would write, or it is not a directory); "" when it can.
std::string DemoRefusal(const std::string& dir);

// Makes the demo company in the directory (created when missing) for the
// run date (MM/DD/YY). "" when done; otherwise what failed, and nothing the
// demo wrote is left behind.
std::string BuildDemoCompany(const std::string& dir, std::string_view runDate);

}  // namespace qm
