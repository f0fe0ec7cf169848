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
// rest before its fields are placed. Only the fields the service-charge run
// writes are fixed here; the invoice second halves place their own fields in
// the positions left blank.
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
}  // namespace invline

extern const RecordLayout kInvoiceHeaderLayout;
extern const RecordLayout kInvoiceTermsLayout;
extern const RecordLayout kInvoiceChargeLineLayout;
extern const RecordLayout kInvoiceMemoLineLayout;

constexpr char kInvoiceDocument = 'I';  // the service-charge run's document letter
constexpr char kHeaderRecord = 'A';
constexpr char kTermsRecord = 'B';
constexpr char kLineRecord = 'L';
constexpr char kServiceChargeLine = 'V';
constexpr char kMemoLine = 'M';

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
