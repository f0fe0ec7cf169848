// The pure rules of transaction entry: documents, signs, due dates, the
// checks of an entry and the customer's figures after an item.
#include <gtest/gtest.h>

#include "customers/birk.h"
#include "tests/transactions/entry_fixture.h"
#include "transactions/reed.h"

namespace qm::reed {
namespace {

using testing::Day;

// Hands back the very object TypeOfCode points to, not a copy, so that tests can compare
// addresses. The code must be one that exists, since the pointer is dereferenced.
const TransactionType& Type(std::string_view code) {
  const TransactionType* t = TypeOfCode(code);
  EXPECT_NE(t, nullptr) << code;
  return *t;
}

TEST(ReedRules, DocumentsAreNumbersZeroFilledOrTextAsTyped) {
  // A document is six characters wide. Digits are trimmed and zero-filled, so " 42  " becomes
  // 000042, but 0 and 000 alike become a single 0 with five blanks, the form of an open credit.
  // Text is trimmed and padded on the right and keeps a blank inside it, as in "A 1".
  const std::pair<std::string, std::string> cases[] = {
      {"123", "000123"}, {" 42  ", "000042"}, {"123456", "123456"}, {"0", "0     "},
      {"000", "0     "}, {"CM-7", "CM-7  "},  {"  A 1", "A 1   "},  {"", "      "},
  };
  for (const auto& [typed, document] : cases) EXPECT_EQ(DocumentOf(typed), document) << typed;
}

TEST(ReedRules, TypesByCodeAndTheSignTheyStoreWhateverIsTyped) {
  // Pointers are compared: lower case or a leading blank must still find the same entry as the
  // plain code.
  EXPECT_EQ(TypeOfCode("sa"), &Type("SA"));
  EXPECT_EQ(TypeOfCode(" pa"), &Type("PA"));
  EXPECT_EQ(TypeOfCode("XX"), nullptr);
  EXPECT_EQ(TypeOfCode("  "), nullptr);
  // EP and BD are known types without a letter, and an item's key ends with that letter.
  EXPECT_FALSE(HasItemLetter(Type("EP")));
  EXPECT_FALSE(HasItemLetter(Type("BD")));
  struct Case {
    const char* code;
    double typed;
    double stored;
  };
  // The type alone decides the sign: a payment typed as 1234 or as -1234 is stored as -1234, a
  // sale typed either way as 1234.
  const Case cases[] = {{"SA", 1234, 1234},  {"SA", -1234, 1234},  {"ST", -5, 5},
                        {"PA", 1234, -1234}, {"PA", -1234, -1234}, {"AD", 99, -99},
                        {"MC", 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(StoredAmount(Type(c.code), c.typed), c.stored) << c.code << " " << c.typed;
  // Descriptions are ten characters wide: PAYMENT is padded with three blanks, MISC. DEBI is cut
  // off.
  EXPECT_EQ(DefaultDescription(Type("PA")), "PAYMENT   ");
  EXPECT_EQ(DefaultDescription(Type("MD")), "MISC. DEBI");
  EXPECT_EQ(DefaultDescription(Type("SC")), "SER. CHG. ");
}

TEST(ReedRules, DueDatesFollowTheTerms) {
  struct Case {
    const char* date;
    int termsCode;
    int dueDays;
    const char* due;
  };
  // With code 4 the due days name a day of the month, and the first such day on or after the
  // transaction counts: from 12/20 the 15th has passed, so 01/15 it is. From 01/31 the 30th has
  // passed too, and February ends on the 28th. With code 0, 30 days from 12/20/49 would run into
  // 1950 or 2050, so the date stops at 12/31/49.
  const Case cases[] = {
      {"12/22/26", 0, 30, "01/21/27"},  // days after the transaction
      {"12/22/26", 3, 0, "12/22/26"},
      {"12/10/26", 4, 15, "12/15/26"},  // code 4: a day of the month
      {"12/15/26", 4, 15, "12/15/26"},
      {"12/20/26", 4, 15, "01/15/27"},
      {"02/05/27", 4, 30, "02/28/27"},  // a short month: its last day
      {"01/31/27", 4, 30, "02/28/27"},
      {"12/20/26", 4, 0, "12/20/26"},   // never set
      {"12/20/49", 0, 30, "12/31/49"},  // not beyond the last date there is
  };
  for (const Case& c : cases)
    EXPECT_EQ(DueDateByTerms(Day(c.date), c.termsCode, c.dueDays), Day(c.due))
        << c.date << " code " << c.termsCode;
}

TEST(ReedRules, TheChecksOfAnEntryInScreenOrder) {
  Entry good;
  good.type = &Type("SA");
  good.document = "000123";
  good.date = good.dueDate = Day("12/22/26");
  good.amount = 100;
  const std::string onFile = ItemKey("R00001", "000777", 'S');
  // The callback stands in for the item file: one key only, customer R00001, document 000777,
  // letter S, is taken.
  auto check = [&](const Entry& e) {
    return CheckEntry(e, "R00001", [&](const std::string& key) { return key == onFile; });
  };
  EXPECT_EQ(check(good), std::nullopt);

  struct Case {
    const char* what;
    std::function<void(Entry&)> change;
    std::string message;
    int field;
  };
  // Each case spoils one field of an entry that passes, so the message and the field to return to
  // can come from that change alone.
  const Case cases[] = {
      {"blank document", [](Entry& e) { e.document = "      "; }, "INVALID DOCUMENT NUMBER!",
       screenfield::kDocument},
      {"a sale as an open credit", [](Entry& e) { e.document = "0     "; },
       "DOCUMENT 0 IS FOR OPEN CREDITS - TYPE THE INVOICE NUMBER", screenfield::kDocument},
      {"no date", [](Entry& e) { e.date = kEmptyDate; }, "INVALID TRANSACTION DATE!",
       screenfield::kDate},
      {"no due date", [](Entry& e) { e.dueDate = kEmptyDate; }, "INVALID DUE DATE!",
       screenfield::kDueDate},
      {"zero", [](Entry& e) { e.amount = 0; }, "INVALID AMOUNT - MUST NOT BE ZERO",
       screenfield::kAmount},
      {"the key of an item on file", [](Entry& e) { e.document = "000777"; },
       "ITEM ALREADY ON FILE - USE ANOTHER DOCUMENT NUMBER", screenfield::kDocument},
  };
  for (const Case& c : cases) {
    Entry e = good;
    c.change(e);
    EXPECT_EQ(check(e), (CheckFailure{c.message, c.field})) << c.what;
  }
  // The document refused for a sale above is accepted for a credit.
  Entry openCredit = good;
  openCredit.type = &Type("CR");
  openCredit.document = "0     ";
  EXPECT_EQ(check(openCredit), std::nullopt);
  // The letter is part of the key: a payment on 000777 ends in P and does not collide with the
  // sale on file, which ends in S.
  Entry sameDocumentOtherType = good;
  sameDocumentOtherType.type = &Type("PA");
  sameDocumentOtherType.document = "000777";
  EXPECT_EQ(check(sameDocumentOtherType), std::nullopt);
}

// The amount is in cents and already signed, as no type is consulted here. The fixed document
// number does no harm, since these items are never filed.
Item ItemFor(const Customer& c, char letter, const char* date, double cents) {
  Item item;
  item.customerId = c.id;
  item.document = "000001";
  item.typeLetter = letter;
  item.date = item.dueDate = item.otherDate = Day(date);
  item.amount = cents;
  return item;
}

TEST(ReedRules, ARegularCustomersFiguresAfterDebitsAndCredits) {
  const int run = Day("12/22/26");
  Customer c = testing::RegularCustomer();
  // Each call takes the customer the one before returned, so the figures add up: 10000 + 2500 -
  // 4000 - 500 = 8000. Credits keep their minus sign in the year-to-date figure as well.
  c = WithItem(c, ItemFor(c, 'S', "12/20/26", 10000), run, 30);
  c = WithItem(c, ItemFor(c, 'S', "12/01/26", 2500), run, 30);  // older: not the last debit
  c = WithItem(c, ItemFor(c, 'P', "12/21/26", -4000), run, 30);
  c = WithItem(c, ItemFor(c, 'C', "12/21/26", -500), run, 30);  // same day: the last one
  EXPECT_EQ(c.currentBalance, 8000);
  EXPECT_EQ(c.lastDebitDate, Day("12/20/26"));
  EXPECT_EQ(c.lastDebitAmount, 10000);
  EXPECT_EQ(c.ytdDebits, 12500);
  EXPECT_EQ(c.lastCreditDate, Day("12/21/26"));
  EXPECT_EQ(c.lastCreditAmount, -500);
  EXPECT_EQ(c.ytdCredits, -4500);
  EXPECT_EQ(c.currentActivity, 0);  // the ageing is a balance-forward customer's
}

TEST(ReedRules, ABalanceForwardCustomersDebitsAgeAndCreditsPayTheOldestFirst) {
  const int run = Day("12/22/26");
  const Customer start = testing::BalanceForwardCustomer();  // 100 / 50 / 0 / 150
  struct Debit {
    const char* date;
    // A pointer to member, so that one loop can check a different ageing figure for each date.
    double Customer::*bucket;
  };
  // The dates sit on both sides of each limit, counted back from 12/22 in periods of 30 days: 0
  // days or a future date is current, 1 to 30 the first period, 31 to 60 the second, 61 (10/22)
  // beyond.
  const Debit debits[] = {
      {"12/23/26", &Customer::currentActivity},   {"12/22/26", &Customer::currentActivity},
      {"12/21/26", &Customer::ageingPeriod1},     {"11/22/26", &Customer::ageingPeriod1},
      {"11/21/26", &Customer::ageingPeriod2},     {"10/23/26", &Customer::ageingPeriod2},
      {"10/22/26", &Customer::overAgeingPeriods},
  };
  for (const Debit& d : debits) {
    const Customer c = WithItem(start, ItemFor(start, 'S', d.date, 1000), run, 30);
    EXPECT_EQ(c.*d.bucket, start.*d.bucket + 1000) << d.date;
    EXPECT_EQ(c.currentBalance, 31000);
  }

  // The 180.00 takes the whole 150.00 over the periods, finds nothing in the second and takes
  // 30.00 of the 50.00 in the first; the current 100.00 is not reached.
  const Customer paid = WithItem(start, ItemFor(start, 'P', "12/22/26", -18000), run, 30);
  EXPECT_EQ(paid.overAgeingPeriods, 0);
  EXPECT_EQ(paid.ageingPeriod2, 0);
  EXPECT_EQ(paid.ageingPeriod1, 2000);
  EXPECT_EQ(paid.currentActivity, 10000);
  // 400.00 against a balance of 300.00 clears every older figure, and the 100.00 left over turns
  // the current one negative.
  const Customer overpaid = WithItem(start, ItemFor(start, 'P', "12/22/26", -40000), run, 30);
  EXPECT_EQ(overpaid.currentActivity, -10000);
  EXPECT_EQ(overpaid.currentBalance, -10000);
  EXPECT_EQ(overpaid.overAgeingPeriods + overpaid.ageingPeriod1, 0);

  // Whatever is posted, customer maintenance still accepts the customer.
  Customer c = start;
  // The fourth item takes the balance from 35677 to -64322, so the last debit is posted to a
  // customer already in credit.
  const std::pair<const char*, double> items[] = {{"09/01/26", 12345},
                                                  {"12/02/26", -7001},
                                                  {"12/22/26", 333},
                                                  {"11/05/26", -99999},
                                                  {"12/10/26", 50000}};
  for (const auto& [date, cents] : items) {
    c = WithItem(c, ItemFor(c, cents > 0 ? 'S' : 'P', date, cents), run, 30);
    // The callback says yes to whatever number it is asked about, leaving the customer's own
    // figures as the thing under test.
    EXPECT_EQ(birk::CheckCustomer(c, [](int) { return true; }), std::nullopt) << date;
  }
  EXPECT_EQ(c.currentBalance, 30000 + 12345 - 7001 + 333 - 99999 + 50000);
}

}  // namespace
}  // namespace qm::reed
