#include "tests/invoicing/invoicing_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "files/gl_distribution.h"
#include "files/keyed.h"
#include "files/sales_tax.h"
#include "files/system_record.h"
#include "shared/convert.h"

namespace qm::invoicing_test {

namespace {

std::string Key(std::string key) {
  key.resize(kMaxKeyLength, ' ');
  return key;
}

std::string GlRecord(char code, long long first, long long second) {
  GlDistribution d{std::string(1, code) + " ", first, second, "ACCOUNTS  "};
  std::string record;
  EXPECT_EQ(BuildGlDistribution(d, AmountForm{}, record), 0);
  return record;
}

// The three rates are elements 0, 1 and 2 of one field, in the order state, county, city. The
// status is looked at once, after all the puts.
std::string TaxRecord(const std::string& code, const std::string& description, double state,
                      double county, double city) {
  std::string record(40, ' ');
  RecordPuts put{record};
  put.Text(taxfield::kCode, code);
  put.Text(taxfield::kDescription, description);
  put.Amount(taxfield::kRate, state, 0);
  put.Amount(taxfield::kRate, county, 1);
  put.Amount(taxfield::kRate, city, 2);
  EXPECT_EQ(put.status, 0);
  return record;
}

}  // namespace

Customer Acme() {
  Customer c = testing::NewCustomer("C00001");
  c.name = "ACME SUPPLY";
  c.address1 = "12 MAIN ST";
  c.address2 = "SPRINGFIELD";
  c.address3 = "IL 62701";
  c.salesTaxCode = 5;
  c.creditLimit = 50000;
  return c;
}

// Amounts are in cents: the price of 9500 is listed as 95.00 and the cost of 4000 as 40.00.
ServiceItem Consult() {
  ServiceItem item;
  item.code = FixedWidth("CONSULT", kServiceCodeLength);
  item.productCode = "A";
  item.unitOfMeasure = "HR";
  item.price = 9500;
  item.cost = 4000;
  item.description[0] = FixedWidth("HOURLY CONSULTING", kServiceDescriptionWidth);
  return item;
}

ServiceItem Repair() {
  ServiceItem item;
  item.code = FixedWidth("REPAIR", kServiceCodeLength);
  item.price = 12000;
  item.taxable = "E";
  item.description[0] = FixedWidth("ON-SITE REPAIR", kServiceDescriptionWidth);
  return item;
}

// Turns the wanted capacity into blocks, rounding up. Capacity 10 at length 255 gives (2 * 255 +
// 127) / 128 = 4 blocks, which hold 512 / 255 + 8 = 10 records. Rounding can leave extra room: 50
// at length 34 gives 12 blocks and 53 places.
void MakeFile(const std::string& name, int recordLength, int capacity,
              const std::vector<std::pair<std::string, std::string>>& records) {
  // Capacity = blocks * 128 / record length + 8; a file has one block at least.
  const int blocks = capacity > 8 ? ((capacity - 8) * recordLength + 127) / 128 : 1;
  ASSERT_EQ(CreateFile(name, testing::kRunDate, recordLength, blocks, name), 0);
  testing::AddRecords(name, records);
}

void AddRecord(const std::string& file, const std::string& key, const std::string& record) {
  testing::AddRecords(file, {{key, record}});
}

void MakeCompany(const InvoicingSpec& spec) {
  testing::CompanySpec company;
  company.header.name = "QUILL TEST COMPANY";
  company.moduleFlags = spec.moduleFlags;
  testing::ArData ar;
  ar.options = spec.options;
  // The A/R data files are made further down, with the sizes and records of the spec.
  ar.dataFiles = false;
  company.ar = ar;
  if (spec.inventoryRecord) {
    std::string in(252, ' ');
    EXPECT_EQ(PutText(in, sysfield::kModuleCode, "IN"), 0);
    EXPECT_EQ(PutText(in, sysfield::kDataPath, "inv/"), 0);
    EXPECT_EQ(PutInt(in, sysfield::kGeneration, 0), 0);
    company.records.emplace_back("IN", in);
  }
  testing::MakeCompany(company);
  // A new A/R system record holds "N" for USE INVENTORY IN S/I; the options
  // maintenance sets it.
  if (spec.options.useInventory != 0) {
    // This must follow testing::MakeCompany, which creates the AR record. The record is read,
    // changed in one flag and written back to the same place, so its other fields stay as they
    // were.
    FileServices fs;
    ASSERT_EQ(InitFileServices(fs), 0);
    int handle = 0;
    ASSERT_EQ(OpenFile(fs, kCompanyFile, openmode::kShared, handle), 0);
    std::string key = Key("AR");
    RecPtr ptr = 0;
    std::string record;
    ASSERT_EQ(FindKey(fs, handle, findmode::kExact, 1, key, ptr), 0);
    ASSERT_EQ(ReadRecord(fs, handle, ptr, record), 0);
    ASSERT_EQ(PutFlag(record, arfield::kUseInventory, -1), 0);
    ASSERT_EQ(WriteRecord(fs, handle, ptr, record), 0);
    ASSERT_EQ(CloseFile(fs, handle), 0);
  }

  std::vector<std::pair<std::string, std::string>> gl;
  // The account number is built from the letter's character code, so each code has its own: A, 65,
  // gives 4065.
  for (char code : spec.glCodes)
    gl.emplace_back(std::string(1, code) + " ", GlRecord(code, 4000 + code, 1200));
  MakeFile(kGlFile, 34, 50, gl);
  std::vector<std::pair<std::string, std::string>> customers;
  for (const Customer& c : spec.customers.empty() ? std::vector<Customer>{Acme()} : spec.customers)
    customers.emplace_back(c.id, testing::BuiltRecord(c));
  MakeFile(kCustomerFile, 256, 150, customers);
  MakeFile(kItemFile, 42, spec.itemCapacity);
  MakeFile("TGLT.DXY", 40, 200);
  // Acme's tax code 5 belongs to record 005, whose rates add up to 5 + 0 + 1 = 6 percent: 95.00
  // becomes 100.70.
  MakeFile(kTaxFile, 256, 25,
           {{"000", TaxRecord("000", "NO SALES TAX", 0, 0, 0)},
            {"005", TaxRecord("005", "STATE AND CITY", 5, 0, 1)}});
  MakeFile(kProductFile, 255, spec.temporaryCapacity);
  MakeFile(kServiceFile, 255, spec.temporaryCapacity);
  if (spec.serviceItemFile) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const ServiceItem& item : spec.serviceItems) {
      std::string record = NewServiceItemRecord();
      EXPECT_EQ(EncodeServiceItem(record, item), 0);
      items.emplace_back(item.code, record);
    }
    MakeFile(kServiceItemFile, 255, 100, items);
  }
  // HALL8.OVL is added to every list because runs return to it; a second half is there only if the
  // spec names it.
  std::vector<std::string> programs = spec.programs;
  programs.push_back("HALL8.OVL");
  testing::StandInSystemDir(programs);
}

