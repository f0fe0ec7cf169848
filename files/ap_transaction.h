// The A/P transaction record: one invoice of a vendor in "APTRN" + generation
// + ".D" + company ID in the A/P data directory. Its key starts with the
// vendor ID, so a vendor's invoices follow one another; the records this
// system's tools make are keyed by vendor ID and invoice number. The
// automatic invoice file "APAUTO" + generation holds records of the A/P
// module that the programs here only open. Fields the check register does not
// read are listed by position only; they belong to the A/P module.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kApTransactionRecordLength = 250;
constexpr int kApTransactionKeyLength = 22;  // vendor ID and invoice number
constexpr int kApAppliedAmounts = 8;

namespace aptrnfield {
inline constexpr RecordField kVendorId{"vendorId", 1, 6, FieldForm::kText};
inline constexpr RecordField kInvoiceNumber{"invoiceNumber", 7, 16, FieldForm::kText};
inline constexpr RecordField kInvoiceDate{"invoiceDate", 23, 2, FieldForm::kDate2};
inline constexpr RecordField kAmount{"amount", 25, 5, FieldForm::kAmount5};
inline constexpr RecordField kText30{"text30", 30, 2, FieldForm::kText};
inline constexpr RecordField kDiscount{"discount", 32, 5, FieldForm::kAmount5};
inline constexpr RecordField kText37{"text37", 37, 2, FieldForm::kText};
// Eight applied amounts, each with its reference.
inline constexpr RecordField kAppliedReference{"appliedReference", 39, 6, FieldForm::kText,
                                               kApAppliedAmounts,  11};
inline constexpr RecordField kApplied{"applied", 45, 5, FieldForm::kAmount5, kApAppliedAmounts, 11};
inline constexpr RecordField kText127{"text127", 127, 2, FieldForm::kText};
inline constexpr RecordField kChar129{"char129", 129, 1, FieldForm::kText};
// "3" paid in full, "4" left out of the check register.
inline constexpr RecordField kStatus{"status", 130, 1, FieldForm::kText};
inline constexpr RecordField kCheckRunMark{"checkRunMark", 131, 1, FieldForm::kText};
inline constexpr RecordField kDiscountTaken{"discountTaken", 132, 1, FieldForm::kFlag};
inline constexpr RecordField kChar133{"char133", 133, 1, FieldForm::kText};
inline constexpr RecordField kText134{"text134", 134, 2, FieldForm::kText, 3, 2};
// Above 0: replaces the invoice amount and what was paid, without discount.
inline constexpr RecordField kOverrideAmount{"overrideAmount", 140, 5, FieldForm::kAmount5};
inline constexpr RecordField kText145{"text145", 145, 8, FieldForm::kText, 8, 13};
inline constexpr RecordField kAmount153{"amount153", 153, 5, FieldForm::kAmount5, 8, 13};
inline constexpr RecordField kText249{"text249", 249, 2, FieldForm::kText};
}  // namespace aptrnfield

extern const RecordLayout kApTransactionLayout;

// The values the check register reads; amounts in whole cents.
struct ApInvoice {
  std::string vendorId;
  std::string number;
  int date = 0;  // day number
  double amount = 0;
  double discount = 0;
  std::array<double, kApAppliedAmounts> applied{};
  char status = ' ';
  char checkRunMark = ' ';
  char discountTaken = ' ';  // "Y" when the discount is taken
  double overrideAmount = 0;
};

ApInvoice DecodeApInvoice(std::string_view record);

std::string ApTransactionFileName(std::string_view dataPath, std::string_view generation,
                                  std::string_view companyId);
std::string ApAutoFileName(std::string_view dataPath, std::string_view generation,
                           std::string_view companyId);
// "A/P TRANSACTION FILE FOR " and "A/P AUTO INVOICE FILE FOR " + company ID.
std::string ApTransactionFileDescription(std::string_view companyId);
std::string ApAutoFileDescription(std::string_view companyId);

}  // namespace qm
