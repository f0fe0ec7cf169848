// The service items file "CORKC.D" + company ID in the A/R data directory:
// one record per billable service, keyed by its 13-character service code.
// Service item maintenance adds, changes, deletes and lists the records; the
// second half of service invoice entry bills them and keeps their running
// figures.
//
// Record (252 characters; amounts are 5-byte packed whole cents):
//   1 code (13)   14 product code (1)   15 unit of measure (2)
//   17 cost   22 price   27 taxable/exempt "T"/"E"
//   28 period-to-date cost   33 period-to-date price
//   38 year-to-date cost     43 year-to-date price
//   48, 88, 128, 168 description lines 1-4 (40 each)
//   208-252 not used: code 0 in a record made by maintenance.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qm {

constexpr int kServiceItemRecordLength = 252;
constexpr int kServiceCodeLength = 13;
constexpr int kServiceDescriptionLines = 4;
constexpr int kServiceDescriptionWidth = 40;
// Where description line 1 starts: the pick list shows it beside the code.
constexpr int kServiceDescriptionStart = 48;

// A/R data path + "CORKC.D" + company ID.
std::string ServiceItemFileName(std::string_view dataPath, std::string_view companyId);
// "SERVICE FILE FOR " + company ID.
std::string ServiceItemFileDescription(std::string_view companyId);

// The working fields of one item: amounts in whole cents as the unpacked
// numbers, texts at their field widths.
struct ServiceItem {
  std::string code = std::string(kServiceCodeLength, ' ');
  std::string productCode = " ";
  std::string unitOfMeasure = "EA";
  double cost = 0;
  double price = 0;
  std::string taxable = "T";
  double periodCost = 0;
  double periodPrice = 0;
  double yearCost = 0;
  double yearPrice = 0;
  std::array<std::string, kServiceDescriptionLines> description{
      std::string(kServiceDescriptionWidth, ' '), std::string(kServiceDescriptionWidth, ' '),
      std::string(kServiceDescriptionWidth, ' '), std::string(kServiceDescriptionWidth, ' ')};

  bool operator==(const ServiceItem&) const = default;
};

// A record made by maintenance starts as 252 characters of code 0.
std::string NewServiceItemRecord();

ServiceItem DecodeServiceItem(std::string_view record);
// Places every field at its position; the bytes outside the fields stay as
// they are. Status 0, or the status of a field that does not fit (an amount
// beyond the packed form), the record then unchanged.
int EncodeServiceItem(std::string& record, const ServiceItem& item);

}  // namespace qm
