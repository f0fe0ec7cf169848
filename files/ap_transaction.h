// The A/P transaction record: one invoice of a vendor in "APTRN" + generation
// + ".D" + company ID, keyed so that a vendor's invoices follow its vendor ID.
// The automatic invoice file "APAUTO" + generation holds records of the A/P
// module that the programs here only open.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qm {

constexpr int kApTransactionRecordLength = 250;
constexpr int kApAppliedAmounts = 8;

struct ApInvoice {
  std::string vendorId;
  std::string number;
  int date = 0;       // day number
  double amount = 0;  // whole cents
  double discount = 0;
  std::array<std::string, kApAppliedAmounts> appliedReference{};
  std::array<double, kApAppliedAmounts> applied{};
  char status = ' ';  // "3" paid in full, "4" left out of the check register
  char checkRunMark = ' ';
  char discountTaken = ' ';  // "Y" when the discount is taken
  double overrideAmount = 0;
};

ApInvoice DecodeApInvoice(std::string_view record);

std::string ApTransactionFileName(std::string_view dataPath, std::string_view generation,
                                  std::string_view companyId);
std::string ApAutoFileName(std::string_view dataPath, std::string_view generation,
                           std::string_view companyId);
// "A/P TRANSACTION FILE FOR " and "A/P AUTO INVOICE FILE FOR " + company ID.
std::string ApTransactionFileDescription(std::string_view companyId);
std::string ApAutoFileDescription(std::string_view companyId);

}  // namespace qm
