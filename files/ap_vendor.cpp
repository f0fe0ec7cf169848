/*
 * Describes the A/P vendor record, decodes the few fields of it that are used here, and names the
 * vendor file for a data path, generation and company.
 */
#include "files/ap_vendor.h"

#include <array>

#include "files/system_record.h"

namespace qm {

namespace {
using namespace vendfield;
// The last field starts at 191 and takes 5 characters, ending exactly at the record length of 195.
constexpr std::array kFields = {kId,        kName,        kAddress,   kText107,   kText117,
                                kAmount131, kCheckNumber, kCheckDate, kAmount156, kCheckRunMark,
                                kChar162,   kAmount163,   kChar178,   kText180,   kAmount191};
}  // namespace

const RecordLayout kApVendorLayout{"ap-vendor", kApVendorRecordLength, kApVendorIdLength, kFields};

// Values are matched to ApVendor's members by position, so a reordered struct needs the same
// reordering here.
ApVendor DecodeApVendor(std::string_view record) {
  return {GetText(record, kId), GetText(record, kName), GetText(record, kCheckNumber),
          GetInt(record, kCheckDate), GetText(record, kCheckRunMark)[0]};
}

std::string ApVendorFileName(std::string_view dataPath, std::string_view generation,
                             std::string_view companyId) {
  return DataFileName(dataPath, "APMST" + std::string(generation), companyId);
}

std::string ApVendorFileDescription(std::string_view companyId) {
  return "A/P MASTER FILE FOR " + std::string(companyId);
}

}  // namespace qm
