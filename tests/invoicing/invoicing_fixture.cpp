#include "tests/invoicing/invoicing_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "files/gl_distribution.h"
#include "files/keyed.h"
#include "files/sales_tax.h"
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

void MakeFile(const std::string& name, int recordLength, int capacity,
              const std::vector<std::pair<std::string, std::string>>& records) {
  // Capacity = blocks * 128 / record length + 8.
  const int blocks = capacity > 8 ? ((capacity - 8) * recordLength + 127) / 128 : 1;
  ASSERT_EQ(CreateFile(name, testing::kRunDate, recordLength, blocks, name), 0);
  for (const auto& [key, record] : records) AddRecord(name, key, record);
}

void AddRecord(const std::string& file, const std::string& key, const std::string& record) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, file, openmode::kShared, handle), 0);
  RecPtr ptr = 0;
  const int st = AddKey(fs, handle, 1, Key(key), ptr, record);
  ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  CloseFile(fs, handle);
}

void MakeCompany(const CompanySpec& spec) {
  CompanyHeaderFields header;
  header.name = "QUILL TEST COMPANY";
  // A new record holds "N" for USE INVENTORY IN S/I; the options maintenance
  // sets it.
  std::string ar = testing::NewArRecordForTest("", ArFileCounts{}, spec.options);
  EXPECT_EQ(PutFlag(ar, arfield::kUseInventory, spec.options.useInventory), 0);
  std::vector<std::pair<std::string, std::string>> records = {{"AR", ar}};
  if (spec.inventoryRecord) {
    std::string in(252, ' ');
    in.replace(0, 2, "IN");
    in.replace(2, 4, "inv/");
    in.replace(78, 3, "000");
    records.emplace_back("IN", in);
  }
  testing::MakeCompanyFile(kCompany, header, records, spec.moduleFlags);

  std::vector<std::pair<std::string, std::string>> gl;
  for (char code : spec.glCodes)
    gl.emplace_back(std::string(1, code) + " ", GlRecord(code, 4000 + code, 1200));
  MakeFile(kGlFile, 34, 50, gl);
  std::vector<std::pair<std::string, std::string>> customers;
  for (const Customer& c : spec.customers.empty() ? std::vector<Customer>{Acme()} : spec.customers)
    customers.emplace_back(c.id, testing::BuiltRecord(c));
  MakeFile(kCustomerFile, 256, 150, customers);
  MakeFile(kItemFile, 42, spec.itemCapacity);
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
  std::filesystem::create_directories("system");
  std::vector<std::string> programs = spec.programs;
  programs.push_back("HALL8.OVL");
  for (const std::string& name : programs) {
    testing::WriteWholeFile("system/" + name, "");
    std::filesystem::permissions("system/" + name, std::filesystem::perms::owner_all);
  }
}

bool ProgramRun::Shows(std::string_view text) const {
  for (const std::string& screen : screenList())
    if (testing::ScreenHas(screen, text)) return true;
  return false;
}

Program InvoicingProgram(const std::string& keys, std::string* screens, const std::string& title) {
  Program p = testing::TestProgram(keys, screens);
  p.systemDir = (std::filesystem::current_path() / "system").string();
  p.common.CompanyId = kCompany;
  p.common.ModuleCode = "SI";
  p.common.ModuleTitle = "Invoicing";
  p.common.ProgramTitle = title;
  return p;
}

ProgramRun RunInvoicing(const ProgramBody& body, const std::string& keys, const std::string& title,
                        const std::function<void(Program&)>& before) {
  ProgramRun r;
  r.p = InvoicingProgram(keys, r.screenBuffer.get(), title);
  if (before) before(r.p);
  r.out = RunProgram(r.p, body);
  return r;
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qm::invoicing_test
