// The document of the second halves: line and tax arithmetic, due dates, the
// records it becomes in the temporary invoice file, its items and the
// customer's running figures.
#include <gtest/gtest.h>

#include "console/dates.h"
#include "files/temp_invoice.h"
#include "invoicing/document.h"
#include "shared/convert.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::Day;

using invoice::Document;
using invoice::Line;

// Quantities, prices and discounts are whole hundredths: 250 is 2.50 units, 9500 is 95.00 and a
// discount of 250 is 2.50 percent. PriceLine runs last because it derives the extension, discount
// and net from the fields set before it.
Line ServiceLine(double quantity, double price, const char* taxable, double discount = 0) {
  Line line;
  line.type = 'S';
  line.itemCode = "CONSULT";
  line.shipped = line.ordered = quantity;
  line.price = price;
  line.taxable = taxable;
  line.discountPercent = discount;
  invoice::PriceLine(line);
  return line;
}

TEST(InvoiceDocument, LinesAndTaxesAreRoundedToWholeCents) {
  // Money is held in cents. In the last case 3.00 x 3.33 gives 999, and 33.33 percent of that is
  // 332.97, rounded to 333, which leaves 666. The negative quantity keeps its sign through to the
  // net.
  const struct {
    double quantity, price, discount;
    double extension, discountCents, net;
  } cases[] = {
      {250, 9500, 0, 23750, 0, 23750},      // 2.50 x 95.00
      {100, 10000, 250, 10000, 250, 9750},  // 2.50 % off
      {50, 25, 0, 13, 0, 13},               // 0.50 x 0.25 = 0.125: the half goes up
      {-100, 1000, 0, -1000, 0, -1000},
      {300, 333, 3333, 999, 333, 666},
  };
  for (const auto& c : cases) {
    const Line line = ServiceLine(c.quantity, c.price, "T", c.discount);
    EXPECT_EQ(line.extension, c.extension) << c.quantity << " x " << c.price;
    EXPECT_EQ(line.discount, c.discountCents) << c.quantity << " x " << c.price;
    EXPECT_EQ(line.net, c.net) << c.quantity << " x " << c.price;
  }
  // A memo line carries no amounts and must add nothing to the totals.
  Line memo;
  memo.type = 'M';
  invoice::PriceLine(memo);
  const invoice::Totals t = invoice::TotalOf(
      {ServiceLine(250, 9500, "T"), ServiceLine(100, 12000, "E"), memo}, {5, 0, 1});
  // The net adds both priced lines, 23750 + 12000, but only the line marked T is taxable.
  EXPECT_EQ(t.net, 35750);
  EXPECT_EQ(t.taxable, 23750);
  // Each tax is rounded by itself before the sum: 1188 + 238 = 1426, whereas 6 percent of 23750
  // taken at once would be 1425.
  EXPECT_EQ(t.tax, (std::array<double, 3>{1188, 0, 238}));  // 11.875 and 2.375
  EXPECT_EQ(t.total, 35750 + 1188 + 238);
}

