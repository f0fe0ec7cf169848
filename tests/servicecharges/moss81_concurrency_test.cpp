// Another workstation changes a customer while a final run with review has it
// on screen: the customer is not charged, the run says so and goes on with
// the next customer. The keys come through a pipe, so the change can be made
// while the run waits at its review screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "servicecharges/moss81.h"
#include "servicecharges/run_parameters.h"
#include "shared/convert.h"
#include "tests/servicecharges/charge_fixture.h"

namespace qm::testing {
namespace {

// MOSS81 on its own thread, reading keys from a pipe; each key taken is
// followed by one screen in the screens file.
class PipedRun {
 public:
  PipedRun() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    keysOut_ = fds[1];
    keysIn_ = fds[0];
    screensFd_ = ::open("screens.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::setenv("QM_KEYS_FD", std::to_string(keysIn_).c_str(), 1);
    ::setenv("QM_SCREENS_FD", std::to_string(screensFd_).c_str(), 1);
    Console console = OpenConsoleFromEnvironment();
    ::unsetenv("QM_KEYS_FD");
    ::unsetenv("QM_SCREENS_FD");
    program_ = ChargeProgram("");
    program_.console = std::move(console);
    moss::RunParameters r;
    r.finalRun = true;
    r.review = true;
    r.endingDate = Day("12/22/26");
    r.startingDate = Day("11/22/26");
    r.debitAccount = kDebitAccount;
    r.creditAccount = kCreditAccount;
    moss::WriteRunParameters(r, program_.common);
    thread_ = std::thread([this] { outcome_ = RunProgram(program_, RunMoss81); });
  }
  ~PipedRun() {
    Finish("");
    ::close(keysIn_);
    ::close(screensFd_);
  }
  // Sends keys, one each, and waits until the program has taken them and
  // waits for the next: the first screen and one after each key.
  bool Send(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      if (::write(keysOut_, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
        return false;
      ++sent_;
    }
    for (int tries = 0; tries < 1000; ++tries) {
      if (Screens().size() >= sent_ + 1) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::vector<std::string> Screens() const { return SplitScreens(ReadWholeFile("screens.txt")); }
  RunOutcome Finish(const std::string& keys) {
    if (keysOut_ >= 0) {
      if (!keys.empty() && ::write(keysOut_, keys.data(), keys.size()) < 0) std::perror("keys");
      ::close(keysOut_);
      keysOut_ = -1;
    }
    if (thread_.joinable()) thread_.join();
    return outcome_;
  }

 private:
  int keysOut_ = -1;
  int keysIn_ = -1;
  int screensFd_ = -1;
  std::size_t sent_ = 0;
  Program program_;
  RunOutcome outcome_;
  std::thread thread_;
};

// Another process changes the customer file.
void Change(const std::string& command, const std::string& id, const std::string& record = "") {
  const std::string line = std::string(QM_BUILD_DIR) + "/testprograms/record_writer " + command +
                           " " + kCustomers + " '" + id + "'";
  FILE* writer = ::popen(line.c_str(), "w");
  ASSERT_NE(writer, nullptr);
  if (!record.empty()) std::fwrite(record.data(), 1, record.size(), writer);
  ASSERT_EQ(::pclose(writer), 0) << line;
}

// B00001 accepted and posted; R00001 on the review screen when it changes;
// both its charges accepted; R00002 (given a rate here: 70.00 for 30 days,
// 1.04) and R00003 accepted, whatever the search for the deleted R00001 left.
TEST(Moss81Concurrency, CustomerChangedOrDeletedDuringReviewIsNotCharged) {
  struct ChangeCase {
    const char* name;
    bool deleted;
  };
  for (const ChangeCase& c :
       {ChangeCase{"PostedByAnotherRun", false}, ChangeCase{"Deleted", true}}) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    const MainCompany co;
    TestCustomer postedElsewhere = co.r1;
    postedElsewhere.lastServiceChargeDate = Day("12/22/26");
    TestCustomer r2 = co.r2;
    r2.chargeCode = '1';
    Change("rewrite", "R00002", CustomerBytes(r2));
    PipedRun run;
    ASSERT_TRUE(run.Send({"{ENTER}"}));
    ASSERT_TRUE(ScreenHas(run.Screens().back(), "APPLIED TO INVOICE NO...: 000100"))
        << run.Screens().back();
    if (c.deleted) {
      Change("delete", "R00001");
    } else {
      Change("rewrite", "R00001", CustomerBytes(postedElsewhere));
    }
    ASSERT_TRUE(run.Send({"{ENTER}", "{ENTER}"}));
    EXPECT_TRUE(ScreenHas(run.Screens().back(),
                          "CUSTOMER R00001 CHANGED OR DELETED BY ANOTHER USER - NOT CHARGED"));
    EXPECT_EQ(run.Finish("{ENTER}{ENTER}{ENTER}").next, "HALL8.OVL");

    Records customers{{"B00001", Posted(co.b1, 345)}, {"B00002", CustomerBytes(co.b2)}};
    if (!c.deleted) customers.emplace_back("R00001", CustomerBytes(postedElsewhere));
    customers.emplace_back("R00002", Posted(r2, 104));  // the next number: 000042
    customers.emplace_back("R00003", Posted(co.r3, 493));
    EXPECT_EQ(KeyedRecords(kCustomers), customers);
    EXPECT_EQ(OfType(KeyedRecords(kItems), 'V'),
              (Records{ChargeItem("B00001", "000041", 345), ChargeItem("R00002", "000042", 104),
                       ChargeItem("R00003", "000043", 493)}));
  }
}

}  // namespace
}  // namespace qm::testing
