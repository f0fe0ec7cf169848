/*
 * Turns short specs of a company, its vendors and its invoices into fixed-position A/P records,
 * writes them to keyed files and runs the check register on them. Built lays down the bytes of a
 * record, the record functions give it positions and packed values, and MakeApCompany stores the
 * results under their keys. The paths are relative to the current directory, so a test needs its
 * own directory first, then MakeApCompany, then RunCheckRegister, which reads the company file and
 * uses the system directory set up there.
 */
#include "tests/apcheck/ap_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "apcheck/wren.h"
#include "console/dates.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/company_records.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

constexpr int kApFileRecords = 208;  // what 400 blocks of 256-byte records hold

// Positions count from 1, so Built subtracts one to get the string index.
struct Field {
  int position;
  std::string bytes;
};

// A record of `length` blanks with the fields put at their positions.
std::string Built(int length, const std::vector<Field>& fields) {
  std::string record(static_cast<std::size_t>(length), ' ');
  for (const Field& f : fields) {
    // A field may end on the record's last byte but not after it. One that is too long fails the
    // test here, and replace then lengthens the record instead of cutting the field.
    EXPECT_LE(f.position - 1 + static_cast<int>(f.bytes.size()), length) << f.position;
    record.replace(static_cast<std::size_t>(f.position - 1), f.bytes.size(), f.bytes);
  }
  return record;
}

}  // namespace

std::string ApSystemRecord(char checkRunMark) {
  return Built(252, {{1, "AP"},
                     {3, Padded(kApPath, 30)},
                     {33, std::string(1, checkRunMark)},
                     {63, std::string(16, ' ')},
                     {79, "001"}});
}

std::string ApVendorRecord(const ApVendorSpec& v) {
  // An amount field needs a packed zero of its own, since a position that is given no field stays
  // blank.
  const std::string zero = PackNumber(0);
  return Built(195, {{1, Padded(v.id, 6)},
                     {7, Padded(v.name, 25)},
                     {32, Padded("100 MAIN STREET", 25)},
                     {57, Padded("SPRINGFIELD", 25)},
                     {82, std::string(25, ' ')},
                     {131, zero},
                     {136, zero},
                     {141, zero},
                     {146, Padded(v.checkNumber, 8)},
                     {154, PackInt2(Day(v.checkDate))},
                     {156, zero},
                     {161, std::string(1, v.mark)},
                     {163, zero},
                     {168, zero},
                     {173, zero},
                     {191, zero}});
}

std::string ApInvoiceRecord(const ApInvoiceSpec& t) {
  const std::string zero = PackNumber(0);
  std::vector<Field> fields{
      {1, Padded(t.vendorId, 6)},         {7, Padded(t.number, 16)},
      {23, PackInt2(Day(t.date))},        {25, PackNumber(t.amount)},
      {32, PackNumber(t.discount)},       {130, std::string(1, t.status)},
      {131, std::string(1, t.mark)},      {132, std::string(1, t.discountTaken)},
      {140, PackNumber(t.overrideAmount)}};
  for (int k = 0; k < 8; ++k) {
    // Payments missing from the list count as zero, and those after the eighth are dropped. The
    // slots start 11 bytes apart, from 45 to 45 + 11 * 7 = 122.
    const double applied = k < static_cast<int>(t.applied.size()) ? t.applied[k] : 0;
    fields.push_back({45 + 11 * k, PackNumber(applied)});
  }
  for (int k = 0; k < 8; ++k) fields.push_back({153 + 13 * k, zero});
  return Built(250, fields);
}

// The key repeats the first 22 bytes of the record, 6 of vendor ID and 16 of invoice number, so
// the invoices of a vendor lie together in key order.
std::string ApInvoiceKey(const ApInvoiceSpec& t) {
  return Padded(t.vendorId, 6) + Padded(t.number, 16);
}

void MakeApCompany(const ApCompanySpec& spec) {
  CompanySpec company;
  company.id = kApCompany;
  company.header.name = kApCompanyName;
  company.header.topOfFormCode = spec.topOfFormCode;
  company.header.compressCode = spec.compressCode;
  company.header.expandCode = spec.normalCode;
  company.moduleFlags[1] = spec.apFlag;
  company.records = {{"AP", ApSystemRecord(spec.checkRunMark)}};
  MakeCompany(company);
  // The directory has to exist before the three files are created in it.
  std::filesystem::create_directories(kApPath);
  std::vector<std::pair<std::string, std::string>> vendors;
  for (const ApVendorSpec& v : spec.vendors) vendors.emplace_back(v.id, ApVendorRecord(v));
  std::vector<std::pair<std::string, std::string>> invoices;
  for (const ApInvoiceSpec& t : spec.invoices)
    invoices.emplace_back(ApInvoiceKey(t), ApInvoiceRecord(t));
  // 400 blocks each.
  MakeKeyedFile(kApVendorFile, 256, kApFileRecords, vendors);
  MakeKeyedFile(kApTransactionFile, 256, kApFileRecords, invoices);
  // The register refuses to run without this file, so it is created even though it holds no
  // records.
  MakeKeyedFile(kApAutoFile, 256, kApFileRecords, {});
  StandInSystemDir();
}

ProgramRun RunCheckRegister(const std::string& keys) {
  return RunInProcess(RunWren, keys, [](Program& p) {
    p.systemDir = (std::filesystem::current_path() / "system").string();
    StartFromMenu(p, {.company = kApCompany,
                      .module = "AP",
                      .moduleTitle = "Accounts Payable",
                      .programTitle = "CHECK REGISTER"});
    // The menu loads the company's printer codes before it starts a program.
    const std::string header = ReadKeyedRecord(CompanyFileName(kApCompany), "CO");
    // A test may have taken the header out of the company file. The codes are then not loaded, and
    // the program itself meets the missing record.
    if (!header.empty()) LoadPrinterCodes(header, p.common);
  });
}

}  // namespace qm::testing
