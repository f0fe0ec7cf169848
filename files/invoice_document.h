// The records invoice entry's second halves write into the temporary invoice
// files SITIF (product invoices) and SITSF (service invoices): the document
// header "A", the second header "B" and one "L" record per line, all under
// the key number + document letter + record letter (8 characters). Every
// record starts with the document letter ("I" invoice, "C" credit memo) and
// the six-character number; character 8 is the record letter. A record is
// built from 124 blanks.
//
// Record "A" (as the service-charge run writes it):
//   9 date (day number)  11 customer ID (6)  17 name (25)
//   42, 67, 92 address lines 1-3 (25 each)   117-124 blank
// Record "B":
//   9 P.O. number (14)        23 date as MM/DD/YY    31 salesman (8)
//   39 terms description (11) 50 terms code (1 digit)
//   51 P.O. date, 53 ship date (day numbers; the empty date when none)
//   55 shipped via (28)       83 our order number (6) 89 sales tax code (3)
//   92 net of the lines       97, 102, 107 state, county and city tax
//   112 document total        (amounts: 5-byte packed cents, positive for
//   117 due date              invoices and credit memos alike)
// Record "L", by the line type letter at 9:
//   "P" product line, "S" service line:
//     11 net amount (cents)   16 G/L account credited, 20 G/L account
//     debited (4-character packed amounts; those of the product code's
//     distribution record, 0 without one)   24 description (10)
//     34 taxable/exempt "T"/"E"   35 product ID or service code (15)
//     50 product code (1)     51 unit of measure (2)
//     53 quantity ordered, 58 quantity shipped (5-byte packed, hundredths;
//     a service line holds its quantity in both)
//     63 unit price (cents)   68 discount percent (2-byte integer,
//     hundredths of a percent)   70 extension, 75 discount amount (cents)
//   "M" memo line: 10 the memo text (24), as the service-charge run writes.
//   "T" ship-to (product invoices, the first line): 10, 35, 60, 85 the four
//     ship-to lines (25 each).
//   "V" lines are the service-charge run's (amount, accounts, description,
//     taxable/exempt at the positions of a product line).
#pragma once

#include "files/record.h"

namespace qm {

constexpr int kInvoiceRecordLength = 124;
constexpr int kInvoiceKeyLength = 8;
constexpr int kInvoiceNumberLength = 6;

namespace docfield {
// Every record.
inline constexpr RecordField kDocumentLetter{"documentLetter", 1, 1, FieldForm::kText};
inline constexpr RecordField kNumber{"number", 2, 6, FieldForm::kText};
inline constexpr RecordField kRecordLetter{"recordLetter", 8, 1, FieldForm::kText};
// "A".
inline constexpr RecordField kDate{"date", 9, 2, FieldForm::kDate2};
inline constexpr RecordField kCustomerId{"customerId", 11, 6, FieldForm::kText};
inline constexpr RecordField kName{"name", 17, 25, FieldForm::kText};
inline constexpr RecordField kAddress{"address", 42, 25, FieldForm::kText, 3, 25};
// "B".
inline constexpr RecordField kPoNumber{"poNumber", 9, 14, FieldForm::kText};
inline constexpr RecordField kDateText{"dateText", 23, 8, FieldForm::kText};
inline constexpr RecordField kSalesman{"salesman", 31, 8, FieldForm::kText};
inline constexpr RecordField kTermsDescription{"termsDescription", 39, 11, FieldForm::kText};
inline constexpr RecordField kTermsCode{"termsCode", 50, 1, FieldForm::kDigits};
inline constexpr RecordField kPoDate{"poDate", 51, 2, FieldForm::kDate2};
inline constexpr RecordField kShipDate{"shipDate", 53, 2, FieldForm::kDate2};
inline constexpr RecordField kShippedVia{"shippedVia", 55, 28, FieldForm::kText};
inline constexpr RecordField kOrderNumber{"orderNumber", 83, 6, FieldForm::kText};
inline constexpr RecordField kTaxCode{"taxCode", 89, 3, FieldForm::kDigits};
inline constexpr RecordField kNet{"net", 92, 5, FieldForm::kAmount5};
inline constexpr RecordField kTax{"tax", 97, 5, FieldForm::kAmount5, 3, 5};
inline constexpr RecordField kTotal{"total", 112, 5, FieldForm::kAmount5};
inline constexpr RecordField kDueDate{"dueDate", 117, 2, FieldForm::kDate2};
// "L".
inline constexpr RecordField kLineType{"lineType", 9, 1, FieldForm::kText};
inline constexpr RecordField kMemo{"memo", 10, 24, FieldForm::kText};
inline constexpr RecordField kShipTo{"shipTo", 10, 25, FieldForm::kText, 4, 25};
inline constexpr RecordField kAmount{"amount", 11, 5, FieldForm::kAmount5};
inline constexpr RecordField kCreditAccount{"creditAccount", 16, 4, FieldForm::kAmount4};
inline constexpr RecordField kDebitAccount{"debitAccount", 20, 4, FieldForm::kAmount4};
inline constexpr RecordField kDescription{"description", 24, 10, FieldForm::kText};
inline constexpr RecordField kTaxable{"taxable", 34, 1, FieldForm::kText};
inline constexpr RecordField kItemCode{"itemCode", 35, 15, FieldForm::kText};
inline constexpr RecordField kProductCode{"productCode", 50, 1, FieldForm::kText};
inline constexpr RecordField kUnitOfMeasure{"unitOfMeasure", 51, 2, FieldForm::kText};
inline constexpr RecordField kOrdered{"ordered", 53, 5, FieldForm::kAmount5};
inline constexpr RecordField kShipped{"shipped", 58, 5, FieldForm::kAmount5};
inline constexpr RecordField kUnitPrice{"unitPrice", 63, 5, FieldForm::kAmount5};
inline constexpr RecordField kDiscountPercent{"discountPercent", 68, 2, FieldForm::kInt2};
inline constexpr RecordField kExtension{"extension", 70, 5, FieldForm::kAmount5};
inline constexpr RecordField kDiscount{"discount", 75, 5, FieldForm::kAmount5};
}  // namespace docfield

// One layout per record letter, and per line type of the "L" records.
extern const RecordLayout kDocumentHeaderLayout;  // "A"
extern const RecordLayout kDocumentTermsLayout;   // "B"
extern const RecordLayout kDocumentLineLayout;    // "L" of types "P", "S", "V"
extern const RecordLayout kDocumentMemoLayout;    // "L" of type "M"
extern const RecordLayout kDocumentShipToLayout;  // "L" of type "T"

}  // namespace qm
