/*
 * Describes the sales tax record for the registry and converts it to and from SalesTax. Decoding
 * and storing both take the AmountForm from the caller, and the same one must be used for both or
 * the rates come back changed.
 */
#include "files/sales_tax.h"

#include <cstdlib>

#include "files/system_record.h"

namespace qm {

namespace {
constexpr RecordField kFields[] = {taxfield::kCode, taxfield::kDescription, taxfield::kRate};
}  // namespace

// The key length 3 must match the width of kCode, which fills the start of the record.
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

SalesTax DecodeSalesTax(std::string_view record, const AmountForm& form) {
  SalesTax t;
  t.code = GetText(record, taxfield::kCode);
  t.description = GetText(record, taxfield::kDescription);
  for (int i = 0; i < kSalesTaxKinds; ++i) t.rates[i] = GetAmount(record, taxfield::kRate, form, i);
  return t;
}

int PutSalesTax(const SalesTax& t, const AmountForm& form, std::string& record) {
  // RecordPuts may fail midway, for instance on the third rate, so it works on a copy that
  // replaces the record only on success.
  std::string changed = record;
  if (changed.size() < static_cast<std::size_t>(kSalesTaxRecordLength))
    changed.resize(kSalesTaxRecordLength, ' ');
  RecordPuts put{changed, form};
  put.Text(taxfield::kCode, t.code);
  put.Text(taxfield::kDescription, t.description);
  for (int i = 0; i < kSalesTaxKinds; ++i) put.Amount(taxfield::kRate, t.rates[i], i);
  if (put.status == 0) record = changed;
  return put.status;
}

}  // namespace qm
