// The A/P system record: the company-file record with key "AP" that says
// where the Accounts Payable module keeps its data files, which generation of
// its vendor and transaction files is in use and which check run is current.
// It shares the first part of every module's system record; the rest belongs
// to the A/P module, which is outside this system. The check register only
// reads it.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"
#include "files/system_record.h"

namespace qm {

constexpr int kApRecordLength = 252;
constexpr std::string_view kApKey = "AP";

namespace apsysfield {
inline constexpr RecordField kModuleCode = sysfield::kModuleCode;
inline constexpr RecordField kDataPath = sysfield::kDataPath;
// The mark the vendors and invoices of the current check run carry.
inline constexpr RecordField kCheckRunMark{"checkRunMark", 33, 1, FieldForm::kText};
inline constexpr RecordField kControllerPassword = sysfield::kControllerPassword;
inline constexpr RecordField kOperatorPassword = sysfield::kOperatorPassword;
inline constexpr RecordField kGeneration = sysfield::kGeneration;
// The sizes of the vendor, transaction and automatic transaction files, in
// records, as the data-file utility keeps them.
inline constexpr RecordField kVendorSize{"vendorSize", 97, 4, FieldForm::kAmount4};
inline constexpr RecordField kTransactionSize{"transactionSize", 101, 4, FieldForm::kAmount4};
inline constexpr RecordField kAutoSize{"autoSize", 240, 4, FieldForm::kAmount4};
}  // namespace apsysfield

extern const RecordLayout kApSystemLayout;

struct ApSystem {
  std::string dataPath;    // up to the first blank
  std::string generation;  // three digits, "000"
  char checkRunMark = ' ';
};

ApSystem ReadApSystem(std::string_view record);

}  // namespace qm
