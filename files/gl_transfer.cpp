/*
 * Turns G/L entries into 40-character records and back, and makes the names and keys of their
 * file. ServiceChargeTransfers produces two balanced entries, each of which then needs its own
 * BuildGlTransfer call. GlTransferKey encodes the account through the same field definition as the
 * record, so key and record agree.
 */
#include "files/gl_transfer.h"

#include <array>

#include "files/system_record.h"

namespace qm {

namespace {

using namespace gltfield;

constexpr std::array kFields = {kAccount,     kSource, kReference, kDate,
                                kDescription, kDebit,  kCredit};

}  // namespace

const RecordLayout kGlTransferLayout{"gl-transfer", kGlTransferRecordLength, kGlTransferKeyLength,
                                     kFields, true};

std::string GlTransferFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "TGLT", companyId);
}

std::string GlTransferFileDescription(std::string_view companyId) {
  return "TEMP. G/L TRANS. FILE FOR " + std::string(companyId);
}

std::string AutomaticFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "ARAUTO", companyId);
}

std::string ArTransferFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "ARGLT", companyId);
}

// An account that does not fit the field comes back as plain digits: 1234567 gives seven
// characters, not a key of six.
std::string GlTransferKey(long long account) {
  std::string key;
  if (PutInt(key, kAccount, account) != status::kDone) return std::to_string(account);
  return key;
}

GlTransfer DecodeGlTransfer(std::string_view record) {
  GlTransfer e;
  e.account = GetInt(record, kAccount);
  // front() relies on GetText returning at least one character for this one-character field.
  e.source = GetText(record, kSource).front();
  e.reference = GetText(record, kReference);
  e.date = GetInt(record, kDate);
  e.description = GetText(record, kDescription);
  e.debit = GetAmount(record, kDebit);
  e.credit = GetAmount(record, kCredit);
  return e;
}

// The record is blanked before the fields are tried, so after a status other than 0 its old
// contents are lost and it must not be stored.
int BuildGlTransfer(const GlTransfer& entry, std::string& record) {
  record.assign(kGlTransferRecordLength, ' ');
  RecordPuts put{record};
  put.Int(kAccount, entry.account);
  put.Text(kSource, std::string(1, entry.source));
  put.Text(kReference, entry.reference);
  put.Int(kDate, entry.date);
  put.Text(kDescription, entry.description);
  put.Amount(kDebit, entry.debit);
  put.Amount(kCredit, entry.credit);
  return put.status;
}

// For 1500 cents the credit entry carries -1500 and the debit entry 1500, so the pair sums to
// zero.
GlTransferPair ServiceChargeTransfers(long long creditAccount, long long debitAccount,
                                      std::string_view invoiceNumber, int endingDate,
                                      double cents) {
  // The values follow the member order of GlTransfer. Both amounts start at 0, which leaves the
  // unused side of each entry at 0.
  const GlTransfer base{
      0, kReceivablesSource, std::string(invoiceNumber), endingDate, "SERV. CHG.", 0, 0};
  GlTransferPair pair{base, base};
  pair.credit.account = creditAccount;
  pair.credit.credit = -cents;
  pair.debit.account = debitAccount;
  pair.debit.debit = cents;
  return pair;
}

}  // namespace qm