TEST(InvoiceDocument, TheDueDateFollowsTheTermsCode) {
  ArOptions o;
  // For codes 0 and 3 the entry is a number of days added to the date, so 30 days from 12/22 is
  // 01/21 and 0 days is the date itself. For code 4 it is a day of the month: 12/10 falls due on
  // 12/15, while a document dated on the 15th or later waits for the next month.
  o.dueDays = {30, 10, 60, 0, 15};
  const struct {
    const char* date;
    int code;
    const char* due;
  } cases[] = {
      {"12/22/26", 0, "01/21/27"}, {"12/22/26", 3, "12/22/26"}, {"12/10/26", 4, "12/15/26"},
      {"12/15/26", 4, "01/15/27"}, {"12/20/26", 4, "01/15/27"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaysToDate(invoice::DueDate(Day(c.date), c.code, o)), c.due)
        << c.date << " " << c.code;
  // January 31 is past day 30, so the date moves on to February and stops at its last day, the
  // 28th. February 10, 2028 is still ahead of that day and stays in its month, which ends on the
  // 29th in a leap year.
  o.dueDays[4] = 30;  // the last day of a shorter month
  EXPECT_EQ(DaysToDate(invoice::DueDate(Day("01/31/27"), 4, o)), "02/28/27");
  EXPECT_EQ(DaysToDate(invoice::DueDate(Day("02/10/28"), 4, o)), "02/29/28");
}

// The amounts follow from 8.00 x 12.50 = 100.00 less 5 percent: net 9500, taxes 475, 0 and 95,
// total 10070. The tests below check against these numbers.
Document ProductInvoice() {
  Document d;
  d.number = "000123";
  d.date = Day("12/22/26");
  d.customer = testing::NewCustomer("C00001");
  d.customer.name = "ACME SUPPLY";
  d.customer.address1 = "12 MAIN ST";
  d.header.shipTo = {"WAREHOUSE 3", "4 DOCK RD", "", ""};
  d.header.poNumber = "PO-778";
  d.header.poDate = kEmptyDate;
  d.header.salesman = "SMITH";
  d.header.termsCode = 2;
  d.header.shipDate = Day("12/23/26");
  d.header.shippedVia = "UPS GROUND";
  d.header.orderNumber = "A123";
  d.header.taxCode = 5;
  d.shipToLine = true;
  Line product = ServiceLine(800, 1250, "T", 500);
  product.type = 'P';
  product.itemCode = "WIDGET-10";
  // Raised after pricing, so the amounts stay those of the 800 shipped, and a mix-up of ordered
  // and shipped would show.
  product.ordered = 1000;
  product.productCode = "A";
  product.creditAccount = 4065;
  product.debitAccount = 1200;
  Line memo;
  memo.type = 'M';
  memo.memo = "THANK YOU";
  d.lines = {product, memo};
  d.totals = invoice::TotalOf(d.lines, {5, 0, 1});
  d.termsDescription = "2/10,NET 30";
  // Set by hand rather than through DueDate, so the record tests do not depend on the terms
  // arithmetic.
  d.dueDate = Day("01/21/27");
  return d;
}

TEST(InvoiceDocument, TheRecordsOfADocumentCarryItsFieldsAtTheirPositions) {
  const Document d = ProductInvoice();
  std::vector<std::pair<std::string, std::string>> records;
  ASSERT_EQ(invoice::TemporaryRecords(d, AmountForm{}, records), 0);
  // Header A, header B and three L records: the ship-to address, the product and the memo, in that
  // order.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].first, "000123IA");
  EXPECT_EQ(records[1].first, "000123IB");
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(records[i].first, "000123IL");
  for (const auto& [key, record] : records) {
    EXPECT_EQ(record.size(), 124u);
    // The key has the number before the side letter and the record has it after: key 000123IA goes
    // with a record starting I000123A.
    EXPECT_EQ(record.substr(0, 8), "I000123" + key.substr(7, 1));
  }
  const std::string& a = records[0].second;
  EXPECT_EQ(DecodeInvoiceHeader(a).customerId, "C00001");
  EXPECT_EQ(a.substr(16, 25), FixedWidth("ACME SUPPLY", 25));

  const std::string& b = records[1].second;
  EXPECT_EQ(b.substr(8, 14), FixedWidth("PO-778", 14));
  EXPECT_EQ(b.substr(22, 8), "12/22/26");
  EXPECT_EQ(b.substr(30, 8), FixedWidth("SMITH", 8));
  // The 11 characters of the description are followed directly by terms code 2.
  EXPECT_EQ(b.substr(38, 12), "2/10,NET 302");
  EXPECT_EQ(GetInt(b, invterms::kPoDate), kEmptyDate);
  EXPECT_EQ(DaysToDate(GetInt(b, invterms::kShipDate)), "12/23/26");
  // Three fields in a row, 28 + 6 + 3 = 37 characters, with tax code 5 written as three digits.
  EXPECT_EQ(b.substr(54, 37), FixedWidth("UPS GROUND", 28) + FixedWidth("A123", 6) + "005");
  EXPECT_EQ(GetAmount(b, invterms::kNet), 9500);  // 8 x 12.50 less 5 %
  EXPECT_EQ(GetAmount(b, invterms::kTax, 0), 475);
  EXPECT_EQ(GetAmount(b, invterms::kTax, 2), 95);
  EXPECT_EQ(GetAmount(b, invterms::kTotal), 10070);
  EXPECT_EQ(DaysToDate(GetInt(b, invterms::kDueDate)), "01/21/27");

  const std::string& ship = records[2].second;
  EXPECT_EQ(ship.substr(8, 51), "T" + FixedWidth("WAREHOUSE 3", 25) + FixedWidth("4 DOCK RD", 25));
  const std::string& line = records[3].second;
  EXPECT_EQ(line[8], 'P');
  EXPECT_EQ(GetAmount(line, invline::kAmount), 9500);
  EXPECT_EQ(GetAmount(line, invline::kCreditAccount, AmountForm{}), 4065);
  // The taxable mark, the item code in 15 columns, product code A, and EA, which ProductInvoice
  // does not set.
  EXPECT_EQ(line.substr(33, 19), "TWIDGET-10      AEA");
  EXPECT_EQ(GetAmount(line, invline::kOrdered), 1000);
  EXPECT_EQ(GetAmount(line, invline::kShipped), 800);
  EXPECT_EQ(GetAmount(line, invline::kUnitPrice), 1250);
  EXPECT_EQ(GetInt(line, invline::kDiscountPercent), 500);
  EXPECT_EQ(GetAmount(line, invline::kExtension), 10000);
  EXPECT_EQ(GetAmount(line, invline::kDiscount), 500);
  EXPECT_EQ(records[4].second.substr(8, 25), "M" + FixedWidth("THANK YOU", 24));

  Document credit = d;
  credit.credit = true;
  credit.shipToLine = false;
  // The same vector is passed again; a count of 4 shows that its former contents are replaced and
  // not added to.
  ASSERT_EQ(invoice::TemporaryRecords(credit, AmountForm{}, records), 0);
  EXPECT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].first, "000123CA");
  EXPECT_EQ(records[0].second.substr(0, 8), "C000123A");
}

