// The screens of A/R transaction entry: the script table (indexed by script
// number, kept in the program's Script array) and the field variables of the
// customer and entry screens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/customer.h"
#include "shared/frame.h"
#include "transactions/reed.h"

namespace qm::reed {

constexpr std::string_view kBanner = "[W06M0101H]REED M4.20[M0012S45M00@@]";

// Script numbers.
constexpr int kControlReportQuestion = 1;
constexpr int kPaperPrompt = 2;
constexpr int kCustomerIdEntry = 3;
constexpr int kCustomerIdShown = 4;
constexpr int kCustomerIdLabel = 5;
constexpr int kCustomerLabels = 6;
constexpr int kShowCustomer = 7;
constexpr int kBalanceForward = 8;
constexpr int kEntryLabels = 9;
constexpr int kTypeEntry = 10;
constexpr int kTypeName = 11;  // followed by the type's code and name and "<>"
constexpr int kEditEntry = 12;
constexpr int kShowEntry = 13;
constexpr int kAccept = 14;
constexpr int kClearPrompt = 15;
constexpr int kScriptCount = 16;

// Fills p.Script[1 ...] with the program's scripts (Script[0], the banner, is
// set by BeginProgram).
void FillScripts(Program& p);

// The labels of the entry screen as the control report prints them, in
// field order: "TRANSACTION TYPE..:", then the five fields.
std::vector<std::string> EntryLabels(const Program& p);
// The labels of the customer's figures: "CURRENT BALANCE...:", the last
// debit's date and amount, the last credit's date and amount.
std::vector<std::string> FigureLabels(const Program& p);

// A type as the screen and the report show it once chosen: "SA - SALE".
std::string TypeNameShown(const TransactionType& t);

// The field variables of the customer part of the screen (name, account
// type, terms code, current balance, the last debit and credit).
std::vector<FieldVar> CustomerVars(Customer& c);
// The field variables of the entry screen in field order.
std::vector<FieldVar> EntryVars(Entry& e);

}  // namespace qm::reed
