/*
 * Builds a sample company with A/R, invoicing and A/P files in a directory that holds no company
 * yet, with dates counted back from the run date and the same amounts on every run.
 * BuildDemoCompany asks DemoRefusal about the directory, makes it the current one and calls Build,
 * because the file names are relative. Build creates each keyed file before AddRecords fills it,
 * and customer balances are derived from the very items that are written. Helpers report trouble
 * by throwing DemoFailure through Require; BuildDemoCompany catches it, clears away what was made
 * and returns the message, where an empty string means success.
 */
#include "tools/demo_company.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "arsetup/install_plan.h"
#include "console/dates.h"
#include "files/ap_system.h"
#include "files/ap_transaction.h"
#include "files/ap_vendor.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/gl_transfer.h"
#include "files/keyed.h"
#include "files/sales_tax.h"
#include "files/service_item.h"
#include "invoicing/wisp.h"
#include "shared/convert.h"
#include "shared/install.h"
#include "transactions/reed.h"

namespace qm {

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::pair<std::string, std::string>>;

const std::string kCompany(kDemoCompanyId);
// Ends in a slash because it serves both as the directory Build creates and as the path given to
// the A/P file name functions and stored in the A/P system record.
constexpr const char* kApPath = "ap/";
constexpr const char* kGeneration = "000";
constexpr int kDays = 90;  // the items lie in the 90 days up to the run date
constexpr int kFirstInvoice = 1001;

// A failure while building: what failed.
struct DemoFailure {
  std::string message;
};

// Turns any status but kDone into an exception. BuildDemoCompany is the only place that catches
// it, so code using this must run beneath its try block.
void Require(int st, const std::string& what) {
  if (st != status::kDone) throw DemoFailure{what + " (status " + std::to_string(st) + ")"};
}

// A record of the layout with every field empty: blanks, zero amounts and
// numbers, the empty date (what `keyfile make-record` starts from).
std::string EmptyRecord(const RecordLayout& layout) {
  std::string record(static_cast<std::size_t>(layout.recordLength), ' ');
  // Blanks alone are not enough, because an amount left blank reads as one never written. Parsing
  // an empty text puts the empty form into every occurrence of a repeated field.
  for (const RecordField& f : layout.fields)
    for (int i = 0; i < f.occurs; ++i) Require(ParseField(record, f, "", i), "an empty record");
  return record;
}

// ---------------------------------------------------------------- the files

// The files of the demo, in the A/R data directory (the data directory
// itself) and the A/P data directory "ap/".
std::vector<std::string> DemoFiles() {
  // DemoRefusal and the cleanup after a failure both walk this list. A file that Build makes but
  // this list lacks would neither stop a second build nor be removed after a failed one.
  std::vector<std::string> files{CompanyFileName(kCompany), WorksheetFileName(kCompany)};
  for (const InstallFile& f : kInstallFiles) files.push_back(InstallFileName(f, "", 0, kCompany));
  for (const wisp::InvoicingFile& f : wisp::kInvoicingFiles)
    files.push_back(wisp::InvoicingFileName(f, "", kCompany));
  files.push_back(ApVendorFileName(kApPath, kGeneration, kCompany));
  files.push_back(ApTransactionFileName(kApPath, kGeneration, kCompany));
  files.push_back(ApAutoFileName(kApPath, kGeneration, kCompany));
  return files;
}

// The record counts the A/R files are made for: room to grow beyond the
// demo's own records.
constexpr ArFileCounts kCounts{.customers = 100,
                               .transactions = 1000,
                               .salesTax = 25,
                               .glAccounts = 50,
                               .glTransfers = 500,
                               .automatic = 50};

// Opens, fills and closes the file in one call. The file must exist already, since a failed open
// ends the whole build.
void AddRecords(const std::string& file, const Records& records) {
  FileServices fs;
  int handle = 0;
  Require(OpenFile(fs, file, openmode::kShared, handle), "cannot open " + file);
  for (const auto& [key, record] : records) {
    std::string k = key;
    // Stored keys have the full key length, padded with blanks, and searches pad theirs in the
    // same way.
    k.resize(kMaxKeyLength, ' ');
    RecPtr ptr = 0;
    Require(AddKey(fs, handle, 1, k, ptr, record), (("cannot add " + key) += " to ") += file);
  }
  // The close is checked like the other calls, so that a failed close is not taken for a finished
  // file.
  Require(CloseFile(fs, handle), "cannot close " + file);
}

// ---------------------------------------------------------------- company

std::string CompanyHeader() {
  CompanyHeaderFields f;
  f.name = "QUILLMARK DEMO COMPANY";
  f.address1 = "100 HARBOR ROAD";
  f.address2 = "SUITE 4";
  f.address3 = "PORTSMOUTH, NH 03801";
  std::string header;
  Require(BuildCompanyHeader(f, header), "the company header");
  // The flags are set after BuildCompanyHeader because they are written into the header it has
  // just made.
  SetModuleFlag(header, "AR", 'Y');
  SetModuleFlag(header, "SI", 'Y');
  SetModuleFlag(header, "AP", 'Y');  // kept outside this system: its files are here
  return header;
}

std::string ArSystemRecord() {
  ArOptions o;
  o.customerType = 3;  // service charges for every customer
  o.minimumCharge = 50;
  o.averageOrEnding = "A";
  o.includePastCharges = -1;
  o.chargePercent = {1800, 1500, 1200, 2400};
  // The demo uses 67 numbers from 1001 on, 60 for invoices and 7 for service charges, so its last
  // one is 1067 and new documents cannot collide with it.
  o.startingNumber = 5001;  // after the demo's own invoices
  std::string record;
  Require(NewArRecord("", kCounts, o, AmountForm{}, record), "the A/R system record");
  // The Invoicing files' sizes, as the Invoicing installation stores them.
  RecordPuts put{record};
  for (const wisp::InvoicingFile& f : wisp::kInvoicingFiles) {
    put.Amount(*f.size, f.defaultCount);
    // A file whose size depends on no multiplier has a null field here and stores only its count.
    if (f.multiplierField != nullptr) put.Amount(*f.multiplierField, f.multiplier);
  }
  Require(put.status, "the A/R system record");
  return record;
}

// The A/P files' sizes in records, as the data-file utility shows and
// changes them, and the 128-byte blocks each is created with (its bytes per
// record in the utility's estimate).
struct ApFileSize {
  int records;
  int bytesPerRecord;
  // Rounds to the nearest 128-byte block and gives at least 4. For the vendors, 100 * 277 = 27700
  // bytes, and (27700 + 64) / 128 gives 216 blocks.
  int Blocks() const { return std::max(4, (records * bytesPerRecord + 64) / 128); }
};
constexpr ApFileSize kApVendors{100, 277}, kApInvoices{150, 323}, kApAutomatic{40, 275};

std::string ApSystemRecord() {
  std::string record = EmptyRecord(kApSystemLayout);
  RecordPuts put{record};
  put.Text(apsysfield::kModuleCode, "AP");
  // The path and generation stored here must be the ones Build uses to name the A/P files, or a
  // program that follows this record would look for other files.
  put.Text(apsysfield::kDataPath, kApPath);
  put.Text(apsysfield::kGeneration, kGeneration);
  put.Text(apsysfield::kCheckRunMark, "A");
  put.Amount(apsysfield::kVendorSize, kApVendors.records);
  put.Amount(apsysfield::kTransactionSize, kApInvoices.records);
  put.Amount(apsysfield::kAutoSize, kApAutomatic.records);
  Require(put.status, "the A/P system record");
  return record;
}

// ---------------------------------------------------------------- reference data

// The sales tax codes, with their state, county and city rates in percent.
struct TaxCode {
  int code;
  const char* description;
  std::array<double, kSalesTaxKinds> rates;
};
// TaxCodeOf picks from this table for the customers and SalesTaxRecords writes it out, so a
// customer's code is always on file. The rates stand in the order state, county, city, which
// ItemsOf relies on for its type letters.
constexpr std::array<TaxCode, 4> kTaxCodes = {{{0, "NO SALES TAX", {0, 0, 0}},
                                               {5, "STATE", {5, 0, 0}},
                                               {6, "STATE AND COUNTY", {5, 1, 0}},
                                               {7, "STATE, COUNTY AND CITY", {5, 1, 0.5}}}};

Records SalesTaxRecords() {
  Records records;
  for (const TaxCode& t : kTaxCodes) {
    std::string record(kSalesTaxRecordLength, ' ');
    RecordPuts put{record};
    put.Int(taxfield::kCode, t.code);
    put.Text(taxfield::kDescription, t.description);
    for (int i = 0; i < kSalesTaxKinds; ++i)
      put.Amount(taxfield::kRate, t.rates[static_cast<std::size_t>(i)], i);
    Require(put.status, "a sales tax record");
    records.emplace_back(SalesTaxKey(t.code), record);
  }
  return records;
}

Records GlDistributionRecords() {
  struct Code {
    char letter;
    long long first;
    long long second;
    const char* text;
  };
  // The service charge credits income and debits receivables; the three
  // sales taxes credit their payable accounts.
  const Code codes[] = {{kServiceChargeDistribution, 4010, 1200, "SERV CHG"},
                        {kStateTaxDistribution, 2310, 1200, "STATE TAX"},
                        {kCountyTaxDistribution, 2320, 1200, "COUNTY TAX"},
                        {kCityTaxDistribution, 2330, 1200, "CITY TAX"}};
  Records records;
  for (const Code& c : codes) {
    GlDistribution d{GlDistributionKey(c.letter), c.first, c.second, FixedWidth(c.text, 10)};
    std::string record;
    Require(BuildGlDistribution(d, AmountForm{}, record), "a G/L distribution record");
    records.emplace_back(d.code, record);
  }
  return records;
}

// ---------------------------------------------------------------- customers

constexpr std::array<const char*, 30> kCustomerNames = {
    "ACME HARDWARE",        "BAYVIEW MARINA",       "CEDAR RIDGE FARMS",    "DOVER DENTAL GROUP",
    "EASTGATE BAKERY",      "FAIRFIELD PRINTING",   "GRANITE STATE LUMBER", "HARBOR LIGHT CAFE",
    "IRONWOOD CABINETS",    "JUNIPER FLORISTS",     "KEYSTONE PLUMBING",    "LAKESIDE INN",
    "MAPLE LEAF BOOKS",     "NORTHWIND SAILS",      "OAK HILL SCHOOL",      "PINE CONE DINER",
    "QUARRY ROAD GARAGE",   "RIVERSIDE FARMS",      "SEACOAST MOTORS",      "TIDEWATER SUPPLY",
    "UNION SQUARE TAILORS", "VALLEY VETERINARY",    "WHITE MOUNTAIN TOURS", "YANKEE CANDLE SHOP",
    "ZENITH ELECTRIC",      "ATLANTIC FISH MARKET", "BIRCHWOOD KENNELS",    "COPPER KETTLE TEAS",
    "DRIFTWOOD GALLERY",    "EVERGREEN LANDSCAPING"};

// The customer ID: the first four letters of the name and the number.
std::string CustomerIdOf(int n) {
  // n counts from 1. Anything but capital letters is skipped, so customer 15, "OAK HILL SCHOOL",
  // becomes "OAKH15". The number keeps IDs apart even when the letters agree.
  std::string letters;
  for (const char* c = kCustomerNames[static_cast<std::size_t>(n - 1)]; *c && letters.size() < 4;
       ++c)
    if (*c >= 'A' && *c <= 'Z') letters += *c;
  return letters + TwoDigits(n);
}

struct DemoCustomer {
  Customer customer;
  std::vector<Item> items;
};

// Whole cents from a customer's number and a salt, between low and high
// dollars: varied, and the same on every run.
double Cents(int n, int salt, int low, int high) {
  // The result lies from low * 100 up to, but not including, high * 100, and high must be above
  // low or the remainder would divide by zero. For n = 1, salt 0, low 40 and high 1500 the span is
  // 146000, which gives 4000 + 7919 = 11919 cents, or 119.19.
  const int span = (high - low) * 100;
  return low * 100 + (n * 7919 + salt * 104729) % span;
}

// Used for the customer's tax code as well as the tax items, so the two agree. The divisor 4 is
// the size of kTaxCodes and must change with it.
const TaxCode& TaxCodeOf(int n) {
  return kTaxCodes[static_cast<std::size_t>(n % 4)];
}

// The open items of customer n, oldest first: one to three invoices with
// their sales tax and freight, payments, returns, credits, adjustments,
// miscellaneous debits and credits, a service charge and an open credit,
// the kinds spread over the customers so that every one occurs.
std::vector<Item> ItemsOf(int n, const std::string& id, int runDay, int& invoice) {
  // `invoice` is one running counter for all customers, moved on here, so no two invoices share a
  // number. Within a document each type letter is used at most once, which keeps the item keys
  // unique.
  std::vector<Item> items;
  // Callers pass a positive amount and an age in days; the letter decides the sign and the due
  // date. It must be a known type, because the result of TypeOfLetter is used without a test.
  auto add = [&](const std::string& document, char letter, int age, double cents,
                 const std::string& description) {
    Item item;
    item.customerId = id;
    item.document = FixedWidth(document, kItemDocumentLength);
    item.typeLetter = letter;
    item.date = runDay - age;
    // Debits fall due 30 days after their date, while credits are due at once.
    item.dueDate = TypeOfLetter(letter)->debit ? item.date + 30 : item.date;
    item.otherDate = item.date;
    cents = std::round(cents);  // whole cents, as the file holds them
    // Credits are stored as negative amounts, so a plain sum of the items is what the customer
    // owes.
    item.amount = TypeOfLetter(letter)->debit ? cents : -cents;
    item.description = FixedWidth(description, 10);
    items.push_back(item);
  };
  const int invoices = 1 + n % 3;
  for (int k = 0; k < invoices; ++k) {
    const std::string doc = Digits(invoice++, 6);
    // Invoices lie 30 days apart, the oldest first. Ages run from 89 days down to 89 - 6 - 60 = 23
    // for the third invoice of customer 20, so the service charge at 22 days and the open credit
    // at 4 come after every invoice.
    const int age = kDays - 1 - (n % 7) - 30 * k;
    const double sale = Cents(n, k, 40, 1500);
    // The taxes of the customer's code and the freight first: the sale is
    // the customer's last debit.
    const auto& rates = TaxCodeOf(n).rates;
    const char* taxes[] = {"STATE TAX", "COUNTY TAX", "CITY TAX"};
    // The rates become items of type X, Y and Z by their position, and a zero rate makes none.
    // RoundCents takes dollars and gives cents: a sale of 11919 cents at 5 percent is 5.9595
    // dollars, stored as 596 cents.
    for (std::size_t t = 0; t < rates.size(); ++t)
      if (rates[t] > 0)
        add(doc, static_cast<char>('X' + t), age,
            static_cast<double>(RoundCents(sale * rates[t] / 10000)), taxes[t]);
    if (k == 0 && n % 3 != 1) add(doc, 'F', age, Cents(n, 7, 8, 60), "FREIGHT");
    add(doc, 'S', age, sale, "SALE");
    // Pays half the sale, cut to whole dollars: 11919 / 200 is 59.595, so 5900 cents are paid and
    // the rest stays open.
    if (k == 0 && n % 4 != 3) add(doc, 'P', age - 25, std::floor(sale / 200) * 100, "PAYMENT");
    // A return needs a second invoice, so it occurs only for customers whose number is divisible
    // by 5 but not by 3.
    if (k == 1 && n % 5 == 0)
      add(doc, 'R', age - 5, static_cast<double>(RoundCents(sale * 0.1 / 100)), "RETURN");
    // Each remainder picks the customers that get one more kind of item on their first invoice.
    // Customer 3, for example, gets a credit (3 % 7 is 3) and a miscellaneous credit (3 % 6 is 3),
    // but no payment.
    if (k == 0 && n % 7 == 3) add(doc, 'C', age - 10, Cents(n, 3, 5, 40), "CREDIT");
    if (k == 0 && n % 4 == 1) add(doc, 'A', age - 12, Cents(n, 4, 1, 9), "ADJUSTMENT");
    if (k == 0 && n % 6 == 2) add(doc, 'B', age - 3, Cents(n, 5, 10, 30), "MISC DEBIT");
    if (k == 0 && n % 6 == 3) add(doc, 'E', age - 3, Cents(n, 6, 5, 25), "MISC CRED");
  }
  // Last month's service charge, on an invoice number of its own.
  if (n % 4 == 0)
    add(Digits(invoice++, 6), kServiceChargeLetter, 22, Cents(n, 8, 2, 20), "SER. CHG. ");
  // A payment received before its invoice: an open credit for the open-credit application.
  if (n % 9 == 0) add(std::string(kOpenCreditDocument), 'P', 4, Cents(n, 9, 50, 200), "PAYMENT");
  return items;
}

DemoCustomer MakeCustomer(int n, int runDay, int& invoice) {
  DemoCustomer d;
  Customer& c = d.customer;
  // Starting from the decoded template gives the fields not set below the values of a new
  // customer.
  c = DecodeCustomer(NewCustomerTemplate());
  c.id = CustomerIdOf(n);
  c.name = FixedWidth(kCustomerNames[static_cast<std::size_t>(n - 1)], 25);
  c.address1 = FixedWidth(std::to_string(10 + n * 3) + " MAIN STREET", 25);
  c.address2 = FixedWidth(n % 2 ? "PORTSMOUTH, NH 03801" : "DOVER, NH 03820", 25);
  c.address3 = std::string(25, ' ');
  c.telephone = FixedWidth("603-555-" + Digits(1000 + n * 37, 4), 12);
  c.serviceChargeCode = n % 4;
  c.termsCode = n % 5;
  c.salesTaxCode = TaxCodeOf(n).code;
  c.creditLimit = 100000 * (1 + n % 5);
  c.discountPercent = n % 3 == 0 ? 200 : 0;
  if (n % 3 == 2) {
    // Balance forward: what was owed before the 90 days, past every period.
    c.accountType = "B";
    // The balance must start from the amount brought forward before the items are applied, as each
    // one adds to what is there; setting it after the loop would wipe their effect out.
    c.balanceForward = Cents(n, 10, 100, 900);
    // The day before the 90-day window is 91 days back, earlier than any item, whose age is at
    // most 89.
    c.balanceForwardDate = runDay - kDays - 1;
    c.currentBalance = c.overAgeingPeriods = c.balanceForward;
  }
  d.items = ItemsOf(n, c.id, runDay, invoice);
  for (const Item& item : d.items) {
    // WithItem gives back the customer with the item applied, and the same items go to the item
    // file. This is what keeps the stored balance equal to the sum of the items.
    c = reed::WithItem(c, item, runDay, 30);
    // The last service charge is taken from the item itself, so the customer record and the item
    // file show the same amount and date.
    if (item.typeLetter == kServiceChargeLetter) {
      c.lastServiceCharge = item.amount;
      c.lastServiceChargeDate = item.date;
    }
  }
  return d;
}

std::string CustomerRecord(const Customer& c) {
  std::string record = NewCustomerTemplate();
  Require(EncodeCustomer(record, c), "customer " + c.id);
  // The service-charge fields, which customer maintenance does not write.
  RecordPuts put{record};
  put.Amount(custfield::kServiceChargesInBalanceForward, c.serviceChargesInBalanceForward);
  put.Amount(custfield::kLastServiceCharge, c.lastServiceCharge);
  put.Int(custfield::kLastServiceChargeDate, c.lastServiceChargeDate);
  put.Int(custfield::kBalanceForwardDate, c.balanceForwardDate);
  Require(put.status, "customer " + c.id);
  return record;
}

void MakeCustomers(int runDay) {
  Records customers;
  Records items;
  // The counter lives outside the loop and goes by reference down to ItemsOf, so numbering
  // continues from one customer to the next.
  int invoice = kFirstInvoice;
  for (int n = 1; n <= static_cast<int>(kCustomerNames.size()); ++n) {
    const DemoCustomer d = MakeCustomer(n, runDay, invoice);
    customers.emplace_back(d.customer.id, CustomerRecord(d.customer));
    for (const Item& item : d.items) {
      std::string record;
      Require(BuildItem(item, record), "an item of " + d.customer.id);
      items.emplace_back(ItemKey(item.customerId, item.document, item.typeLetter), record);
    }
  }
  // Both lists are complete before anything is written. The two files must already have been
  // created by Build.
  AddRecords(CustomerFileName("", kGeneration, kCompany), customers);
  AddRecords(ItemFileName("", kGeneration, kCompany), items);
}

// ---------------------------------------------------------------- service items

Records ServiceItemRecords() {
  struct Service {
    const char* code;
    const char* unit;
    double cost;
    double price;
    const char* taxable;
    std::array<const char*, 2> lines;
  };
  const Service services[] = {
      {"CONSULT-HR", "HR", 4000, 9500, "E", {"CONSULTING, PER HOUR", ""}},
      {"DELIVERY", "EA", 1500, 3500, "T", {"LOCAL DELIVERY", "WITHIN 25 MILES"}},
      {"INSTALL-STD", "EA", 12000, 24900, "T", {"STANDARD INSTALLATION", "PARTS NOT INCLUDED"}},
      {"LABOR-HR", "HR", 3000, 6500, "T", {"SHOP LABOR, PER HOUR", ""}},
      {"MAINT-MONTH",
       "MO",
       5000,
       12000,
       "E",
       {"MONTHLY MAINTENANCE CONTRACT", "ONE VISIT A MONTH"}},
      {"REPAIR-MINOR", "EA", 2500, 7500, "T", {"MINOR REPAIR", ""}},
      {"SITE-VISIT", "EA", 2000, 6000, "E", {"SITE VISIT AND ESTIMATE", ""}},
      {"TRAINING-DAY", "DY", 30000, 80000, "E", {"ON-SITE TRAINING, PER DAY", "UP TO 8 PEOPLE"}},
  };
  Records records;
  for (const Service& v : services) {
    // Encoding goes over a new record, so a field that ServiceItem does not set keeps the value
    // from that template.
    ServiceItem item;
    item.code = FixedWidth(v.code, kServiceCodeLength);
    item.unitOfMeasure = v.unit;
    item.cost = v.cost;
    item.price = v.price;
    item.taxable = v.taxable;
    for (std::size_t i = 0; i < v.lines.size(); ++i)
      item.description[i] = FixedWidth(v.lines[i], kServiceDescriptionWidth);
    std::string record = NewServiceItemRecord();
    Require(EncodeServiceItem(record, item), std::string("service item ") + v.code);
    records.emplace_back(item.code, record);
  }
  return records;
}

// ---------------------------------------------------------------- A/P

void MakeApData(int runDay) {
  struct Vendor {
    const char* id;
    const char* name;
    const char* check;
    char run;
  };
  const Vendor vendors[] = {{"V00001", "ACME SUPPLY CO", "004711", 'A'},
                            {"V00002", "BAY STATE PAPER", "004712", 'A'},
                            {"V00003", "COASTAL FUEL", "PD BY CR", 'A'},
                            {"V00004", "DELTA OFFICE MACHINES", "004713", 'A'},
                            {"V00005", "EMPIRE TELEPHONE", "", ' '}};
  Records vendorRecords;
  for (const Vendor& v : vendors) {
    std::string record = EmptyRecord(kApVendorLayout);
    RecordPuts put{record};
    put.Text(vendfield::kId, v.id);
    put.Text(vendfield::kName, v.name);
    put.Text(vendfield::kCheckNumber, v.check);
    // A vendor outside the check run keeps the empty date that EmptyRecord has put there.
    if (v.run != ' ') put.Int(vendfield::kCheckDate, runDay - 7);
    put.Text(vendfield::kCheckRunMark, std::string(1, v.run));
    Require(put.status, std::string("vendor ") + v.id);
    vendorRecords.emplace_back(v.id, record);
  }
  struct Invoice {
    const char* vendor;
    const char* number;
    int age;
    double amount;
    double discount;
    double paid;
    char status;
    double overrideAmount;
  };
  // The rows cover invoices paid in full, one paid in part (6000 of 12050), one with an override
  // amount and one untouched.
  const Invoice invoices[] = {
      {"V00001", "INV-1001", 40, 25000, 500, 25000, ' ', 0},
      {"V00001", "INV-1017", 25, 12050, 0, 6000, ' ', 0},
      {"V00002", "88231", 30, 48075, 962, 48075, '3', 0},
      {"V00003", "F-2207", 20, 31500, 0, 31500, ' ', 0},
      {"V00004", "DOM-553", 35, 99000, 0, 0, ' ', 45000},
      {"V00004", "DOM-560", 15, 21000, 0, 21000, '4', 0},
      {"V00005", "JAN-PHONE", 10, 8795, 0, 0, ' ', 0},
  };
  Records invoiceRecords;
  for (const Invoice& i : invoices) {
    std::string record = EmptyRecord(kApTransactionLayout);
    RecordPuts put{record};
    put.Text(aptrnfield::kVendorId, i.vendor);
    put.Text(aptrnfield::kInvoiceNumber, i.number);
    put.Int(aptrnfield::kInvoiceDate, runDay - i.age);
    put.Amount(aptrnfield::kAmount, i.amount);
    put.Amount(aptrnfield::kDiscount, i.discount);
    // A true flag is stored as -1, not 1.
    put.Flag(aptrnfield::kDiscountTaken, i.discount > 0 ? -1 : 0);
    put.Amount(aptrnfield::kApplied, i.paid, 0);
    put.Text(aptrnfield::kStatus, std::string(1, i.status));
    // The vendor is made a std::string so that the text is compared and not two pointers. V00005
    // is the vendor outside the check run, so its invoice gets no mark either.
    put.Text(aptrnfield::kCheckRunMark, std::string(i.vendor) == "V00005" ? " " : "A");
    put.Amount(aptrnfield::kOverrideAmount, i.overrideAmount);
    Require(put.status, std::string("invoice ") + i.number);
    // The vendor ID takes its full width in front of the invoice number, so the invoices of one
    // vendor stand together in key order.
    invoiceRecords.emplace_back(FixedWidth(i.vendor, kApVendorIdLength) + i.number, record);
  }
  AddRecords(ApVendorFileName(kApPath, kGeneration, kCompany), vendorRecords);
  AddRecords(ApTransactionFileName(kApPath, kGeneration, kCompany), invoiceRecords);
}

// ---------------------------------------------------------------- the whole

void CreateKeyedFile(const std::string& name, const std::string& runDate, int recordLength,
                     int blocks, const std::string& header) {
  Require(CreateFile(name, runDate, recordLength, blocks, header), "cannot create " + name);
}

// Files have to be created before records go into them: the sales tax, service item, distribution,
// customer and item files come from the two loops, which therefore run before their AddRecords
// calls.
void Build(const std::string& runDate, int runDay) {
  CreateKeyedFile(CompanyFileName(kCompany), runDate, kCompanyRecordLength, kCompanyFileBlocks,
                  "COMPANY FILE - CREATED ON " + runDate);
  // Each install file names, through a member pointer, the count in kCounts that sizes it.
  for (const InstallFile& f : kInstallFiles)
    CreateKeyedFile(InstallFileName(f, "", 0, kCompany), runDate, f.recordLength,
                    FileBlocks(f, kCounts.*f.count),
                    std::string(f.description) + " FILE - CREATED " + runDate);
  // The worksheet gets the same kCounts that size the files and go into the A/R system record, so
  // all three agree.
  if (WriteWorksheet(WorksheetFileName(kCompany), Worksheet{"", kCounts}) !=
      PlainFileProblem::kNone)
    throw DemoFailure{"cannot write " + WorksheetFileName(kCompany)};
  AddRecords(CompanyFileName(kCompany), {{std::string(kCompanyHeaderKey), CompanyHeader()},
                                         {std::string(kArKey), ArSystemRecord()},
                                         {std::string(kApKey), ApSystemRecord()}});
  for (const wisp::InvoicingFile& f : wisp::kInvoicingFiles)
    CreateKeyedFile(wisp::InvoicingFileName(f, "", kCompany), runDate, wisp::kInvoicingRecordLength,
                    FileBlocks(wisp::SpaceBytesPerRecord(f), f.defaultCount),
                    std::string(f.description) + " FILE - CREATED " + runDate);
  AddRecords(SalesTaxFileName("", kCompany), SalesTaxRecords());
  AddRecords(ServiceItemFileName("", kCompany), ServiceItemRecords());
  AddRecords(GlDistributionFileName("", kCompany), GlDistributionRecords());
  MakeCustomers(runDay);

  // The directory must exist before the first A/P file can be created in it.
  fs::create_directories(kApPath);
  CreateKeyedFile(ApVendorFileName(kApPath, kGeneration, kCompany), runDate, kApVendorRecordLength,
                  kApVendors.Blocks(), "A/P MASTER FILE");
  CreateKeyedFile(ApTransactionFileName(kApPath, kGeneration, kCompany), runDate,
                  kApTransactionRecordLength, kApInvoices.Blocks(), "A/P TRANSACTION FILE");
  CreateKeyedFile(ApAutoFileName(kApPath, kGeneration, kCompany), runDate,
                  kApTransactionRecordLength, kApAutomatic.Blocks(), "A/P AUTOMATIC FILE");
  MakeApData(runDay);
}

// The refusal of a directory that holds what the demo cannot stand beside.
std::string Refused(const std::string& dir, const std::string& holding) {
  std::string why = dir;
  why += " already holds ";
  why += holding;
  why += "; the demo needs a new or empty directory";
  return why;
}

}  // namespace

