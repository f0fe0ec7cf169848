// REED, A/R transaction entry: the bookkeeper posts open items by hand (a
// sale, a payment, a credit, an adjustment, ...) to a customer. Each item is
// added under its 13-character key (customer ID, document number, type
// letter) together with the customer's running figures, in one posting, and
// every item posted can be logged on the transaction control report.
//
// A second item with the key of one on file (the same customer, document
// and type) is refused: the type letter is what the item is, so it is never
// changed behind the bookkeeper's back. The message asks for another
// document number.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/customer.h"
#include "shared/frame.h"

namespace qm {

void RunReed(Program& p);

namespace reed {

// The first check an entry fails: the message and the screen field where
// editing resumes.
struct CheckFailure {
  std::string message;
  int field = 0;
  bool operator==(const CheckFailure&) const = default;
};

// One item as the bookkeeper typed it.
struct Entry {
  const TransactionType* type = nullptr;
  std::string document = std::string(kItemDocumentLength, ' ');
  int date = kEmptyDate;
  int dueDate = kEmptyDate;  // empty: from the customer's terms
  double amount = 0;         // hundredths, with the sign typed
  std::string description = std::string(10, ' ');
};

// The type of a code typed at the type prompt ("SA", "sa", " SA"), or
// nullptr when it is none of the vocabulary's.
const TransactionType* TypeOfCode(std::string_view typed);
// A type the file can hold: one with a key letter (EP and BD have none).
bool HasItemLetter(const TransactionType& t);
// What the description starts as for a type: its name ("PAYMENT"), or the
// service-charge run's "SER. CHG. " for a service charge, in 10 characters.
std::string DefaultDescription(const TransactionType& t);

// The document part of the key as typed: a number is zero-filled to six
// digits ("123" -> "000123") and zero is the open-credit document "0";
// anything else stands as typed, left-justified in six characters.
std::string DocumentOf(std::string_view typed);

// The amount stored: credit types negative and debit types positive,
// whatever sign was typed.
double StoredAmount(const TransactionType& t, double typed);

// The due date of a debit from the customer's terms: the transaction date
// plus the due days of terms codes 0-3; for code 4 the next day of the month
// given (from the transaction date on; a month shorter than that day falls
// due on its last day), or the transaction date when the day is not set.
int DueDateByTerms(int date, int termsCode, int dueDays);

// The checks of an entry, in screen order. itemOnFile tells whether an item
// is on file under a 13-character key.
std::optional<CheckFailure> CheckEntry(const Entry& e, std::string_view customerId,
                                       const std::function<bool(const std::string&)>& itemOnFile);

// The item an accepted entry adds.
Item ItemOf(const Entry& e, std::string_view customerId);

// The customer's running figures with the item posted: the current balance;
// for a debit the date and amount of the last debit (when it is not older
// than the last one on record) and the year-to-date debits, for a credit the
// same three of the credits. A balance-forward customer's ageing keeps
// adding up to the current balance: a debit goes to the period of its age on
// the run date (ageing periods of `period` days), a credit pays the oldest
// periods first and what is left over lowers the current activity.
Customer WithItem(Customer c, const Item& item, int runDay, int period);

// Screen field numbers of the entry screen (1-based, field order).
namespace screenfield {
constexpr int kDocument = 1;
constexpr int kDate = 2;
constexpr int kDueDate = 3;
constexpr int kAmount = 4;
constexpr int kDescription = 5;
}  // namespace screenfield

}  // namespace reed
}  // namespace qm
