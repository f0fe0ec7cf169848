#include "files/service_item.h"

#include "files/slots.h"
#include "shared/convert.h"

namespace qm {

namespace {

struct Field {
  int position;
  int width;
};

constexpr Field kCode{1, kServiceCodeLength};
constexpr Field kProductCode{14, 1};
constexpr Field kUnitOfMeasure{15, 2};
constexpr Field kCost{17, 5};
constexpr Field kPrice{22, 5};
constexpr Field kTaxable{27, 1};
constexpr Field kPeriodCost{28, 5};
constexpr Field kPeriodPrice{33, 5};
constexpr Field kYearCost{38, 5};
constexpr Field kYearPrice{43, 5};
constexpr Field kDescription{kServiceDescriptionStart, kServiceDescriptionWidth};

Field DescriptionLine(int line) {  // 0-based
  return {kDescription.position + line * kServiceDescriptionWidth, kServiceDescriptionWidth};
}

std::string Text(std::string_view record, Field f) {
  std::string text(static_cast<std::size_t>(f.width), ' ');
  const auto at = static_cast<std::size_t>(f.position - 1);
  if (at < record.size()) {
    const std::string_view part = record.substr(at, text.size());
    text.replace(0, part.size(), part);
  }
  return text;
}

void Put(std::string& record, Field f, std::string_view value) {
  const auto end = static_cast<std::size_t>(f.position - 1 + f.width);
  if (record.size() < end) record.resize(end, ' ');
  record.replace(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width),
                 FixedWidth(value, static_cast<std::size_t>(f.width)));
}

double Amount(std::string_view record, Field f) {
  double value = 0;
  return UnpackNumber(Text(record, f), value) == 0 ? value : 0;
}

}  // namespace

std::string ServiceItemFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "CORKC", companyId);
}

std::string ServiceItemFileDescription(std::string_view companyId) {
  return "SERVICE FILE FOR " + std::string(companyId);
}

std::string NewServiceItemRecord() {
  return std::string(kServiceItemRecordLength, '\0');
}

ServiceItem DecodeServiceItem(std::string_view record) {
  ServiceItem item;
  item.code = Text(record, kCode);
  item.productCode = Text(record, kProductCode);
  item.unitOfMeasure = Text(record, kUnitOfMeasure);
  item.cost = Amount(record, kCost);
  item.price = Amount(record, kPrice);
  item.taxable = Text(record, kTaxable);
  item.periodCost = Amount(record, kPeriodCost);
  item.periodPrice = Amount(record, kPeriodPrice);
  item.yearCost = Amount(record, kYearCost);
  item.yearPrice = Amount(record, kYearPrice);
  for (int line = 0; line < kServiceDescriptionLines; ++line)
    item.description[static_cast<std::size_t>(line)] = Text(record, DescriptionLine(line));
  return item;
}

int EncodeServiceItem(std::string& record, const ServiceItem& item) {
  const std::pair<Field, double> amounts[] = {{kCost, item.cost},
                                              {kPrice, item.price},
                                              {kPeriodCost, item.periodCost},
                                              {kPeriodPrice, item.periodPrice},
                                              {kYearCost, item.yearCost},
                                              {kYearPrice, item.yearPrice}};
  std::string out = record;
  for (const auto& [field, value] : amounts) {
    std::string packed;
    if (const int st = PackNumber(value, packed); st != 0) return st;
    Put(out, field, packed);
  }
  Put(out, kCode, item.code);
  Put(out, kProductCode, item.productCode);
  Put(out, kUnitOfMeasure, item.unitOfMeasure);
  Put(out, kTaxable, item.taxable);
  for (int line = 0; line < kServiceDescriptionLines; ++line)
    Put(out, DescriptionLine(line), item.description[static_cast<std::size_t>(line)]);
  record = std::move(out);
  return 0;
}

}  // namespace qm
