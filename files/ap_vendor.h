// The A/P vendor record: one record per vendor in "APMST" + generation + ".D"
// + company ID in the A/P data directory, keyed by the 6-character vendor ID.
// The check register reads the vendor's name, the check that paid it and the
// check run it belongs to; the other fields belong to the A/P module and are
// listed by position only.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kApVendorRecordLength = 195;
constexpr int kApVendorIdLength = 6;

namespace vendfield {
inline constexpr RecordField kId{"id", 1, 6, FieldForm::kText};
inline constexpr RecordField kName{"name", 7, 25, FieldForm::kText};
inline constexpr RecordField kAddress{"address", 32, 25, FieldForm::kText, 3, 25};
inline constexpr RecordField kText107{"text107", 107, 10, FieldForm::kText};
inline constexpr RecordField kText117{"text117", 117, 14, FieldForm::kText};
inline constexpr RecordField kAmount131{"amount131", 131, 5, FieldForm::kAmount5, 3, 5};
// "PD BY CR" marks a payment by credit: no check was written.
inline constexpr RecordField kCheckNumber{"checkNumber", 146, 8, FieldForm::kText};
inline constexpr RecordField kCheckDate{"checkDate", 154, 2, FieldForm::kDate2};
inline constexpr RecordField kAmount156{"amount156", 156, 5, FieldForm::kAmount5};
inline constexpr RecordField kCheckRunMark{"checkRunMark", 161, 1, FieldForm::kText};
inline constexpr RecordField kChar162{"char162", 162, 1, FieldForm::kText};
inline constexpr RecordField kAmount163{"amount163", 163, 5, FieldForm::kAmount5, 3, 5};
inline constexpr RecordField kChar178{"char178", 178, 1, FieldForm::kText, 2, 1};
inline constexpr RecordField kText180{"text180", 180, 11, FieldForm::kText};
inline constexpr RecordField kAmount191{"amount191", 191, 5, FieldForm::kAmount5};
}  // namespace vendfield

extern const RecordLayout kApVendorLayout;

struct ApVendor {
  std::string id;
  std::string name;
  std::string checkNumber;
  int checkDate = 0;  // day number
  char checkRunMark = ' ';
};

ApVendor DecodeApVendor(std::string_view record);

std::string ApVendorFileName(std::string_view dataPath, std::string_view generation,
                             std::string_view companyId);
// "A/P MASTER FILE FOR " + company ID.
std::string ApVendorFileDescription(std::string_view companyId);

}  // namespace qm
