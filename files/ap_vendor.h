// The A/P vendor record: one record per vendor in "APMST" + generation + ".D"
// + company ID in the A/P data directory, keyed by the 6-character vendor ID.
// The check register reads the vendor's name, the check that paid it and the
// check run it belongs to; the rest belongs to the A/P module.
#pragma once

#include <string>
#include <string_view>

namespace qm {

constexpr int kApVendorRecordLength = 195;
constexpr int kApVendorIdLength = 6;

struct ApVendor {
  std::string id;
  std::string name;
  std::string checkNumber;  // "PD BY CR": paid by a credit, no check written
  int checkDate = 0;        // day number
  char checkRunMark = ' ';
};

ApVendor DecodeApVendor(std::string_view record);

std::string ApVendorFileName(std::string_view dataPath, std::string_view generation,
                             std::string_view companyId);
// "A/P MASTER FILE FOR " + company ID.
std::string ApVendorFileDescription(std::string_view companyId);

}  // namespace qm
