// Transaction entry killed at random moments while a bookkeeper posts a
// batch of items: the books check finds nothing wrong afterwards, every item
// on file has its customer's figures and no figure lacks its item. And two
// bookkeepers posting to the same customers at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "shared/convert.h"
#include "tests/transactions/entry_fixture.h"
#include "tools/books_check.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kTrials = 24;
constexpr int kCustomers = 12;
constexpr int kEntriesEach = 6;

std::string CustomerId(int n) {
  return "C" + Digits(n, 5);
}

// Customers of both kinds, starting from nothing.
void MakeBatchCompany() {
  MakeEntryCompany();
  for (int n = 1; n <= kCustomers; ++n) {
    Customer c = NewCustomer(CustomerId(n));
    c.name = "CUSTOMER " + std::to_string(n);
    if (n % 2 == 0) c.accountType = "B";
    AddRecords(kCustomerFile, {{c.id, BuiltRecord(c)}});
  }
}

// The batch: for each of the first `customers` customers, `rounds` times a
// sale with its tax and freight, a payment, a credit and a miscellaneous
// debit, each round on a document of its own from firstDocument on.
std::string BatchKeys(int firstDocument = 100, int customers = kCustomers, int rounds = 1) {
  std::string keys = "XY{ENTER}CGN{ENTER}";
  for (int n = 1; n <= customers; ++n) {
    keys += CustomerId(n) + "{ENTER}";
    const char* types[kEntriesEach] = {"SA", "ST", "FR", "PA", "CR", "MD"};
    for (int r = 0; r < rounds; ++r)
      for (int e = 0; e < kEntriesEach; ++e)
        keys +=
            EntryKeys(types[e], std::to_string(firstDocument + n * rounds + r),
                      "12/0" + std::to_string(e + 1) + "/26", "", std::to_string(10 * n + e + 1));
    keys += "{ESC}";
  }
  return keys + "{ESC}";
}

// The customers' year-to-date figures are exactly their items' debits and
// credits (they started at zero); returns the number of items on file.
std::size_t CheckFigures(const std::string& dir) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const std::vector<Item> items = ItemsOnFile();
  for (int n = 1; n <= kCustomers; ++n) {
    double debits = 0;
    double credits = 0;
    for (const Item& item : items) {
      if (item.customerId != CustomerId(n)) continue;
      (item.amount > 0 ? debits : credits) += item.amount;
    }
    const Customer c = CustomerOnFile(CustomerId(n));
    EXPECT_EQ(c.ytdDebits, debits) << c.id;
    EXPECT_EQ(c.ytdCredits, credits) << c.id;
  }
  fs::current_path(back);
  return items.size();
}

TEST(ReedCrash, EntryKilledAtRandomMomentsLeavesSoundBooks) {
  ScopedDataDir top;
  const std::string base = top.path + "/company";
  fs::create_directories(base);
  fs::current_path(base);
  MakeBatchCompany();
  fs::current_path(top.path);
  const std::string keys = BatchKeys();
  constexpr std::size_t kAll = kCustomers * kEntriesEach;

  // An uninterrupted run: every item posted, and how long it takes.
  const std::string reference = top.path + "/reference";
  fs::copy(base, reference, fs::copy_options::recursive);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitForRun(StartRunInGroup(reference, keys)), 3)
      << ReadWholeFile(reference + "/run.errors");
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  ASSERT_EQ(CheckFigures(reference), kAll);
  EXPECT_EQ(CheckBooks(reference, kCompany), std::vector<std::string>{});

  std::mt19937 random(20261222);
  std::uniform_int_distribution<long long> delay(0, runTime.count());
  int partial = 0;  // runs killed with some items posted and some not
  // A busy machine changes a run's pace, and fewer kills may fall inside
  // the batch: more trials are run then, up to three times as many.
  for (int trial = 0; trial < kTrials || (partial < kTrials / 4 && trial < 3 * kTrials); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string dir = top.path + "/trial" + std::to_string(trial);
    fs::copy(base, dir, fs::copy_options::recursive);
    const pid_t pid = StartRunInGroup(dir, keys);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(-pid, SIGKILL);
    WaitForRun(pid);

    EXPECT_EQ(CheckBooks(dir, kCompany), std::vector<std::string>{});
    const std::size_t posted = CheckFigures(dir);
    if (posted > 0 && posted < kAll) ++partial;
  }
  // The kills fell inside the batch, not only before or after it.
  EXPECT_GE(partial, kTrials / 4);
}

// Two bookkeepers post to the same two customers at the same moment, many
// items each: each posting reads the customer afresh, so no figure of the
// other's is lost.
TEST(ReedCrash, TwoUsersPostingToTheSameCustomersLoseNothing) {
  ScopedDataDir top;
  MakeBatchCompany();
  fs::create_directories("first");
  fs::create_directories("second");
  // Each run keeps its keys and screens in a directory of its own; both work
  // on the company in the current directory.
  constexpr int kBusyCustomers = 2;
  constexpr int kRounds = 8;
  auto start = [&](const std::string& own, int firstDocument) {
    WriteWholeFile(own + "/run.keys", BatchKeys(firstDocument, kBusyCustomers, kRounds));
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen((own + "/run.errors").c_str(), "w", stderr)) ::_exit(127);
      const std::string launcher = std::string(QM_BUILD_DIR) + "/quillmark";
      ::execl(launcher.c_str(), launcher.c_str(), "--data", ".", "--date", kRunDate, "--keys",
              (own + "/run.keys").c_str(), "--screens", (own + "/run.screens").c_str(), "--printer",
              (own + "/PRINTER.TXT").c_str(), nullptr);
      ::_exit(127);
    }
    return pid;
  };
  const pid_t first = start("first", 100);
  const pid_t second = start("second", 500);
  EXPECT_EQ(WaitForRun(first), 3) << ReadWholeFile("first/run.errors");
  EXPECT_EQ(WaitForRun(second), 3) << ReadWholeFile("second/run.errors");
  EXPECT_EQ(CheckFigures("."), 2u * kBusyCustomers * kRounds * kEntriesEach);
  EXPECT_EQ(CheckBooks(".", kCompany), std::vector<std::string>{});
}

}  // namespace
}  // namespace qm::testing