// Searches all screens of the run, not just the last, so a message that was already cleared is
// still found.
bool Shows(const testing::ProgramRun& r, std::string_view text) {
  for (const std::string& screen : r.screenList())
    if (testing::ScreenHas(screen, text)) return true;
  return false;
}

testing::ProgramRun RunInvoicing(const ProgramBody& body, const std::string& keys,
                                 const std::string& title,
                                 const std::function<void(Program&)>& before) {
  return testing::RunInProcess(body, keys, [&](Program& p) {
    testing::StartFromMenu(p, {"XY", "SI", "Invoicing", title, ""});
    p.systemDir = (std::filesystem::current_path() / "system").string();
    // Runs last, so that a test's changes are not overwritten by the menu state. The test for an
    // empty function is needed, as calling one throws.
    if (before) before(p);
  });
}

std::string ArRecord() {
  return testing::ReadKeyedRecord(kCompanyFile, "AR");
}

std::vector<std::pair<std::string, std::string>> Records(const std::string& file) {
  return testing::ReadAllRecords(file);
}

std::vector<std::string> PrintedLines() {
  std::vector<std::string> lines;
  std::istringstream in(testing::ReadWholeFile("PRINTER.TXT"));
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed; the carriage return has to go too, or whole-line
    // comparisons would fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qm::invoicing_test
