// The screens of G/L distribution maintenance: its scripts (the code cycle's
// numbering, reference/code_file.h) and the labels of the record screen,
// which the control report prints too.
#pragma once

#include <array>
#include <string_view>

#include "reference/code_file.h"
#include "shared/frame.h"

namespace qm::lark {

constexpr std::string_view kBanner = "[W06M0101H]LARK M4.20[M0012S45M00@@]";

// Script numbers after the cycle's.
constexpr int kEdit = reference::codescript::kFirstOwn;
constexpr int kShow = kEdit + 1;
constexpr int kUse = kShow + 1;  // the use line, its text appended
constexpr int kScriptCount = kUse + 1;

// The labels of the record screen, in field order.
constexpr std::array<std::string_view, 3> kFieldLabels = {
    "CREDIT G/L ACCOUNT:", "DEBIT G/L ACCOUNT.:", "DESCRIPTION.......:"};
constexpr std::string_view kUseLabel = "USED FOR..........:";

namespace screenfield {
constexpr int kCreditAccount = 1;
constexpr int kDebitAccount = 2;
}  // namespace screenfield

// Fills p.Script with the cycle's scripts and the program's.
void FillScripts(Program& p);

}  // namespace qm::lark
