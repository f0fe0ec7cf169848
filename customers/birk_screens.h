// The screens of customer maintenance: the script table (indexed by script
// number, kept in the program's Script array) and the field variables of the
// customer screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/customer.h"
#include "shared/frame.h"

namespace qm::birk {

constexpr std::string_view kBanner = "[W06M0101H]BIRK M4.20[M0012S45M00@@]";

// Script numbers.
constexpr int kFirstLabel = 1;  // scripts 1-17: the labels, run together with 18
constexpr int kLabelCount = 17;
constexpr int kEndOfLabels = 18;
constexpr int kAccept = 19;
constexpr int kAddQuestion = 20;
constexpr int kClearPrompt = 21;
constexpr int kCurrentBalance = 22;
constexpr int kEditRegular = 23;
constexpr int kShowRegular = 24;
constexpr int kDeleteQuestion = 25;
constexpr int kAgeingLabels = 26;
constexpr int kBalanceForward = 27;
constexpr int kEditBalanceForward = 28;
constexpr int kShowBalanceForward = 29;
constexpr int kControlReportQuestion = 32;
constexpr int kPaperPrompt = 33;
constexpr int kCustomerIdEntry = 34;
constexpr int kCustomerIdShown = 35;
constexpr int kCustomerIdLabel = 36;
constexpr int kScriptCount = 37;

// Screen field numbers (the order of the field variables, 1-based).
namespace screenfield {
constexpr int kAccountType = 6;
constexpr int kServiceChargeCode = 7;
constexpr int kTermsCode = 8;
constexpr int kSalesTaxCode = 9;
constexpr int kDiscountPercent = 10;
constexpr int kCreditLimit = 11;
constexpr int kLastDebitDate = 12;
constexpr int kLastDebitAmount = 13;
constexpr int kYtdDebits = 14;
constexpr int kLastCreditDate = 15;
constexpr int kLastCreditAmount = 16;
constexpr int kYtdCredits = 17;
constexpr int kFirstAgeing = 18;
}  // namespace screenfield

// Fills p.Script[1 ...] with the program's scripts (Script[0], the banner, is
// set by BeginProgram).
void FillScripts(Program& p);

// The labels run together: scripts 1-17 followed by script 18.
std::string LabelsScript(const Program& p);
// A label as printed: the label script's text after its first "]".
std::string LabelText(std::string_view labelScript);
// Script 26 with its four "@@@" replaced by P, P+1, 2P and 2P, each
// right-justified in 3 characters.
std::string AgeingLabels(std::string_view script, int period);

// How a screen field's value is printed on the control report.
enum class ValueKind { kText, kCode, kDate, kAmount };
ValueKind ScreenFieldKind(int screenField);

// The field variables of the customer screen in field order: the 17 fields,
// and for balance-forward customers the four ageing amounts after them.
std::vector<FieldVar> ScreenVars(Customer& c, bool withAgeing);

}  // namespace qm::birk
