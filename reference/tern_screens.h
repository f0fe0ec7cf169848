// The screens of sales tax maintenance: its scripts (the code cycle's
// numbering, reference/code_file.h) and the labels of the record screen,
// which the control report prints too.
#pragma once

#include <array>
#include <string_view>

#include "files/sales_tax.h"
#include "reference/code_file.h"
#include "shared/frame.h"

namespace qm::tern {

constexpr std::string_view kBanner = "[W06M0101H]TERN M4.20[M0012S45M00@@]";

// Script numbers after the cycle's.
constexpr int kEdit = reference::codescript::kFirstOwn;
constexpr int kShow = kEdit + 1;
// The G/L account of each tax beside its rate: the script and then the text.
constexpr int kFirstAccount = kShow + 1;
constexpr int kScriptCount = kFirstAccount + kSalesTaxKinds;

constexpr std::string_view kDescriptionLabel = "DESCRIPTION......:";
constexpr std::array<std::string_view, kSalesTaxKinds> kRateLabels = {
    "STATE TAX RATE...:", "COUNTY TAX RATE..:", "CITY TAX RATE....:"};

namespace screenfield {
constexpr int kDescription = 1;
constexpr int kFirstRate = 2;  // state, county, city
}  // namespace screenfield

// Fills p.Script with the cycle's scripts and the program's.
void FillScripts(Program& p);

}  // namespace qm::tern
