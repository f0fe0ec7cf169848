// Temporary invoice records: invoices and credit memos waiting to be printed
// and posted, in "SITIF.D" + company ID (product invoices; the service-charge
// run writes its invoices here too) and "SITSF.D" + company ID (service
// invoices), on the A/R data path. Both files may be empty.
//
// Key (8 characters): the six-character document number, the document letter
// ("I" in the service-charge run's records) and the record letter. Records
// of one document share the number, so a search for the number finds the
// document's first record; several records may carry the same key (one per
// invoice line).
//
// Records are 124 characters: the document letter, the number and the record
// letter, then the fields of the record kind: "A" the header (date, customer,
// name and address), "B" the second header (date text, terms), "L" one line
// (a charge line or a memo line). A record is built from 124 blanks; a
// following record of the same document keeps positions 1-7 and blanks the
// rest before its fields are placed. The service-charge run writes the
// fields of its own records; the invoice second halves (JADE81, CORK81)
// place theirs in the positions the run leaves blank:
//   "B": 9 P.O. number (14), 31 salesman (8), 50 terms code (1 digit), 51 P.O.
//        date and 53 ship date (day numbers, the empty date when none), 55
//        shipped via (28), 83 our order number (6), 89 sales tax code (3
//        digits), 92 net of the lines, 97/102/107 state, county and city tax,
//        112 document total (5-byte packed cents, positive for invoices and
//        credit memos alike; the document letter tells them apart), 117 due
//        date.
//   "L" product ("P") and service ("S") lines: the charge-line fields (net
//        amount, the G/L accounts of the product code's distribution record
//        or 0, description, taxable/exempt), then 35 product ID or service
//        code (15), 50 product code, 51 unit of measure (2), 53 quantity
//        ordered and 58 quantity shipped (5-byte packed hundredths; a service
//        line holds its quantity in both), 63 unit price (cents), 68 discount
//        percent (2-byte integer, hundredths of a percent), 70 extension and
//        75 discount amount (cents).
//   "L" ship-to ("T", the first line of a product invoice): 10, 35, 60, 85
//        the four ship-to lines (25 each).
// Document letters: "I" invoice, "C" credit memo.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kTempInvoiceRecordLength = 124;
constexpr int kTempInvoiceKeyLength = 8;
constexpr int kInvoiceNumberLength = 6;

// Positions 1-8 of every record (and its key).
namespace invfield {
inline constexpr RecordField kDocumentLetter{"documentLetter", 1, 1, FieldForm::kText};
inline constexpr RecordField kNumber{"number", 2, 6, FieldForm::kText};
inline constexpr RecordField kRecordLetter{"recordLetter", 8, 1, FieldForm::kText};
}  // namespace invfield

// Record "A": the document header, one per document.
namespace invheader {
inline constexpr RecordField kDate{"date", 9, 2, FieldForm::kDate2};
inline constexpr RecordField kCustomerId{"customerId", 11, 6, FieldForm::kText};
inline constexpr RecordField kName{"name", 17, 25, FieldForm::kText};
inline constexpr RecordField kAddress1{"address1", 42, 25, FieldForm::kText};
inline constexpr RecordField kAddress2{"address2", 67, 25, FieldForm::kText};
inline constexpr RecordField kAddress3{"address3", 92, 25, FieldForm::kText};
}  // namespace invheader

// Record "B": the second header, one per document.
namespace invterms {
inline constexpr RecordField kDateText{"dateText", 23, 8, FieldForm::kText};  // MM/DD/YY
inline constexpr RecordField kTermsDescription{"termsDescription", 39, 11, FieldForm::kText};
// The invoice second halves' fields.
inline constexpr RecordField kPoNumber{"poNumber", 9, 14, FieldForm::kText};
inline constexpr RecordField kSalesman{"salesman", 31, 8, FieldForm::kText};
inline constexpr RecordField kTermsCode{"termsCode", 50, 1, FieldForm::kDigits};
inline constexpr RecordField kPoDate{"poDate", 51, 2, FieldForm::kDate2};
inline constexpr RecordField kShipDate{"shipDate", 53, 2, FieldForm::kDate2};
inline constexpr RecordField kShippedVia{"shippedVia", 55, 28, FieldForm::kText};
inline constexpr RecordField kOrderNumber{"orderNumber", 83, 6, FieldForm::kText};
inline constexpr RecordField kTaxCode{"taxCode", 89, 3, FieldForm::kDigits};
inline constexpr RecordField kNet{"net", 92, 5, FieldForm::kAmount5};
// State, county and city, in this order.
inline constexpr RecordField kTax{"tax", 97, 5, FieldForm::kAmount5, 3, 5};
inline constexpr RecordField kTotal{"total", 112, 5, FieldForm::kAmount5};
inline constexpr RecordField kDueDate{"dueDate", 117, 2, FieldForm::kDate2};
}  // namespace invterms

