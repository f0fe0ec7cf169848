// The screens of the service-charge calculation: the review of a charge, the
// invoice number prompt and the progress of a run without review.
#pragma once

#include <string>
#include <string_view>

namespace qm::moss {

constexpr std::string_view kSecondHalfBanner = "[W06M0101H]MOSS M4.20[M0012S45M00@@]";

// The review screen of a charge: the labels and field list for a regular or
// a balance-forward customer. Its variables: customer ID, name, type text,
// [applied-to document,] rate x 100, amount subject and charge in cents.
std::string ReviewScript(bool regular);
constexpr std::string_view kAcceptQuestion =
    "[M1101L]ACCEPT (Y/N):[S06H]('ESC' TO END)<Y001501033>";

// The invoice number prompt for a customer; its variable: six characters.
std::string InvoiceNumberPrompt(std::string_view customerId);

// Customers done of the total, on a row no screen of the run uses.
std::string ProgressScript(int done, int total);

}  // namespace qm::moss
