/*
 * Works out what one invoice contributes to its check and lays out the register's text parts. The
 * caller runs FigureInvoice first, skips an invoice that comes back unprinted, and passes the
 * figures to InvoicePart and, when payments and amount differ, to CreditsPart. Amounts stay in
 * cents and are divided by 100 only as they enter a print mask. No state is kept between calls, so
 * the running totals are the caller's.
 */
#include "apcheck/check_register.h"

#include <cmath>

#include "shared/format.h"

namespace qm::wren {

namespace {

constexpr std::string_view kVendorFormat =
    "\\    \\  \\                       \\  \\      \\  \\      \\    ";
// Field widths are tied to the page columns: from column 58, 16+2+8+2+13+2+13+2 characters put the
// net at column 116, under which the rule and both totals are lined up.
constexpr std::string_view kInvoiceFormat =
    "\\              \\  \\      \\  $$####,###.##  $$####,###.##  $$####,###.##";
constexpr std::string_view kCheckTotalFormat = "TOTAL THIS CHECK = $$####,###.##";
// The text before the amount is 57 characters, so printing from column 59 puts the amount at
// column 116.
constexpr std::string_view kGrandTotalFormat =
    "NUMBER OF CHECKS WRITTEN:####     TOTAL CHECKS WRITTEN = $$####,###.##";

// Payments and amount are the same when they differ by less than this (cents).
constexpr double kSameCents = 0.001;

}  // namespace

const std::array<std::string_view, 3> kColumnHeadings{
    "VENDOR           VENDOR              CHECK    CHECK                              I  N  V  O  "
    "I  C  E",
    "  ID              NAME              NUMBER     DATE           NUMBER         DATE        "
    "AMOUNT        DISCOUNT     NET / TOTAL",
    "------  -------------------------  --------  --------    "
    "-----------------------------------------------------------------------",
};

InvoiceFigures FigureInvoice(const ApInvoice& invoice, char currentMark) {
  InvoiceFigures f;
  f.amount = invoice.amount;
  f.discount = invoice.discount;
  for (const double applied : invoice.applied) f.payments += applied;
  // An override also replaces the payments, so no credits line can follow from it.
  if (invoice.overrideAmount > 0) {
    f.amount = f.payments = invoice.overrideAmount;
    f.discount = 0;
  }
  if (invoice.status == kLeftOut) return f;
  if (invoice.status == kPaidInFull) f.payments = f.amount;
  // Returning here leaves printed false and toCheck 0, though amount and payments are already
  // filled.
  if (invoice.checkRunMark != currentMark) return f;

  f.printed = true;
  if (invoice.discountTaken == 'Y') {
    f.net = f.amount - f.discount;
  } else {
    f.net = f.amount;
    // Must be cleared before toCheck is worked out, or a discount not taken would lower the check.
    f.discount = 0;
  }
  // toCheck equals net plus credits: amount 10000, discount 200 taken and payments 9500 give net
  // 9800, credits -500 and toCheck 9300.
  f.toCheck = f.payments - f.discount;
  f.credits = f.payments - f.amount;
  f.creditsLine = std::fabs(f.credits) >= kSameCents;
  return f;
}

bool PaidByCredit(std::string_view checkNumber) {
  return checkNumber == kPaidByCredit;
}

std::string VendorPart(std::string_view id, std::string_view name, std::string_view checkNumber,
                       std::string_view checkDate) {
  return PrintUsing(kVendorFormat, {id, name, checkNumber, checkDate});
}

std::string InvoicePart(std::string_view number, std::string_view date, double amount,
                        double discount, double net) {
  return PrintUsing(kInvoiceFormat, {number, date, amount / 100, discount / 100, net / 100});
}

std::string CreditsPart(double credits) {
  return InvoicePart("CREDITS ON ABOVE", "INVOICE=", credits, 0, 0);
}

std::string CheckTotalText(double cents) {
  return PrintUsing(kCheckTotalFormat, {cents / 100});
}

std::string GrandTotalText(int checksWritten, double cents) {
  return PrintUsing(kGrandTotalFormat, {static_cast<double>(checksWritten), cents / 100});
}

}  // namespace qm::wren