// Record "L": one line. The line type decides which fields it holds.
namespace invline {
inline constexpr RecordField kLineType{"lineType", 9, 1, FieldForm::kText};
// Memo lines ("M"): text only.
inline constexpr RecordField kMemoText{"memoText", 10, 24, FieldForm::kText};
// Charge lines ("V" and the second halves' own letters): the amount in whole
// cents, the G/L accounts in the 4-character amount form, a description and
// "T" (taxable) or "E" (exempt).
inline constexpr RecordField kAmount{"amount", 11, 5, FieldForm::kAmount5};
inline constexpr RecordField kCreditAccount{"creditAccount", 16, 4, FieldForm::kAmount4};
inline constexpr RecordField kDebitAccount{"debitAccount", 20, 4, FieldForm::kAmount4};
inline constexpr RecordField kDescription{"description", 24, 10, FieldForm::kText};
inline constexpr RecordField kTaxable{"taxable", 34, 1, FieldForm::kText};
// Product and service lines of the invoice second halves, after the charge
// fields.
inline constexpr RecordField kItemCode{"itemCode", 35, 15, FieldForm::kText};
inline constexpr RecordField kProductCode{"productCode", 50, 1, FieldForm::kText};
inline constexpr RecordField kUnitOfMeasure{"unitOfMeasure", 51, 2, FieldForm::kText};
inline constexpr RecordField kOrdered{"ordered", 53, 5, FieldForm::kAmount5};
inline constexpr RecordField kShipped{"shipped", 58, 5, FieldForm::kAmount5};
inline constexpr RecordField kUnitPrice{"unitPrice", 63, 5, FieldForm::kAmount5};
inline constexpr RecordField kDiscountPercent{"discountPercent", 68, 2, FieldForm::kInt2};
inline constexpr RecordField kExtension{"extension", 70, 5, FieldForm::kAmount5};
inline constexpr RecordField kDiscount{"discount", 75, 5, FieldForm::kAmount5};
// Ship-to lines ("T").
inline constexpr RecordField kShipTo{"shipTo", 10, 25, FieldForm::kText, 4, 25};
}  // namespace invline

extern const RecordLayout kInvoiceHeaderLayout;
extern const RecordLayout kInvoiceTermsLayout;
extern const RecordLayout kInvoiceChargeLineLayout;
extern const RecordLayout kInvoiceMemoLineLayout;
extern const RecordLayout kInvoiceShipToLineLayout;

constexpr char kInvoiceDocument = 'I';  // the service-charge run's document letter
constexpr char kHeaderRecord = 'A';
constexpr char kTermsRecord = 'B';
constexpr char kLineRecord = 'L';
constexpr char kServiceChargeLine = 'V';
constexpr char kMemoLine = 'M';
constexpr char kCreditMemoDocument = 'C';  // the second halves' credit memos
constexpr char kProductLine = 'P';
constexpr char kServiceLine = 'S';
constexpr char kShipToLine = 'T';

// A/R data path + "SITIF.D" / "SITSF.D" + company ID.
std::string ProductInvoiceFileName(std::string_view dataPath, std::string_view companyId);
std::string ServiceInvoiceFileName(std::string_view dataPath, std::string_view companyId);
// "TEMP. INVOICE FILE FOR " + company ID (product invoice entry).
std::string ProductInvoiceFileDescription(std::string_view companyId);
// "INVOICE FILE FOR " + company ID (the service-charge run, same file).
std::string ServiceChargeInvoiceFileDescription(std::string_view companyId);
// "TEMP. SERVICE INVOICE FILE FOR " + company ID.
std::string ServiceInvoiceFileDescription(std::string_view companyId);

// The key: number (blank-padded or cut to 6), document letter, record letter.
std::string InvoiceKey(std::string_view number, char documentLetter, char recordLetter);
// The duplicate test of a hand-typed number: after an exact search for the
// number, the key found belongs to a document of that number when it is an
// 8-character key (padded with blanks beyond) starting with the number.
bool KeyIsOfDocument(std::string_view foundKey, std::string_view number);

// A new record of a document: 124 blanks with positions 1-8 set. 0, or 6
// when the number is longer than 6 characters.
[[nodiscard]] int NewInvoiceRecord(std::string_view number, char documentLetter, char recordLetter,
                                   std::string& record);
// The next record of the same document: positions 1-7 kept, the rest blank,
// the record letter set.
void NextInvoiceRecord(std::string& record, char recordLetter);

// What the service-charge run writes, field by field.
struct InvoiceHeader {
  int date = 0;
  std::string customerId, name, address1, address2, address3;
};
struct InvoiceChargeLine {
  double cents = 0;
  long long creditAccount = 0;
  long long debitAccount = 0;
  std::string description;
  char taxable = 'T';
};

// The service-charge run's charge line: " SVC. CHG.", exempt.
InvoiceChargeLine ServiceChargeLine(double cents, long long creditAccount, long long debitAccount);

// Each places its fields into a record made by NewInvoiceRecord or
// NextInvoiceRecord; 0, or 6 when a value does not fit.
[[nodiscard]] int PutInvoiceHeader(std::string& record, const InvoiceHeader& h);
// The date as its 8-character text, and the terms description.
[[nodiscard]] int PutInvoiceTerms(std::string& record, int date, std::string_view terms);
[[nodiscard]] int PutChargeLine(std::string& record, const InvoiceChargeLine& line,
                                const AmountForm& form);
[[nodiscard]] int PutMemoLine(std::string& record, std::string_view text);

InvoiceHeader DecodeInvoiceHeader(std::string_view record);
InvoiceChargeLine DecodeChargeLine(std::string_view record, const AmountForm& form);

}  // namespace qm
