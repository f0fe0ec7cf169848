// MOSS81 in-process: the review screen and its keys, typed invoice numbers,
// a run that charges nobody, a full file stopping the run, and the ending
// balance method's invoices.
#include "servicecharges/moss81.h"

#include <gtest/gtest.h>

#include "servicecharges/run_parameters.h"
#include "shared/convert.h"
#include "tests/servicecharges/charge_fixture.h"

namespace qm::testing {
namespace {

struct Outcome {
  RunOutcome run;
  std::vector<std::string> screens;
};

Outcome RunCharges(const moss::RunParameters& r, std::string keys) {
  std::string screens;
  Program p = ChargeProgram(std::move(keys), &screens);
  moss::WriteRunParameters(r, p.common);
  Outcome o;
  o.run = RunProgram(p, RunMoss81);
  o.screens = SplitScreens(screens);
  return o;
}

std::vector<std::string> Rows(const std::string& screen, int first, int last) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  for (int row = 1; row <= last; ++row) {
    const std::size_t end = screen.find('\n', at);
    if (row >= first) rows.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

int FirstScreenWith(const std::vector<std::string>& screens, std::string_view text) {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (ScreenHas(screens[i], text)) return static_cast<int>(i);
  return -1;
}

// Review on, numbers typed: the balance-forward customer's charge declined;
// the regular customer's first document skipped at the number prompt, its
// second numbered "777" after a blank entry; the last customer's only charge
// skipped. Only the second document is posted.
TEST(Moss81Review, DeclinedSkippedAndTypedNumbers) {
  ScopedDataDir dir;
  ChargeCompanySpec spec;
  spec.options.autoNumbering = 0;
  const MainCompany co(spec);
  const std::string arBefore = ReadKeyedRecord(kCompanyFile, "AR");
  const std::string keys =
      "N{ENTER}"                    // B00001: declined
      "{NEXTPGM}{ESC}{ENTER}{ESC}"  // R00001 000100: the list and back, accepted, no number
      "{ENTER}{ENTER}777{ENTER}"    // R00001 000101: accepted, blank, then 777
      "{ENTER}{ESC}";               // R00003: accepted, no number
  const Outcome o = RunCharges(ChargeRun(true, moss::kAllCustomers, true, true), keys);
  EXPECT_EQ(o.run.next, "HALL8.OVL");

  const int regular = FirstScreenWith(o.screens, "APPLIED TO INVOICE NO...: 000100");
  ASSERT_GE(regular, 0);
  EXPECT_EQ(Rows(o.screens[static_cast<std::size_t>(regular)], 7, 15),
            (std::vector<std::string>{Padded("CUSTOMER ACCOUNT NO.....: R00001"),
                                      Padded("CUSTOMER NAME...........: RIVERSIDE FARMS"),
                                      Padded("ACCOUNT TYPE............: REGULAR"),
                                      Padded("APPLIED TO INVOICE NO...: 000100"),
                                      Padded("ANNUAL S. C. RATE.......:  18.00"),
                                      Padded("AMOUNT SUBJECT TO S. C..:       50.00"),
                                      Padded("SERVICE CHARGE AMOUNT...:        0.74"), Padded(""),
                                      Padded("ACCEPT (Y/N): Y    ('ESC' TO END)")}));
  // ESC at the acceptance leaves for the next program: the legend says so.
  EXPECT_TRUE(ScreenHas(o.screens[static_cast<std::size_t>(regular)],
                        "ESC=Back  F3=Select program  F10=Main menu"))
      << o.screens[static_cast<std::size_t>(regular)];
  const int balanceForward = FirstScreenWith(o.screens, "CUSTOMER ACCOUNT NO.....: B00001");
  ASSERT_GE(balanceForward, 0);
  EXPECT_EQ(Rows(o.screens[static_cast<std::size_t>(balanceForward)], 9, 12),
            (std::vector<std::string>{Padded("ACCOUNT TYPE............: BAL FWD"),
                                      Padded("ANNUAL S. C. RATE.......:  18.00"),
                                      Padded("AMOUNT SUBJECT TO S. C..:      233.33"),
                                      Padded("SERVICE CHARGE AMOUNT...:        3.45")}));
  EXPECT_GE(FirstScreenWith(o.screens, "SELECT NEXT PROGRAM"), regular);
  const int invoicePrompt = FirstScreenWith(
      o.screens, "INVOICE NUMBER FOR CUSTOMER (R00001):            ('ESC' TO SKIP)");
  ASSERT_GE(invoicePrompt, 0);
  // ESC there passes the customer by: the legend says so.
  EXPECT_TRUE(ScreenHas(o.screens[static_cast<std::size_t>(invoicePrompt)], "ESC=Skip"))
      << o.screens[static_cast<std::size_t>(invoicePrompt)];

  EXPECT_EQ(KeyedRecords(kCustomers), (Records{{"B00001", CustomerBytes(co.b1)},
                                               {"B00002", CustomerBytes(co.b2)},
                                               {"R00001", Posted(co.r1, 148)},
                                               {"R00002", CustomerBytes(co.r2)},
                                               {"R00003", CustomerBytes(co.r3)}}));
  EXPECT_EQ(OfType(KeyedRecords(kItems), 'V'), (Records{ChargeItem("R00001", "777   ", 148)}));
  EXPECT_EQ(KeyedRecords(kInvoices),
            InvoiceRecords("777   ", co.r1, "2/10,NET 30", {{148, "APPLIED TO INV # 000101"}}));
  EXPECT_EQ(KeyedRecords(kGlTransfers), Records{});
  EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "AR"), arBefore);

