// Fixture of the invoicing tests: company XY with A/R and Invoicing
// installed, built directly with the keyed file services (company file,
// G/L distribution with the three tax accounts and one product code,
// customers, sales tax codes, empty transaction and temporary invoice files,
// service items), and the invoicing programs run in-process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/ar_system.h"
#include "files/customer.h"
#include "files/service_item.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::invoicing_test {

inline const std::string kCompany = "XY";
inline const std::string kCompanyFile = "COMPANY.DXY";
inline const std::string kCustomerFile = "ARMST000.DXY";
inline const std::string kItemFile = "ARTRN000.DXY";
inline const std::string kProductFile = "SITIF.DXY";
inline const std::string kServiceFile = "SITSF.DXY";
inline const std::string kServiceItemFile = "CORKC.DXY";
inline const std::string kGlFile = "GLAD.DXY";
inline const std::string kTaxFile = "SITAX.DXY";

struct InvoicingSpec {
  ArOptions options;
  std::string moduleFlags = "NNYYNNNN";
  // Distribution codes present (the three taxes, and product code "A").
  std::vector<char> glCodes{'X', 'Y', 'Z', 'A'};
  std::vector<Customer> customers;
  // Records the temporary invoice files hold at most; an empty file of 8
  // takes nothing without being full.
  int temporaryCapacity = 200;
  int itemCapacity = 200;
  std::vector<ServiceItem> serviceItems;
  bool serviceItemFile = true;
  // The stand-ins of the system directory "system" (the main menu always).
  std::vector<std::string> programs;
  // Inventory: its system record "IN" (data path "inv/", generation 000).
  bool inventoryRecord = false;
};

// Customer C00001 (ACME SUPPLY, tax code 005, terms 0, credit limit 500.00)
// and service items CONSULT (95.00, taxable, product code "A") and REPAIR
// (120.00, exempt).
Customer Acme();
ServiceItem Consult();
ServiceItem Repair();

// Tax code 005: state 5.00 %, county 0, city 1.00 %; code 000 without tax.
void MakeCompany(const InvoicingSpec& spec = {});

// A keyed file of records of `recordLength` that takes `capacity` records.
void MakeFile(const std::string& name, int recordLength, int capacity,
              const std::vector<std::pair<std::string, std::string>>& records = {});
void AddRecord(const std::string& file, const std::string& key, const std::string& record);

// A program run in-process (the shared runner) for company XY as the
// Invoicing menu would start it; `before` adds to the common area.
testing::ProgramRun RunInvoicing(const ProgramBody& body, const std::string& keys,
                                 const std::string& title,
                                 const std::function<void(Program&)>& before = {});
// Whether any screen of the run shows the text.
bool Shows(const testing::ProgramRun& r, std::string_view text);

std::string ArRecord();
std::vector<std::pair<std::string, std::string>> Records(const std::string& file);
std::vector<std::string> PrintedLines();

}  // namespace qm::invoicing_test
