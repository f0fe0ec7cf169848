// The check register's arithmetic per invoice and the columns of its lines.
#include "apcheck/check_register.h"

#include <gtest/gtest.h>

namespace qm::wren {
namespace {

// Amounts are in cents. The one payment goes into the first slot, and status '1' with the mark of
// run 'A' makes the invoice one that prints. The cases start from this and change single fields.
ApInvoice Invoice(double amount, double discount, double applied) {
  ApInvoice v;
  v.amount = amount;
  v.discount = discount;
  v.applied[0] = applied;
  v.status = '1';
  v.checkRunMark = 'A';
  v.discountTaken = 'Y';
  return v;
}

// The expected figures, in cents. For an ordinary invoice the check gets the payments less the
// discount taken, and the credits are the payments less the amount: 7550 paid on 10000 gives
// -2450, which calls for a credits line.
struct FigureCase {
  const char* what;
  ApInvoice invoice;
  bool printed;
  double amount, discount, net, toCheck;
  bool creditsLine;
  double credits;
};

TEST(CheckRegisterFigures, EachInvoiceAddsWhatItPaysLessTheDiscountTaken) {
  // The invoice comes in by value, so each case changes its own copy.
  auto with = [](ApInvoice v, auto change) {
    change(v);
    return v;
  };
  const FigureCase cases[] = {
      {"paid exactly, discount taken", Invoice(10000, 200, 10000), true, 10000, 200, 9800, 9800,
       false, 0},
      {"discount not taken is not printed",
       with(Invoice(10000, 200, 10000), [](auto& v) { v.discountTaken = 'N'; }), true, 10000, 0,
       10000, 10000, false, 0},
      {"a credit on it: paid less than the amount", Invoice(10000, 0, 7550), true, 10000, 0, 10000,
       7550, true, -2450},
      {"applied amounts are summed",
       with(Invoice(10000, 0, 2500), [](auto& v) { v.applied[7] = 7500; }), true, 10000, 0, 10000,
       10000, false, 0},
      {"status 3: paid in full whatever was applied",
       with(Invoice(10000, 100, 0), [](auto& v) { v.status = kPaidInFull; }), true, 10000, 100,
       9900, 9900, false, 0},
      {"override replaces amount and payments, no discount",
       with(Invoice(10000, 300, 4000), [](auto& v) { v.overrideAmount = 6000; }), true, 6000, 0,
       6000, 6000, false, 0},
      {"a zero override is no override",
       with(Invoice(10000, 300, 10000), [](auto& v) { v.overrideAmount = 0; }), true, 10000, 300,
       9700, 9700, false, 0},
      {"less than a thousandth of a cent apart is the same", Invoice(10000, 0, 10000.0005), true,
       10000, 0, 10000, 10000.0005, false, 0.0005},
  };
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InvoiceFigures f = FigureInvoice(c.invoice, 'A');
    EXPECT_EQ(f.printed, c.printed);
    EXPECT_DOUBLE_EQ(f.amount, c.amount);
    EXPECT_DOUBLE_EQ(f.discount, c.discount);
    EXPECT_DOUBLE_EQ(f.net, c.net);
    EXPECT_DOUBLE_EQ(f.toCheck, c.toCheck);
    EXPECT_EQ(f.creditsLine, c.creditsLine);
    // 10000.0005 - 10000 is not exactly 0.0005 in binary, and the error is large beside so small a
    // result, so this figure is compared with an absolute tolerance.
    EXPECT_NEAR(f.credits, c.credits, 1e-9);
  }
}

TEST(CheckRegisterFigures, LeftOutOrOfAnotherRunIsNotPrinted) {
  ApInvoice leftOut = Invoice(10000, 0, 10000);
  leftOut.status = kLeftOut;
  ApInvoice otherRun = Invoice(10000, 0, 10000);
  otherRun.checkRunMark = 'B';
  // Each invoice has one reason to be dropped: the first has the right mark but is left out by its
  // status, the second has a good status but the mark of run 'B'.
  for (const ApInvoice& v : {leftOut, otherRun}) {
    const InvoiceFigures f = FigureInvoice(v, 'A');
    EXPECT_FALSE(f.printed);
    EXPECT_EQ(f.toCheck, 0);
  }
}

TEST(CheckRegisterLines, PartsStandInTheirColumns) {
  const std::string vendor = VendorPart("V00001", "ACME SUPPLY", "004711", "12/15/26");
  EXPECT_EQ(vendor, "V00001  ACME SUPPLY                004711    12/15/26    ");
  // 6 + 2 + 25 + 2 + 8 + 2 + 8 + 4 = 57 characters with the trailing blanks, so an invoice part
  // put straight after it starts in column 58.
  ASSERT_EQ(vendor.size(), static_cast<std::size_t>(kInvoiceColumn - 1));
  // Texts are cut to their fields.
  EXPECT_EQ(VendorPart("V000012", std::string(30, 'N'), "123456789", "12/15/26"),
            "V00001  " + std::string(25, 'N') + "  12345678  12/15/26    ");

  // The net is handed in with the other two amounts: 123456789 - 2500 = 123454289.
  const std::string invoice = InvoicePart("INV-1001", "12/01/26", 123456789, 2500, 123454289);
  EXPECT_EQ(invoice, "INV-1001          12/01/26  $1,234,567.89         $25.00  $1,234,542.89");
  EXPECT_EQ(CreditsPart(-2450),
            "CREDITS ON ABOVE  INVOICE=        -$24.50          $0.00          $0.00");
  // The net column ends where the heading's rule ends.
  EXPECT_EQ(kColumnHeadings[2].size(), kInvoiceColumn - 1 + invoice.size());
  // These parts start in different columns but must end in column 128, under the net amounts: the
  // check total is 32 characters from column 97, the grand total 70 from column 59.
  EXPECT_EQ(kCheckTotalColumn - 1 + CheckTotalText(0).size(), kColumnHeadings[2].size());
  EXPECT_EQ(kGrandTotalColumn - 1 + GrandTotalText(0, 0).size(), kColumnHeadings[2].size());
  EXPECT_EQ(kCheckRuleColumn - 1 + kCheckRule.size(), kColumnHeadings[2].size());
}

// The amount has the last 13 characters of the text. $987.65 takes 7 of them after 6 blanks, while
// 1e10 cents is $100,000,000.00, which needs 15 and prints as asterisks.
TEST(CheckRegisterLines, TotalsUseTheFloatingDollarForm) {
  EXPECT_EQ(CheckTotalText(0), "TOTAL THIS CHECK =         $0.00");
  EXPECT_EQ(CheckTotalText(98765), "TOTAL THIS CHECK =       $987.65");
  EXPECT_EQ(GrandTotalText(12, 1234500),
            "NUMBER OF CHECKS WRITTEN:  12     TOTAL CHECKS WRITTEN =    $12,345.00");
  // Beyond the eight digits of the form the field overflows visibly.
  EXPECT_EQ(CheckTotalText(1e10), "TOTAL THIS CHECK = *************");
}

}  // namespace
}  // namespace qm::wren
