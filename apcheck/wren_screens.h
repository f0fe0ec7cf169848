// The screens of the check register: the script table, kept in the program's
// Script array and indexed by script number.
#pragma once

#include <string_view>

#include "shared/frame.h"

namespace qm::wren {

constexpr std::string_view kBanner = "[W06M0101H]WREN V4.20[M0012S45M00@@]";

// Script numbers.
constexpr int kPlacePaper = 1;
constexpr int kPaperPrompt = 2;
constexpr int kPrinting = 3;
constexpr int kRepeatQuestion = 4;
constexpr int kScriptCount = 5;

void FillScripts(Program& p);

}  // namespace qm::wren
