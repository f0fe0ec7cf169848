// Final service-charge runs killed at random moments, with review (customers
// posted one by one) and without (posted in batches): every file stays
// readable, each customer is either fully posted or untouched, and a second
// run completes the rest without charging anybody twice, ending exactly where
// an uninterrupted run ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "tests/servicecharges/charge_fixture.h"
#include "tools/books_check.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kCustomerCount = 150;
constexpr int kTrials = 20;  // of each kind of run
// Report off, the period offered, final, invoices for regular customers; then
// the keys run out at the menu. Without review the customers are posted in
// batches; with review (every charge accepted) one by one.
const std::string kToFinalRun = "XY{ENTER}CCN{ENTER}{ENTER}{ENTER}F{ENTER}{ENTER}R{ENTER}";
const std::string kFinalRun = kToFinalRun + "N{ENTER}";

std::string ReviewedFinalRun() {
  std::string keys = kToFinalRun + "{ENTER}";
  for (int n = 0; n < kCustomerCount; ++n) keys += "{ENTER}";
  return keys;
}

// Regular and balance-forward customers, each with an invoice and a payment.
void MakeCompany() {
  MakeChargeCompany();
  for (int n = 1; n <= kCustomerCount; ++n) {
    const char type = n % 3 == 0 ? 'B' : 'R';
    const std::string id = std::string(1, type) + std::to_string(10000 + n);
    TestCustomer c{id, "CUSTOMER " + id, type};
    c.balance = 700.0 * n;  // the items' sum
    if (type == 'B') {
      c.balanceForward = 500.0 * n;
      c.balanceForwardDate = Day("10/01/26");
      c.balance += c.balanceForward;
    }
    AddCustomer(c);
    AddItem({id, Digits(n, 6), 'S', Day("11/25/26"), 1000.0 * n});
    AddItem({id, Digits(n, 6), 'P', Day("12/10/26"), -300.0 * n});
  }
}

// Every keyed file of the directory with its records, keys without padding.
using Books = std::map<std::string, Records>;
const char* const kBookFiles[] = {kCustomers, kItems, kGlTransfers, kInvoices, kCompanyFile};

Books ReadBooks(const std::string& dir) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  Books books;
  for (const char* file : kBookFiles) books[file] = KeyedRecords(file);
  fs::current_path(back);
  return books;
}

void CopyDirectory(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The records of the original and of the finished books that belong to the
// customers posted so far: everything a partial run may hold.
struct Expectation {
  Books original;
  Books finished;
};

std::string Reference(const std::string& key, const std::string& record, const std::string& file) {
  if (file == kGlTransfers) return record.substr(7, 6);  // the invoice number
  if (file == kInvoices) return key.substr(0, 6);
  return key;
}

// Checks one interrupted run: each customer's record is the original or the
// finished one, and the items, invoices and G/L entries are exactly those of
// the finished books that belong to the customers posted.
void CheckPartial(const Books& now, const Expectation& e, int& posted) {
  std::set<std::string> numbers;  // invoice numbers of the customers posted
  const Records& customers = now.at(kCustomers);
  const Records& original = e.original.at(kCustomers);
  const Records& finished = e.finished.at(kCustomers);
  ASSERT_EQ(customers.size(), original.size());
  std::set<std::string> postedIds;
  for (std::size_t i = 0; i < customers.size(); ++i) {
    if (customers[i] == original[i]) continue;
    ASSERT_EQ(customers[i], finished[i]) << "customer " << customers[i].first << " torn";
    postedIds.insert(customers[i].first);
  }
  posted = static_cast<int>(postedIds.size());
  Records items = e.original.at(kItems);
  for (const auto& item : e.finished.at(kItems)) {
    if (item.first.back() != 'V' || !postedIds.count(item.first.substr(0, 6))) continue;
    numbers.insert(item.first.substr(6, 6));
  }
  auto belongs = [&](const std::string& file, const auto& r) {
    return numbers.count(Reference(r.first, r.second, file)) > 0;
  };
  auto expectedOf = [&](const std::string& file) {
    Records out;
    for (const auto& r : e.finished.at(file)) {
      const bool wasThere = std::find(e.original.at(file).begin(), e.original.at(file).end(), r) !=
                            e.original.at(file).end();
      const bool mine = file == kItems
                            ? r.first.back() == 'V' && postedIds.count(r.first.substr(0, 6))
                            : belongs(file, r);
      if (wasThere || mine) out.push_back(r);
    }
    return out;
  };
  for (const char* file : {kItems, kGlTransfers, kInvoices})
    EXPECT_EQ(now.at(file), expectedOf(file)) << file;
}

TEST(Moss81Crash, FinalRunKilledAtRandomMomentsThenRunAgain) {
  ScopedDataDir top;
  const std::string base = top.path + "/company";
  fs::create_directories(base);
  fs::current_path(base);
  MakeCompany();
  fs::current_path(top.path);

  // The uninterrupted run gives the finished books, and how long a run takes.
  CopyDirectory(base, top.path + "/reference");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitForRun(StartRunInGroup(top.path + "/reference", kFinalRun)), 3);
  const auto runTime = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(CheckBooks(base, kCompany), std::vector<std::string>{});
  const Expectation e{ReadBooks(base), ReadBooks(top.path + "/reference")};
  ASSERT_NE(e.original.at(kCustomers), e.finished.at(kCustomers));

  std::mt19937 random(20261222);
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(runTime);
  std::uniform_int_distribution<long long> delay(0, longest.count());
  const std::string reviewed = ReviewedFinalRun();
  int partial = 0;  // runs reviewed, killed with some customers posted and some not
  // A busy machine changes a run's pace, and fewer kills may fall inside
  // the runs: more trials are run then, up to three times as many.
  for (int trial = 0; trial < 2 * kTrials || (partial < kTrials / 4 && trial < 6 * kTrials);
       ++trial) {
    const bool review = trial % 2 == 1;
    SCOPED_TRACE("trial " + std::to_string(trial) + (review ? " reviewed" : ""));
    const std::string dir = top.path + "/trial" + std::to_string(trial);
    CopyDirectory(base, dir);
    const pid_t pid = StartRunInGroup(dir, review ? reviewed : kFinalRun);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(-pid, SIGKILL);
    WaitForRun(pid);

    EXPECT_EQ(CheckBooks(dir, kCompany), std::vector<std::string>{});
    int posted = 0;
    CheckPartial(ReadBooks(dir), e, posted);
    if (review && posted > 0 && posted < kCustomerCount) ++partial;

    ASSERT_EQ(WaitForRun(StartRunInGroup(dir, kFinalRun)), 3);
    EXPECT_EQ(ReadBooks(dir), e.finished);
    EXPECT_EQ(CheckBooks(dir, kCompany), std::vector<std::string>{});
  }
  // The kills fell inside the runs, not only before or after them.
  EXPECT_GE(partial, kTrials / 4);
}

}  // namespace
}  // namespace qm::testing
