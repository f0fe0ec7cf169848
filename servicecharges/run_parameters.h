// The parameters of a service-charge run, as the set-up (MOSS) hands them to
// the calculation and posting (MOSS81) in the common area's hand-over texts:
//   HandOver(5) debit account then credit account, six digits each;
//   HandOver(4) final run, invoice mode, review, control report: each a
//               2-character decimal text with a leading blank or minus sign;
//   HandOver(3) the ending date's day number as decimal text;
//   HandOver(2) the starting date's day number, likewise.
#pragma once

#include <optional>
#include <string>

#include "shared/common_area.h"

namespace qm::moss {

// Which customers get service-charge invoices.
enum InvoiceMode { kNoInvoices = 0, kAllCustomers = 1, kBalanceForwardOnly = 2, kRegularOnly = 3 };

struct RunParameters {
  bool controlReport = false;
  int endingDate = 0;
  int startingDate = 0;
  bool finalRun = false;
  int invoiceMode = kNoInvoices;
  bool review = true;
  long long debitAccount = 0;
  long long creditAccount = 0;
  bool operator==(const RunParameters&) const = default;
};

// A number as a decimal text with its sign place: " 3", "-1", " 9852".
std::string SignedText(long long n);

void WriteRunParameters(const RunParameters& r, CommonArea& c);
// nullopt when the hand-over texts do not hold a run's parameters (the
// program was not started by the set-up).
std::optional<RunParameters> ReadRunParameters(const CommonArea& c);

}  // namespace qm::moss
