/*
 * Builds, edits and decodes the company header and maps module codes to titles and flags.
 * BuildCompanyHeader lays down the fixed parts and hands the typed fields to
 * PutCompanyHeaderFields, which also edits an existing header; CompanyHeaderFieldsOf leads back to
 * the typed form. The module functions rest on ModuleIndex, whose result picks both title and
 * flag, so kModuleCodes, kTitles and the flag positions must keep one order. Printer codes stay
 * decimal digits in the header and become characters in PrinterStringsOf.
 */
#include "files/company.h"

#include <array>

namespace qm {

namespace {

using namespace cofield;

constexpr std::array kFields = {kKey,        kName,       kAddress,       kTopOfFormCode,
                                kModuleFlag, kFormLetter, kGlAccountSize, kCompressCode,
                                kExpandCode, kResetCode};
constexpr int kCodeGroups = 5;

// Keeps the low eight bits of the value: "065" gives character 65, while "300" would wrap to 44.
// InvalidPrinterCodeGroup finds such values beforehand.
char CodeCharacter(std::string_view digits) {
  return static_cast<char>(static_cast<int>(DecimalValue(digits)) & 0xFF);
}

}  // namespace

const RecordLayout kCompanyHeaderLayout{"company-header", kCompanyRecordLength, 2, kFields, false,
                                        kCompanyHeaderKey};

std::string CompanyFileName(std::string_view companyId) {
  return "COMPANY.D" + std::string(companyId);
}

std::string CompanyFileDescription(std::string_view companyId) {
  return "COMPANY FILE FOR " + std::string(companyId);
}

std::string ModuleTitleOf(std::string_view moduleCode) {
  static constexpr std::array<std::string_view, 8> kTitles = {
      "General Ledger", "Accounts Payable", "Accounts Receivable", "Invoicing",
      "Inventory",      "Payroll",          "Fixed Assets",        "Job Cost"};
  // "SI" has index 4 and so takes kTitles[3], "Invoicing". The 0 of an unknown code must be caught
  // before 1 is subtracted, or the subscript would lie far outside the array.
  const int index = ModuleIndex(moduleCode);
  return index == 0 ? "" : std::string(kTitles[static_cast<std::size_t>(index - 1)]);
}

// "AR" is found at offset 4 and gives 4 / 2 + 1 = 3. Upper and lower case are different, so "ar"
// gives 0.
int ModuleIndex(std::string_view moduleCode) {
  if (moduleCode.size() != 2) return 0;
  // Only a match on a code boundary counts ("LA" straddles GL and AP).
  for (std::size_t pos = 0; pos + 2 <= kModuleCodes.size(); pos += 2)
    if (kModuleCodes.substr(pos, 2) == moduleCode) return static_cast<int>(pos / 2 + 1);
  return 0;
}

int ModuleFlagPosition(std::string_view moduleCode) {
  const int index = ModuleIndex(moduleCode);
  // Occurrences count from 0, hence index - 1: "AR" gives 106 + 2 = 108.
  return index == 0 ? 0 : FieldPosition(kModuleFlag, index - 1);
}

char ModuleFlag(std::string_view header, std::string_view moduleCode) {
  const int index = ModuleIndex(moduleCode);
  // The index needs its own test: an unknown code has position 0, which no header length is below,
  // and would go on to ask for occurrence -1.
  if (index == 0 || static_cast<int>(header.size()) < ModuleFlagPosition(moduleCode)) return ' ';
  return GetText(header, kModuleFlag, index - 1).front();
}

void SetModuleFlag(std::string& header, std::string_view moduleCode, char flag) {
  const int index = ModuleIndex(moduleCode);
  // An unknown code leaves the header as it is, and the caller is not told.
  if (index == 0) return;
  // One character always fits its flag.
  static_cast<void>(PutText(header, kModuleFlag, std::string(1, flag), index - 1));
}

std::string CentredCompanyName(std::string_view name) {
  const auto width = static_cast<std::size_t>(kName.width);
  std::string typed(name.substr(0, name.find(std::string(width, ' '))));
  // Must precede the subtraction below, which is unsigned and would wrap for a name longer than
  // 25.
  typed = typed.substr(0, width);
  // The name as typed keeps its own trailing blanks up to the first run of 25;
  // its length for centring is that of the text without them.
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  // "ACME" gets (25 - 4) / 2 = 10 blanks in front and the resize adds 11 behind, so an odd blank
  // goes to the right. An empty name becomes 25 blanks.
  std::string centred((width - typed.size()) / 2, ' ');
  centred += typed;
  centred.resize(width, ' ');
  return centred;
}

int BuildCompanyHeader(const CompanyHeaderFields& f, std::string& header) {
  std::string built(kCompanyHeaderLength, ' ');
  RecordPuts put{built};
  put.Text(kKey, kCompanyHeaderKey);
  for (int m = 0; m < kModuleFlag.occurs; ++m) put.Text(kModuleFlag, "N", m);
  put.Text(kFormLetter, "H");
  if (put.status == 0) put.status = PutCompanyHeaderFields(f, built);
  // Assigned on failure too: the header then holds the key, the "N" flags and the form letter, but
  // none of the typed fields.
  header = built;
  return put.status;
}

int PutCompanyHeaderFields(const CompanyHeaderFields& f, std::string& header) {
  // The puts go to a copy, so a value that fails halfway through cannot leave the caller's header
  // with a mixture of old and new fields.
  std::string changed = header;
  RecordPuts put{changed};
  put.Text(kName, CentredCompanyName(f.name));
  put.Text(kAddress, f.address1, 0);
  put.Text(kAddress, f.address2, 1);
  put.Text(kAddress, f.address3, 2);
  put.Text(kTopOfFormCode, f.topOfFormCode);
  put.Text(kGlAccountSize, f.glAccountSize);
  put.Text(kCompressCode, f.compressCode);
  put.Text(kExpandCode, f.expandCode);
  put.Text(kResetCode, f.resetCode);
  if (put.status == 0) header = changed;
  return put.status;
}

CompanyHeaderFields CompanyHeaderFieldsOf(std::string_view header) {
  CompanyHeaderFields f;
  f.name = GetText(header, kName);
  const std::size_t first = f.name.find_first_not_of(' ');
  // An all-blank name has no first character to find and is erased whole, giving an empty string.
  f.name.erase(0, first == std::string::npos ? f.name.size() : first);
  f.address1 = GetText(header, kAddress, 0);
  f.address2 = GetText(header, kAddress, 1);
  f.address3 = GetText(header, kAddress, 2);
  f.glAccountSize = GetText(header, kGlAccountSize);
  f.topOfFormCode = GetText(header, kTopOfFormCode);
  f.compressCode = GetText(header, kCompressCode);
  f.expandCode = GetText(header, kExpandCode);
  f.resetCode = GetText(header, kResetCode);
  return f;
}

int GlAccountDigits(std::string_view header) {
  // Anything but "5" means 6, a blank included.
  return GetText(header, cofield::kGlAccountSize) == "5" ? 5 : 6;
}

std::string CompanyNameOf(std::string_view header) {
  // A header that ends before position 27 is passed on as empty, so a cut-off name is never
  // returned as if it were complete.
  return GetText(header.size() >= static_cast<std::size_t>(kName.position + kName.width - 1)
                     ? header
                     : std::string_view{},
                 kName);
}

// "065066000000000" gives the two characters "AB", while a zero group between others is kept. All
// zeros give one character of code 0, so callers must go by the string's length and not stop at a
// null.
std::string PrinterCodeString(std::string_view fifteenDigits) {
  std::string codes;
  for (int g = 0; g < kCodeGroups; ++g) {
    const std::string_view group = fifteenDigits.size() >= static_cast<std::size_t>(3 * g + 3)
                                       ? fifteenDigits.substr(3 * g, 3)
                                       : std::string_view{};
    codes += CodeCharacter(group);
  }
  while (codes.size() > 1 && codes.back() == '\0') codes.pop_back();
  return codes;
}

PrinterStrings PrinterStringsOf(std::string_view header) {
  // A field the header is too short for counts as blank (code 0).
  auto field = [&](const RecordField& f) {
    return header.size() >= static_cast<std::size_t>(f.position - 1 + f.width) ? GetText(header, f)
                                                                               : std::string();
  };
  // The order follows the members of PrinterStrings; the expand code supplies normal. The
  // top-of-form string is one character long even for "000".
  return {std::string(1, CodeCharacter(field(kTopOfFormCode))),
          PrinterCodeString(field(kCompressCode)), PrinterCodeString(field(kExpandCode)),
          PrinterCodeString(field(kResetCode))};
}

int InvalidPrinterCodeGroup(std::string_view fifteenDigits) {
  for (int g = 0; g < kCodeGroups; ++g) {
    const std::size_t at = static_cast<std::size_t>(3 * g);
    // Groups beyond the end count as 0 and pass, so a short or empty code is valid; "065300" gives
    // 2.
    const std::string_view group = at < fifteenDigits.size() ? fifteenDigits.substr(at, 3) : "";
    if (DecimalValue(group) >= 256) return g + 1;
  }
  return 0;
}

}  // namespace qm
