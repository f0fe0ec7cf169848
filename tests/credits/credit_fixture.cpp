#include "tests/credits/credit_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "console/dates.h"
#include "credits/kelp.h"
#include "files/gl_transfer.h"
#include "files/keyed.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

int Day(const std::string& date) {
  int day = 0;
  EXPECT_EQ(DateToDays(date, day), 0) << date;
  return day;
}

// The item record of the table: key 1-13, item flag 14, transaction date
// 15-16, due date 17-18, other date 19-20, other number 21-22, amount 23-27,
// description 28-37.
std::string ItemFromTable(const std::string& key, int date, int due, int other, long long cents,
                          const std::string& description) {
  std::string r = FixedWidth(key, 13);
  r += ' ';
  r += PackInt2(date) + PackInt2(due) + PackInt2(other) + PackInt2(0);
  r += PackNumber(static_cast<double>(cents));
  r += FixedWidth(description, 10);
  return r;
}

std::string KeyOf(const std::string& customer, const std::string& invoice, char letter) {
  return FixedWidth(customer, 6) + FixedWidth(invoice, 6) + letter;
}

}  // namespace

void MakeCreditCompany(const ArData& ar) {
  MakeCompany({.id = kCreditCompany,
               .header = {.name = "QUILL TEST COMPANY"},
               .moduleFlags = "NNYNNNNN",
               .ar = ar});
  // The G/L transfer file the installation makes beside them (the books
  // check reads it).
  ASSERT_EQ(
      CreateFile(GlTransferFileName("", kCreditCompany), kRunDate, kGlTransferRecordLength, 10, ""),
      0);
  StandInSystemDir();
}

std::string ItemRecord(const Entry& e) {
  const int due = Day(e.due);
  return ItemFromTable(KeyOf(e.customer, e.invoice, e.letter), due, due, due, e.cents, "ENTERED");
}

std::string PostedItemRecord(const std::string& customer, const std::string& invoice, char letter,
                             long long cents) {
  const int today = Day(kRunDate);
  return ItemFromTable(KeyOf(customer, invoice, letter), today, today, today, cents, "");
}

void PutItems(const std::vector<Entry>& items) {
  std::vector<std::pair<std::string, std::string>> records;
  for (const Entry& e : items)
    records.emplace_back(KeyOf(e.customer, e.invoice, e.letter), ItemRecord(e));
  AddRecords(kItemFile, records);
}

void PutLedger(const std::vector<LedgerCustomer>& customers) {
  std::vector<std::pair<std::string, std::string>> records;
  std::vector<Entry> items;
  for (const LedgerCustomer& l : customers) {
    Customer c = NewCustomer(l.id);
    c.name = l.name;
    c.address1 = l.name + " ROAD";
    c.accountType = std::string(1, l.accountType);
    for (Entry e : l.items) {
      e.customer = l.id;
      c.currentBalance += static_cast<double>(e.cents);
      items.push_back(e);
    }
    records.emplace_back(FixedWidth(l.id, 6), BuiltRecord(c));
  }
  AddRecords(kCreditCustomerFile, records);
  PutItems(items);
}

std::map<std::string, std::string> ItemRecords() {
  std::map<std::string, std::string> out;
  for (const auto& [key, record] : ReadAllRecords(kItemFile)) out[key.substr(0, 13)] = record;
  return out;
}

long long ItemCents(const std::string& record) {
  return static_cast<long long>(UnpackNumber(record.substr(22, 5)));
}

std::map<std::string, long long> ItemAmounts() {
  std::map<std::string, long long> out;
  for (const auto& [key, record] : ItemRecords()) out[key] = ItemCents(record);
  return out;
}

std::map<std::string, long long> SumsByCustomer() {
  std::map<std::string, long long> out;
  for (const auto& [key, cents] : ItemAmounts()) out[key.substr(0, 6)] += cents;
  return out;
}

std::map<std::string, long long> InvoiceBalances() {
  std::map<std::string, long long> out;
  for (const auto& [key, cents] : ItemAmounts()) out[key.substr(0, 12)] += cents;
  return out;
}

ProgramRun RunOpenCredits(const std::string& keys, const std::function<void(Program&)>& setUp) {
  return RunInProcess(RunKelp, keys, [&](Program& p) {
    p.systemDir = (std::filesystem::current_path() / "system").string();
    StartFromMenu(p, {.company = kCreditCompany,
                      .module = "AR",
                      .moduleTitle = "Accounts Receivable",
                      .programTitle = kProgramTitle});
    if (setUp) setUp(p);
  });
}

std::string BooksCheck() {
  const std::string command = std::string(QM_BUILD_DIR) + "/quillmark-check . XY 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot run " + command;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int st = ::pclose(pipe);
  if (st != 0 && out.empty()) out = "exit status " + std::to_string(st);
  return out;
}

}  // namespace qm::testing
