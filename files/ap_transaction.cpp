/*
 * Maps the A/P transaction record to an ApInvoice and builds the names and descriptions of the
 * transaction and automatic invoice files. The layout lists the whole record, while
 * DecodeApInvoice picks out a subset and leaves the rest unread. Nothing here writes a record.
 */
#include "files/ap_transaction.h"

#include "files/system_record.h"

namespace qm {

namespace {
using namespace aptrnfield;
// Repeated fields interleave: text145 and amount153 both recur eight times, 13 apart, so the last
// amount fills 244 to 248, right before text249.
constexpr std::array kFields = {kVendorId,       kInvoiceNumber, kInvoiceDate, kAmount,
                                kText30,         kDiscount,      kText37,      kAppliedReference,
                                kApplied,        kText127,       kChar129,     kStatus,
                                kCheckRunMark,   kDiscountTaken, kChar133,     kText134,
                                kOverrideAmount, kText145,       kAmount153,   kText249};
}  // namespace

const RecordLayout kApTransactionLayout{"ap-transaction", kApTransactionRecordLength,
                                        kApTransactionKeyLength, kFields};

ApInvoice DecodeApInvoice(std::string_view record) {
  ApInvoice t;
  t.vendorId = GetText(record, kVendorId);
  t.number = GetText(record, kInvoiceNumber);
  t.date = GetInt(record, kInvoiceDate);
  t.amount = GetAmount(record, kAmount);
  t.discount = GetAmount(record, kDiscount);
  // The repeat index counts from 0 and the stride is 11: applied amounts start at 45, 56 and so on
  // up to 122, with a 6-character reference before each.
  for (int k = 0; k < kApAppliedAmounts; ++k) t.applied[k] = GetAmount(record, kApplied, k);
  t.status = GetText(record, kStatus)[0];
  t.checkRunMark = GetText(record, kCheckRunMark)[0];
  t.discountTaken = GetText(record, kDiscountTaken)[0];
  t.overrideAmount = GetAmount(record, kOverrideAmount);
  return t;
}

std::string ApTransactionFileName(std::string_view dataPath, std::string_view generation,
                                  std::string_view companyId) {
  return DataFileName(dataPath, "APTRN" + std::string(generation), companyId);
}

std::string ApAutoFileName(std::string_view dataPath, std::string_view generation,
                           std::string_view companyId) {
  return DataFileName(dataPath, "APAUTO" + std::string(generation), companyId);
}

std::string ApTransactionFileDescription(std::string_view companyId) {
  return "A/P TRANSACTION FILE FOR " + std::string(companyId);
}

std::string ApAutoFileDescription(std::string_view companyId) {
  return "A/P AUTO INVOICE FILE FOR " + std::string(companyId);
}

}  // namespace qm
