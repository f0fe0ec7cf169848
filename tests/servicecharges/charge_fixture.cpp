#include "tests/servicecharges/charge_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "console/dates.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

constexpr int kEmptyDay = -18263;

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void MakeKeyedFile(const std::string& name, int recordLength, int records) {
  // Capacity = blocks * 128 / record length + 8 records.
  const int blocks = (std::max(records - 8, 0) * recordLength + 127) / 128;
  ASSERT_EQ(CreateFile(name, kRunDate, recordLength, blocks, name), 0);
}

void CopyProgram(const std::string& name) {
  const std::string from = std::string(QM_SYSTEM_DIR) + "/" + name;
  std::filesystem::copy_file(from, "system/" + name,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int Day(const char* date) {
  int day = 0;
  EXPECT_EQ(DateToDays(date, day), 0) << date;
  return day;
}

ArOptions ChargeCompanySpec::DefaultChargeOptions() {
  ArOptions o;
  o.customerType = 3;
  o.averageOrEnding = "A";
  o.chargePercent = {0, 1800, 1200, 0};
  o.minimumCharge = 0;
  o.includePastCharges = -1;
  o.autoNumbering = -1;
  o.startingNumber = 41;
  o.endingNumber = 999999;
  o.resetNumber = 1;
  o.termsDescription = {"NET 30     ", "2/10,NET 30", "NET 60     ", "COD        ", "           "};
  return o;
}

void MakeChargeCompany(const ChargeCompanySpec& spec) {
  CompanyHeaderFields header;
  header.name = "MOSSY ROCK INC";
  const CommonArea common = FreshCommonArea(kRunDate);
  MakeCompanyFile(kCompany, header, {{"AR", NewArRecord("", ArFileCounts{}, spec.options, common)}},
                  spec.invoicing ? "NNYYNNNN" : "NNYNNNNN");
  MakeKeyedFile(kCustomers, 256, spec.customerCapacity);
  MakeKeyedFile(kItems, 42, spec.itemCapacity);
  MakeKeyedFile(kGlTransfers, 40, spec.glTransferCapacity);
  MakeKeyedFile(kInvoices, 124, spec.invoiceCapacity);
  MakeKeyedFile(kGlAccounts, 20, 50);
  // The G/L distribution record: code, the two accounts (x 100 in the
  // 4-character amount form) and a text.
  auto glad = [&](const std::string& code, double first, double second) {
    return std::make_pair(
        code, code + PackAmount4(first, common) + PackAmount4(second, common) + "SERV CHG  ");
  };
  std::vector<std::pair<std::string, std::string>> accounts{glad("X ", 2100, 2101)};
  if (spec.serviceChargeGlad)
    accounts.push_back(
        glad("V ", static_cast<double>(kCreditAccount), static_cast<double>(kDebitAccount)));
  AddRecords(kGlAccounts, accounts);
  std::filesystem::create_directories("system");
  WriteWholeFile("system/HALL8.OVL", "");
  ::chmod("system/HALL8.OVL", 0755);
  CopyProgram("MOSS8.OVL");
  CopyProgram("MOSS81.OVL");
}

std::string CustomerBytes(const TestCustomer& c) {
  std::string r(199, ' ');
  const std::string zero = PackNumber(0);
  const std::string empty = PackInt2(kEmptyDay);
  PutBytes(r, 1, Padded(c.id, 6));
  PutBytes(r, 7, Padded(c.name, 25));
  PutBytes(r, 32, Padded(c.address1, 25));
  PutBytes(r, 57, Padded(c.address2, 25));
  PutBytes(r, 82, Padded(c.address3, 25));
  PutBytes(r, 119, std::string{c.type, c.chargeCode, c.termsCode} + "000");
  PutBytes(r, 125, PackInt2(0));
  PutBytes(r, 127, empty);
  PutBytes(r, 129, zero);
  PutBytes(r, 134, PackNumber(c.ytdDebits));
  PutBytes(r, 139, zero);
  PutBytes(r, 144, empty);
  PutBytes(r, 146, zero);
  PutBytes(r, 151, zero);
  PutBytes(r, 156, PackNumber(c.balance));
  PutBytes(r, 161, PackNumber(c.balanceForward));
  PutBytes(r, 166, PackNumber(c.chargesInBalanceForward));
  PutBytes(r, 171, zero);
  PutBytes(r, 176, PackInt2(c.lastServiceChargeDate));
  PutBytes(r, 178, PackInt2(c.balanceForwardDate));
  for (const int at : {180, 185, 190, 195}) PutBytes(r, at, zero);
  return r;
}

void AddCustomer(const TestCustomer& c) {
  AddRecords(kCustomers, {{c.id, CustomerBytes(c)}});
}

std::string ItemKey(const TestItem& i) {
  return Padded(i.id, 6) + Padded(i.document, 6) + std::string(1, i.type);
}

std::string ItemBytes(const TestItem& i) {
  std::string r(42, ' ');
  PutBytes(r, 1, ItemKey(i));
  PutBytes(r, 15, PackInt2(i.dueDate));
  PutBytes(r, 17, PackInt2(i.dueDate));
  PutBytes(r, 19, PackInt2(i.dueDate));
  PutBytes(r, 21, PackInt2(0));
  PutBytes(r, 23, PackNumber(i.amount));
  PutBytes(r, 28, Padded(i.type == 'P' ? "PAYMENT" : "SALE", 10));
  return r;
}

void AddItem(const TestItem& i) {
  AddRecords(kItems, {{ItemKey(i), ItemBytes(i)}});
}

void AddRecords(const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& records) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, file, openmode::kShared, handle), 0) << file;
  for (const auto& [key, record] : records) {
    RecPtr ptr = 0;
    const int st = AddKey(fs, handle, 1, Padded(key, kMaxKeyLength), ptr, record);
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << file << " " << st;
  }
  CloseFile(fs, handle);
}

void PutBytes(std::string& record, int position, const std::string& bytes) {
  record.replace(static_cast<std::size_t>(position - 1), bytes.size(), bytes);
}

Program ChargeProgram(std::string keys, std::string* screens) {
  Program p = TestProgram(std::move(keys), screens);
  p.systemDir = (std::filesystem::current_path() / "system").string();
  p.common.CompanyId = kCompany;
  p.common.ModuleCode = "AR";
  p.common.ModuleTitle = "Accounts Receivable";
  p.common.ProgramTitle = "SERVICE CHARGES";
  return p;
}

std::vector<std::pair<std::string, std::string>> DirectorySnapshot() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".DXY") != 0) continue;
    files.emplace_back(name, ReadWholeFile(name));
    std::ostringstream records;
    for (const auto& [key, record] : ReadAllRecords(name)) records << key << '\t' << record << '\n';
    files.emplace_back(name + " records", records.str());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> PrinterLines() {
  std::vector<std::string> lines;
  const std::string text = ReadWholeFile("PRINTER.TXT");
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

}  // namespace qm::testing
