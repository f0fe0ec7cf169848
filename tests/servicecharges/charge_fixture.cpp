/*
 * Writes a company's files field by field and builds the bytes expected after a run, so that tests
 * can compare whole records. Plain structs go through the layout functions, which place packed
 * fields with PutBytes, and then into the keyed files. MakeChargeCompany has to run before
 * customers or items are added, because it creates the files they go into and the "system" folder
 * the program is started with. The expected customer after posting starts from the same bytes as
 * the input customer, so fields a run must leave alone are compared too.
 */
#include "tests/servicecharges/charge_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "console/dates.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/common_area.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

// The same number TestCustomer has as the default of its two dates, so a date left unset there
// packs to the same two bytes.
constexpr int kEmptyDay = -18263;

// Turns a wanted number of records into blocks, rounded up. For 400 items of 42 bytes, 392 x 42 =
// 16464 bytes need 129 blocks, which hold 393 records, 401 with the 8 extra. Eight records or
// fewer need no block.
void MakeEmptyFile(const std::string& name, int recordLength, int records) {
  // Capacity = blocks * 128 / record length + 8 records.
  const int blocks = (std::max(records - 8, 0) * recordLength + 127) / 128;
  // A failure here ends only this function; the caller goes on with the test already marked as
  // failed.
  ASSERT_EQ(CreateFile(name, kRunDate, recordLength, blocks, name), 0);
}

// A value in the 4-character amount form of the standard constants.
std::string Amount4(double value) {
  std::string text;
  EXPECT_EQ(PackAmount4(value, AmountForm{}, text), 0);
  return text;
}

