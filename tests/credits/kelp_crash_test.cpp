// The run killed with SIGKILL at random moments: every customer's items
// still sum to what they did, every file passes the books check, and the
// next run finishes the work to exactly what an uninterrupted run leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/credits/credit_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

const auto kLedger = [] { return testing::VariedLedger(23, 60); };

bool RunsOpenCredits(pid_t pid) {
  return pid > 0 &&
         testing::ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline").find("KELP8.OVL") !=
             std::string::npos;
}

// The real system from the sign-on to the run's acceptance (all customers,
// automatic, no report); the run goes on by itself after the last key.
void StartRun(testing::PipedSession& session) {
  ASSERT_TRUE(session.Type("XY{ENTER}CDN{ENTER}AA")) << session.LastScreen();
  session.TypeAhead("{ENTER}");
}

void MakeLedgerCompany() {
  testing::MakeCreditCompany({.itemCapacity = 2000});
  testing::PutLedger(kLedger());
}

TEST(KelpCrash, KilledAtRandomMomentsTheBooksStayWholeAndTheNextRunFinishes) {
  std::map<std::string, long long> finished;
  Clock::duration runTime{};
  {
    testing::ScopedDataDir dir;
    MakeLedgerCompany();
    testing::PipedSession session;
    StartRun(session);
    const Clock::time_point start = Clock::now();
    while (RunsOpenCredits(session.ProgramPid()) && Clock::now() - start < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    runTime = Clock::now() - start;
    finished = testing::InvoiceBalances();
  }
  ASSERT_GT(runTime, std::chrono::milliseconds(5)) << "the run is too short to be killed in";

  std::mt19937 rng(424242);
  int killedInTheRun = 0;
  int leftHalfDone = 0;
  int trial = 0;
  // The kills land at random moments within the run. On a busy machine a run
  // may go faster than the one measured: a kill that comes after the end
  // narrows the window for the next trials.
  long long window = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 3 / 4;
  while (killedInTheRun < 24 && ++trial <= 80) {
    const std::string what = "trial " + std::to_string(trial);
    testing::ScopedDataDir dir;
    MakeLedgerCompany();
    const auto before = testing::SumsByCustomer();
    const auto untouched = testing::InvoiceBalances();
    {
      testing::PipedSession session;
      StartRun(session);
      const auto wait = std::uniform_int_distribution<long long>(0, window)(rng);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      const pid_t program = session.ProgramPid();
      if (RunsOpenCredits(program)) {
        ::kill(program, SIGKILL);
        ++killedInTheRun;
      } else {
        window = window * 2 / 3;
      }
      session.Finish();
    }
    const auto balances = testing::InvoiceBalances();
    if (balances != untouched && balances != finished) ++leftHalfDone;
    testing::ExpectBooksKept(before, kLedger(), false, what + ", killed");

    testing::RunOpenCredits("N{ENTER}AA{ENTER}");
    EXPECT_EQ(testing::InvoiceBalances(), finished) << what;
    testing::ExpectBooksKept(before, kLedger(), true, what + ", finished");
  }
  EXPECT_GE(killedInTheRun, 24)
      << "in " << trial << " trials; an uninterrupted run takes "
      << std::chrono::duration_cast<std::chrono::milliseconds>(runTime).count() << " ms";
  EXPECT_GE(leftHalfDone, 10) << "the kills should land in the middle of the run";
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Two bookkeepers start the automatic run on the same company at the same
// moment: each customer's credit is applied once, as by one run alone.
TEST(KelpTwoUsers, TwoRunsAtOnceApplyEachCreditOnce) {
  std::map<std::string, long long> alone;
  {
    testing::ScopedDataDir dir;
    MakeLedgerCompany();
    testing::RunOpenCredits("N{ENTER}AA{ENTER}");
    alone = testing::InvoiceBalances();
  }
  testing::ScopedDataDir dir;
  MakeLedgerCompany();
  const auto before = testing::SumsByCustomer();
  {
    testing::PipedSession first("screens1");
    testing::PipedSession second("screens2");
    for (const char* key : {"X", "Y", "{ENTER}", "C", "D", "N", "{ENTER}", "A", "A"}) {
      ASSERT_TRUE(first.Type(key)) << first.LastScreen();
      ASSERT_TRUE(second.Type(key)) << second.LastScreen();
    }
    first.TypeAhead("{ENTER}");
    second.TypeAhead("{ENTER}");
    // The run that comes second to every customer finds nothing to do and
    // says so.
    const Clock::time_point start = Clock::now();
    for (;;) {
      bool running = false;
      for (testing::PipedSession* s : {&first, &second}) {
        if (!RunsOpenCredits(s->ProgramPid())) continue;
        running = true;
        if (testing::ScreenHas(s->LastScreen(), "NO OPEN CREDIT APPLIED")) s->Type("{ENTER}");
      }
      if (!running || Clock::now() - start > std::chrono::seconds(20)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (testing::PipedSession* s : {&first, &second}) {
      EXPECT_FALSE(RunsOpenCredits(s->ProgramPid())) << "a run did not end:\n" << s->LastScreen();
      for (const std::string& screen : s->Screens())
        EXPECT_FALSE(testing::ScreenHas(screen, "IN USE")) << screen;
      EXPECT_EQ(s->Finish(), 3) << s->LastScreen();
    }
  }
  testing::ExpectBooksKept(before, kLedger(), true, "two users");
  EXPECT_EQ(testing::InvoiceBalances(), alone);
}

}  // namespace
}  // namespace qm
