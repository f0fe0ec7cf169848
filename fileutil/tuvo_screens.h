// The screens of the data-file utility: its scripts and lists as constants,
// and the scripts that take a screen row (two digits) or a text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm::tuvo {

constexpr std::string_view kBanner = "[W06M0101]TUVO V4.20[M0012S45M00@@]";
constexpr std::string_view kHelpSet = "MENU";

// Program options and module selection.
constexpr std::string_view kOptionsHeader = "01Y00021042008600103SLC<< PROGRAM OPTIONS >";
constexpr std::array<std::string_view, 3> kOptionRows = {
    " S - Change File Sizes <020>",
    " L - Change File Locations <020>",
    " C - Create Empty Data Files <020>",
};
constexpr std::string_view kModulesHead = "01Y00021042013600108";
constexpr std::string_view kModulesTitle = "<< MODULE SELECTION >";
constexpr std::array<std::string_view, 8> kModuleRows = {
    " G - General Ledger ", " A - Accounts Payable ", " R - Accounts Receivable ",
    " S - Invoicing ",      " I - Inventory ",        " P - Payroll ",
    " F - Fixed Assets ",   " J - Job Cost",
};
// The option's title on the first work row.
std::string OptionTitleScript(std::string_view optionRow);
// Clears the work area below the option's title.
constexpr std::string_view kClearBelowTitle = "[M0201KL]<>";
constexpr std::string_view kCannotRun = "THIS PROGRAM OPTION CANNOT BE RUN.";

// Option S.
constexpr std::string_view kSizeHeading1 = "[M0244]NUMBER OF RECORDS<>";
constexpr std::string_view kSizeHeading2 = "[M0315KL]FILE NAME[M0345KL]CURRENT     NEW<>";
constexpr std::string_view kSizeHeading3 =
    "[M0410KL]===================================================<>";
constexpr int kFirstFileRow = 6;
std::string RowLabelScript(int row, int column, std::string_view text);  // "[Mrrcc KL]" text "<>"
std::string SizesShownScript(int row);                                   // current and new size
std::string NewSizeScript(int row);                                      // the new size, edited
std::string SizesAcceptScript(int row);
std::string DeleteOldFilesScript(int row);
std::string ClearRowScript(int row, int column);
std::string WorkingLineScript(int row, std::string_view text);  // "[Mrr10KH]" text "<>"
std::string JobCostWorkingScript(std::string_view what, long long recordNo);
// A number as it follows a text: with its leading blank.
std::string WithBlank(long long n);

// Option L.
constexpr std::string_view kCurrentPathShown = "[M0505KL]CURRENT SUBDIRECTORY PATH:[H]<C003330!";
constexpr std::string_view kNewPathPrompt = "[M0705KL]NEW SUBDIRECTORY PATH:[H]<C002930023>";
constexpr std::string_view kNewPathShown = "[M0705KL]NEW SUBDIRECTORY PATH:[H]<C002930!";
constexpr std::string_view kCreatePathQuestion = "DO YOU WANT TO CREATE IT (Y/N):<Y033501>";
constexpr std::string_view kLocationAccept = "[M0905KL]ACCEPT (Y/N):[H]<Y001901>";
constexpr std::string_view kDeleteCurrentFiles =
    "[M1105KL]DO YOU WANT TO DELETE THE FILES IN THE CURRENT SUBDIRECTORY (Y/N):[H]<Y007201024>";
constexpr std::string_view kClearDeleteQuestion = "[M1105KL]<>";
constexpr std::string_view kDeleteThemQuestion = "DO YOU WANT TO DELETE THEM (Y/N):<Y053601>";
constexpr std::string_view kContinueQuestion = "DO YOU WANT TO CONTINUE (Y/N):<Y053301>";
std::string CopyingScript(std::string_view description);
constexpr std::string_view kClearCopying = "[M1101KLH]<>";

// Option C.
constexpr std::string_view kCreateHeading1 = "[M0325KL]FILE NAME[M0352KL]CREATE<>";
constexpr std::string_view kCreateHeading2 =
    "[M04200KL]===========================================<>";
std::string CreateFlagShownScript(int row);
std::string CreateFlagScript(int row);
std::string CreateAcceptScript(int row);
constexpr std::string_view kMonthEndingDate = "[M0920LK]CURRENT MONTH ENDING DATE:[H]<D005008>";
std::string CreatingScript(int row, std::string_view description);  // "[Mrr20KH]CREATING NEW ..."
std::string JobCostCreatingScript(int row, std::string_view description);

// Row numbers as the scripts write them.
std::string RowDigits(int row);

}  // namespace qm::tuvo