// The folder "system" must exist, as copy_file does not create it. Overwriting lets a company be
// made twice in one directory; without it the second copy would throw.
void CopyProgram(const std::string& name) {
  const std::string from = std::string(QM_SYSTEM_DIR) + "/" + name;
  std::filesystem::copy_file(from, "system/" + name,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

ArOptions ChargeCompanySpec::DefaultChargeOptions() {
  ArOptions o;
  o.customerType = 3;
  o.averageOrEnding = "A";
  // Hundredths of a percent a year, indexed by the customer's charge code: 1800 is 18 %, so 500.00
  // over 20 days costs 500 x 0.18 x 20 / 365 = 4.93. Code 0 has no rate.
  o.chargePercent = {0, 1800, 1200, 0};
  o.minimumCharge = 0;
  o.includePastCharges = -1;
  o.autoNumbering = -1;
  o.startingNumber = 41;
  o.endingNumber = 999999;
  o.resetNumber = 1;
  o.termsDescription = {"NET 30     ", "2/10,NET 30", "NET 60     ", "COD        ", "           "};
  return o;
}

void MakeChargeCompany(const ChargeCompanySpec& spec) {
  CompanyHeaderFields header;
  header.name = "MOSSY ROCK INC";
  ArData ar;
  ar.options = spec.options;
  ar.dataFiles = false;
  // The fourth module flag is the one that follows spec.invoicing.
  MakeCompany({.id = kCompany,
               .header = header,
               .moduleFlags = spec.invoicing ? "NNYYNNNN" : "NNYNNNNN",
               .ar = ar});
  MakeEmptyFile(kCustomers, 256, spec.customerCapacity);
  MakeEmptyFile(kItems, 42, spec.itemCapacity);
  MakeEmptyFile(kGlTransfers, 40, spec.glTransferCapacity);
  MakeEmptyFile(kInvoices, 124, spec.invoiceCapacity);
  MakeEmptyFile(kGlAccounts, 20, 50);
  // The G/L distribution record: code, the two accounts (x 100 in the
  // 4-character amount form) and a text.
  auto glad = [&](const std::string& code, double first, double second) {
    // 2 + 4 + 4 + 10 characters fill the 20-byte record the file was created with.
    return std::make_pair(code, code + Amount4(first) + Amount4(second) + "SERV CHG  ");
  };
  // "X " is added in either case, so a company without "V " still has a distribution file that is
  // not empty: the code is missing, not the file.
  std::vector<std::pair<std::string, std::string>> accounts{glad("X ", 2100, 2101)};
  if (spec.serviceChargeGlad)
    accounts.push_back(
        glad("V ", static_cast<double>(kCreditAccount), static_cast<double>(kDebitAccount)));
  AddRecords(kGlAccounts, accounts);
  StandInSystemDir();
  // Comes after StandInSystemDir, which sets up the folder these are copied into.
  CopyProgram("MOSS8.OVL");
  CopyProgram("MOSS81.OVL");
}

std::string CustomerBytes(const TestCustomer& c) {
  // 199 is the end of the last field: the fourth ageing amount starts at 180 + 5 x 3 = 195 and
  // takes 5 bytes. Packed numbers take 5 bytes and packed dates 2, which gives the steps between
  // the positions below.
  std::string r(199, ' ');
  const std::string zero = PackNumber(0);
  const std::string empty = PackInt2(kEmptyDay);
  PutBytes(r, 1, Padded(c.id, 6));
  PutBytes(r, 7, Padded(c.name, 25));
  PutBytes(r, 32, Padded(c.address1, 25));
  PutBytes(r, 57, Padded(c.address2, 25));
  PutBytes(r, 82, Padded(c.address3, 25));
  // Type, charge code and terms code take 119 to 121; the "000" at 122 to 124 is the sales tax
  // code.
  PutBytes(r, 119, std::string{c.type, c.chargeCode, c.termsCode} + "000");
  PutBytes(r, 125, PackInt2(0));
  PutBytes(r, 127, empty);
  PutBytes(r, 129, zero);
  PutBytes(r, 134, PackNumber(c.ytdDebits));
  PutBytes(r, 139, zero);
  PutBytes(r, 144, empty);
  PutBytes(r, 146, zero);
  PutBytes(r, 151, zero);
  PutBytes(r, 156, PackNumber(c.balance));
  PutBytes(r, 161, PackNumber(c.balanceForward));
  PutBytes(r, 166, PackNumber(c.chargesInBalanceForward));
  PutBytes(r, 171, zero);
  PutBytes(r, 176, PackInt2(c.lastServiceChargeDate));
  PutBytes(r, 178, PackInt2(c.balanceForwardDate));
  for (std::size_t i = 0; i < c.ageing.size(); ++i)
    PutBytes(r, 180 + 5 * static_cast<int>(i), PackNumber(c.ageing[i]));
  return r;
}

void AddCustomer(const TestCustomer& c) {
  AddRecords(kCustomers, {{c.id, CustomerBytes(c)}});
}

// Always 13 characters if id and document fit their 6, so the type letter is the last one; OfType
// relies on that.
std::string ItemKey(const TestItem& i) {
  return Padded(i.id, 6) + Padded(i.document, 6) + std::string(1, i.type);
}

std::string ItemBytes(const TestItem& i) {
  std::string r(42, ' ');
  PutBytes(r, 1, ItemKey(i));
  // One due date fills all three date fields, so a test item cannot have dates that differ.
  PutBytes(r, 15, PackInt2(i.dueDate));
  PutBytes(r, 17, PackInt2(i.dueDate));
  PutBytes(r, 19, PackInt2(i.dueDate));
  PutBytes(r, 21, PackInt2(0));
  PutBytes(r, 23, PackNumber(i.amount));
  PutBytes(r, 28, Padded(i.type == 'P' ? "PAYMENT" : "SALE", 10));
  return r;
}

void AddItem(const TestItem& i) {
  AddRecords(kItems, {{ItemKey(i), ItemBytes(i)}});
}

// The record keeps its length as long as the bytes fit inside it. Bytes running past the end make
// it longer, and a position of 0 throws, since 0 - 1 becomes a huge index.
void PutBytes(std::string& record, int position, const std::string& bytes) {
  record.replace(static_cast<std::size_t>(position - 1), bytes.size(), bytes);
}

Program ChargeProgram(std::string keys, std::string* screens) {
  Program p = TestProgram(std::move(keys), screens);
  p.systemDir = (std::filesystem::current_path() / "system").string();
  StartFromMenu(p, {.moduleTitle = "Accounts Receivable", .programTitle = "SERVICE CHARGES"});
  // The SELECT NEXT PROGRAM list of the A/R menu.
  const char* const programs[][2] = {{"GOWN8.OVL", "A - A/R OPTIONS MAINTENANCE"},
                                     {"BIRK8.OVL", "B - CUSTOMER MAINTENANCE"},
                                     {"MOSS8.OVL", "C - SERVICE CHARGES"}};
  // The program slots count from 1, the array from 0.
  for (std::size_t i = 0; i < std::size(programs); ++i) {
    p.common.NextProgramFile(i + 1) = programs[i][0];
    p.common.NextProgramTitle(i + 1) = programs[i][1];
  }
  return p;
}

// Gives two entries for each .DXY file, its raw bytes and its records as text, so a difference can
// be read as well as detected. Folders and files with other endings, such as a printed report, are
// left out.
std::vector<std::pair<std::string, std::string>> DirectorySnapshot() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".DXY") != 0) continue;
    files.emplace_back(name, ReadWholeFile(name));
    std::ostringstream records;
    for (const auto& [key, record] : ReadAllRecords(name)) records << key << '\t' << record << '\n';
    files.emplace_back(name + " records", records.str());
  }
  // The directory is listed in no fixed order; without sorting, two equal snapshots could compare
  // as different.
  std::sort(files.begin(), files.end());
  return files;
}

