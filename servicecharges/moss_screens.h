// The screens of the service-charge run set-up: its questions, one script
// each, kept in the program's Script array.
#pragma once

#include <string_view>

#include "shared/frame.h"

namespace qm::moss {

constexpr std::string_view kBanner = "[W06M0101H]MOSS M4.20[M0012S45M00@@]";

// Script numbers.
constexpr int kControlReportQuestion = 1;
constexpr int kPaperPrompt = 2;
constexpr int kEndingDateQuestion = 3;
constexpr int kStartingDateQuestion = 4;
constexpr int kTrialOrFinalQuestion = 5;
constexpr int kCreateInvoicesQuestion = 6;
constexpr int kInvoiceCustomersQuestion = 7;
constexpr int kReviewQuestion = 8;
constexpr int kProcessing = 9;
constexpr int kSetUpScriptCount = 10;

// Answers of the code questions.
constexpr std::string_view kTrialOrFinal = "TF";
constexpr std::string_view kInvoiceCustomers = "ABR";

// Fills p.Script[1 ...]; the paper prompt tells of ESC only when the control
// report is forced (ESC then leaves for another program).
void FillSetUpScripts(Program& p, bool reportsForced);

}  // namespace qm::moss
