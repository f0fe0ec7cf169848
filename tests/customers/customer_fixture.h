// Customer maintenance tests: company XY with A/R installed (the company
// file with its header and A/R system record, an empty customer file and a
// sales tax file), customer maintenance run in-process, and the customer
// file changed from another process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/customer.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kCompany = "XY";
constexpr const char* kCustomerFile = "ARMST000.DXY";
constexpr const char* kTaxFile = "SITAX.DXY";
constexpr const char* kCompanyName = "QUILL TEST COMPANY";

// Company XY with A/R installed and the data files; a system directory
// "system" with a stand-in for the main menu.
void MakeArCompany(const ArData& ar = {});

// The start customer maintenance finds when the A/R menu starts it.
void StartCustomerMaintenance(Program& p);
// Customer maintenance for company XY, in-process; setUp runs after the
// start has been set.
ProgramRun RunCustomerMaintenance(const std::string& keys,
                                  const std::function<void(Program&)>& setUp = {});

// Adds a customer record under its ID (the record's first 6 characters).
void PutCustomerRecord(const std::string& record);
// Replaces or deletes a customer's record from another process, as another
// workstation would.
void RewriteCustomerRecord(const std::string& record);
void DeleteCustomerRecord(const std::string& id);
std::string CustomerRecord(const std::string& id);

// The keys given times times over.
std::string Repeat(const std::string& keys, int times);

}  // namespace qm::testing
