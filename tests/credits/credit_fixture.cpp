/*
 * Writes customers and items as raw fixed-width records, runs the program on them in-process and
 * reads the item file back as amounts. Records go in through PutLedger and PutItems and come out
 * through ItemRecords, from which the amounts per key, per customer and per invoice are derived.
 * The files are found through the current directory, so a test makes the company first, puts its
 * ledger, takes the sums, runs, and then hands those earlier sums to ExpectBooksKept.
 */
#include "tests/credits/credit_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/dates.h"
#include "credits/kelp.h"
#include "files/gl_transfer.h"
#include "files/keyed.h"
#include "shared/convert.h"
#include "tools/books_check.h"

namespace qm::testing {

namespace {

// The item record of the table: key 1-13, item flag 14, transaction date
// 15-16, due date 17-18, other date 19-20, other number 21-22, amount 23-27,
// description 28-37.
std::string ItemFromTable(const std::string& key, int date, int due, int other, long long cents,
                          const std::string& description) {
  // The fields are appended in file order with no separators, so a width changed here shifts
  // everything after it, including the amount that ItemCents reads by position.
  std::string r = FixedWidth(key, 13);
  r += ' ';
  r += PackInt2(date) + PackInt2(due) + PackInt2(other) + PackInt2(0);
  r += PackNumber(static_cast<double>(cents));
  r += FixedWidth(description, 10);
  return r;
}

// Both parts are padded with blanks to six, so invoice "0" of C00001 with letter T gives "C000010
// T".
std::string KeyOf(const std::string& customer, const std::string& invoice, char letter) {
  return FixedWidth(customer, 6) + FixedWidth(invoice, 6) + letter;
}

}  // namespace

void MakeCreditCompany(const ArData& ar) {
  // A failed assertion below leaves only this function, not the calling test, and the system
  // directory is then not set up.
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
  records.reserve(items.size());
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
    // Each entry is copied because the customer ID is filled in here; the caller's ledger keeps
    // its blank customer.
    for (Entry e : l.items) {
      e.customer = l.id;
      // Credits are negative, so items of -5000, 3000 and 4000 give a balance of 2000 cents.
      c.currentBalance += static_cast<double>(e.cents);
      items.push_back(e);
    }
    records.emplace_back(FixedWidth(l.id, 6), BuiltRecord(c));
  }
  AddRecords(kCreditCustomerFile, records);
  PutItems(items);
}

std::vector<LedgerCustomer> VariedLedger(unsigned seed, int count) {
  // All choices draw on this one generator in turn, so adding, removing or moving a draw changes
  // every ledger that follows from a seed.
  std::mt19937 rng(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::vector<LedgerCustomer> ledger;
  for (int n = 1; n <= count; ++n) {
    LedgerCustomer c;
    // Zeros fill the number to five digits, 12 giving "V00012". The count must stay below 100000,
    // or the fill length wraps below zero and the string constructor throws.
    c.id = "V" + std::string(5 - std::to_string(n).size(), '0') + std::to_string(n);
    c.name = "VARIED CUSTOMER " + std::to_string(n);
    c.accountType = pick(1, 8) == 1 ? 'B' : 'R';
    const std::string month = "1" + std::to_string(pick(0, 1));
    // Days run from 10 to 28, which exist in both October and November and need no padding.
    auto due = [&] { return month + "/" + std::to_string(10 + pick(0, 18)) + "/26"; };
    if (pick(1, 10) <= 6) c.items.push_back({"", "0", 'C', -pick(1, 50000), due()});
    if (pick(1, 10) <= 2) c.items.push_back({"", "0", 'R', -pick(1, 9000), due()});
    if (pick(1, 12) == 1) c.items.push_back({"", "0", 'B', pick(1, 3000), due()});
    const int invoices = pick(0, 6);
    for (int i = 1; i <= invoices; ++i) {
      // At most six invoices fit under a step of ten, so numbers never repeat within a customer:
      // the second invoice of customer 3 is 100032.
      std::string number = std::to_string(100000 + n * 10 + i);
      // Blanks sort before digits, so 100032 turned into "  0032" comes before "000000".
      if (pick(1, 15) == 1) number = "  " + number.substr(2);
      const long long sale = pick(100, 40000);
      const std::string date = due();
      c.items.push_back({"", number, 'S', sale, date});
      // The extra item is a twentieth of the sale and is not covered by the payments below: a sale
      // of 3000 "settled" by -3000 still owes 150 when this item is there.
      if (pick(1, 3) == 1) c.items.push_back({"", number, 'X', sale / 20, date});
      switch (pick(0, 4)) {
        case 0:
          c.items.push_back({"", number, 'P', -sale, due()});  // settled
          break;
        case 1:
          c.items.push_back({"", number, 'P', -sale - pick(1, 5000), due()});  // overpaid
          break;
        case 2:
          // The division drops the fraction towards zero, so a sale of 100 is paid 33 and owes 67.
          c.items.push_back({"", number, 'P', -sale / 3, due()});  // part paid
          break;
        default:
          break;
      }
    }
    ledger.push_back(c);
  }
  return ledger;
}

void ExpectBooksKept(const std::map<std::string, long long>& sumsBefore,
                     const std::vector<LedgerCustomer>& ledger, bool complete,
                     const std::string& what) {
  EXPECT_EQ(SumsByCustomer(), sumsBefore) << what;
  EXPECT_EQ(BooksCheck(), "") << what;
  // A run cut short may still have overpaid invoices it has not reached, so the balances are
  // checked only after a complete one.
  if (!complete) return;
  std::map<std::string, char> types;
  // Padded to six like the start of the invoice keys, or the lookup below would miss shorter IDs.
  for (const LedgerCustomer& c : ledger) types[FixedWidth(c.id, 6)] = c.accountType;
  for (const auto& [invoice, balance] : InvoiceBalances()) {
    // Balance-forward customers are passed over, and so is invoice "0", where unused credit may
    // rightly remain negative.
    if (types[invoice.substr(0, 6)] != 'R' || invoice.substr(6) == "0     ") continue;
    EXPECT_GE(balance, 0) << what << ": invoice " << invoice;
  }
}

std::map<std::string, std::string> ItemRecords() {
  std::map<std::string, std::string> out;
  for (const auto& [key, record] : ReadAllRecords(kItemFile)) out[key.substr(0, 13)] = record;
  return out;
}

long long ItemCents(const std::string& record) {
  // Offset 22 counted from zero is position 23 of the record, where the five-byte amount starts.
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
  // Dropping the letter from the key adds up a sale, its payments and the postings of one invoice.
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
    // The test's own setup comes last, so it can override the directory and the menu values set
    // above.
    if (setUp) setUp(p);
  });
}

std::string BooksCheck() {
  std::string findings;
  for (const std::string& line : CheckBooks(".", kCreditCompany)) findings += line + "\n";
  return findings;
}

}  // namespace qm::testing
