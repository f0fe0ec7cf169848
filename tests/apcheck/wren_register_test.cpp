// The check register printed by the program from a company's A/P files,
// compared line by line with its layout: the columns of every part, the
// amounts in the floating-dollar form, page breaks and the reprint.
#include <gtest/gtest.h>

#include "tests/apcheck/ap_fixture.h"

namespace qm {
namespace {

using testing::ApCompanySpec;
using testing::ApInvoiceSpec;
using testing::ApVendorSpec;

// A line built from texts placed at 1-based columns: Left starts there,
// Right ends there.
struct Put {
  // The first column of the text, or its last one when right is set.
  int column;
  std::string text;
  bool right = false;
};
Put Left(int column, std::string text) {
  return {column, std::move(text), false};
}
Put Right(int lastColumn, std::string text) {
  return {lastColumn, std::move(text), true};
}
// Lays each text over a line that grows with blanks as needed. A $250.00 that must end in column
// 98 starts in 98 - 7 + 1 = 92. A text reaching past the end lengthens the line, one inside it
// overwrites what is there, and no blanks follow the last text. The start must come out as 1 or
// more.
std::string Line(std::initializer_list<Put> parts) {
  std::string line;
  for (const Put& part : parts) {
    const int start =
        part.right ? part.column - static_cast<int>(part.text.size()) + 1 : part.column;
    const auto at = static_cast<std::size_t>(start - 1);
    if (line.size() < at) line.resize(at, ' ');
    line.replace(at, std::min(part.text.size(), line.size() - at), part.text);
  }
  return line;
}

// Columns of the register.
constexpr int kId = 1, kName = 9, kCheck = 36, kCheckDate = 46;
// Amounts are placed by their last column, so that long and short ones line up on the cents. The
// net column ends in 128, where the heading's rule ends too: 57 + 71.
constexpr int kNumber = 58, kDate = 76, kAmountEnd = 98, kDiscountEnd = 113, kNetEnd = 128;

// The vendor columns (the trailing blanks of the vendor part included).
std::string Vendor(const std::string& id, const std::string& name, const std::string& check,
                   const std::string& date = "12/15/26") {
  std::string part =
      Line({Left(kId, id), Left(kName, name), Left(kCheck, check), Left(kCheckDate, date)});
  // The date ends in column 53. The blanks up to column 57 let an invoice part follow directly.
  part.resize(kNumber - 1, ' ');
  return part;
}
// Built at its real columns and then cut before column 58, so that the caller can put either a
// vendor part or blanks of the same width in front.
std::string Invoice(const std::string& number, const std::string& date, const std::string& amount,
                    const std::string& discount, const std::string& net) {
  return Line({Left(kNumber, number), Left(kDate, date), Right(kAmountEnd, amount),
               Right(kDiscountEnd, discount), Right(kNetEnd, net)})
      .substr(kNumber - 1);
}
std::string Indented(const std::string& part) {
  return std::string(kNumber - 1, ' ') + part;
}
// The rule's 13 dashes fill columns 116 to 128, so it stands exactly over the amount of the total.
// The blank line belongs to the check and counts towards the page.
std::vector<std::string> CheckEnd(const std::string& total) {
  return {Line({Left(116, "-------------")}),
          Line({Left(97, "TOTAL THIS CHECK ="), Right(kNetEnd, total)}), ""};
}

// The fixture's printer codes as bytes, three decimal digits for each: 027 015 gives 1b 0f, and
// 018 gives 12. The 000 groups after them add nothing to the line.
const std::string kCompress = "\x1b\x0f";
const std::string kNormal = "\x12";

std::vector<std::string> Heading(int page) {
  return {kCompress,
          "",
          Line({Left(1, "RUN DATE: 12/22/26"), Left(53, "   QUILL TEST COMPANY    "),
                Left(117, "PAGE " + std::to_string(page))}),
          Line({Left(58, "Accounts Payable")}),
          Line({Left(59, "CHECK REGISTER")}),
          "",
          std::string("VENDOR           VENDOR              CHECK    CHECK") +
              std::string(30, ' ') + "I  N  V  O  I  C  E",
          std::string("  ID              NAME              NUMBER     DATE           NUMBER") +
              "         DATE        AMOUNT        DISCOUNT     NET / TOTAL",
          "------  -------------------------  --------  --------    " + std::string(71, '-')};
}

// Ends a page: the normal-print code, then blank lines to its 66th line.
void EndPage(std::vector<std::string>& lines) {
  // The code takes a line of its own before the length is rounded up to full pages: 58 lines
  // become (58 + 65) / 66 * 66 = 66, and 128 become 132.
  lines.push_back(kNormal);
  lines.resize((lines.size() + 65) / 66 * 66, "");
}

// The leading zero makes text order and number order agree: Z-02 sorts before Z-10, as the keys
// need. It holds for 0 to 99.
std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// A check run over four pages: the cases of the register on page 1, a vendor
// that starts page 2, invoices that go on to page 3, a last check that leaves
// no room for the grand total on page 3.
ApCompanySpec CheckRun() {
  ApCompanySpec spec;
  spec.vendors = {
      {"A00001", "ALPHA PAPER CO", "001001"},
      {"B00002", "BETA FREIGHT", "PD BY CR"},
      {"C00003", "GAMMA TOOLS", "001002"},
      {"D00004", "DELTA OFFICE", "001999", "12/15/26", 'B'},
      {"E00005", "EPSILON SERVICES", "001003"},
      {"F00006", "ZETA LARGE ORDERS", "001004"},
      {"G00007", "ETA BULK SUPPLY", "001005"},
      {"H00008", "THETA LAST", "001006"},
  };
  // An invoice paid exactly by one payment, with date, status and mark left at the spec's
  // defaults. The cases below change what they need.
  auto invoice = [](std::string vendor, std::string number, double amount) {
    ApInvoiceSpec t;
    t.vendorId = std::move(vendor);
    t.number = std::move(number);
    t.amount = amount;
    t.applied = {amount};
    return t;
  };
  // The discount is taken, so the net is 25000 - 500 = 24500.
  ApInvoiceSpec taken = invoice("A00001", "INV-100", 25000);
  taken.discount = 500;
  taken.discountTaken = 'Y';
  ApInvoiceSpec credited = invoice("A00001", "INV-101", 10000);
  credited.date = "12/02/26";
  credited.discount = 200;  // not taken
  // The two payments make 6000 against an amount of 10000, which gives a credits line of -4000.
  // The check comes to 24500 + 6000 = 30500.
  credited.applied = {4000, 2000};
  // This invoice is dropped for its status and the next for its mark. Neither may leave a line or
  // change the check total.
  ApInvoiceSpec leftOut = invoice("A00001", "INV-102", 9900);
  leftOut.status = '4';
  ApInvoiceSpec otherRun = invoice("A00001", "INV-103", 9800);
  otherRun.mark = 'B';
  ApInvoiceSpec freight = invoice("B00002", "BF-7", 8000);
  freight.date = "12/03/26";
  // Both invoices of this vendor belong to other runs while the vendor belongs to this one, so its
  // check still prints, with a total of $0.00.
  ApInvoiceSpec gamma1 = invoice("C00003", "GT-1", 5000);
  gamma1.mark = 'B';
  ApInvoiceSpec gamma2 = invoice("C00003", "GT-2", 6000);
  gamma2.mark = 'C';
  // The invoice carries the mark of this run but its vendor does not, and the vendor's mark
  // decides: nothing of either is printed.
  const ApInvoiceSpec delta = invoice("D00004", "DO-1", 7000);
  // With status 3 the empty payment list does not matter: the check gets 123456 - 2469 = 120987.
  ApInvoiceSpec paidInFull = invoice("E00005", "ES-1", 123456);
  paidInFull.applied = {};
  paidInFull.status = '3';
  paidInFull.discount = 2469;
  paidInFull.discountTaken = 'Y';
  // The override of 50000 replaces the amount and the payment of 30000, and the discount falls
  // away although it is marked as taken. The check comes to 120987 + 50000 = 170987.
  ApInvoiceSpec overridden = invoice("E00005", "ES-2", 75000);
  overridden.discount = 1500;
  overridden.discountTaken = 'Y';
  overridden.applied = {30000};
  overridden.overrideAmount = 50000;
  spec.invoices = {taken,  credited, leftOut, otherRun,   freight,
                   gamma1, gamma2,   delta,   paidInFull, overridden};
  for (int n = 1; n <= 27; ++n)
    spec.invoices.push_back(invoice("F00006", "Z-" + TwoDigits(n), 1000));
  for (int n = 1; n <= 53; ++n)
    spec.invoices.push_back(invoice("G00007", "G-" + TwoDigits(n), 2000));
  for (int n = 1; n <= 47; ++n)
    spec.invoices.push_back(invoice("H00008", "H-" + TwoDigits(n), 500));
  return spec;
}

// The lines are put together with this file's own helpers and literal amounts, not with the
// program's formatting functions, so a mistake in those shows up as a difference.
std::vector<std::string> ExpectedRegister() {
  std::vector<std::string> out;
  auto add = [&out](const std::vector<std::string>& lines) {
    out.insert(out.end(), lines.begin(), lines.end());
  };
  const std::string zero = "$0.00";
  auto repeated = [&](const std::string& prefix, int from, int to, const std::string& amount) {
    for (int n = from; n <= to; ++n)
      out.push_back(Indented(Invoice(prefix + TwoDigits(n), "12/01/26", amount, zero, amount)));
  };
  // Page 1.
  add(Heading(1));
  out.push_back(Vendor("A00001", "ALPHA PAPER CO", "001001") +
                Invoice("INV-100", "12/01/26", "$250.00", "$5.00", "$245.00"));
  out.push_back(Indented(Invoice("INV-101", "12/02/26", "$100.00", zero, "$100.00")));
  out.push_back(Indented(Invoice("CREDITS ON ABOVE", "INVOICE=", "-$40.00", zero, zero)));
  add(CheckEnd("$305.00"));
  out.push_back(Vendor("B00002", "BETA FREIGHT", "PD BY CR") +
                Invoice("BF-7", "12/03/26", "$80.00", zero, "$80.00"));
  add(CheckEnd("$80.00"));
  // A check of this run without invoices of it: the rule completes its line.
  std::vector<std::string> gamma = CheckEnd(zero);
  // Cutting the first 57 blanks off the rule line and putting the vendor part there keeps the
  // dashes in column 116.
  gamma[0] = Vendor("C00003", "GAMMA TOOLS", "001002") + gamma[0].substr(kNumber - 1);
  add(gamma);
  out.push_back(Vendor("E00005", "EPSILON SERVICES", "001003") +
                Invoice("ES-1", "12/01/26", "$1,234.56", "$24.69", "$1,209.87"));
  out.push_back(Indented(Invoice("ES-2", "12/01/26", "$500.00", zero, "$500.00")));
  add(CheckEnd("$1,709.87"));
  out.push_back(Vendor("F00006", "ZETA LARGE ORDERS", "001004") +
                Invoice("Z-01", "12/01/26", "$10.00", zero, "$10.00"));
  repeated("Z-", 2, 27, "$10.00");
  add(CheckEnd("$270.00"));
  EndPage(out);
  // Page 2: the vendor did not fit below line 55.
  add(Heading(2));
  out.push_back(Vendor("G00007", "ETA BULK SUPPLY", "001005") +
                Invoice("G-01", "12/01/26", "$20.00", zero, "$20.00"));
  repeated("G-", 2, 52, "$20.00");
  EndPage(out);
  // Page 3: the invoices go on after line 60.
  add(Heading(3));
  repeated("G-", 53, 53, "$20.00");
  add(CheckEnd("$1,060.00"));
  out.push_back(Vendor("H00008", "THETA LAST", "001006") +
                Invoice("H-01", "12/01/26", "$5.00", zero, "$5.00"));
  repeated("H-", 2, 47, "$5.00");
  add(CheckEnd("$235.00"));
  EndPage(out);
  // Page 4: no room was left for the grand total.
  add(Heading(4));
  out.push_back(Line({Left(116, "=============")}));
  // Seven vendors print, but the one marked PD BY CR is not counted as a check, which leaves 6.
  // Its money still counts: 305.00 + 80.00 + 0.00 + 1,709.87 + 270.00 + 1,060.00 + 235.00 =
  // 3,659.87.
  out.push_back(Line({Left(59, "NUMBER OF CHECKS WRITTEN:"), Right(87, "6"),
                      Left(93, "TOTAL CHECKS WRITTEN ="), Right(kNetEnd, "$3,659.87")}));
  out.push_back("");
  out.push_back("");
  out.push_back("*** END OF CHECK REGISTER ***");
  EndPage(out);
  return out;
}

TEST(WrenRegister, ACheckRunPrintedAndPrintedAgain) {
  testing::ScopedDataDir dir;
  testing::MakeApCompany(CheckRun());
  // The first ENTER passes the paper prompt, Y asks for the second copy and N ends the program.
  const testing::ProgramRun run = testing::RunCheckRegister("{ENTER}Y{ENTER}N{ENTER}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  EXPECT_EQ(run.outcome.next, "HALL8.OVL");

  const std::vector<std::string> expected = ExpectedRegister();
  // Four pages of 66 lines make 264, and the reprint doubles that to 528. Both sizes are asserted
  // because the loop below indexes the lines without checking.
  ASSERT_EQ(expected.size(), 4u * 66u);
  const std::vector<std::string> printed = testing::PrintedLines();
  ASSERT_EQ(printed.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
    // The reprint is the same register, its pages numbered from 1 again.
    EXPECT_EQ(printed[expected.size() + i], expected[i]) << "reprinted line " << i + 1;
  }

  const std::vector<std::string> shown = run.screenList();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(testing::ScreenLines(shown[0]), testing::Expected(R"(

 WREN V4.20                      CHECK REGISTER




PLACE PAPER FOR CHECK REGISTER IN PRINTER

SET PAPER AT TOP OF FORM - PRESS 'ENTER'















 ENTER=Continue  ESC=Back  F10=Main menu
)"));
  // The last screen still shows the paper prompt, with the repeat question and its answer below
  // it.
  EXPECT_EQ(testing::ScreenLines(shown.back()), testing::Expected(R"(

 WREN V4.20                      CHECK REGISTER




PLACE PAPER FOR CHECK REGISTER IN PRINTER

SET PAPER AT TOP OF FORM - PRESS 'ENTER'



RE-PRINT CHECK REGISTER (Y/N): N











 ENTER=Continue  ESC=Back  F10=Main menu
)"));
}

// The closing lines of a register (at line 10 of its only page).
std::vector<std::string> Closing(const std::string& checks, const std::string& total) {
  // The normal-print code comes right after the end line, so it is the last line of the page that
  // is not blank.
  return {Line({Left(116, "=============")}),
          Line({Left(59, "NUMBER OF CHECKS WRITTEN:"), Right(87, checks),
                Left(93, "TOTAL CHECKS WRITTEN ="), Right(kNetEnd, total)}),
          "",
          "",
          "*** END OF CHECK REGISTER ***",
          kNormal};
}

TEST(WrenRegister, NoVendorsOrNoInvoicesAtAll) {
  // No vendor at all; then a vendor of the run that has no invoice on file,
  // after the last invoice of the file.
  ApCompanySpec empty;
  // The first vendor and its invoice both belong to run 'B' and print nothing. Only the second
  // vendor gets a check.
  ApCompanySpec noInvoices;
  noInvoices.vendors = {{"A00001", "ALPHA PAPER CO", "001001", "12/15/26", 'B'},
                        {"Z99999", "ZULU LAST", "001002"}};
  ApInvoiceSpec other;
  other.vendorId = "A00001";
  other.number = "INV-1";
  other.mark = 'B';
  noInvoices.invoices = {other};

  std::vector<std::string> zulu = CheckEnd("$0.00");
  zulu[0] = Vendor("Z99999", "ZULU LAST", "001002") + zulu[0].substr(kNumber - 1);
  // A check without invoices still counts as one, for $0.00.
  const std::vector<std::string> closing = Closing("1", "$0.00");
  zulu.insert(zulu.end(), closing.begin(), closing.end());
  const struct {
    ApCompanySpec spec;
    std::vector<std::string> body;
  } cases[] = {{empty, Closing("0", "$0.00")}, {noInvoices, zulu}};
  for (const auto& c : cases) {
    testing::ScopedDataDir dir;
    testing::MakeApCompany(c.spec);
    EXPECT_EQ(testing::RunCheckRegister("{ENTER}N{ENTER}").outcome.kind, RunOutcome::kHandOver);
    std::vector<std::string> expected = Heading(1);
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    // The text takes 9 + 6 = 15 lines in the first case and 9 + 3 + 6 = 18 in the second. Blank
    // lines fill the single page.
    expected.resize(66, "");
    EXPECT_EQ(testing::PrintedLines(), expected);
  }
}

}  // namespace
}  // namespace qm
