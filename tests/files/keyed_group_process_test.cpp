// Grouped writes between processes: postings killed at random moments, and
// two users posting at once. Each posting is the shape of a real one over
// four files of company XY: the next number of the system file, an account's
// balance, an item under the account and a debit and a credit entry of the
// ledger. The books balance exactly when every posting is whole.
#include <unistd.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include "files/keyed_group.h"
#include "files/keyed_group_log.h"
#include "tests/files/child_process.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

using testing::Child;
using testing::Key;

constexpr int kAccounts = 5;
constexpr int kOpening = 1000;  // every account's balance before any posting

enum File { kSystem, kAccount, kItems, kLedger, kFiles };

struct Books {
  std::array<std::string, kFiles> names;
  std::string directory;
};

struct Open {
  FileServices fs;
  std::array<int, kFiles> h{};
  int status = 0;
  explicit Open(const Books& books) {
    for (int i = 0; i < kFiles && status == 0; ++i) {
      status = OpenFile(fs, books.names[i], openmode::kShared, h[i]);
    }
  }
  // The record under a key, and its pointer.
  int Find(File file, const std::string& key, RecPtr& ptr, std::string& record) {
    std::string found = Key(key);
    const int st = FindKey(fs, h[file], findmode::kExact, 1, found, ptr);
    return st != 0 ? st : ReadRecord(fs, h[file], ptr, record);
  }
};

void CreateBooks(const Books& books) {
  for (const std::string& name : books.names) ASSERT_EQ(CreateFile(name, "", 42, 2000, ""), 0);
  Open open(books);
  ASSERT_EQ(open.status, 0);
  RecPtr ptr = 0;
  ASSERT_EQ(AddKey(open.fs, open.h[kSystem], 1, Key("NEXT"), ptr, "1"), 0);
  for (int a = 0; a < kAccounts; ++a) {
    ASSERT_EQ(AddKey(open.fs, open.h[kAccount], 1, Key("A" + std::to_string(a)), ptr,
                     std::to_string(kOpening)),
              0);
  }
}

// One posting as a group; the handles are given in `order`. 0, or the step
// that failed.
int Post(Open& o, const std::string& directory, const std::array<int, kFiles>& order,
         std::mt19937& random, FILE* out) {
  if (BeginGroup(o.fs, directory, "XY", order) != 0) return 10;
  RecPtr next = 0, account = 0, ptr = 0;
  std::string number, balance;
  if (o.Find(kSystem, "NEXT", next, number) != 0) return 11;
  const std::string a = "A" + std::to_string(random() % kAccounts);
  const int amount = static_cast<int>(random() % 2001) - 1000;
  if (o.Find(kAccount, a, account, balance) != 0) return 12;
  if (out != nullptr) fprintf(out, "B %s\n", number.c_str());
  const std::string entry = number + " " + std::to_string(amount);
  if (WriteRecord(o.fs, o.h[kAccount], account, std::to_string(std::stoi(balance) + amount)) ||
      AddKey(o.fs, o.h[kItems], 1, Key(a + "-" + number), ptr, std::to_string(amount)) ||
      AddKey(o.fs, o.h[kLedger], 1, Key("DEBIT"), ptr, entry) ||
      AddKey(o.fs, o.h[kLedger], 1, Key("CREDIT"), ptr, number + " " + std::to_string(-amount)) ||
      WriteRecord(o.fs, o.h[kSystem], next, std::to_string(std::stoi(number) + 1))) {
    return 13;
  }
  if (CommitGroup(o.fs) != 0) return 14;
  if (out != nullptr) fprintf(out, "D %s\n", number.c_str());
  return 0;
}

int PostForever(const Books& books, unsigned seed, FILE* out) {
  Open o(books);
  if (o.status != 0) return 1;
  std::mt19937 random(seed);
  for (;;) {
    if (const int st = Post(o, books.directory, o.h, random, out); st != 0) return st;
  }
}

// Every record of a file as (key without blanks, record), in key order.
std::vector<std::pair<std::string, std::string>> Records(Open& o, File file) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string key;
  RecPtr ptr = 0;
  for (int st = FindKey(o.fs, o.h[file], findmode::kFirst, 1, key, ptr); st == 0;
       st = FindKey(o.fs, o.h[file], findmode::kNext, 1, key, ptr)) {
    std::string record;
    EXPECT_EQ(ReadRecord(o.fs, o.h[file], ptr, record), 0);
    out.emplace_back(key.substr(0, key.find(' ')), record);
  }
  return out;
}

