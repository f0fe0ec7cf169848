// Open-credit tests: company XY with A/R installed, customers and their
// items built in the test from the record tables (positions and widths
// written out here, independent of the program's encoders), KELP run
// in-process, and the items read back as amounts per key.
#pragma once

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kCreditCompany = "XY";
constexpr const char* kItemFile = "ARTRN000.DXY";
constexpr const char* kCreditCustomerFile = "ARMST000.DXY";
constexpr const char* kProgramTitle = "APPLY OPEN CREDITS";

// Company XY with A/R installed, the customer and item files (the item file
// sized for itemCapacity records) and a system directory with the main menu's
// stand-in.
void MakeCreditCompany(const ArData& ar = {.itemCapacity = 500});

// One item as the record table lays it out: key customer ID + invoice +
// letter; the transaction, due and other dates, amount in cents.
struct Entry {
  std::string customer;
  std::string invoice;
  char letter = 'S';
  long long cents = 0;
  std::string due = "11/15/26";
};
std::string ItemRecord(const Entry& e);
// An item's record as the run writes it: dated the run day, flag and
// description blank, other number 0.
std::string PostedItemRecord(const std::string& customer, const std::string& invoice, char letter,
                             long long cents);

// A customer on file (its current balance the sum of its items) and its
// items.
struct LedgerCustomer {
  std::string id;
  std::string name;
  char accountType = 'R';
  std::vector<Entry> items;  // customer filled in from id
};
void PutLedger(const std::vector<LedgerCustomer>& customers);
// A varied ledger of `count` customers "V00001" ...: open credits under
// invoice "0" (and now and then a debit there), invoices owing, settled,
// part paid and overpaid, now and then one numbered before "000000", and one
// customer in eight a balance-forward one. The same seed gives the same
// ledger.
std::vector<LedgerCustomer> VariedLedger(unsigned seed, int count);

// Adds items to the item file as they are (from another program).
void PutItems(const std::vector<Entry>& items);

// The items on file: 13-character key -> record.
std::map<std::string, std::string> ItemRecords();
// The amount in cents of an item record, read at its position.
long long ItemCents(const std::string& record);
// key -> cents, and each customer's sum.
std::map<std::string, long long> ItemAmounts();
std::map<std::string, long long> SumsByCustomer();
// Each (customer + invoice) -> balance in cents, invoice "0" included.
std::map<std::string, long long> InvoiceBalances();

// The checks every run must pass, against the sums before it: each
// customer's items sum to what they did, and (complete: the run went through
// every customer) no regular customer's invoice is left in credit. Failures
// are reported with `what`.
void ExpectBooksKept(const std::map<std::string, long long>& sumsBefore,
                     const std::vector<LedgerCustomer>& ledger, bool complete,
                     const std::string& what);

// KELP in-process for company XY started from the A/R menu.
ProgramRun RunOpenCredits(const std::string& keys, const std::function<void(Program&)>& setUp = {});

// What the books check (quillmark-check's CheckBooks) says of company XY,
// one line a finding: "" when the books are sound.
std::string BooksCheck();

}  // namespace qm::testing
