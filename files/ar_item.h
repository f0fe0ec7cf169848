// The A/R transaction record ("item"): one open item of a customer (a sale,
// payment, credit, adjustment, tax amount or service charge) in the file
// "ARTRN" + generation digits + ".D" + company ID. The 13-character key is
// the customer ID, the document number the item belongs to and the type
// letter, so a customer's items come together in key order and within them
// the items of one document. Debits are positive, credits negative.
//
// Open credits that belong to no invoice stand under the document number
// "0" followed by five blanks.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/keyed.h"
#include "files/record.h"
#include "files/slot_table.h"

namespace qm {

constexpr int kItemKeyLength = 13;
constexpr int kItemDocumentLength = 6;
// The fields fill the first 37 characters; the file holds 42-byte records.
constexpr int kItemRecordLength = 37;
constexpr int kItemFileRecordLength = 42;

// The key is the record's first 13 characters: the three parts below.
namespace itemfield {
inline constexpr RecordField kCustomerId{"customerId", 1, 6, FieldForm::kText};
inline constexpr RecordField kDocument{"document", 7, 6, FieldForm::kText};
inline constexpr RecordField kTypeLetter{"typeLetter", 13, 1, FieldForm::kText};
// Written as a blank by the programs of this system.
inline constexpr RecordField kItemFlag{"itemFlag", 14, 1, FieldForm::kText};
inline constexpr RecordField kDate{"date", 15, 2, FieldForm::kDate2};
// The date from which the item counts for service charges.
inline constexpr RecordField kDueDate{"dueDate", 17, 2, FieldForm::kDate2};
inline constexpr RecordField kOtherDate{"otherDate", 19, 2, FieldForm::kDate2};
inline constexpr RecordField kOtherNumber{"otherNumber", 21, 2, FieldForm::kInt2};
// Whole cents, debits positive, credits negative.
inline constexpr RecordField kAmount{"amount", 23, 5, FieldForm::kAmount5};
inline constexpr RecordField kDescription{"description", 28, 10, FieldForm::kText};
}  // namespace itemfield

extern const RecordLayout kItemLayout;

// "ARTRN" + "000" + ".D" + company ID in the A/R data directory.
std::string ItemFileName(std::string_view dataPath, std::string_view generationDigits,
                         std::string_view companyId);
// "ACCOUNTS RECEIVABLE TRANSACTION FILE FOR " + company ID.
std::string ItemFileDescription(std::string_view companyId);

// The document of open credits: "0" and five blanks.
inline constexpr std::string_view kOpenCreditDocument = "0     ";

// ---------------------------------------------------------------- types

// One transaction type of the system's vocabulary.
struct TransactionType {
  std::string_view code;  // "SA"
  std::string_view name;  // " SA - SALE", as the pick list shows it
  char letter;            // the key letter; 0 for EP and BD, which have none
  bool debit;             // a debit-side type (stored positive)
};

// The fourteen types in the order of the type pick list.
std::span<const TransactionType> TransactionTypes();
// The type of a key letter, or nullptr when the letter is none of the
// vocabulary's (the open-credit application's "T" and "Q" are not).
const TransactionType* TypeOfLetter(char letter);

// The letters the service-charge run and the open-credit application write.
constexpr char kServiceChargeLetter = 'V';
constexpr char kTransferInLetter = 'T';     // open-credit application: a positive amount
constexpr char kCreditAppliedLetter = 'Q';  // open-credit application: a negative amount

// The debit-side letters ("SBFVXYZ"): the types a service-charge run dates an
// invoice by.
bool IsDebitLetter(char letter);

// The type pick list "SELECT TRANSACTION TYPE": the header, then one row per
// type, " SA - SALE <000>"; row n (1-14) is TransactionTypes()[n - 1].
std::array<std::string, 15> TransactionTypeList();

// ---------------------------------------------------------------- keys

// The 13-character key: the customer ID and the document number, each
// blank-padded (or cut) to 6 characters, and the letter.
std::string ItemKey(std::string_view customerId, std::string_view document, char letter);

// An item's key is exactly 13 characters: the 13th is not blank and nothing
// but blanks follows it (the keyed files hold keys padded to 26).
bool IsItemKey(std::string_view key);
// ... and it belongs to the customer.
bool IsItemOf(std::string_view key, std::string_view customerId);

// ---------------------------------------------------------------- records

// The values of one item: dates as day numbers, the amount in whole cents,
// texts at their field widths.
struct Item {
  std::string customerId;
  std::string document;
  char typeLetter = ' ';
  char itemFlag = ' ';
  int date = 0;
  int dueDate = 0;
  int otherDate = 0;
  int otherNumber = 0;
  double amount = 0;
  std::string description;

  bool operator==(const Item&) const = default;
};

Item DecodeItem(std::string_view record);
// A new item's record: 37 characters built from blanks with every field
// placed (the key from the item's parts). 0, or status 6 when a value does
// not fit its field.
[[nodiscard]] int BuildItem(const Item& item, std::string& record);

// The service-charge item of a final service-charge run: key customer ID +
// invoice number + "V", a blank item flag, the three dates = the ending
// date, other number 0, the total, "SER. CHG. ".
Item ServiceChargeItem(std::string_view customerId, std::string_view invoiceNumber, int endingDate,
                       double cents);

// ---------------------------------------------------------------- walking

// Walks one customer's items in key order: an exact search for the 6-character
// ID (which lands on the first key at or after it), then "next" while the key
// is a 13-character key of the customer. Each search is bracketed by the
// read lock and its release, as the slot routines do.
//
//   ItemWalk walk{fs, slot, id};
//   for (int st = walk.First(); st == 0; st = walk.Next()) { ... slot.RecPtr ... }
//   if (walk.endStatus != status::kNoNextKey) -> error handler
//
// First and Next return 0 with the slot on the customer's next item
// (KeyText = its 13-character key, RecPtr = its record), or 102 when the
// customer has no further item (another customer's key, a key that is not an
// item's, or the end of the file). Any other status is a failed search. The
// status is also left in endStatus.
struct ItemWalk {
  FileServices& fs;
  FileSlot& slot;
  std::string customerId;
  int endStatus = 0;

  int First();
  int Next();

 private:
  int Search(int mode);
};

}  // namespace qm
