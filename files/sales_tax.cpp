#include "files/sales_tax.h"

#include <cstdlib>

#include "files/system_record.h"

namespace qm {

namespace {
constexpr RecordField kFields[] = {taxfield::kCode, taxfield::kDescription, taxfield::kRate};
}  // namespace

const RecordLayout kSalesTaxLayout{"sales-tax", kSalesTaxRecordLength, 3, kFields};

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

}  // namespace qm
