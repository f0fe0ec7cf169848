// The company file "COMPANY.D" + company ID: the company header record (key
// "CO") and one system record per installed module (key = module code).
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kCompanyRecordLength = 256;
constexpr int kCompanyFileBlocks = 64;
constexpr int kCompanyHeaderLength = 255;
constexpr std::string_view kCompanyHeaderKey = "CO";

// The fields of the header; the rest of its 255 characters is blank.
namespace cofield {
inline constexpr RecordField kKey{"key", 1, 2, FieldForm::kText};
// Centred (CentredCompanyName).
inline constexpr RecordField kName{"name", 3, 25, FieldForm::kText};
inline constexpr RecordField kAddress{"address", 28, 25, FieldForm::kText, 3, 25};
// The code of one character; "000" = none.
inline constexpr RecordField kTopOfFormCode{"topOfFormCode", 103, 3, FieldForm::kDigits};
// One letter per module (kModuleCodes): "N", "Y", "C" or "I".
inline constexpr RecordField kModuleFlag{"moduleFlag", 106, 1, FieldForm::kText, 8, 1};
inline constexpr RecordField kFormLetter{"formLetter", 114, 1, FieldForm::kText};  // "H"
inline constexpr RecordField kGlAccountSize{"glAccountSize", 115, 1, FieldForm::kText};
// Five groups of 3 decimal digits, each a character code below 256.
inline constexpr RecordField kCompressCode{"compressCode", 116, 15, FieldForm::kText};
inline constexpr RecordField kExpandCode{"expandCode", 131, 15, FieldForm::kText};
inline constexpr RecordField kResetCode{"resetCode", 146, 15, FieldForm::kText};
}  // namespace cofield

extern const RecordLayout kCompanyHeaderLayout;

// The module flags of the header, in this order.
constexpr std::string_view kModuleCodes = "GLAPARSIINPRFAJC";

// "COMPANY.D" + company ID, in the current directory.
std::string CompanyFileName(std::string_view companyId);
// "COMPANY FILE FOR " + company ID.
std::string CompanyFileDescription(std::string_view companyId);

// Report-heading name of a module ("Accounts Receivable"); "" for any other
// code (the menu's own codes).
std::string ModuleTitleOf(std::string_view moduleCode);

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

// The 255-character header record, built from blanks. 0, or status 6 when
// a value is wider than its field.
[[nodiscard]] int BuildCompanyHeader(const CompanyHeaderFields& f, std::string& header);
// The fields into a header in place (the name centred): the key, the module
// flags and every other byte stay as they are. 0, or status 6 when a value
// is wider than its field (the header is then unchanged).
[[nodiscard]] int PutCompanyHeaderFields(const CompanyHeaderFields& f, std::string& header);
// The fields of a header as the company screen shows them: the name without
// the blanks that centre it.
CompanyHeaderFields CompanyHeaderFieldsOf(std::string_view header);
// The name centred in 25 characters: cut at its first run of 25 blanks, then
// preceded by (25 - length) div 2 blanks.
std::string CentredCompanyName(std::string_view name);
// Positions 3-27.
std::string CompanyNameOf(std::string_view header);
// The digits of a G/L account number: 5 where the header says "5", else 6.
int GlAccountDigits(std::string_view header);

// A printer code of five groups of 3 digits as characters; trailing characters
// of code 0 are removed, keeping at least the first.
std::string PrinterCodeString(std::string_view fifteenDigits);
// The printer strings of a header: the top-of-form character and the
// compress, normal (expand) and reset strings.
struct PrinterStrings {
  std::string topOfForm;
  std::string compress;
  std::string normal;
  std::string reset;
};
PrinterStrings PrinterStringsOf(std::string_view header);
// The first group of a 15-digit code whose value is 256 or more (1-5), 0 when
// all are valid; a group with letters counts as its numeric value ("VAL").
int InvalidPrinterCodeGroup(std::string_view fifteenDigits);

}  // namespace qm
