// A change is made on the record as the user saw it, or not at all: these
// sessions feed their keys through a pipe, so the customer file can be
// rewritten or emptied by another process while the program waits at its
// accept prompt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "customers/birk.h"
#include "tests/customers/customer_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::BuiltRecord;
using testing::CustomerRecord;

// Customer maintenance on its own thread, reading keys from a pipe.
class PipedBirk {
 public:
  PipedBirk() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    keysOut_ = fds[1];
    screensFd_ = ::open("screens.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::setenv("QM_KEYS_FD", std::to_string(fds[0]).c_str(), 1);
    ::setenv("QM_SCREENS_FD", std::to_string(screensFd_).c_str(), 1);
    Console console = OpenConsoleFromEnvironment();
    ::unsetenv("QM_KEYS_FD");
    ::unsetenv("QM_SCREENS_FD");
    keysIn_ = fds[0];
    program_ = testing::TestProgram("");
    testing::StartCustomerMaintenance(program_);
    program_.console = std::move(console);
    thread_ = std::thread([this] { outcome_ = RunProgram(program_, RunBirk); });
  }
  ~PipedBirk() {
    Finish();
    ::close(keysIn_);
    ::close(screensFd_);
  }

  // Sends keys and waits until the program has taken all of them and waits
  // for the next (each key taken is followed by one screen).
  bool Send(const std::string& keys) {
    if (!Write(keys)) return false;
    for (int tries = 0; tries < 1000; ++tries) {
      if (static_cast<int>(Screens().size()) >= sent_ + 1) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::vector<std::string> Screens() const {
    return testing::SplitScreens(testing::ReadWholeFile("screens.txt"));
  }
  bool Write(const std::string& keys) {
    sent_ += testing::CountKeys(keys);
    return ::write(keysOut_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // The last keys: the run ends when they are used up.
  RunOutcome Finish(const std::string& keys) {
    Write(keys);
    return Finish();
  }
  RunOutcome Finish() {
    if (keysOut_ >= 0) {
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
  int sent_ = 0;
  Program program_;
  RunOutcome outcome_;
  std::thread thread_;
};

std::string Customer1(const std::string& name) {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = "C1    ";
  c.name = name;
  return BuiltRecord(c);
}

// No control report; customer C1 shown, its name edited, back at the
// accept prompt.
const std::string kEditName = "N{ENTER}C1{ENTER}N{ENTER}EDITED{ENTER}" + std::string() +
                              "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
                              "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

bool AnyScreenHas(const std::vector<std::string>& screens, std::string_view text) {
  for (const std::string& s : screens)
    if (testing::ScreenHas(s, text)) return true;
  return false;
}

class BirkConcurrency : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override {
    testing::MakeArCompany();
    testing::PutCustomerRecord(Customer1("AS SHOWN"));
  }
};

TEST_F(BirkConcurrency, ChangeIsRefusedWhenTheRecordWasRewrittenMeanwhile) {
  PipedBirk run;
  ASSERT_TRUE(run.Send(kEditName));
  ASSERT_TRUE(testing::ScreenHas(run.Screens().back(), "ACCEPT (Y/N):"));
  testing::RewriteCustomerRecord(Customer1("REWRITTEN ELSEWHERE"));
  // Y: refused with the record-changed message; the customer is shown afresh.
  ASSERT_TRUE(run.Send("{ENTER}{ENTER}"));
  const std::vector<std::string> screens = run.Screens();
  EXPECT_TRUE(AnyScreenHas(screens, FreshCommonArea(testing::kRunDate).RecordChangedText));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "CUSTOMER NAME.....: REWRITTEN ELSEWHERE"));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "ACCEPT (Y/N):"));
  EXPECT_EQ(run.Finish("{ESC}{ESC}").next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C1"), Customer1("REWRITTEN ELSEWHERE"));
}

TEST_F(BirkConcurrency, ChangeIsRefusedWhenTheRecordWasDeletedMeanwhile) {
  PipedBirk run;
  ASSERT_TRUE(run.Send(kEditName));
  testing::DeleteCustomerRecord("C1");
  ASSERT_TRUE(run.Send("{ENTER}{ENTER}"));
  const std::vector<std::string> screens = run.Screens();
  EXPECT_TRUE(AnyScreenHas(screens, "RECORD HAS BEEN DELETED SINCE TRANSACTION BEGAN"));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "CUSTOMER ID.:"));  // back at the ID
  run.Finish("{ESC}");
  EXPECT_EQ(CustomerRecord("C1"), "");
  EXPECT_EQ(testing::ReadAllRecords(testing::kCustomerFile).size(), 0u);
}

TEST_F(BirkConcurrency, DeleteIsRefusedWhenTheBalanceChangedMeanwhile) {
  PipedBirk run;
  ASSERT_TRUE(run.Send("N{ENTER}C1{ENTER}D{ENTER}"));
  ASSERT_TRUE(testing::ScreenHas(run.Screens().back(), "DELETE (Y/N):"));
  Customer owing = DecodeCustomer(Customer1("AS SHOWN"));
  owing.currentBalance = 5000;
  testing::RewriteCustomerRecord(BuiltRecord(owing));
  ASSERT_TRUE(run.Send("Y{ENTER}{ENTER}"));
  EXPECT_TRUE(AnyScreenHas(run.Screens(), FreshCommonArea(testing::kRunDate).RecordChangedText));
  run.Finish("{ESC}{ESC}");
  EXPECT_EQ(CustomerRecord("C1"), BuiltRecord(owing));
}

}  // namespace
}  // namespace qm
