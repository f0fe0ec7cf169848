// An invoice or credit memo as the second halves of invoice entry build it:
// the customer, the header fields, the lines and the totals, and what the
// document becomes in the files: its records in the temporary invoice file,
// its items in the A/R transaction file and the customer's running figures.
// Amounts are whole cents, quantities hundredths (100 = 1.00), percentages
// hundredths of a percent (250 = 2.50 %); a credit memo's amounts are entered
// and kept positive.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/customer.h"
#include "files/sales_tax.h"

namespace qm::invoice {

struct Line {
  char type = ' ';       // 'P' product, 'S' service, 'M' memo
  std::string itemCode;  // product ID or service code
  std::string productCode = " ";
  std::string unitOfMeasure = "EA";
  std::string taxable = "T";
  std::string description;  // service lines: description line 1
  std::string memo;
  double ordered = 100;
  double shipped = 100;
  double price = 0;
  double discountPercent = 0;
  // Worked out by PriceLine.
  double extension = 0;
  double discount = 0;
  double net = 0;
  // The product code's distribution accounts (0 without one).
  long long creditAccount = 0;
  long long debitAccount = 0;
};

// Extension = quantity shipped x unit price, discount = extension x percent,
// net = extension - discount, each rounded to whole cents.
void PriceLine(Line& line);

struct Totals {
  double net = 0;                            // every line
  double taxable = 0;                        // the taxable lines
  std::array<double, kSalesTaxKinds> tax{};  // state, county, city
  double total = 0;
};

// Each tax is the taxable net times its rate (percent), rounded to cents.
Totals TotalOf(const std::vector<Line>& lines, const std::array<double, kSalesTaxKinds>& rates);

struct Header {
  std::array<std::string, 4> shipTo;  // product invoices
  std::string poNumber;
  int poDate = 0;
  std::string salesman;
  int termsCode = 0;
  int shipDate = 0;
  std::string shippedVia;
  std::string orderNumber;
  int taxCode = 0;
};

struct Document {
  bool credit = false;  // a credit memo
  std::string number;   // six characters
  int date = 0;
  Customer customer;
  Header header;
  bool shipToLine = false;  // product invoices carry their ship-to lines
  std::vector<Line> lines;
  Totals totals;
  std::string termsDescription;
  int dueDate = 0;
};

// The due date of a document dated `date` under a terms code: codes 0-3 the
// date plus their due days; code 4 the next day of the month its due date
// names (the last day of a shorter month), after the document's date.
int DueDate(int date, int termsCode, const ArOptions& options);

// The records of the document in the temporary invoice file, in order: "A",
// "B", the ship-to line, the lines. Each is (key, record). 0, or 6 when a
// value does not fit its field.
int TemporaryRecords(const Document& d, const AmountForm& form,
                     std::vector<std::pair<std::string, std::string>>& out);

// The items of the document in the A/R transaction file: the sale ("S") or
// credit ("C") for the net of the lines and one item per sales tax that is
// not zero ("X", "Y", "Z"); invoices positive, credit memos negative.
std::vector<Item> DocumentItems(const Document& d);

// The customer's running figures after the document: the balance (and a
// balance-forward customer's current activity) moves by the total; an
// invoice sets the last debit and adds to the year's debits, a credit memo
// the last credit (negative) and the year's credits.
void PostToCustomer(Customer& c, const Document& d);

}  // namespace qm::invoice
