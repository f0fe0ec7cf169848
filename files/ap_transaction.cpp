#include "files/ap_transaction.h"

#include "files/slots.h"
#include "shared/convert.h"

namespace qm {

ApInvoice DecodeApInvoice(std::string_view record) {
  std::string r(record);
  r.resize(kApTransactionRecordLength, ' ');
  ApInvoice t;
  t.vendorId = r.substr(0, 6);
  t.number = r.substr(6, 16);
  t.date = UnpackInt2(r.substr(22, 2));
  t.amount = UnpackNumber(r.substr(24, 5));
  t.discount = UnpackNumber(r.substr(31, 5));
  for (int k = 0; k < kApAppliedAmounts; ++k) {
    t.appliedReference[k] = r.substr(38 + 11 * k, 6);
    t.applied[k] = UnpackNumber(r.substr(44 + 11 * k, 5));
  }
  t.status = r[129];
  t.checkRunMark = r[130];
  t.discountTaken = r[131];
  t.overrideAmount = UnpackNumber(r.substr(139, 5));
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
