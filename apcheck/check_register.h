// The check register's arithmetic and its printed lines: what one invoice
// adds to its check, and the fixed columns of the vendor part, the invoice
// part, the check total and the grand total on a 132-column page.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/ap_transaction.h"

namespace qm::wren {

// Columns (1-based) where the parts of the register start.
constexpr int kInvoiceColumn = 58;
constexpr int kCheckRuleColumn = 116;
constexpr int kCheckTotalColumn = 97;
constexpr int kGrandTotalColumn = 59;
constexpr int kReportWidth = 132;
constexpr int kPageColumn = 117;  // "PAGE n" in the first heading line

// Line limits: a vendor starts on a new page when more lines than this are
// used, an invoice line likewise.
constexpr int kVendorLineLimit = 55;
constexpr int kInvoiceLineLimit = 60;
// The five closing lines of the register start a new page when more lines
// than this are used, so that they and the end of the page fit on it.
constexpr int kClosingLineLimit = 60;
constexpr int kHeadingLines = 9;  // the page heading and the column headings

// The check number that marks a payment by credit: such a vendor's total is
// part of the grand total but no check was written.
constexpr std::string_view kPaidByCredit = "PD BY CR";

// Invoice statuses of the A/P module.
constexpr char kPaidInFull = '3';
constexpr char kLeftOut = '4';

// The invoice as the register prints and totals it, in whole cents.
struct InvoiceFigures {
  bool printed = false;  // left in the register and marked for this check run
  double amount = 0;
  double discount = 0;  // the discount taken, 0 when none is
  double net = 0;
  double payments = 0;
  double toCheck = 0;        // what the invoice adds to its check total
  bool creditsLine = false;  // payments and amount differ: a credit went on it
  double credits = 0;        // payments - amount
};

// The figures of one invoice for the check run `currentMark`.
InvoiceFigures FigureInvoice(const ApInvoice& invoice, char currentMark);

// Whether the vendor's check number says the vendor was paid by credit.
bool PaidByCredit(std::string_view checkNumber);

// The three column-heading lines.
extern const std::array<std::string_view, 3> kColumnHeadings;

// The vendor part, columns 1-57 (the first invoice completes the line).
std::string VendorPart(std::string_view id, std::string_view name, std::string_view checkNumber,
                       std::string_view checkDate);
// An invoice part (printed from kInvoiceColumn); amounts in cents.
std::string InvoicePart(std::string_view number, std::string_view date, double amount,
                        double discount, double net);
// The line under an invoice whose payments differ from its amount.
std::string CreditsPart(double credits);
// "TOTAL THIS CHECK = " and the amount (printed from kCheckTotalColumn).
std::string CheckTotalText(double cents);
// The grand-total text (printed from kGrandTotalColumn).
std::string GrandTotalText(int checksWritten, double cents);

constexpr std::string_view kCheckRule = "-------------";
constexpr std::string_view kGrandRule = "=============";

}  // namespace qm::wren