TEST(InvoiceDocument, ItemsAndCustomerFiguresFollowTheDocumentsSide) {
  Document d = ProductInvoice();
  const std::vector<Item> items = invoice::DocumentItems(d);
  // The net and each tax that is not zero become separate items, 9500 + 475 + 95, which add up to
  // the 10070 posted to the customer below.
  ASSERT_EQ(items.size(), 3u);  // no county tax
  EXPECT_EQ(ItemKey(items[0].customerId, items[0].document, items[0].typeLetter), "C00001000123S");
  EXPECT_EQ(items[0].amount, 9500);
  EXPECT_EQ(items[0].description, "INVOICE   ");
  EXPECT_EQ(items[0].date, d.date);
  EXPECT_EQ(items[0].dueDate, d.dueDate);
  EXPECT_EQ(items[1].typeLetter, 'X');
  EXPECT_EQ(items[1].amount, 475);
  EXPECT_EQ(items[2].typeLetter, 'Z');

  Customer c = d.customer;
  c.currentBalance = 20000;
  invoice::PostToCustomer(c, d);
  EXPECT_EQ(c.currentBalance, 30070);
  EXPECT_EQ(c.lastDebitAmount, 10070);
  EXPECT_EQ(c.lastDebitDate, d.date);
  EXPECT_EQ(c.ytdDebits, 10070);
  EXPECT_EQ(c.currentActivity, 0);  // a regular customer has no ageing

  // The amounts in the document stay positive; the credit flag alone turns the items and the
  // posting negative.
  d.credit = true;
  const std::vector<Item> credits = invoice::DocumentItems(d);
  EXPECT_EQ(credits[0].typeLetter, 'C');
  EXPECT_EQ(credits[0].amount, -9500);
  EXPECT_EQ(credits[1].amount, -475);
  Customer bf = d.customer;
  bf.accountType = "B";
  // For account type B the current activity moves along with the balance: 20000 - 10070 = 9930 in
  // both.
  bf.currentBalance = bf.currentActivity = 20000;
  invoice::PostToCustomer(bf, d);
  EXPECT_EQ(bf.currentBalance, 9930);
  EXPECT_EQ(bf.currentActivity, 9930);
  // Credits are kept with their minus sign, in the last amount and the year's sum alike.
  EXPECT_EQ(bf.lastCreditAmount, -10070);
  EXPECT_EQ(bf.ytdCredits, -10070);
  EXPECT_EQ(bf.lastCreditDate, d.date);
}

}  // namespace
}  // namespace qm