// The oracle: every posting made is whole. Returns the number of postings.
int CheckBooks(const Books& books) {
  for (const std::string& name : books.names) {
    EXPECT_EQ(testing::IntegrityOf(name), "ok") << name;
  }
  Open o(books);  // the first open completes a posting a crash left
  EXPECT_EQ(o.status, 0);
  RecPtr ptr = 0;
  std::string next;
  EXPECT_EQ(o.Find(kSystem, "NEXT", ptr, next), 0);
  const int postings = std::stoi(next) - 1;

  std::map<std::string, int> balanceOf, itemsOf;
  for (const auto& [account, balance] : Records(o, kAccount))
    balanceOf[account] = std::stoi(balance);
  std::set<int> numbers;
  for (const auto& [key, amount] : Records(o, kItems)) {
    const auto dash = key.find('-');
    itemsOf[key.substr(0, dash)] += std::stoi(amount);
    numbers.insert(std::stoi(key.substr(dash + 1)));
  }
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(postings));
  if (!numbers.empty()) {
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), postings) << "items are numbered 1.." << postings;
  }
  for (const auto& [account, balance] : balanceOf) {
    EXPECT_EQ(balance, kOpening + itemsOf[account]) << account;
  }
  std::map<int, int> ledgerSum;  // posting number -> debit + credit
  int debits = 0, credits = 0;
  for (const auto& [side, entry] : Records(o, kLedger)) {
    const int number = std::stoi(entry);
    ledgerSum[number] += std::stoi(entry.substr(entry.find(' ') + 1));
    (side == "DEBIT" ? debits : credits) += 1;
  }
  EXPECT_EQ(debits, postings);
  EXPECT_EQ(credits, postings);
  for (const auto& [number, sum] : ledgerSum) EXPECT_EQ(sum, 0) << "posting " << number;
  return postings;
}

struct GroupProcessTest : ::testing::Test {
  testing::TempDir dir;
  Books books{{dir.file("SYSTEM.DXY"), dir.file("ACCOUNT.DXY"), dir.file("ITEMS.DXY"),
               dir.file("LEDGER.DXY")},
              dir.path.string()};
  void SetUp() override { CreateBooks(books); }
};

TEST_F(GroupProcessTest, PostingsKilledAtRandomMomentsAreWholeOrAbsent) {
  std::mt19937 random(20240612);
  int postings = 0;
  int replays = 0;
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const unsigned seed = random();
    Child poster([&](FILE* out) { return PostForever(books, seed, out); });
    // The moment of the kill counts from the poster's first posting, so that
    // a slow start on a busy machine does not use the time up.
    std::string line;
    bool inFlight = poster.Line(line) && line[0] == 'B';
    usleep(static_cast<useconds_t>(3000 + random() % 30000));
    kill(poster.pid, SIGKILL);
    ASSERT_EQ(poster.Wait(), 128 + SIGKILL) << "the poster stopped by itself";
    int done = postings;
    while (poster.Line(line)) {
      inFlight = line[0] == 'B';
      if (!inFlight) done = std::stoi(line.substr(2));
    }
    if (keyed::LogWaiting(GroupLogName(books.directory, "XY"))) ++replays;
    const int now = CheckBooks(books);
    ASSERT_FALSE(HasFailure());
    // Every finished posting is there; one cut off may be there or not.
    EXPECT_TRUE(now == done || (inFlight && now == done + 1)) << now << " after " << done;
    postings = now;
  }
  EXPECT_GT(postings, 24) << "the poster should have got some work done";
  RecordProperty("replays", replays);
}

TEST_F(GroupProcessTest, TwoUsersPostingAtOnceLoseNothing) {
  constexpr int kEach = 150;
  auto poster = [&](bool reversed, unsigned seed) {
    return [&books = books, reversed, seed](FILE*) {
      Open o(books);
      if (o.status != 0) return 1;
      std::array<int, kFiles> order = o.h;
      if (reversed) std::reverse(order.begin(), order.end());
      std::mt19937 random(seed);
      for (int i = 0; i < kEach; ++i) {
        if (const int st = Post(o, books.directory, order, random, nullptr); st != 0) return st;
      }
      return 0;
    };
  };
  Child a(poster(false, 1));
  Child b(poster(true, 2));
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  EXPECT_EQ(CheckBooks(books), 2 * kEach);
}

}  // namespace
}  // namespace qm
