/*
 * Checks the credit rules on item lists built in memory, without files or screens. Scan turns a
 * customer's items into running values and the postings that clear overpaid invoices;
 * ApplyInSequence or ApplyToInvoice then uses up the open credit in those values, and
 * ApplicationPostings turns each application into item postings. Amounts are in cents, with credit
 * negative and debt positive. The last test joins these steps, posting every result back into the
 * list before invoice totals are taken again.
 */
#include "credits/credit_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "console/dates.h"
#include "tests/support/testing.h"

namespace qm::kelp {
namespace {

using qm::testing::Day;

// Invoice "0" padded to the six characters of a document number; the rules hold open credit under
// it, apart from real invoices.
constexpr const char* kZero = "0     ";

// All items belong to one customer, so tests need to order and match them only by invoice and
// letter.
Item I(const char* invoice, char letter, Cents cents, int due = 0) {
  Item item;
  item.customerId = "C00001";
  item.document = invoice;
  item.typeLetter = letter;
  item.dueDate = due;
  item.amount = static_cast<double>(cents);
  return item;
}

TEST(CreditScan, OpenCreditOverTwoInvoicesAppliedInSequence) {
  const std::vector<Item> items{I(kZero, 'C', -5000), I("001001", 'S', 3000),
                                I("001002", 'S', 4000)};
  ScanResult scan = Scan(items);
  // The values are open credit, unpaid total, number of unpaid invoices, credit moved off overpaid
  // invoices, and credit applied.
  EXPECT_EQ(scan.values, (Working{-5000, 7000, 2, 0, 0}));
  EXPECT_TRUE(scan.postings.empty());
  EXPECT_EQ(WhyNothingToDo(scan.values), NothingToDo::kNone);

  Working& w = scan.values;
  const auto applied = ApplyInSequence(w, InvoiceTotals(items));
  ASSERT_TRUE(applied);
  ASSERT_EQ(applied->size(), 2u);
  // The first invoice takes its full 3000, bringing the credit from -5000 to -2000; the second
  // owes 4000 but gets only the 2000 that is left.
  EXPECT_EQ((*applied)[0], (Application{"001001", 0, 3000, 3000, -5000, -2000}));
  EXPECT_EQ((*applied)[1], (Application{"001002", 0, 4000, 2000, -2000, 0}));
  EXPECT_EQ(w.openCredit, 0);
  EXPECT_EQ(w.applied, 5000);
  // The two postings cancel out: Q lowers the invoice and T takes the same amount off the open
  // credit, which keeps the customer's sum unchanged.
  EXPECT_EQ(ApplicationPostings((*applied)[1]),
            (std::vector<Posting>{{"001002", 'Q', -2000}, {kZero, 'T', 2000}}));
}

TEST(CreditScan, OverpaidInvoiceMovesToOpenCreditAndPaysAnother) {
  const std::vector<Item> items{I("001001", 'S', 3000), I("001001", 'P', -4000),
                                I("001002", 'S', 2500), I("001003", 'S', 700),
                                I("001003", 'C', -900)};
  ScanResult scan = Scan(items);
  EXPECT_EQ(scan.values, (Working{-1200, 2500, 1, -1200, 0}));
  // Here the letters change sides. 3000 - 4000 leaves 001001 at -1000 and 700 - 900 leaves 001003
  // at -200, so each gets a T that brings it to zero, and a single Q puts the joint -1200 under
  // invoice "0".
  EXPECT_EQ(scan.postings, (std::vector<Posting>{
                               {"001001", 'T', 1000}, {"001003", 'T', 200}, {kZero, 'Q', -1200}}));
  // The moved balances have gone from the invoices: the sequence sees them
  // at zero once the postings are in.
  std::vector<InvoiceTotal> after{{"001001", 0}, {"001002", 2500}, {"001003", 0}};
  const auto applied = ApplyInSequence(scan.values, after);
  ASSERT_TRUE(applied);
  ASSERT_EQ(applied->size(), 1u);
  EXPECT_EQ((*applied)[0].invoice, "001002");
  EXPECT_EQ((*applied)[0].applied, 1200);
  EXPECT_EQ(scan.values.openCredit, 0);
}

TEST(CreditScan, WhyACustomerIsPassedOver) {
  struct Case {
    std::vector<Item> items;
    NothingToDo why;
  };
  // A customer with neither credit nor debt is reported as having no unpaid invoices, so that
  // reason takes precedence over missing credit.
  const Case cases[] = {
      {{}, NothingToDo::kNoUnpaidInvoices},
      {{I(kZero, 'C', -500)}, NothingToDo::kNoUnpaidInvoices},
      {{I(kZero, 'C', -500), I("000100", 'S', 500), I("000100", 'P', -500)},
       NothingToDo::kNoUnpaidInvoices},
      {{I("000100", 'S', 500)}, NothingToDo::kNoOpenCredit},
      {{I(kZero, 'B', 300), I("000100", 'S', 500)}, NothingToDo::kNoOpenCredit},
      // A credit balance on one invoice is credit for another.
      {{I("000100", 'P', -300), I("000200", 'S', 500)}, NothingToDo::kNone},
  };
  for (const Case& c : cases) {
    const ScanResult scan = Scan(c.items);
    EXPECT_EQ(WhyNothingToDo(scan.values), c.why) << c.items.size();
    // CanApply must agree with the reason given, or a customer could be passed over without one.
    EXPECT_EQ(CanApply(scan.values), c.why == NothingToDo::kNone);
  }
}

TEST(CreditApplication, NothingIsAppliedWithoutUnpaidTotalCreditOrBalanceDue) {
  struct Case {
    Working w;
    Cents balance;
  };
  const Case refused[] = {
      {{-1000, 0, 1, 0, 0}, 500},     // the scan found no unpaid total
      {{0, 500, 1, 0, 0}, 500},       // no credit
      {{250, 500, 1, 0, 0}, 500},     // a debit under invoice "0"
      {{-1000, 500, 1, 0, 0}, -100},  // the invoice is in credit
  };
  for (const Case& c : refused) {
    Working w = c.w;
    EXPECT_FALSE(ApplyToInvoice(w, {"000100", c.balance})) << c.balance;
    // A refusal must leave the running values untouched, since the caller goes on using them for
    // the next invoice.
    EXPECT_EQ(w, c.w);
  }
  Working w{-1000, 500, 1, 0, 0};
  const auto a = ApplyToInvoice(w, {"000100", 400, Day("11/01/26"), Day("12/01/26")});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->invoiceDate, Day("12/01/26"));  // the last item's due date
  EXPECT_EQ(a->applied, 400);
  // The amount applied is the smaller of credit and balance, here 400 of 1000. Only the credit and
  // the applied sum move; the unpaid total stays at the scan's 500.
  EXPECT_EQ(w, (Working{-600, 500, 1, 0, 400}));
}

TEST(CreditApplication, SequenceStartsAtInvoiceZerosAndSkipsSettledInvoices) {
  Working w{-1000, 2000, 3, 0, 0};
  const std::vector<InvoiceTotal> invoices{
      {"  0042", 900}, {"000010", 0}, {"000011", 300}, {"000012", 1200}, {"000013", 50}};
  // "  0042" sorts before "000000" and is passed over although it owes 900, and 000010 owes
  // nothing. 000011 takes 300 of the 1000, and 000012 gets the remaining 700 of its 1200.
  const auto applied = ApplyInSequence(w, invoices);
  ASSERT_TRUE(applied);
  ASSERT_EQ(applied->size(), 2u);
  EXPECT_EQ((*applied)[0].invoice, "000011");
  EXPECT_EQ((*applied)[1].invoice, "000012");
  EXPECT_EQ((*applied)[1].applied, 700);
  EXPECT_EQ(w.openCredit, 0);  // 000013 is never reached

  Working none{-1000, 900, 1, 0, 0};
  // When nothing could be applied the result is empty as a whole, not a list of length zero, so
  // callers must test it before use.
  EXPECT_FALSE(ApplyInSequence(none, std::vector<InvoiceTotal>{{"  0042", 900}}));
  EXPECT_FALSE(ApplyInSequence(none, std::vector<InvoiceTotal>{}));
}

TEST(CreditApplication, FindsAnInvoiceAndTellsWhetherItCanBeApplied) {
  const std::vector<Item> items{
      I(kZero, 'C', -800, Day("10/01/26")), I("000100", 'S', 500, Day("11/01/26")),
      I("000100", 'X', 25, Day("11/15/26")), I("000200", 'S', 300, Day("11/02/26")),
      I("000200", 'P', -300, Day("11/20/26"))};
  const auto found = FindInvoice(items, "000100");
  ASSERT_TRUE(found);
  // The balance adds both items, 500 + 25, while the two dates come from the first and the last
  // item of the invoice.
  EXPECT_EQ(*found, (InvoiceTotal{"000100", 525, Day("11/01/26"), Day("11/15/26")}));
  EXPECT_TRUE(ValidInvoice(*found));
  // A settled invoice is still found, with balance zero; it is ValidInvoice that turns it down.
  EXPECT_FALSE(ValidInvoice(*FindInvoice(items, "000200")));
  EXPECT_FALSE(FindInvoice(items, "000300"));
  EXPECT_EQ(FindInvoice(items, "0")->balance, -800);  // invoice "0" typed as it is keyed
  // The items cover three document numbers, but the totals leave out invoice "0".
  EXPECT_EQ(InvoiceTotals(items).size(), 2u);
}

TEST(CreditApplication, PickRowsShowInvoicesWithABalanceAlignedOnThePoint) {
  const std::vector<InvoiceTotal> invoices{{"000100", 3000, Day("11/01/26"), Day("12/01/26")},
                                           {"000200", 0, Day("11/02/26"), Day("11/02/26")},
                                           {"000300", 123456789, Day("11/03/26"), 0},
                                           {"000400", -5, Day("11/04/26"), 0}};
  // Only a zero balance drops a row; an invoice in credit is still listed, with its minus sign.
  const std::vector<std::string> rows = InvoicePickRows(invoices);
  EXPECT_EQ(rows, (std::vector<std::string>{" 000100 - 11/01/26         30.00",
                                            " 000300 - 11/03/26    1234567.89",
                                            " 000400 - 11/04/26         -0.05"}));
  // The number is recovered from the row's text, so a change to the row layout must be matched in
  // InvoiceOfPickRow.
  EXPECT_EQ(InvoiceOfPickRow(rows[1]), "000300");
}

bool KeyOrder(const Item& a, const Item& b) {
  // The customer is left out of the comparison because one list holds one customer's items.
  return std::tie(a.document, a.typeLetter) < std::tie(b.document, b.typeLetter);
}

// The items of a customer after a posting: added to the item of the same
// invoice and letter, or a new item in key order.
void PostInto(std::vector<Item>& items, const Posting& posting) {
  auto same = [&](const Item& i) {
    return i.document == posting.invoice && i.typeLetter == posting.letter;
  };
  if (auto it = std::find_if(items.begin(), items.end(), same); it != items.end()) {
    it->amount += static_cast<double>(posting.cents);
    return;
  }
  const Item item = I(posting.invoice.c_str(), posting.letter, posting.cents);
  // The search needs a list already sorted by KeyOrder, and inserting at the place found keeps it
  // sorted for the next posting.
  auto at = std::upper_bound(items.begin(), items.end(), item, KeyOrder);
  items.insert(at, item);
}

Cents Sum(const std::vector<Item>& items) {
  Cents sum = 0;
  // Amounts are whole cents held as doubles, so the cast loses nothing and sums can be compared
  // exactly.
  for (const Item& i : items) sum += static_cast<Cents>(i.amount);
  return sum;
}

// A customer of a varied ledger: open credit or none under invoice "0",
// invoices owing, settled and overpaid, some numbered before "000000".
std::vector<Item> RandomCustomer(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(0, 6), amount(1, 90000), kind(0, 5);
  std::vector<Item> items;
  // Four of the six values give open credit; the debit below is drawn separately, so a customer
  // may have both, either or neither.
  if (kind(rng) < 4) items.push_back(I(kZero, 'C', -amount(rng)));
  if (kind(rng) == 0) items.push_back(I(kZero, 'B', amount(rng)));
  const int invoices = count(rng);
  for (int n = 1; n <= invoices; ++n) {
    // Steps of seven keep the numbers distinct: the second invoice is 100014, or "  0014" when
    // blanked below.
    std::string number = std::to_string(100000 + n * 7).substr(0, 6);
    if (kind(rng) == 5) number = "  " + number.substr(2);
    const Cents sale = amount(rng);
    items.push_back(I(number.c_str(), 'S', sale, n));
    switch (kind(rng)) {
      case 0:
        items.push_back(I(number.c_str(), 'P', -sale, n));  // settled
        break;
      case 1:
        // The final 1 makes sure the invoice ends in credit even when the tenth rounds down to
        // zero.
        items.push_back(I(number.c_str(), 'P', -sale - amount(rng) / 10 - 1, n));  // overpaid
        break;
      case 2:
        items.push_back(I(number.c_str(), 'P', -sale / 2, n));
        break;
      default:
        break;
    }
  }
  // Sorting is needed because blanked numbers are generated among the others but belong before
  // invoice "0", and payments (P) come before sales (S) within an invoice.
  std::sort(items.begin(), items.end(), KeyOrder);
  return items;
}

// Over many customers, automatic and with applications to invoices picked at
// random: the items always sum to what they did, no invoice is left in credit,
// and in sequence no invoice from "000000" on owes while credit is left.
TEST(CreditInvariant, EveryRunKeepsTheCustomersSumAndLeavesNoInvoiceInCredit) {
  // The fixed seed makes a failing customer number reproducible.
  std::mt19937 rng(20261222);
  for (int customer = 0; customer < 400; ++customer) {
    std::vector<Item> items = RandomCustomer(rng);
    const Cents before = Sum(items);
    const bool automatic = customer % 2 == 0;

    ScanResult scan = Scan(items);
    // The moved balances must be posted before any totals are taken, or overpaid invoices would
    // still show as in credit and the open credit on file would not match the values.
    for (const Posting& posting : scan.postings) PostInto(items, posting);
    Working& w = scan.values;
    if (automatic) {
      if (CanApply(w)) {
        const auto applied = ApplyInSequence(w, InvoiceTotals(items));
        // The result can be empty although CanApply holds, for instance when only invoices before
        // "000000" owe; the empty list then posts nothing.
        for (const Application& a : applied.value_or(std::vector<Application>{}))
          for (const Posting& posting : ApplicationPostings(a)) PostInto(items, posting);
      }
    } else {
      // The limit of eight ends the loop even if credit is left and the invoices picked are
      // already settled, since a rejected pick also uses up a turn.
      for (int pick = 0; pick < 8 && CanApply(w); ++pick) {
        // Totals are taken afresh for each pick because the previous application changed a
        // balance.
        const std::vector<InvoiceTotal> invoices = InvoiceTotals(items);
        if (invoices.empty()) break;
        const InvoiceTotal& chosen = invoices[rng() % invoices.size()];
        if (!ValidInvoice(chosen)) continue;
        if (const auto a = ApplyToInvoice(w, chosen))
          for (const Posting& posting : ApplicationPostings(*a)) PostInto(items, posting);
      }
    }

    ASSERT_EQ(Sum(items), before) << customer;
    // The credit summed from the items and the credit carried in the running values are kept
    // separately, so a posting that was lost or made twice shows up here.
    EXPECT_EQ(OpenCreditOnFile(items), w.openCredit) << customer;
    for (const InvoiceTotal& invoice : InvoiceTotals(items)) {
      EXPECT_GE(invoice.balance, 0) << customer << " " << invoice.invoice;
      if (automatic && invoice.invoice >= kFirstSequenceInvoice && invoice.balance > 0) {
        // An invoice in the sequence may go on owing only once the credit is used up, so the open
        // credit must be zero or a debit by then. Invoices before "000000" are exempt because the
        // sequence never reaches them.
        EXPECT_GE(w.openCredit, 0) << customer << " " << invoice.invoice;
      }
    }
  }
}

}  // namespace
}  // namespace qm::kelp