  // Only the posted charge is on the report.
  std::vector<std::string> customerLines;
  for (const std::string& line : PrintedLines())
    if (line.rfind(" B0", 0) == 0 || line.rfind(" R0", 0) == 0) customerLines.push_back(line);
  ASSERT_EQ(customerLines.size(), 1u);
  EXPECT_EQ(customerLines[0].substr(0, 7), " R00001");
  EXPECT_EQ(customerLines[0].substr(53, 6), "000101");
}

// A trial run without automatic numbers asks for none and prints no numbers.
TEST(Moss81Review, TrialWithTypedNumbersAsksForNone) {
  ScopedDataDir dir;
  ChargeCompanySpec spec;
  spec.options.autoNumbering = 0;
  const MainCompany co(spec);
  const Outcome o = RunCharges(ChargeRun(false, moss::kNoInvoices, false, true), "");
  EXPECT_EQ(o.run.kind, RunOutcome::kHandOver);
  EXPECT_EQ(FirstScreenWith(o.screens, "INVOICE NUMBER FOR CUSTOMER"), -1);
  const std::vector<std::string> lines = PrintedLines();
  const auto r3 = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind(" R00003", 0) == 0; });
  ASSERT_NE(r3, lines.end());
  EXPECT_EQ(r3->substr(98, 14), "         4.93 ");
  EXPECT_EQ(r3->substr(113, 6), "      ");  // no invoice number
  EXPECT_EQ(r3->substr(121), "12/22/26");
}

// A typed number already used is asked again: one in the invoice file (here
// B00001's invoice of this run), or one the customer has a service charge
// under already. Each invoice keeps a number of its own.
TEST(Moss81Review, TypedNumberAlreadyUsedIsAskedAgain) {
  ScopedDataDir dir;
  ChargeCompanySpec spec;
  spec.options.autoNumbering = 0;
  const MainCompany co(spec);
  AddItem({"R00003", "779", 'V', Day("12/02/26"), 0});
  const std::string keys =
      "777{ENTER}"                   // B00001
      "777{ENTER}{ENTER}778{ENTER}"  // R00001: taken by B00001's invoice
      "779{ENTER}{ENTER}{ESC}";      // R00003: its own earlier charge; skipped
  const Outcome o = RunCharges(ChargeRun(true, moss::kAllCustomers, false, false), keys);
  EXPECT_EQ(o.run.next, "HALL8.OVL");
  EXPECT_GE(FirstScreenWith(o.screens, "INVOICE NUMBER 777 ALREADY IN INVOICE FILE"), 0);
  EXPECT_GE(FirstScreenWith(o.screens, "CUSTOMER R00003 HAS A SERVICE CHARGE ON INVOICE 779"), 0);

  auto invoices = InvoiceRecords("777   ", co.b1, "2/10,NET 30", {{345, "FROM 11/22/26-12/22/26"}});
  const auto r1 =
      InvoiceRecords("778   ", co.r1, "2/10,NET 30",
                     {{74, "APPLIED TO INV # 000100"}, {148, "APPLIED TO INV # 000101"}});
  invoices.insert(invoices.end(), r1.begin(), r1.end());
  EXPECT_EQ(KeyedRecords(kInvoices), invoices);
  std::vector<std::string> charges;
  for (const auto& [key, record] : OfType(KeyedRecords(kItems), 'V')) charges.push_back(key);
  EXPECT_EQ(charges, (std::vector<std::string>{"B00001777   V", "R00001778   V", "R00003779   V"}));
}

