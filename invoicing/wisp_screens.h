// The screens of the Invoicing installation.
#pragma once

#include <array>
#include <string_view>

namespace qm::wisp {

constexpr std::string_view kBanner = "[W06M0101H]WISP V4.20[M0012S45M00@@]";

// Run ahead of the first count on each pass; stepping back between counts does not repeat it. By
// its last rule an invoice with five lines takes 2 + 5 = 7 records, so 500 records hold 71 of
// them.
constexpr std::array<std::string_view, 3> kIntro = {
    "[M0101KL]This selection is used to create the data files of the Invoicing module in[R]"
    "the Accounts Receivable data directory.<>",
    "[M0301]Make your estimates slightly higher than you think you will need (10-20%)[R]"
    "so that you won't run out of room.<>",
    "[M0601KL]An invoice or credit memo takes two records and one more for each line.<>",
};
// The count prompts, in the order of kInvoicingFiles.
constexpr std::array<std::string_view, 3> kCountPrompts = {
    "[M0801KL]Enter the largest number of product invoice records you will have....:"
    "[H]<N007305>",
    "[M1001KL]Enter the largest number of service invoice records you will have....:"
    "[H]<N007305>",
    "[M1201KL]Enter the number of service items in your Service Items file.........:"
    "[H]<N007305>",
};
constexpr std::string_view kAccept = "[M1601KL]ACCEPT (Y/N):[H]<Y001501>";

constexpr std::string_view kAlreadyInstalled = "MODULE ALREADY INSTALLED FOR THIS COMPANY";
constexpr std::string_view kReceivablesFirst =
    "ACCOUNTS RECEIVABLE MUST BE INSTALLED BEFORE INVOICING";

}  // namespace qm::wisp
