// The sales tax file "SITAX.D" + company ID in the A/R data directory: one
// record per sales tax code a customer can carry, keyed by the code as three
// digits ("007"). Customer maintenance checks that a code exists; invoice
// entry taxes a document by its code's three rates; the tax maintenance
// keeps the records.
//
// Record (256 characters; the fields fill the first 40):
//   1 code, as in the key (3 digits)
//   4 description (25)
//  29 state tax rate, 33 county tax rate, 37 city tax rate: percent with two
//     decimals in the 4-character packed amount form (6.25 = 6.25 %); a
//     blank rate reads as 0.
// The G/L accounts of the three taxes are those of the distribution codes
// "X ", "Y " and "Z " (files/gl_distribution.h), the same for every code.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kSalesTaxRecordLength = 256;
constexpr int kSalesTaxKinds = 3;  // state, county, city

namespace taxfield {
inline constexpr RecordField kCode{"code", 1, 3, FieldForm::kDigits};  // as in the key
inline constexpr RecordField kDescription{"description", 4, 25, FieldForm::kText};
// State, county and city, in this order.
inline constexpr RecordField kRate{"rate", 29, 4, FieldForm::kAmount4, 3, 4};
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

constexpr int kLargestSalesTaxCode = 999;

struct SalesTax {
  std::string code;                          // three digits, as in the key
  std::string description;                   // 25 characters
  double rates[kSalesTaxKinds] = {0, 0, 0};  // percent: state, county, city
};

SalesTax DecodeSalesTax(std::string_view record, const AmountForm& form);
// The fields into the record in place (a short record is first filled out
// with blanks to the record length); every other byte stays as it is. 0, or
// status 6 when a value does not fit (the record is then unchanged).
[[nodiscard]] int PutSalesTax(const SalesTax& t, const AmountForm& form, std::string& record);

}  // namespace qm
