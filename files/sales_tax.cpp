#include "files/sales_tax.h"

#include <cstdlib>

#include "files/slots.h"
#include "shared/convert.h"

namespace qm {

std::string SalesTaxFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "SITAX", companyId);
}

std::string SalesTaxFileDescription(std::string_view companyId) {
  return "SITAX FILE FOR " + std::string(companyId);
}

std::string InvoiceTaxFileDescription(std::string_view companyId) {
  return "TAX FILE FOR " + std::string(companyId);
}

std::string SalesTaxKey(int code) {
  return ThreeDigits(std::abs(code));
}

int FindSalesTaxCode(Program& p, int slot, int code) {
  p.files.slot(static_cast<std::size_t>(slot)).KeyText = SalesTaxKey(code);
  return FindKey(p, slot, findmode::kExact);
}

}  // namespace qm
