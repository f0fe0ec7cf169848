// A small company for service-charge runs, built directly with the keyed
// file services: the company file (header and A/R system record), customers,
// their items, the G/L distribution file with the service-charge accounts,
// and empty G/L transfer and temporary invoice files. Records are built here
// from the record layouts, independently of the programs' own encoders.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "files/ar_system.h"
#include "servicecharges/run_parameters.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kCompany = "XY";
constexpr const char* kCustomers = "ARMST000.DXY";
constexpr const char* kItems = "ARTRN000.DXY";
constexpr const char* kGlTransfers = "TGLT.DXY";
constexpr const char* kInvoices = "SITIF.DXY";
constexpr const char* kGlAccounts = "GLAD.DXY";
constexpr const char* kCompanyFile = "COMPANY.DXY";
constexpr long long kCreditAccount = 4010;  // the first account of "V ": credited
constexpr long long kDebitAccount = 1200;   // the second: debited

// A run from 11/22/26 to 12/22/26 with the accounts of "V ", as MOSS hands
// it to MOSS81.
moss::RunParameters ChargeRun(bool final, int invoiceMode, bool review, bool report);

struct ChargeCompanySpec {
  ArOptions options = DefaultChargeOptions();
  bool invoicing = true;          // the S/I module is installed
  bool serviceChargeGlad = true;  // GLAD holds "V "
  int customerCapacity = 100;
  int itemCapacity = 400;
  int invoiceCapacity = 400;
  int glTransferCapacity = 400;
  static ArOptions DefaultChargeOptions();
};

// Creates the company in the current directory and a system directory
// "system" holding the real MOSS8.OVL and MOSS81.OVL beside a stand-in main
// menu.
void MakeChargeCompany(const ChargeCompanySpec& spec = {});

struct TestCustomer {
  std::string id;
  std::string name;
  char type = 'R';
  char chargeCode = '1';
  char termsCode = '0';
  std::string address1, address2, address3;
  double balance = 0;  // cents
  double ytdDebits = 0;
  double balanceForward = 0;
  double chargesInBalanceForward = 0;
  int lastServiceChargeDate = -18263;
  int balanceForwardDate = -18263;
  // Current activity and the three ageing periods, in cents.
  std::array<double, 4> ageing{};
};
std::string CustomerBytes(const TestCustomer& c);
void AddCustomer(const TestCustomer& c);

struct TestItem {
  std::string id;
  std::string document;
  char type = 'S';
  int dueDate = 0;
  double amount = 0;  // cents
};
std::string ItemKey(const TestItem& i);
std::string ItemBytes(const TestItem& i);
void AddItem(const TestItem& i);

// The company of the session tests (average daily balance, 18 % for code 1,
// 12 % for code 2, automatic numbers from 000041, run 11/22/26-12/22/26):
//  B00001 balance forward 200.00 since 10/01/26 and 50.00 due 12/02/26:
//         sum 200 x 30 + 50 x 20 = 7000, average 233.33, charge 3.45;
//  B00002 charged on the ending date already: skipped;
//  R00001 invoice 000100 of 100.00 paid on 12/07/26 (0.74) and invoice
//         000101 of 300.00 due 12/12/26 (300 x 10 / 30 = 100.00, 1.48);
//  R00002 service-charge code 0: no rate;
//  R00003 last charged 12/02/26 (20 days), 500.00 due before that: 4.93.
struct MainCompany {
  TestCustomer b1{"B00001", "BAYVIEW HARDWARE", 'B', '1', '1'};
  TestCustomer b2{"B00002", "BLUE LAKE MOTORS", 'B', '1'};
  TestCustomer r1{"R00001", "RIVERSIDE FARMS", 'R', '1', '1'};
  TestCustomer r2{"R00002", "ROCKWELL SUPPLY", 'R', '0'};
  TestCustomer r3{"R00003", "REDWOOD CAFE", 'R', '1', '2'};
  explicit MainCompany(const ChargeCompanySpec& spec = {});
};

using Records = std::vector<std::pair<std::string, std::string>>;

// Records as the layouts give them after a final run ending 12/22/26.
// A customer after its posting: balance and year-to-date debits up by the
// charge (and, balance forward, its current activity); last debit and last
// service charge = the charge on the ending date.
std::string Posted(const TestCustomer& c, double charge);
std::pair<std::string, std::string> ChargeItem(const std::string& id, const std::string& number,
                                               double charge);
// The invoice of a customer: "A", "B", then a charge line and a memo line
// for each (cents, memo).
Records InvoiceRecords(const std::string& number, const TestCustomer& c, const std::string& terms,
                       const std::vector<std::pair<double, std::string>>& lines);
std::string GlEntry(long long account, const std::string& reference, double debit, double credit);

// Every (key, record) of a keyed file in key order, keys without their padding.
Records KeyedRecords(const std::string& file);
// Only the records whose key ends in the type letter.
Records OfType(Records records, char type);

// Bytes placed at a 1-based position of a record.
void PutBytes(std::string& record, int position, const std::string& bytes);

// A program on the headless console for company XY with the A/R common values
// and the system directory of MakeChargeCompany.
Program ChargeProgram(std::string keys, std::string* screens = nullptr);

// Every file of the current directory with its bytes (keyed files as their
// records in key order), for comparing a directory before and after a run.
std::vector<std::pair<std::string, std::string>> DirectorySnapshot();

}  // namespace qm::testing
