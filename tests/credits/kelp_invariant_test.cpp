// What matters most, over a varied ledger of dozens of customers in both
// modes: every customer's items sum to what they did, and no invoice is left
// in credit. Automatic in-process; review mode through the real system from
// the A/R menu, answered screen by screen with choices at random, as a
// bookkeeper might.
#include <gtest/gtest.h>

#include <random>

#include "shared/format.h"
#include "tests/credits/credit_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::ScreenHas;

TEST(KelpInvariant, AutomaticOverAVariedLedger) {
  testing::ScopedDataDir dir;
  testing::MakeCreditCompany();
  const auto ledger = testing::VariedLedger(7, 48);
  testing::PutLedger(ledger);
  const auto before = testing::SumsByCustomer();
  const auto run = testing::RunOpenCredits("N{ENTER}AA{ENTER}");
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
  testing::ExpectBooksKept(before, ledger, true, "automatic");

  // Credit is left only where no invoice from "000000" on owes anything.
  std::map<std::string, char> types;
  for (const auto& c : ledger) types[c.id] = c.accountType;
  const auto balances = testing::InvoiceBalances();
  int applied = 0;
  for (const auto& [key, cents] : testing::ItemAmounts())
    applied += key.ends_with("0     T") && types[key.substr(0, 6)] == 'R' ? 1 : 0;
  EXPECT_GT(applied, 10);  // the ledger gives the run plenty to do
  for (const auto& [invoice, balance] : balances) {
    const std::string id = invoice.substr(0, 6);
    if (types[id] != 'R' || invoice.substr(6) < "000000" || balance <= 0) continue;
    const auto credit = balances.find(id + "0     ");
    EXPECT_TRUE(credit == balances.end() || credit->second >= 0)
        << invoice << " owes " << balance << " beside open credit " << credit->second;
  }
}

// The key a bookkeeper might press on the screen shown.
std::string KeyFor(const std::string& screen, std::mt19937& rng) {
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  if (ScreenHas(screen, "TO CONTINUE")) return "{ENTER}";
  if (ScreenHas(screen, "APPLY CREDIT (Y/N): Y")) return "{ENTER}";
  if (ScreenHas(screen, "APPLY CREDIT (Y/N): N")) return chance(85) ? "Y" : "{ENTER}";
  if (ScreenHas(screen, "INVOICE  DUE DATE")) {
    if (chance(15)) return "{PGDN}";
    if (chance(10)) return "{PGUP}";
    return chance(40) ? "{DOWN}" : "{ENTER}";
  }
  if (ScreenHas(screen, "ACCEPT (Y/N): N")) return chance(80) ? "Y" : "{ENTER}";
  if (ScreenHas(screen, "ACCEPT (Y/N): Y")) return "{ENTER}";
  if (ScreenHas(screen, "S - APPLY CREDIT TO SPECIFIC INVOICE")) {
    if (chance(8)) return "{ESC}";
    return chance(70) ? "S" : "I";
  }
  if (ScreenHas(screen, "INVOICE #:")) {
    if (chance(5)) return "{ESC}";
    return "{ENTER}";  // the empty number: the pick list
  }
  return "";
}

TEST(KelpInvariant, ReviewModeThroughTheSystemWithChoicesAtRandom) {
  testing::ScopedDataDir dir;
  testing::MakeCreditCompany();
  const auto ledger = testing::VariedLedger(11, 40);
  testing::PutLedger(ledger);
  const auto before = testing::SumsByCustomer();
  const auto transfersBefore = testing::ItemAmounts();

  testing::PipedSession session;
  ASSERT_GT(session.pid(), 0);
  ASSERT_TRUE(session.Type("XY{ENTER}CD")) << session.LastScreen();
  std::string screen = session.LastScreen();
  ASSERT_TRUE(ScreenHas(screen, "KELP M4.20")) << screen;
  ASSERT_TRUE(session.Type("{ENTER}{ENTER}AR{ENTER}")) << session.LastScreen();
  screen = session.LastScreen();

  std::mt19937 rng(20261222);
  int reviewScreens = 0;
  int keys = 0;
  while (ScreenHas(screen, "KELP M4.20") && keys < 5000) {
    reviewScreens += ScreenHas(screen, "OPEN CREDITS...:") &&
                             ScreenHas(screen, "S - APPLY CREDIT TO SPECIFIC INVOICE")
                         ? 1
                         : 0;
    const std::string key = KeyFor(screen, rng);
    ASSERT_FALSE(key.empty()) << "a screen the driver does not know:\n" << screen;
    ASSERT_TRUE(session.Type(key)) << "no screen after " << key << " on:\n" << screen;
    screen = session.LastScreen();
    ++keys;
  }
  ASSERT_FALSE(ScreenHas(screen, "KELP M4.20")) << "the run did not end:\n" << screen;
  EXPECT_EQ(session.Finish(), 3);  // back at the menu when the keys ran out
  EXPECT_GT(reviewScreens, 15);

  testing::ExpectBooksKept(before, ledger, true, "review");
  // The report's credit applied is what was posted under invoice "0" as "T".
  long long transferred = 0;
  for (const auto& [key, cents] : testing::ItemAmounts()) {
    if (!key.ends_with("0     T")) continue;
    const auto was = transfersBefore.find(key);
    transferred += cents - (was == transfersBefore.end() ? 0 : was->second);
  }
  const auto lines = testing::PrintedLines();
  const auto totals = testing::LinesWith(lines, "REPORT TOTALS");
  ASSERT_EQ(totals.size(), 1u);
  const std::string applied = lines[totals[0]].substr(87, 13);
  EXPECT_EQ(applied, FormatNumber("#########.##-", -static_cast<double>(transferred) / 100));
}

}  // namespace
}  // namespace qm
