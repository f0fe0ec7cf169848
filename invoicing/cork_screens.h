// Service invoice entry: the first half's program constants and the screen
// scripts it hands to its second half (those of product entry except the
// header and line headings).
#pragma once

#include <array>
#include <string_view>

#include "invoicing/jade_screens.h"

namespace qm::cork {

constexpr std::string_view kBanner = "[W06M0101H]CORK M4.20[M0012S45M00@@]";

constexpr std::array<std::string_view, kScratchRecords - 1> kScripts = [] {
  std::array<std::string_view, kScratchRecords - 1> scripts = jade::kScripts;
  scripts[3] = "[M1101L]TERMS CODE..:<>";
  scripts[4] = "[H]<N111501160N114503161>";
  scripts[6] =
      "[M0522L]PROD[R]TYPE...SERVICE.ID.....CD...U/M......QUANTITY......PRICE..........NET......."
      "T/E<>";
  return scripts;
}();

}  // namespace qm::cork
