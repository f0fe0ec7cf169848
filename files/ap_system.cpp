/*
 * Describes the A/P system record for the keyed-file routines and extracts the three values the
 * programs here need.
 */
#include "files/ap_system.h"

#include <array>

namespace qm {

namespace {
using namespace apsysfield;
constexpr std::array kFields = {kModuleCode,         kDataPath,         kCheckRunMark,
                                kControllerPassword, kOperatorPassword, kGeneration,
                                kVendorSize,         kTransactionSize,  kAutoSize};
}  // namespace

const RecordLayout kApSystemLayout{"ap-system", kApRecordLength, 2, kFields, false, kApKey};

// The braces fill ApSystem by position, so their order must follow the struct's members.
ApSystem ReadApSystem(std::string_view record) {
  return {DataPathOf(record), GetText(record, kGeneration), GetText(record, kCheckRunMark)[0]};
}

}  // namespace qm