moss::RunParameters ChargeRun(bool final, int invoiceMode, bool review, bool report) {
  moss::RunParameters r;
  r.finalRun = final;
  r.invoiceMode = invoiceMode;
  r.review = review;
  r.controlReport = report;
  r.endingDate = Day("12/22/26");
  r.startingDate = Day("11/22/26");
  // The accounts come from the constants and not from the distribution file, so they are set even
  // for a company made without "V ".
  r.debitAccount = kDebitAccount;
  r.creditAccount = kCreditAccount;
  return r;
}

// The ending date of the session tests.
int EndingDay() {
  return Day("12/22/26");
}

// Amounts are in cents, and each balance is the balance forward plus the customer's items: 20000 +
// 5000 = 25000 for b1, and 10000 - 10000 + 30000 = 30000 for r1. Keep them in step when changing
// either.
MainCompany::MainCompany(const ChargeCompanySpec& spec) {
  MakeChargeCompany(spec);
  b1.address1 = "12 HARBOUR ROAD";
  b1.balance = 25000;
  b1.ytdDebits = 90000;
  b1.balanceForward = 20000;
  b1.balanceForwardDate = Day("10/01/26");
  b1.ageing = {5000, 0, 20000, 0};
  b2.balance = 20000;
  b2.balanceForward = 10000;
  b2.balanceForwardDate = Day("10/01/26");
  b2.lastServiceChargeDate = Day("12/22/26");
  b2.ageing = {0, 10000, 10000, 0};
  r1.address1 = "RR 2";
  r1.address2 = "MILL CREEK";
  r1.address3 = "OR 97000";
  r1.balance = 30000;
  r1.ytdDebits = 40000;
  r2.balance = 7000;
  r3.balance = 50000;
  r3.lastServiceChargeDate = Day("12/02/26");
  // Writes the customers as they are now; a member changed later no longer matches the file, and
  // Posted would build on the changed one.
  for (const TestCustomer* c : {&b1, &b2, &r1, &r2, &r3}) AddCustomer(*c);
  AddItem({"B00001", "000090", 'S', Day("12/02/26"), 5000});
  AddItem({"B00002", "000091", 'S', Day("11/02/26"), 10000});
  AddItem({"R00001", "000100", 'S', Day("11/22/26"), 10000});
  // The payment carries its invoice's document number and a negative amount; only the type letter
  // keeps the two keys apart.
  AddItem({"R00001", "000100", 'P', Day("12/07/26"), -10000});
  AddItem({"R00001", "000101", 'S', Day("12/12/26"), 30000});
  AddItem({"R00002", "000200", 'S', Day("10/02/26"), 7000});
  AddItem({"R00003", "000300", 'S', Day("10/01/26"), 50000});
}

// The charge is in cents. For b1 and 345 the balance goes from 25000 to 25345, the year-to-date
// debits from 90000 to 90345 and the first ageing amount from 5000 to 5345. A customer of type R
// keeps its ageing.
std::string Posted(const TestCustomer& c, double charge) {
  std::string r = CustomerBytes(c);
  PutBytes(r, 127, PackInt2(EndingDay()));
  PutBytes(r, 129, PackNumber(charge));
  PutBytes(r, 134, PackNumber(c.ytdDebits + charge));
  PutBytes(r, 156, PackNumber(c.balance + charge));
  PutBytes(r, 171, PackNumber(charge));
  PutBytes(r, 176, PackInt2(EndingDay()));
  if (c.type == 'B') PutBytes(r, 180, PackNumber(c.ageing[0] + charge));
  return r;
}

