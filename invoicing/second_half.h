// The second half of invoice entry, shared by product entry (JADE81) and
// service entry (CORK81). It starts with the document word, number, date and
// inventory state the first half handed over in HandOver(2)-(5) and the 21
// screen scripts of the scratch file, and draws its screens with them: the
// customer (checked against the customer file, F2 lists the customers), the
// header fields, the lines, the totals. An accepted document is written in
// one group: its records in the temporary invoice file, its items in the A/R
// transaction file, the customer's running figures and, with automatic
// numbering, STARTING NUMBER in the A/R system record. Then the first half
// starts again with HandOver(5) "E", or "I" / "A" when the temporary invoice
// file or the A/R transaction file has no room for the document (nothing of
// it is kept).
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "invoicing/document.h"
#include "invoicing/scratch.h"
#include "shared/frame.h"
#include "shared/start_up.h"

namespace qm::posting {

// Slots of the second halves.
namespace slot {
constexpr int kCompany = 1;
constexpr int kGlAccounts = 2;
constexpr int kCustomers = 3;
constexpr int kTransactions = 4;
constexpr int kSalesTax = 5;
constexpr int kTemporary = 6;
constexpr int kItems = 7;  // service items (CORK81) or inventory items (JADE81)
}  // namespace slot

// Scratch records by their number (1-21).
namespace script {
constexpr int kCustomerId = 1;
constexpr int kCustomerNotFound = 2;
constexpr int kHeaderLabels = 4;
constexpr int kHeaderFields = 5;
constexpr int kInvalidTerms = 6;
constexpr int kLineHeadings = 7;
constexpr int kCreditLimit = 8;
constexpr int kTotals = 9;
constexpr int kItemNotFound = 10;
constexpr int kInvalidProductCode = 15;
constexpr int kInvalidTaxCode = 16;
}  // namespace script

// Rows of the line area.
constexpr int kFirstLineRow = 7;
constexpr int kLastLineRow = 18;

struct Posting;

// What tells the two second halves apart.
struct SecondHalf {
  std::string_view banner;
  std::string_view firstHalf;  // "JADE8.OVL"
  std::string (*temporaryFile)(std::string_view dataPath, std::string_view companyId);
  std::string (*temporaryDescription)(std::string_view companyId);
  std::string_view lineTypes;  // the type letters a line may have, after the blank
  std::string_view typeHelp;   // the help line of the type field (its number)
  bool shipTo;                 // the document carries its ship-to lines
  // The data file of slot 7 (an empty name: none), from the values read at
  // start.
  DataFile (*itemFile)(Posting& s);
  // The header: its labels and fields, edited once; false for ESC. The
  // shared part checks the terms and tax codes and asks again.
  bool (*headerScreen)(Posting& s);
  int termsField;  // the screen fields of the terms and tax codes (1-based)
  int taxField;
  int headerFields;  // the fields scratch record 5 declares for this kind
  // A line that is not a memo, on row `row`: false when the user drops it.
  bool (*itemLine)(Posting& s, invoice::Line& line, int row);
};

// The state of one run.
struct Posting {
  Program& p;
  const SecondHalf& half;
  Posting(Program& program, const SecondHalf& h) : p(program), half(h) {}

  ScratchScripts scripts;
  std::string inventoryState;  // HandOver(2)
  std::string dataPath;
  std::string generation;
  std::string inventoryPath;
  std::string inventoryGeneration;
  ArOptions options;
  std::string handedNumber;
  std::string word;  // "INVOICE" or "CREDIT MEMO"
  invoice::Document doc;
  std::array<double, kSalesTaxKinds> rates{};

  const std::string& Script(int n) const { return scripts.at(static_cast<std::size_t>(n - 1)); }
};

void RunSecondHalf(Program& p, const SecondHalf& half);

// ------------------------------------------- for the two kinds' own screens

// The number of field specs in a script's field list (each starts with a
// letter).
int FieldCount(std::string_view script);

// Two digits of a screen row, for field lists built at run time.
std::string RowDigits(int row);
// The field list of one line row: each spec is a type letter, the column and
// the length ("A2301"); `end` is ">" (edit) or "!" (show).
std::string LineFields(int row, std::initializer_list<std::string_view> specs,
                       std::string_view end = ">");
// What stands around the header's fields: its labels (scratch record 4),
// the customer's name and address at rows 5-8 and the label of the tax code
// field at row 11, column 30 (the field stands at column 45).
void ShowHeaderLabels(Posting& s);
// The checks of a line's fields, in their order: the product code against
// the distribution file (its accounts are taken; a blank code has none) and
// taxable T or E. False with the message shown and editing set to resume at
// the field that failed: the product code is the line's first field,
// taxable its field `taxableField`.
bool LineChecked(Posting& s, invoice::Line& line, int taxableField);
// Blanks one line row.
void ClearLineRow(Posting& s, int row);

}  // namespace qm::posting
