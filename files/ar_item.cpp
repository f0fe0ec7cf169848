/*
 * Holds the table of transaction types, the key rules, the record conversion and the per-customer
 * walk for A/R items. Type lookups and the pick list read the same table, so a new type reaches
 * both. BuildItem and DecodeItem are counterparts over the same ten fields. ItemWalk relies on the
 * key rules to notice when a search has left the customer, and keeps its position in the caller's
 * slot, so First must come before Next.
 */
#include "files/ar_item.h"

#include <algorithm>

#include "files/system_record.h"

namespace qm {

namespace {

using namespace itemfield;

constexpr std::array kFields = {kCustomerId, kDocument,  kTypeLetter,  kItemFlag, kDate,
                                kDueDate,    kOtherDate, kOtherNumber, kAmount,   kDescription};

// The order is the pick list's order, and callers turn a chosen row back into a type by position.
// A letter of 0 marks a type that no item key can carry.
constexpr std::array<TransactionType, 14> kTypes = {{
    {"SA", " SA - SALE", 'S', true},
    {"RE", " RE - RETURN", 'R', false},
    {"PA", " PA - PAYMENT", 'P', false},
    {"CR", " CR - CREDIT", 'C', false},
    {"FR", " FR - FREIGHT", 'F', true},
    {"AD", " AD - ADJUSTMENT", 'A', false},
    {"MD", " MD - MISC. DEBIT", 'B', true},
    {"MC", " MC - MISC. CREDIT", 'E', false},
    {"ST", " ST - STATE SALES TAX", 'X', true},
    {"CO", " CO - COUNTY SALES TAX", 'Y', true},
    {"CI", " CI - CITY SALES TAX", 'Z', true},
    {"SC", " SC - SERVICE CHARGE", kServiceChargeLetter, true},
    {"EP", " EP - E.P. DISCOUNT", 0, false},
    {"BD", " BD - B.D. WRITEOFF", 0, false},
}};

constexpr std::string_view kTypeListHeader = "01Y01021032312780214< SELECT TRANSACTION TYPE >";

}  // namespace

const RecordLayout kItemLayout{"ar-item", kItemFileRecordLength, kItemKeyLength, kFields, true};

std::string ItemFileName(std::string_view dataPath, std::string_view generationDigits,
                         std::string_view companyId) {
  return DataFileName(dataPath, "ARTRN" + std::string(generationDigits), companyId);
}

std::string ItemFileDescription(std::string_view companyId) {
  return "ACCOUNTS RECEIVABLE TRANSACTION FILE FOR " + std::string(companyId);
}

std::span<const TransactionType> TransactionTypes() {
  return kTypes;
}

const TransactionType* TypeOfLetter(char letter) {
  // Without this test a zero letter would match EP, the first entry whose letter is 0.
  if (letter == 0) return nullptr;
  const auto found = std::find_if(kTypes.begin(), kTypes.end(),
                                  [&](const TransactionType& t) { return t.letter == letter; });
  return found == kTypes.end() ? nullptr : &*found;
}

// Letters outside the table count as not debit, so "T" gives false even though its items hold
// positive amounts.
bool IsDebitLetter(char letter) {
  const TransactionType* type = TypeOfLetter(letter);
  return type != nullptr && type->debit;
}

std::array<std::string, 15> TransactionTypeList() {
  std::array<std::string, 15> list;
  list[0] = kTypeListHeader;
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    // Row 0 is the header, so type i lands in row i + 1: SA in row 1, BD in row 14. Another type
    // would need a longer array.
    list[i + 1] = std::string(kTypes[i].name) + " <000>";
  }
  return list;
}

std::string ItemKey(std::string_view customerId, std::string_view document, char letter) {
  return FixedWidth(customerId.substr(0, 6), 6) + FixedWidth(document.substr(0, 6), 6) + letter;
}

bool IsItemKey(std::string_view key) {
  if (key.size() < static_cast<std::size_t>(kItemKeyLength)) return false;
  // The length test above keeps this index and the substr within the key.
  return key[kItemKeyLength - 1] != ' ' && IsBlank(key.substr(kItemKeyLength));
}

bool IsItemOf(std::string_view key, std::string_view customerId) {
  return IsItemKey(key) && key.substr(0, 6) == FixedWidth(customerId.substr(0, 6), 6);
}

Item DecodeItem(std::string_view record) {
  Item item;
  item.customerId = GetText(record, kCustomerId);
  item.document = GetText(record, kDocument);
  item.typeLetter = GetText(record, kTypeLetter).front();
  item.itemFlag = GetText(record, kItemFlag).front();
  item.date = GetInt(record, kDate);
  item.dueDate = GetInt(record, kDueDate);
  item.otherDate = GetInt(record, kOtherDate);
  item.otherNumber = GetInt(record, kOtherNumber);
  item.amount = GetAmount(record, kAmount);
  item.description = GetText(record, kDescription);
  return item;
}

int BuildItem(const Item& item, std::string& record) {
  // Whatever the record held is discarded, even when a value then fails to fit. The result is 37
  // characters long, shorter than the file's 42-byte records.
  record.assign(kItemRecordLength, ' ');
  RecordPuts put{record};
  put.Text(kCustomerId, item.customerId);
  put.Text(kDocument, item.document);
  put.Text(kTypeLetter, std::string(1, item.typeLetter));
  put.Text(kItemFlag, std::string(1, item.itemFlag));
  put.Int(kDate, item.date);
  put.Int(kDueDate, item.dueDate);
  put.Int(kOtherDate, item.otherDate);
  put.Int(kOtherNumber, item.otherNumber);
  put.Amount(kAmount, item.amount);
  put.Text(kDescription, item.description);
  return put.status;
}

Item ServiceChargeItem(std::string_view customerId, std::string_view invoiceNumber, int endingDate,
                       double cents) {
  Item item;
  item.customerId = customerId;
  item.document = invoiceNumber;
  item.typeLetter = kServiceChargeLetter;
  // The item flag and other number keep their defaults, blank and 0.
  item.date = item.dueDate = item.otherDate = endingDate;
  item.amount = cents;
  item.description = "SER. CHG. ";
  return item;
}

int ItemWalk::Search(int mode) {
  // An exact search starts from the bare ID padded with blanks, such as "A1" and 24 blanks, which
  // comes before that customer's item keys. The next search continues from the slot's KeyText, so
  // changing it between calls moves the walk.
  std::string key = mode == findmode::kExact ? FixedWidth(customerId, kMaxKeyLength) : slot.KeyText;
  key.resize(kMaxKeyLength, ' ');
  int st = ReadLock(fs, slot.FileHandle);
  if (st == status::kDone) {
    st = FindKey(fs, slot.FileHandle, mode, slot.KeyNo, key, slot.RecPtr);
    const int released = ReleaseLock(fs, slot.FileHandle);
    // Not found is normal here, since the search then rests on the following key. A more serious
    // search error is kept in preference to the release status.
    if (st == status::kDone || st == status::kKeyNotFound) st = released;
  }
  // An empty file and a key of another customer both end the walk like the end of the file, so
  // callers test for one status.
  if (st == status::kFileEmpty || (st == status::kDone && !IsItemOf(key, customerId))) {
    st = status::kNoNextKey;
  }
  // KeyText is left alone when the walk ends or fails, and still names the last item found.
  if (st == status::kDone) slot.KeyText = key.substr(0, kItemKeyLength);
  return endStatus = st;
}

int ItemWalk::First() {
  return Search(findmode::kExact);
}

int ItemWalk::Next() {
  return Search(findmode::kNext);
}

}  // namespace qm
