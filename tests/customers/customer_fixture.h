// A company with A/R installed, built directly with the keyed file services:
// the company file (header and A/R system record), an empty customer file
// and a sales tax file holding the codes asked for.
#pragma once

#include <string>
#include <vector>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kCompany = "XY";
constexpr const char* kCustomerFile = "ARMST000.DXY";
constexpr const char* kTaxFile = "SITAX.DXY";
constexpr const char* kCompanyName = "QUILL TEST COMPANY";

struct ArCompanySpec {
  ArOptions options;
  int customerCapacity = 150;  // records the customer file takes
  std::vector<std::string> taxCodes{"000", "005"};
};

// Creates the company in the current directory and a system directory
// "system" with a stand-in for the main menu.
void MakeArCompany(const ArCompanySpec& spec = {});

// Customer maintenance on a headless console, for company XY.
Program BirkProgram(std::string keys, std::string* screens = nullptr);
RunOutcome RunBirkWith(Program& p);

// Adds a customer record under its ID (the record's first 6 characters).
void PutCustomerRecord(const std::string& record);
// Replaces or deletes a customer's record from another process, as another
// workstation would.
void RewriteCustomerRecord(const std::string& record);
void DeleteCustomerRecord(const std::string& id);
std::string CustomerRecord(const std::string& id);

// The keys given times times over.
std::string Repeat(const std::string& keys, int times);

// The lines of the printer file "PRINTER.TXT", without their line ends.
std::vector<std::string> PrintedLines();
// Indexes of the lines that hold the text.
std::vector<std::size_t> LinesWith(const std::vector<std::string>& lines, std::string_view text);

}  // namespace qm::testing
