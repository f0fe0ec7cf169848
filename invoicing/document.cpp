/*
 * Works out the figures of an invoice or credit memo and turns the finished document into records,
 * A/R items and customer balances. The order matters: PriceLine must have set each line's net
 * before TotalOf adds them up, and TemporaryRecords, DocumentItems and PostToCustomer take the
 * totals from the Document as they stand. Amounts stay positive up to and including the temporary
 * records; only DocumentItems and PostToCustomer apply the minus sign of a credit memo.
 */
#include "invoicing/document.h"

#include <algorithm>

#include "console/dates.h"
#include "files/temp_invoice.h"
#include "shared/convert.h"

namespace qm::invoice {

namespace {

constexpr int kTermsCodeOfDate = 4;  // its due "days" are a day of the month

// Takes currency units and gives whole cents, so callers divide their cents by 100 first.
double Cents(double currencyUnits) {
  return static_cast<double>(RoundCents(currencyUnits));
}

int DaysInMonth(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The day number of a date, or the last day of the date window beyond it.
int DayOf(int month, int day, int year) {
  const std::string text = TwoDigits(month) + "/" + TwoDigits(day) + "/" + TwoDigits(year % 100);
  int days = 0;
  // Only two digits of the year go into the text, and DueDate reads 50 and above as 19xx; a year
  // past 2049 would come back a century early.
  if (year > 2049 || DateToDays(text, days) != 0) return kLastDay;
  return days;
}

char DocumentLetter(const Document& d) {
  return d.credit ? kCreditMemoDocument : kInvoiceDocument;
}

}  // namespace

void PriceLine(Line& line) {
  // Memo lines are zeroed so that they add nothing in TotalOf.
  if (line.type == kMemoLine) {
    line.extension = line.discount = line.net = 0;
    return;
  }
  line.extension = Cents(line.shipped / 100 * line.price / 100);
  // Taken from the extension already rounded, so that net plus discount gives exactly the
  // extension on file.
  line.discount = Cents(line.extension / 100 * line.discountPercent / 10000);
  line.net = line.extension - line.discount;
}

Totals TotalOf(const std::vector<Line>& lines, const std::array<double, kSalesTaxKinds>& rates) {
  Totals t;
  for (const Line& line : lines) {
    t.net += line.net;
    if (line.taxable == "T") t.taxable += line.net;
  }
  t.total = t.net;
  // Tax is worked out on the sum of the taxable lines, not line by line, and each tax is rounded
  // before it is added, so the total matches its printed parts. Taxable 10000 at a rate of 6 gives
  // 600.
  for (std::size_t i = 0; i < rates.size(); ++i) {
    t.tax[i] = Cents(t.taxable / 100 * rates[i] / 100);
    t.total += t.tax[i];
  }
  return t;
}

int DueDate(int date, int termsCode, const ArOptions& options) {
  // A terms code outside 0-4 has no entry to use here; the document is then due on its own date.
  if (termsCode < 0 || termsCode > kTermsCodeOfDate) return date;
  const int dueDays = options.dueDays[static_cast<std::size_t>(termsCode)];
  if (termsCode != kTermsCodeOfDate) return std::min(date + dueDays, kLastDay);
  const std::string text = DaysToDate(date);
  if (dueDays < 1 || text.size() != 8 || text[0] == ' ') return date;
  int month = std::stoi(text.substr(0, 2));
  const int day = std::stoi(text.substr(3, 2));
  int year = std::stoi(text.substr(6, 2));
  year += year < 50 ? 2000 : 1900;
  // The due day is first cut to the length of the document's month. With due day 31, a document of
  // April 15 is due April 30, but one of April 30 has reached that day and moves on to May 31. In
  // December the step leads into January of the next year.
  if (day >= std::min(dueDays, DaysInMonth(month, year))) {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return DayOf(month, std::min(dueDays, DaysInMonth(month, year)), year);
}

// Stops at the first value that does not fit. The list may then already hold earlier records, so
// it is complete only when 0 is returned.
int TemporaryRecords(const Document& d, const AmountForm& form,
                     std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  const char letter = DocumentLetter(d);
  std::string record;
  int st = NewInvoiceRecord(d.number, letter, kHeaderRecord, record);
  const Customer& c = d.customer;
  if (st == 0)
    st = PutInvoiceHeader(record, {d.date, c.id, c.name, c.address1, c.address2, c.address3});
  if (st != 0) return st;
  out.emplace_back(InvoiceKey(d.number, letter, kHeaderRecord), record);

  NextInvoiceRecord(record, kTermsRecord);
  st = PutInvoiceTerms(record, d.date, d.termsDescription);
  // The puts gather their status, which is checked once after the last field; a failure of
  // PutInvoiceTerms takes precedence.
  RecordPuts put{record};
  const Header& h = d.header;
  put.Text(invterms::kPoNumber, h.poNumber);
  put.Text(invterms::kSalesman, h.salesman);
  put.Int(invterms::kTermsCode, h.termsCode);
  put.Int(invterms::kPoDate, h.poDate);
  put.Int(invterms::kShipDate, h.shipDate);
  put.Text(invterms::kShippedVia, h.shippedVia);
  put.Text(invterms::kOrderNumber, h.orderNumber);
  put.Int(invterms::kTaxCode, h.taxCode);
  put.Amount(invterms::kNet, d.totals.net);
  for (int i = 0; i < kSalesTaxKinds; ++i)
    put.Amount(invterms::kTax, d.totals.tax[static_cast<std::size_t>(i)], i);
  put.Amount(invterms::kTotal, d.totals.total);
  put.Int(invterms::kDueDate, d.dueDate);
  if (st == 0) st = put.status;
  if (st != 0) return st;
  out.emplace_back(InvoiceKey(d.number, letter, kTermsRecord), record);
  // The ship-to line and all other lines share this one key, so only their order in the list tells
  // their sequence.
  const std::string lineKey = InvoiceKey(d.number, letter, kLineRecord);

  if (d.shipToLine) {
    NextInvoiceRecord(record, kLineRecord);
    RecordPuts ship{record};
    ship.Text(invline::kLineType, std::string(1, kShipToLine));
    for (int i = 0; i < 4; ++i)
      ship.Text(invline::kShipTo, h.shipTo[static_cast<std::size_t>(i)], i);
    if (ship.status != 0) return ship.status;
    out.emplace_back(lineKey, record);
  }
  for (const Line& line : d.lines) {
    NextInvoiceRecord(record, kLineRecord);
    if (line.type == kMemoLine) {
      st = PutMemoLine(record, line.memo);
    } else {
      st = PutChargeLine(record,
                         {line.net, line.creditAccount, line.debitAccount, line.description,
                          line.taxable.empty() ? 'T' : line.taxable[0]},
                         form);
      // Adds the invoice's own fields to the record that PutChargeLine has just filled.
      RecordPuts l{record, form};
      l.Text(invline::kLineType, std::string(1, line.type));
      l.Text(invline::kItemCode, line.itemCode);
      l.Text(invline::kProductCode, line.productCode);
      l.Text(invline::kUnitOfMeasure, line.unitOfMeasure);
      l.Amount(invline::kOrdered, line.ordered);
      l.Amount(invline::kShipped, line.shipped);
      l.Amount(invline::kUnitPrice, line.price);
      l.Int(invline::kDiscountPercent, static_cast<long long>(line.discountPercent));
      l.Amount(invline::kExtension, line.extension);
      l.Amount(invline::kDiscount, line.discount);
      if (st == 0) st = l.status;
    }
    if (st != 0) return st;
    out.emplace_back(lineKey, record);
  }
  return 0;
}

// The sale item carries the net without tax, so the items add up to the document total. Net 10000
// with state tax 600 gives S 10000 and X 600; as a credit memo, C -10000 and X -600.
std::vector<Item> DocumentItems(const Document& d) {
  const double sign = d.credit ? -1 : 1;
  auto item = [&](char letter, double cents, std::string_view description) {
    Item i;
    i.customerId = d.customer.id;
    i.document = d.number;
    i.typeLetter = letter;
    i.date = i.otherDate = d.date;
    i.dueDate = d.dueDate;
    i.amount = sign * cents;
    i.description = FixedWidth(description, 10);
    return i;
  };
  std::vector<Item> items{
      item(d.credit ? 'C' : 'S', d.totals.net, d.credit ? "CR. MEMO" : "INVOICE")};
  static constexpr std::array<std::pair<char, std::string_view>, kSalesTaxKinds> kTaxItems = {
      {{'X', "STATE TAX"}, {'Y', "COUNTY TAX"}, {'Z', "CITY TAX"}}};
  for (std::size_t i = 0; i < kTaxItems.size(); ++i)
    if (d.totals.tax[i] != 0)
      items.push_back(item(kTaxItems[i].first, d.totals.tax[i], kTaxItems[i].second));
  return items;
}

// The amount is signed once here, so a credit memo lowers the balance and makes the year's credits
// more negative.
void PostToCustomer(Customer& c, const Document& d) {
  const double amount = d.credit ? -d.totals.total : d.totals.total;
  c.currentBalance += amount;
  if (c.accountType == std::string(1, kBalanceForwardAccount)) c.currentActivity += amount;
  if (d.credit) {
    c.lastCreditDate = d.date;
    c.lastCreditAmount = amount;
    c.ytdCredits += amount;
  } else {
    c.lastDebitDate = d.date;
    c.lastDebitAmount = amount;
    c.ytdDebits += amount;
  }
}

}  // namespace qm::invoice
