#include "files/company.h"

#include "shared/convert.h"

namespace qm {

namespace {

constexpr int kNameWidth = 25;
constexpr int kCodeGroups = 5;

void Put(std::string& record, int position, std::string_view value, int width) {
  record.replace(position - 1, width, FixedWidth(value, width));
}

}  // namespace

int ModuleIndex(std::string_view moduleCode) {
  if (moduleCode.size() != 2) return 0;
  // Only a match on a code boundary counts ("LA" straddles GL and AP).
  for (std::size_t pos = 0; pos + 2 <= kModuleCodes.size(); pos += 2)
    if (kModuleCodes.substr(pos, 2) == moduleCode) return static_cast<int>(pos / 2 + 1);
  return 0;
}

int ModuleFlagPosition(std::string_view moduleCode) {
  const int index = ModuleIndex(moduleCode);
  return index == 0 ? 0 : 105 + index;
}

char ModuleFlag(std::string_view header, std::string_view moduleCode) {
  const int pos = ModuleFlagPosition(moduleCode);
  if (pos == 0 || static_cast<int>(header.size()) < pos) return ' ';
  return header[pos - 1];
}

void SetModuleFlag(std::string& header, std::string_view moduleCode, char flag) {
  const int pos = ModuleFlagPosition(moduleCode);
  if (pos == 0) return;
  if (static_cast<int>(header.size()) < pos) header.resize(pos, ' ');
  header[pos - 1] = flag;
}

std::string CentredCompanyName(std::string_view name) {
  std::string typed(name.substr(0, name.find(std::string(kNameWidth, ' '))));
  typed = typed.substr(0, kNameWidth);
  // The name as typed keeps its own trailing blanks up to the first run of 25;
  // its length for centring is that of the text without them.
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  std::string centred(static_cast<std::size_t>((kNameWidth - typed.size()) / 2), ' ');
  centred += typed;
  centred.resize(kNameWidth, ' ');
  return centred;
}

std::string BuildCompanyHeader(const CompanyHeaderFields& f) {
  std::string record(kCompanyHeaderLength, ' ');
  Put(record, 1, "CO", 2);
  Put(record, 3, CentredCompanyName(f.name), kNameWidth);
  Put(record, 28, f.address1, kNameWidth);
  Put(record, 53, f.address2, kNameWidth);
  Put(record, 78, f.address3, kNameWidth);
  Put(record, 103, f.topOfFormCode, 3);
  Put(record, 106, "NNNNNNNN", 8);
  Put(record, 114, "H", 1);
  Put(record, 115, f.glAccountSize, 1);
  Put(record, 116, f.compressCode, 15);
  Put(record, 131, f.expandCode, 15);
  Put(record, 146, f.resetCode, 15);
  return record;
}

std::string CompanyNameOf(std::string_view header) {
  std::string name(header.size() >= 27 ? header.substr(2, kNameWidth) : std::string_view{});
  name.resize(kNameWidth, ' ');
  return name;
}

std::string PrinterCodeString(std::string_view fifteenDigits) {
  std::string codes;
  for (int g = 0; g < kCodeGroups; ++g) {
    const std::string_view group = fifteenDigits.size() >= static_cast<std::size_t>(3 * g + 3)
                                       ? fifteenDigits.substr(3 * g, 3)
                                       : std::string_view{};
    codes += static_cast<char>(static_cast<int>(DecimalValue(group)) & 0xFF);
  }
  while (codes.size() > 1 && codes.back() == '\0') codes.pop_back();
  return codes;
}

void LoadPrinterCodes(std::string_view header, CommonArea& c) {
  auto field = [&](int position, int width) {
    return header.size() >= static_cast<std::size_t>(position - 1 + width)
               ? header.substr(position - 1, width)
               : std::string_view{};
  };
  c.TopOfFormCode =
      std::string(1, static_cast<char>(static_cast<int>(DecimalValue(field(103, 3))) & 0xFF));
  c.CompressPrintCode = PrinterCodeString(field(116, 15));
  c.NormalPrintCode = PrinterCodeString(field(131, 15));
  c.ResetPrintCode = PrinterCodeString(field(146, 15));
}

int InvalidPrinterCodeGroup(std::string_view fifteenDigits) {
  for (int g = 0; g < kCodeGroups; ++g) {
    const std::size_t at = static_cast<std::size_t>(3 * g);
    const std::string_view group = at < fifteenDigits.size() ? fifteenDigits.substr(at, 3) : "";
    if (DecimalValue(group) >= 256) return g + 1;
  }
  return 0;
}

}  // namespace qm
