// The screens of the open-credit run: the script table (indexed by script
// number, kept in the program's Script array) and the lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/frame.h"

namespace qm::kelp {

constexpr std::string_view kBanner = "[W06][M0101H]KELP M4.20[M0012S45M00@@]";

// Script numbers.
constexpr int kControlReportQuestion = 1;
constexpr int kPaperPrompt = 2;
constexpr int kClearChoice = 3;       // the customer choice's row
constexpr int kShowChoice = 4;        // the chosen text on it
constexpr int kClearMode = 5;         // the mode's row
constexpr int kShowMode = 6;          // the chosen text on it
constexpr int kRunAcceptance = 7;     // default Y
constexpr int kCustomerIdEntry = 8;   // selected customers
constexpr int kReviewScreen = 9;      // ID, name, unpaid remaining, address, open credit
constexpr int kInvoiceEntry = 10;     //
constexpr int kInvoiceShown = 11;     //
constexpr int kInvoiceBalance = 12;   //
constexpr int kApplyQuestion = 13;    // default N
constexpr int kSequenceConfirm = 14;  // default N
constexpr int kScriptCount = 15;

constexpr const char* kCustomerPickHeader = "01Y010210324166201XX< SELECT CUSTOMER >";
constexpr const char* kInvoicePickHeader =
    "01Y010210612184801XX< INVOICE  DUE DATE  ---AMOUNT--- >";

// Fills p.Script[1 ...] with the program's scripts (Script[0], the banner, is
// set by the start-up).
void FillScripts(Program& p);

// The selection lists (header, rows); row 1 is the first choice.
std::vector<std::string> CustomerChoiceList();  // A all, S selected
std::vector<std::string> ModeList();            // R review, A automatic
std::vector<std::string> ApplicationList();     // S specific invoice, I in sequence

// The text a chosen row shows on the screen: from its 5th character up to the
// blank before its "<".
std::string ChosenText(std::string_view row);

}  // namespace qm::kelp