std::pair<std::string, std::string> ChargeItem(const std::string& id, const std::string& number,
                                               double charge) {
  std::string r(37, ' ');  // the fields; the file holds 42-byte records
  // Neither id nor number is padded here, so both must have 6 characters for "V" to land on
  // position 13.
  PutBytes(r, 1, id + number + "V");
  PutBytes(r, 14, " ");
  for (const int at : {15, 17, 19}) PutBytes(r, at, PackInt2(EndingDay()));
  PutBytes(r, 21, PackInt2(0));
  PutBytes(r, 23, PackNumber(charge));
  PutBytes(r, 28, "SER. CHG. ");
  return {id + number + "V", r};
}

// "I", a 6-digit number and the letter take positions 1 to 8, so the fields of each kind of record
// start at 9.
std::string Invoice(const std::string& number, char letter) {
  std::string r(124, ' ');
  PutBytes(r, 1, "I" + number + std::string(1, letter));
  return r;
}

Records InvoiceRecords(const std::string& number, const TestCustomer& c, const std::string& terms,
                       const std::vector<std::pair<double, std::string>>& lines) {
  std::string a = Invoice(number, 'A');
  PutBytes(a, 9, PackInt2(EndingDay()));
  PutBytes(a, 11, c.id);
  PutBytes(a, 17, FixedWidth(c.name, 25));
  PutBytes(a, 42, FixedWidth(c.address1, 25));
  PutBytes(a, 67, FixedWidth(c.address2, 25));
  PutBytes(a, 92, FixedWidth(c.address3, 25));
  std::string b = Invoice(number, 'B');
  PutBytes(b, 23, "12/22/26");
  PutBytes(b, 39, terms);
  // The key has the number first, unlike the record, so an invoice's records sort together. Number
  // 000041 with one charge gives 000041IA, 000041IB and twice 000041IL; lines share that key, and
  // only their order tells charge from memo.
  std::vector<std::pair<std::string, std::string>> records{{number + "IA", a}, {number + "IB", b}};
  for (const auto& [cents, memo] : lines) {
    std::string v = Invoice(number, 'L');
    PutBytes(v, 9, "V");
    PutBytes(v, 11, PackNumber(cents));
    // Credit account first, then debit, the same order as in the distribution record.
    PutBytes(v, 16, Amount4(static_cast<double>(kCreditAccount)));
    PutBytes(v, 20, Amount4(static_cast<double>(kDebitAccount)));
    PutBytes(v, 24, " SVC. CHG.");
    PutBytes(v, 34, "E");
    std::string m = Invoice(number, 'L');
    PutBytes(m, 9, "M");
    PutBytes(m, 10, FixedWidth(memo, 24));
    records.emplace_back(number + "IL", v);
    records.emplace_back(number + "IL", m);
  }
  return records;
}

std::string GlEntry(long long account, const std::string& reference, double debit, double credit) {
  std::string r(40, ' ');
  PutBytes(r, 1, Digits(account, 6));
  PutBytes(r, 7, "R");
  // The reference may have up to 6 characters; anything longer is overwritten by the date at 14.
  PutBytes(r, 8, reference);
  PutBytes(r, 14, PackInt2(EndingDay()));
  PutBytes(r, 16, "SERV. CHG.");
  PutBytes(r, 26, PackNumber(debit));
  PutBytes(r, 31, PackNumber(credit));
  return r;
}

Records KeyedRecords(const std::string& file) {
  Records out = ReadAllRecords(file);
  // "C1    " becomes "C1". For a key of blanks only, the search gives npos, npos + 1 wraps to 0
  // and the whole key is erased.
  for (auto& [key, record] : out) key.erase(key.find_last_not_of(' ') + 1);
  return out;
}

Records OfType(Records records, char type) {
  // Looks at the last character, so keys must have lost their padding, as KeyedRecords leaves
  // them, and must not be empty.
  std::erase_if(records, [&](const auto& r) { return r.first.back() != type; });
  return records;
}

}  // namespace qm::testing
