// Review mode: the review screen, application to invoices the user picks
// (typed, or from the invoice pick list, paged), in sequence, and the ways
// back.
#include <gtest/gtest.h>

#include "tests/credits/credit_fixture.h"

namespace qm {
namespace {

using testing::Entry;
using testing::ItemAmounts;
using testing::RunOpenCredits;
using testing::ScreenLines;

class KelpReview : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override {
    testing::MakeCreditCompany();
    testing::PutLedger({{"C00007", "DELTA TRADING", 'R', ManyInvoices()}});
  }

  // Thirteen invoices 005001-005013 of n x 10.00 + 0.05 (005004 settled),
  // due on the 10th + n of November, and 100.00 of open credit.
  static std::vector<Entry> ManyInvoices() {
    std::vector<Entry> items{{"", "0", 'C', -10000, "10/01/26"}};
    for (int n = 1; n <= 13; ++n) {
      const std::string number = "00" + std::to_string(5000 + n);
      items.push_back({"", number, 'S', 1000 * n + 5, "11/" + std::to_string(10 + n) + "/26"});
      if (n == 4) items.push_back({"", number, 'P', -(1000 * n + 5), "12/01/26"});
    }
    return items;
  }
};

const std::string kToReview = "N{ENTER}SR{ENTER}C00007{ENTER}";

// Screen n of a run (0: the first, waiting for the first key; one more for
// each key), as 25 lines.
std::string Screen(const testing::ProgramRun& run, std::size_t n) {
  const std::vector<std::string> screens = run.screenList();
  return n < screens.size() ? ScreenLines(screens[n]) : "";
}

TEST_F(KelpReview, TheReviewScreenAndTheInvoicePickListPaged) {
  // Review; S; ENTER on the empty number: the pick list; a page forward and
  // back; the third row; apply; the review screen again; ESC.
  const auto run =
      RunOpenCredits(kToReview + "S{ENTER}{PGDN}{PGUP}{DOWN}{DOWN}{ENTER}Y{ENTER}{ESC}{ESC}");
  const std::size_t review = 12;  // after "N", ENTER, S, R, ENTER and the 7 keys of the ID
  EXPECT_EQ(Screen(run, review), testing::Expected(R"(

 KELP M4.20                    APPLY OPEN CREDITS




CUSTOMER      C00007  DELTA TRADING              UNPAID INVOICES:       870.60
                      DELTA TRADING ROAD         OPEN CREDITS...:      -100.00


              ┌──────────────────── SELECT ─────────────────────┐
              │S - APPLY CREDIT TO SPECIFIC INVOICE             │
              │I - APPLY CREDIT IN INVOICE NUMBER SEQUENCE      │
              └─────────────────────────────────────────────────┘










 ↑↓=Move  ENTER=Choose  ESC=Back)"));
  const std::string firstPage = testing::Expected(R"(

 KELP M4.20                    APPLY OPEN CREDITS




CUSTOMER      C00007  DELTA TRADING              UNPAID INVOICES:       870.60
                      DELTA TRADING ROAD         OPEN CREDITS...:      -100.00

INVOICE #: ┌─ INVOICE  DUE DATE  ---AMOUNT--- ─┐
           │ 005001 - 11/11/26         10.05   │
           │ 005002 - 11/12/26         20.05   │
           │ 005003 - 11/13/26         30.05   │
           │ 005005 - 11/15/26         50.05   │
           │ 005006 - 11/16/26         60.05   │
           │ 005007 - 11/17/26         70.05   │
           │ 005008 - 11/18/26         80.05   │
           │ 005009 - 11/19/26         90.05   │
           │ 005010 - 11/20/26        100.05   │
           │ 005011 - 11/21/26        110.05   │
           │ 005012 - 11/22/26        120.05   │
           └───────────────────────────────────┘


 ↑↓=Move  ENTER=Choose  PgUp/PgDn=Page  ESC=Back)");
  EXPECT_EQ(Screen(run, review + 2), firstPage);
  EXPECT_EQ(Screen(run, review + 3), testing::Expected(R"(

 KELP M4.20                    APPLY OPEN CREDITS




CUSTOMER      C00007  DELTA TRADING              UNPAID INVOICES:       870.60
                      DELTA TRADING ROAD         OPEN CREDITS...:      -100.00

INVOICE #: ┌─ INVOICE  DUE DATE  ---AMOUNT--- ─┐
           │ 005013 - 11/23/26        130.05   │
           └───────────────────────────────────┘












 ↑↓=Move  ENTER=Choose  PgUp/PgDn=Page  ESC=Back)"));
  EXPECT_EQ(Screen(run, review + 4), firstPage);
  EXPECT_TRUE(testing::ScreenHas(Screen(run, review + 7),
                                 "INVOICE #: 005003         30.05  APPLY CREDIT (Y/N): N"))
      << Screen(run, review + 7);
  EXPECT_TRUE(testing::ScreenHas(Screen(run, review + 9),
                                 "UNPAID INVOICES:       840.55\n                      "
                                 "DELTA TRADING ROAD         OPEN CREDITS...:       -69.95"))
      << Screen(run, review + 9);

  EXPECT_EQ(ItemAmounts().at("C00007005003Q"), -3005);
  EXPECT_EQ(ItemAmounts().at("C000070     T"), 3005);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
}

// Invoices refused (settled, unknown, the open credit itself), a balance
// looked at and not applied, the way back to the review screen, the sequence
// not confirmed and then confirmed.
TEST_F(KelpReview, RefusedInvoicesAndTheWayBackThenTheSequence) {
  const auto run =
      RunOpenCredits(kToReview + "S" + "005004{ENTER}{ENTER}" + "999999{ENTER}{ENTER}" +
                     "0{ENTER}Y{ENTER}{ENTER}" + "005002{ENTER}{ENTER}" + "{ESC}" + "I{ENTER}" +
                     "IY{ENTER}" + "{ESC}");
  int refused = 0;
  for (const std::string& s : run.screenList())
    refused += testing::ScreenHas(s, "INVALID INVOICE NUMBER") ? 1 : 0;
  EXPECT_EQ(refused, 3);
  bool balanceOfZero = false;  // invoice "0" shows the open credit before it is refused
  for (const std::string& s : run.screenList())
    balanceOfZero |= testing::ScreenHas(s, "INVOICE #: 0            -100.00  APPLY CREDIT");
  EXPECT_TRUE(balanceOfZero);

  // 100.00 in sequence: 10.05, 20.05, 30.05, the settled 005004 passed, 39.85
  // of 50.05; nothing for 005002 before (it was only looked at).
  const auto amounts = ItemAmounts();
  EXPECT_EQ(amounts.at("C00007005001Q"), -1005);
  EXPECT_EQ(amounts.at("C00007005002Q"), -2005);
  EXPECT_EQ(amounts.at("C00007005003Q"), -3005);
  EXPECT_EQ(amounts.count("C00007005004Q"), 0u);
  EXPECT_EQ(amounts.at("C00007005005Q"), -3985);
  EXPECT_EQ(amounts.count("C00007005006Q"), 0u);
  EXPECT_EQ(amounts.at("C000070     T"), 10000);
  EXPECT_EQ(testing::InvoiceBalances().at("C000070     "), 0);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");
}

}  // namespace
}  // namespace qm
