// The A/P system record: the company-file record with key "AP" that says
// where the Accounts Payable module keeps its data files, which generation of
// its vendor and transaction files is in use and which check run is current.
// The A/P module itself is outside this system; the check register only
// reads the record.
#pragma once

#include <string>
#include <string_view>

namespace qm {

constexpr std::string_view kApKey = "AP";

struct ApSystem {
  std::string dataPath;    // positions 3-32 up to the first blank
  std::string generation;  // three digits, "000"
  char checkRunMark = ' ';
};

ApSystem ReadApSystem(std::string_view record);

}  // namespace qm