// Returns an empty string when the demo can be built there, which includes a directory that does
// not exist yet. Files unrelated to the demo are no obstacle.
std::string DemoRefusal(const std::string& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return "";
  if (!fs::is_directory(dir, ec)) return dir + " is not a directory";
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // A company with any ID is refused, not just the demo's own.
    if (name.starts_with("COMPANY.D")) return Refused(dir, "a company (" + name + ")");
  }
  // symlink_status does not follow links, so a link that leads nowhere also counts as a file in
  // the way.
  for (const std::string& file : DemoFiles())
    if (fs::exists(fs::symlink_status(fs::path(dir) / file, ec))) return Refused(dir, file);
  return "";
}

std::string BuildDemoCompany(const std::string& dir, std::string_view runDate) {
  if (std::string refusal = DemoRefusal(dir); !refusal.empty()) return refusal;
  int runDay = 0;
  // The earliest date the demo writes is the balance forward date, 91 days before the run date,
  // and it must not fall before the first day the date window holds.
  if (DateToDays(runDate, runDay) != 0 || runDay - kDays - 1 < kFirstDay)
    return "the run date " + std::string(runDate) + " leaves no room for the demo's 90 days";
  std::error_code ec;
  // This has to be noted before the directory is created, because the cleanup may delete only a
  // directory that this call has made.
  const bool made = !fs::exists(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  // The old directory is kept so that the caller gets it back after success and after a reported
  // failure alike.
  const fs::path back = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) return "cannot use " + dir + ": " + ec.message();
  std::string failure;
  try {
    Build(std::string(runDate), runDay);
  } catch (const DemoFailure& f) {
    failure = f.message;
  } catch (const fs::filesystem_error& e) {
    failure = e.what();
  }
  // The cleanup comes before the return to the old directory, because the names in DemoFiles are
  // relative to the demo's directory.
  if (!failure.empty()) {
    // Nothing half made stays behind.
    for (const std::string& file : DemoFiles()) fs::remove(file, ec);
    // remove deletes a directory only when it is empty, so anything else found in it stays.
    fs::remove(kApPath, ec);
  }
  fs::current_path(back, ec);
  // `dir` may be relative to the caller's directory, so it can be removed only after the change
  // back. A directory that existed before stays, with its other contents.
  if (!failure.empty() && made) fs::remove_all(dir, ec);
  return failure;
}

}  // namespace qm
