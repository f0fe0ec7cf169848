#include "files/ap_vendor.h"

#include "files/slots.h"
#include "shared/convert.h"

namespace qm {

ApVendor DecodeApVendor(std::string_view record) {
  std::string r(record);
  r.resize(kApVendorRecordLength, ' ');
  ApVendor v;
  v.id = r.substr(0, 6);
  v.name = r.substr(6, 25);
  v.checkNumber = r.substr(145, 8);
  v.checkDate = UnpackInt2(r.substr(153, 2));
  v.checkRunMark = r[160];
  return v;
}

std::string ApVendorFileName(std::string_view dataPath, std::string_view generation,
                             std::string_view companyId) {
  return DataFileName(dataPath, "APMST" + std::string(generation), companyId);
}

std::string ApVendorFileDescription(std::string_view companyId) {
  return "A/P MASTER FILE FOR " + std::string(companyId);
}

}  // namespace qm
