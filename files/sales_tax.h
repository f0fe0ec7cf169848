// The sales tax file "SITAX.D" + company ID in the A/R data directory: one
// record per sales tax code a customer can carry, keyed by the code as three
// digits ("007"). The records are kept by the tax maintenance outside this
// system; the programs here only look codes up. A record starts with its
// code; what follows (rates, descriptions) is the tax maintenance's business.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kSalesTaxRecordLength = 256;

namespace taxfield {
inline constexpr RecordField kCode{"code", 1, 3, FieldForm::kDigits};  // as in the key
}  // namespace taxfield

extern const RecordLayout kSalesTaxLayout;

// A/R data path + "SITAX.D" + company ID.
std::string SalesTaxFileName(std::string_view dataPath, std::string_view companyId);
// "SITAX FILE FOR " + company ID (customer maintenance).
std::string SalesTaxFileDescription(std::string_view companyId);
// "TAX FILE FOR " + company ID (invoice entry).
std::string InvoiceTaxFileDescription(std::string_view companyId);

// The key of a tax code: its decimal digits without sign, zero-filled on the
// left to three characters (7 -> "007").
std::string SalesTaxKey(int code);

}  // namespace qm
