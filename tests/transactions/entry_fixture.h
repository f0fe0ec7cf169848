// Transaction entry tests: company XY with A/R installed (the company file
// with its header and A/R system record, a customer file with a regular and
// a balance-forward customer, an empty transaction file, a sales tax file
// and an empty G/L transfer file), transaction entry run in-process, and the records it leaves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/ar_item.h"
#include "files/customer.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kCompany = "XY";
constexpr const char* kCustomerFile = "ARMST000.DXY";
constexpr const char* kItemFile = "ARTRN000.DXY";
constexpr const char* kCompanyName = "QUILL TEST COMPANY";

// The customers on file: a regular one, and a balance-forward one that owes
// 300.00 brought forward, aged 100.00 / 50.00 / 0 / 150.00.
Customer RegularCustomer();
Customer BalanceForwardCustomer();

// Company XY with A/R installed (options as given), the two customers and
// an empty transaction file sized for `itemCapacity` items; a system
// directory "system" with a stand-in for the main menu.
void MakeEntryCompany(const ArOptions& options = {}, int itemCapacity = 200);

// Transaction entry for company XY, in-process, as the A/R menu starts it;
// setUp runs after the start has been set.
ProgramRun RunEntry(const std::string& keys, const std::function<void(Program&)>& setUp = {});

// The keys of one entry at the type prompt: the type code, then the fields
// (empty ones keep what is shown); EntryKeys adds Y at ACCEPT.
std::string FieldKeys(const std::string& type, const std::string& document, const std::string& date,
                      const std::string& dueDate, const std::string& amount,
                      const std::string& description = "");
std::string EntryKeys(const std::string& type, const std::string& document, const std::string& date,
                      const std::string& dueDate, const std::string& amount,
                      const std::string& description = "");

Customer CustomerOnFile(const std::string& id);
// The items on file, decoded, in key order.
std::vector<Item> ItemsOnFile();

}  // namespace qm::testing
