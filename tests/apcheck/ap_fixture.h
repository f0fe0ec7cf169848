// A company with the A/P module's files, built directly with the keyed file
// services: the company file (header with the A/P flag, the A/P system
// record), the vendor, transaction and automatic invoice files in the A/P
// data directory, and the records the check register reads.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kApCompany = "XY";
constexpr const char* kApCompanyName = "QUILL TEST COMPANY";
constexpr const char* kApPath = "apdata/";
constexpr const char* kApVendorFile = "apdata/APMST001.DXY";
constexpr const char* kApTransactionFile = "apdata/APTRN001.DXY";
constexpr const char* kApAutoFile = "apdata/APAUTO001.DXY";

struct ApVendorSpec {
  std::string id;
  std::string name;
  std::string checkNumber;
  std::string checkDate = "12/15/26";
  char mark = 'A';
};

struct ApInvoiceSpec {
  std::string vendorId;
  std::string number;
  std::string date = "12/01/26";
  double amount = 0;  // cents
  double discount = 0;
  std::vector<double> applied;  // up to 8, cents
  char status = '1';
  char mark = 'A';
  char discountTaken = 'N';
  double overrideAmount = 0;
};

struct ApCompanySpec {
  char checkRunMark = 'A';
  char apFlag = 'Y';
  std::string topOfFormCode = "000";
  std::string compressCode = "027015000000000";
  std::string normalCode = "018000000000000";
  std::vector<ApVendorSpec> vendors;
  std::vector<ApInvoiceSpec> invoices;
};

// The A/P system record: "AP", the data path, the check-run mark and the
// generation "001".
std::string ApSystemRecord(char checkRunMark);
// Records built field by field from the layouts, every A/P module field of
// them at a zero or blank value.
std::string ApVendorRecord(const ApVendorSpec& v);
std::string ApInvoiceRecord(const ApInvoiceSpec& t);
// The transaction key: vendor ID and invoice number.
std::string ApInvoiceKey(const ApInvoiceSpec& t);

// Creates the company and its A/P files in the current directory, and a
// system directory "system" with a stand-in for the main menu.
void MakeApCompany(const ApCompanySpec& spec);

// The check register run in-process from the A/P menu of company XY, with
// the company's printer codes loaded as the menu loads them.
ProgramRun RunCheckRegister(const std::string& keys);

}  // namespace qm::testing
