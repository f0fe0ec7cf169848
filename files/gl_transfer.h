// The temporary G/L transaction file "TGLT.D" + company ID on the A/R data
// path: the general-ledger entries A/R postings produce, waiting for the
// General Ledger to take them over as a batch. The key is the entry's G/L
// account (six digits); entries with equal keys are kept side by side, so
// reading in key order gives the entries grouped by account. Records are 40
// characters, the fields fill the first 35.
//
// Two further A/R files are created and sized with it and read or written by
// no program here: the automatic transactions file "ARAUTO.D" + company ID
// (64-character records) and the A/R transfer file "ARGLT.D" + company ID.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kGlTransferRecordLength = 40;
constexpr int kGlTransferKeyLength = 6;
constexpr int kAutomaticRecordLength = 64;

namespace gltfield {
// Six digits, zero-filled; also the key.
inline constexpr RecordField kAccount{"account", 1, 6, FieldForm::kDigits};
// The module that produced the entry: "R" for A/R.
inline constexpr RecordField kSource{"source", 7, 1, FieldForm::kText};
// The document number, for example the service-charge invoice number.
inline constexpr RecordField kReference{"reference", 8, 6, FieldForm::kText};
inline constexpr RecordField kDate{"date", 14, 2, FieldForm::kDate2};
inline constexpr RecordField kDescription{"description", 16, 10, FieldForm::kText};
// Whole cents: 0 for a credit entry.
inline constexpr RecordField kDebit{"debit", 26, 5, FieldForm::kAmount5};
// Whole cents stored negative: 0 for a debit entry.
inline constexpr RecordField kCredit{"credit", 31, 5, FieldForm::kAmount5};
}  // namespace gltfield

extern const RecordLayout kGlTransferLayout;

constexpr char kReceivablesSource = 'R';

// A/R data path + "TGLT.D" + company ID.
std::string GlTransferFileName(std::string_view dataPath, std::string_view companyId);
// "TEMP. G/L TRANS. FILE FOR " + company ID.
std::string GlTransferFileDescription(std::string_view companyId);
// A/R data path + "ARAUTO.D" / "ARGLT.D" + company ID.
std::string AutomaticFileName(std::string_view dataPath, std::string_view companyId);
std::string ArTransferFileName(std::string_view dataPath, std::string_view companyId);

struct GlTransfer {
  long long account = 0;
  char source = kReceivablesSource;
  std::string reference;
  int date = 0;
  std::string description;
  double debit = 0;   // cents
  double credit = 0;  // cents, zero or negative

  bool operator==(const GlTransfer&) const = default;
};

// The key of an account: six digits, zero-filled.
std::string GlTransferKey(long long account);

GlTransfer DecodeGlTransfer(std::string_view record);
// A 40-character record: blanks with the fields placed. 0, or status 6 when
// a value does not fit (an account above 999999, a reference longer than 6).
[[nodiscard]] int BuildGlTransfer(const GlTransfer& entry, std::string& record);

// The pair of entries the service-charge run writes for a customer without
// an invoice: the credit of the income account (credit -cents), then the
// debit of the receivables account (debit cents), both "SERV. CHG.".
struct GlTransferPair {
  GlTransfer credit;
  GlTransfer debit;
};
GlTransferPair ServiceChargeTransfers(long long creditAccount, long long debitAccount,
                                      std::string_view invoiceNumber, int endingDate, double cents);

}  // namespace qm
