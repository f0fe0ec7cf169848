// The company file "COMPANY.D" + company ID: the company header record (key
// "CO") and one system record per installed module (key = module code).
#pragma once

#include <string>
#include <string_view>

#include "shared/common_area.h"

namespace qm {

constexpr int kCompanyRecordLength = 256;
constexpr int kCompanyFileBlocks = 64;
constexpr int kCompanyHeaderLength = 255;

// Module flags of the header, positions 106-113, in this order.
constexpr std::string_view kModuleCodes = "GLAPARSIINPRFAJC";

// Index 1-8 of a module code (GL 1 ... JC 8); 0 for any other code.
int ModuleIndex(std::string_view moduleCode);
// Position of the module's installation flag in the header (105 + index).
int ModuleFlagPosition(std::string_view moduleCode);
char ModuleFlag(std::string_view header, std::string_view moduleCode);
void SetModuleFlag(std::string& header, std::string_view moduleCode, char flag);

struct CompanyHeaderFields {
  std::string name;  // as typed
  std::string address1, address2, address3;
  std::string glAccountSize = "5";
  std::string topOfFormCode = "000";
  std::string compressCode = "000000000000000";
  std::string expandCode = "000000000000000";
  std::string resetCode = "000000000000000";
};

// The 255-character header record, built from blanks.
std::string BuildCompanyHeader(const CompanyHeaderFields& f);
// The name centred in 25 characters: cut at its first run of 25 blanks, then
// preceded by (25 - length) div 2 blanks.
std::string CentredCompanyName(std::string_view name);
// Positions 3-27.
std::string CompanyNameOf(std::string_view header);

// A printer code of five groups of 3 digits as characters; trailing characters
// of code 0 are removed, keeping at least the first.
std::string PrinterCodeString(std::string_view fifteenDigits);
// Loads the header's printer codes into the common area's printer strings.
void LoadPrinterCodes(std::string_view header, CommonArea& c);
// The first group of a 15-digit code whose value is 256 or more (1-5), 0 when
// all are valid; a group with letters counts as its numeric value ("VAL").
int InvalidPrinterCodeGroup(std::string_view fifteenDigits);

}  // namespace qm
