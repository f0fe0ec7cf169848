/*
 * Groups the fields of the 124-character invoice records into five layouts. The same positions
 * mean different things in each, so the record letter at 8 and, for "L" records, the line type at
 * 9 decide which layout applies. All five begin with the document letter, number and record
 * letter.
 */
#include "files/invoice_document.h"

#include <array>

namespace qm {

namespace {

using namespace docfield;

constexpr std::array kHeaderFields = {kDocumentLetter, kNumber, kRecordLetter, kDate,
                                      kCustomerId,     kName,   kAddress};
// kTax stands for three amounts 5 characters apart, the last at 107-111, right before the total at
// 112.
constexpr std::array kTermsFields = {
    kDocumentLetter,   kNumber,    kRecordLetter, kPoNumber, kDateText,   kSalesman,
    kTermsDescription, kTermsCode, kPoDate,       kShipDate, kShippedVia, kOrderNumber,
    kTaxCode,          kNet,       kTax,          kTotal,    kDueDate};
constexpr std::array kLineFields = {
    kDocumentLetter, kNumber,      kRecordLetter, kLineType,        kAmount,      kCreditAccount,
    kDebitAccount,   kDescription, kTaxable,      kItemCode,        kProductCode, kUnitOfMeasure,
    kOrdered,        kShipped,     kUnitPrice,    kDiscountPercent, kExtension,   kDiscount};

// The memo text covers 10-33, where kLineFields has its amount, accounts and description; read
// with that layout, its letters would be taken for packed numbers.
constexpr std::array kMemoFields = {kDocumentLetter, kNumber, kRecordLetter, kLineType, kMemo};
constexpr std::array kShipToFields = {kDocumentLetter, kNumber, kRecordLetter, kLineType, kShipTo};

}  // namespace

// The key length is 8, but the key puts the number before the document letter, so it is not simply
// the record's first eight characters.
const RecordLayout kDocumentHeaderLayout{"documentHeader", kInvoiceRecordLength, kInvoiceKeyLength,
                                         kHeaderFields};
const RecordLayout kDocumentTermsLayout{"documentTerms", kInvoiceRecordLength, kInvoiceKeyLength,
                                        kTermsFields};
const RecordLayout kDocumentLineLayout{"documentLine", kInvoiceRecordLength, kInvoiceKeyLength,
                                       kLineFields};
const RecordLayout kDocumentMemoLayout{"documentMemo", kInvoiceRecordLength, kInvoiceKeyLength,
                                       kMemoFields};
const RecordLayout kDocumentShipToLayout{"documentShipTo", kInvoiceRecordLength, kInvoiceKeyLength,
                                         kShipToFields};

}  // namespace qm