// Nobody to charge: the message, nothing printed, nothing changed.
TEST(Moss81Run, NoServiceChargesApplied) {
  struct EmptyRunCase {
    const char* name;
    bool customers;
    std::vector<std::string> messages;
  };
  const EmptyRunCase cases[] = {
      {"NobodyCharged", true, {"NO SERVICE CHARGES APPLIED"}},
      {"NoCustomers", false, {"MASTER FILE IS EMPTY", "NO SERVICE CHARGES APPLIED"}},
  };
  for (const EmptyRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    MakeChargeCompany();
    if (c.customers) {
      for (const char* id : {"R00001", "R00002"}) {
        AddCustomer({id, "NO RATE", 'R', '0'});
        AddItem({id, "000001", 'S', Day("10/01/26"), 10000});
      }
    }
    const Records customers = KeyedRecords(kCustomers);
    const Records items = KeyedRecords(kItems);
    const std::string ar = ReadKeyedRecord(kCompanyFile, "AR");
    std::string keys;
    for (std::size_t i = 0; i < c.messages.size(); ++i) keys += "{ENTER}";
    const Outcome o = RunCharges(ChargeRun(true, moss::kAllCustomers, false, true), keys);
    EXPECT_EQ(o.run.next, "HALL8.OVL");
    int previous = -1;
    for (const std::string& message : c.messages) {
      const int at = FirstScreenWith(o.screens, message);
      EXPECT_GT(at, previous) << message;
      previous = at;
    }
    EXPECT_EQ(ReadWholeFile("PRINTER.TXT"), "");
    EXPECT_EQ(KeyedRecords(kCustomers), customers);
    EXPECT_EQ(KeyedRecords(kItems), items);
    EXPECT_EQ(KeyedRecords(kInvoices), Records{});
    EXPECT_EQ(KeyedRecords(kGlTransfers), Records{});
    EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "AR"), ar);
  }
}

// Ending balance, invoices for balance-forward customers only, and a G/L
// transfer file of 11 records holding two of an earlier run: B00001 is
// invoiced (dated "FROM ... - ..."), R00001's entries fill the file, and the
// run stops at the next customer with the file's message; R00003 is
// untouched.
TEST(Moss81Run, FullFileStopsTheRunAtTheNextCustomer) {
  ScopedDataDir dir;
  ChargeCompanySpec spec;
  spec.options.averageOrEnding = "E";
  spec.glTransferCapacity = 11;
  const MainCompany co(spec);
  const Records earlier{{"009000", GlEntry(9000, "000007", 0, -100)},
                        {"009001", GlEntry(9001, "000007", 100, 0)}};
  AddRecords(kGlTransfers, earlier);
  const Outcome o = RunCharges(ChargeRun(true, moss::kBalanceForwardOnly, false, false), "{ENTER}");
  EXPECT_EQ(o.run.next, "HALL8.OVL");
  const int full =
      FirstScreenWith(o.screens, "TEMP. G/L TRANS. FILE FOR XY IS FULL OR CANNOT BE USED");
  ASSERT_GE(full, 0);
  // The progress of a run without review, on a row no screen of the run uses.
  EXPECT_EQ(Rows(o.screens[static_cast<std::size_t>(full)], 9, 9)[0],
            Padded(std::string(26, ' ') + "CUSTOMERS DONE:      3 OF      5"));
  // Ending balance: 250.00 and 300.00 owed, 30 days at 18 %.
  EXPECT_EQ(KeyedRecords(kCustomers), (Records{{"B00001", Posted(co.b1, 370)},
                                               {"B00002", CustomerBytes(co.b2)},
                                               {"R00001", Posted(co.r1, 444)},
                                               {"R00002", CustomerBytes(co.r2)},
                                               {"R00003", CustomerBytes(co.r3)}}));
  EXPECT_EQ(KeyedRecords(kInvoices),
            InvoiceRecords("000041", co.b1, "2/10,NET 30", {{370, "FROM 11/22/26-12/22/26"}}));
  EXPECT_EQ(KeyedRecords(kGlTransfers),
            (Records{{"001200", GlEntry(kDebitAccount, "000042", 444, 0)},
                     {"004010", GlEntry(kCreditAccount, "000042", 0, -444)},
                     earlier[0],
                     earlier[1]}));
  EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "AR").substr(230, 6), "000043");
}

TEST(Moss81Numbers, NextInvoiceNumberWrapsAfterTheEndingNumber) {
  EXPECT_EQ(moss::NextInvoiceNumber(41, 999999, 1), 42);
  EXPECT_EQ(moss::NextInvoiceNumber(99, 100, 7), 100);
  EXPECT_EQ(moss::NextInvoiceNumber(100, 100, 7), 7);
}

}  // namespace
}  // namespace qm::testing
