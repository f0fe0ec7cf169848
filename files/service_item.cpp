/*
 * Describes the service item record for the registry and converts it to and from ServiceItem.
 * Amounts use the default AmountForm in both directions, so they unpack as they were packed. A
 * caller encodes into an existing record or one from NewServiceItemRecord, and the bytes outside
 * the fields carry over.
 */
#include "files/service_item.h"

#include "files/system_record.h"

namespace qm {

namespace {

using namespace servicefield;

constexpr std::array kFields = {kCode,     kProductCode, kUnitOfMeasure, kCost,
                                kPrice,    kTaxable,     kPeriodCost,    kPeriodPrice,
                                kYearCost, kYearPrice,   kDescription};

}  // namespace

const RecordLayout kServiceItemLayout{"service-item", kServiceItemRecordLength, kServiceCodeLength,
                                      kFields};

std::string ServiceItemFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "CORKC", companyId);
}

std::string ServiceItemFileDescription(std::string_view companyId) {
  return "SERVICE FILE FOR " + std::string(companyId);
}

std::string NewServiceItemRecord() {
  // Filled with zero bytes, not blanks, so bytes that no put writes stay zero. The full length
  // also keeps Store from extending the record with blanks.
  return std::string(kServiceItemRecordLength, '\0');
}

ServiceItem DecodeServiceItem(std::string_view record) {
  ServiceItem item;
  item.code = GetText(record, kCode);
  item.productCode = GetText(record, kProductCode);
  item.unitOfMeasure = GetText(record, kUnitOfMeasure);
  item.cost = GetAmount(record, kCost);
  item.price = GetAmount(record, kPrice);
  item.taxable = GetText(record, kTaxable);
  item.periodCost = GetAmount(record, kPeriodCost);
  item.periodPrice = GetAmount(record, kPeriodPrice);
  item.yearCost = GetAmount(record, kYearCost);
  item.yearPrice = GetAmount(record, kYearPrice);
  // The loop index is the 0-based occurrence of kDescription, and EncodeServiceItem must use the
  // same order.
  for (int line = 0; line < kServiceDescriptionLines; ++line)
    item.description[static_cast<std::size_t>(line)] = GetText(record, kDescription, line);
  return item;
}

int EncodeServiceItem(std::string& record, const ServiceItem& item) {
  // Work goes into a copy, so a value that does not fit leaves the caller's record whole, even
  // after earlier puts succeeded.
  std::string out = record;
  RecordPuts put{out};
  put.Text(kCode, item.code);
  put.Text(kProductCode, item.productCode);
  put.Text(kUnitOfMeasure, item.unitOfMeasure);
  put.Amount(kCost, item.cost);
  put.Amount(kPrice, item.price);
  put.Text(kTaxable, item.taxable);
  put.Amount(kPeriodCost, item.periodCost);
  put.Amount(kPeriodPrice, item.periodPrice);
  put.Amount(kYearCost, item.yearCost);
  put.Amount(kYearPrice, item.yearPrice);
  for (int line = 0; line < kServiceDescriptionLines; ++line)
    put.Text(kDescription, item.description[static_cast<std::size_t>(line)], line);
  // One test is enough: the first failing status is kept and later puts are skipped.
  if (put.status != 0) return put.status;
  record = std::move(out);
  return 0;
}

}  // namespace qm
