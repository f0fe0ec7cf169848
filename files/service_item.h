// The service items file "CORKC.D" + company ID in the A/R data directory:
// one record per billable service, keyed by its 13-character service code.
// Service item maintenance adds, changes, deletes and lists the records; the
// second half of service invoice entry bills them. The four running figures
// are kept by the posting of service invoices, outside this system;
// maintenance writes back what it read.
//
// Record of 252 characters: a record made by maintenance starts as code 0
// throughout, so positions 208-252, which no field covers, hold code 0.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

constexpr int kServiceItemRecordLength = 252;
constexpr int kServiceCodeLength = 13;
constexpr int kServiceDescriptionLines = 4;
constexpr int kServiceDescriptionWidth = 40;

namespace servicefield {
inline constexpr RecordField kCode{"code", 1, 13, FieldForm::kText};  // as in the key
inline constexpr RecordField kProductCode{"productCode", 14, 1, FieldForm::kText};
inline constexpr RecordField kUnitOfMeasure{"unitOfMeasure", 15, 2, FieldForm::kText};
inline constexpr RecordField kCost{"cost", 17, 5, FieldForm::kAmount5};
inline constexpr RecordField kPrice{"price", 22, 5, FieldForm::kAmount5};
// "T" taxable, "E" exempt.
inline constexpr RecordField kTaxable{"taxable", 27, 1, FieldForm::kText};
inline constexpr RecordField kPeriodCost{"periodCost", 28, 5, FieldForm::kAmount5};
inline constexpr RecordField kPeriodPrice{"periodPrice", 33, 5, FieldForm::kAmount5};
inline constexpr RecordField kYearCost{"yearCost", 38, 5, FieldForm::kAmount5};
inline constexpr RecordField kYearPrice{"yearPrice", 43, 5, FieldForm::kAmount5};
// Lines 1-4 at 48, 88, 128 and 168; the pick list shows line 1.
inline constexpr RecordField kDescription{"description", 48, 40, FieldForm::kText, 4, 40};
}  // namespace servicefield

extern const RecordLayout kServiceItemLayout;

// A/R data path + "CORKC.D" + company ID.
std::string ServiceItemFileName(std::string_view dataPath, std::string_view companyId);
// "SERVICE FILE FOR " + company ID.
std::string ServiceItemFileDescription(std::string_view companyId);

// The working fields of one item: amounts in whole cents as the unpacked
// numbers, texts at their field widths. A default item is a new one: blank
// product code, "EA", "T", amounts 0, blank description lines.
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

// 252 characters of code 0: what a new item's record starts from.
std::string NewServiceItemRecord();

ServiceItem DecodeServiceItem(std::string_view record);
// Places every field at its position; the bytes outside the fields stay as
// they are. 0, or the status of the first field that does not fit (an
// amount beyond the packed form); the record is then unchanged.
[[nodiscard]] int EncodeServiceItem(std::string& record, const ServiceItem& item);

}  // namespace qm
