// A small company for service-charge runs, built directly with the keyed
// file services: the company file (header and A/R system record), customers,
// their items, the G/L distribution file with the service-charge accounts,
// and empty G/L transfer and temporary invoice files. Records are built here
// from the record layouts, independently of the programs' own encoders.
#pragma once

#include <string>
#include <vector>

#include "files/ar_system.h"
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

// The run date of the tests is 12/22/26; day numbers around it.
int Day(const char* date);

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

// Adds records (key, record) to a keyed file.
void AddRecords(const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& records);

// Bytes placed at a 1-based position of a record.
void PutBytes(std::string& record, int position, const std::string& bytes);

// A program on the headless console for company XY with the A/R common values
// and the system directory of MakeChargeCompany.
Program ChargeProgram(std::string keys, std::string* screens = nullptr);

// Every file of the current directory with its bytes (keyed files as their
// records in key order), for comparing a directory before and after a run.
std::vector<std::pair<std::string, std::string>> DirectorySnapshot();

std::vector<std::string> PrinterLines();

}  // namespace qm::testing
