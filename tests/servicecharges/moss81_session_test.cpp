// Service-charge runs through the real programs: sign-on, the A/R menu,
// MOSS's questions and MOSS81's run, on a small company of regular and
// balance-forward customers.
#include <gtest/gtest.h>

#include "shared/convert.h"
#include "tests/servicecharges/charge_fixture.h"

namespace qm::testing {
namespace {

const std::string kToServiceCharges = "XY{ENTER}CC";
// Report Y, paper, ending 12/22/26 and starting 11/22/26 as offered.
const std::string kReportAndPeriod = "{ENTER}{ENTER}{ENTER}{ENTER}";
const std::string kTrialNoReview = "T{ENTER}N{ENTER}";
// Final, CREATE INVOICES Y, regular customers only, no review.
const std::string kFinalRegularInvoices = "F{ENTER}{ENTER}R{ENTER}N{ENTER}";

// The company of the main session (average daily balance, 18 % for code 1,
// 12 % for code 2, automatic numbers from 000041):
//  B00001 balance forward 200.00 since 10/01/26 and 50.00 due 12/02/26:
//         sum 200 x 30 + 50 x 20 = 7000, average 233.33, charge 3.45;
//  B00002 charged on the ending date already: skipped;
//  R00001 invoice 000100 of 100.00 paid on 12/07/26 (0.74) and invoice
//         000101 of 300.00 due 12/12/26 (300 x 10 / 30 = 100.00, 1.48);
//  R00002 service-charge code 0: no rate;
//  R00003 last charged 12/02/26 (20 days), 500.00 due before that: 4.93.
struct MainCompany {
  TestCustomer b1{"B00001", "BAYVIEW HARDWARE", 'B', '1', '1'};
  TestCustomer b2{"B00002", "BLUE LAKE MOTORS", 'B', '1'};
  TestCustomer r1{"R00001", "RIVERSIDE FARMS", 'R', '1', '1'};
  TestCustomer r2{"R00002", "ROCKWELL SUPPLY", 'R', '0'};
  TestCustomer r3{"R00003", "REDWOOD CAFE", 'R', '1', '2'};

  MainCompany() {
    MakeChargeCompany();
    b1.address1 = "12 HARBOUR ROAD";
    b1.balance = 25000;
    b1.ytdDebits = 90000;
    b1.balanceForward = 20000;
    b1.balanceForwardDate = Day("10/01/26");
    b2.balance = 10000;
    b2.balanceForward = 10000;
    b2.balanceForwardDate = Day("10/01/26");
    b2.lastServiceChargeDate = Day("12/22/26");
    r1.address1 = "RR 2";
    r1.address2 = "MILL CREEK";
    r1.address3 = "OR 97000";
    r1.balance = 30000;
    r1.ytdDebits = 40000;
    r2.balance = 7000;
    r3.balance = 50000;
    r3.lastServiceChargeDate = Day("12/02/26");
    for (const TestCustomer* c : {&b1, &b2, &r1, &r2, &r3}) AddCustomer(*c);
    AddItem({"B00001", "000090", 'S', Day("12/02/26"), 5000});
    AddItem({"B00002", "000091", 'S', Day("11/02/26"), 10000});
    AddItem({"R00001", "000100", 'S', Day("11/22/26"), 10000});
    AddItem({"R00001", "000100", 'P', Day("12/07/26"), -10000});
    AddItem({"R00001", "000101", 'S', Day("12/12/26"), 30000});
    AddItem({"R00002", "000200", 'S', Day("10/02/26"), 7000});
    AddItem({"R00003", "000300", 'S', Day("10/01/26"), 50000});
  }
};

// ------------------------------------------------ records from the layouts

const int kEnding = Day("12/22/26");

// A customer after its posting: balance and year-to-date debits up by the
// charge; last debit and last service charge = the charge on the ending date.
std::string Posted(const TestCustomer& c, double charge) {
  std::string r = CustomerBytes(c);
  PutBytes(r, 127, PackInt2(kEnding));
  PutBytes(r, 129, PackNumber(charge));
  PutBytes(r, 134, PackNumber(c.ytdDebits + charge));
  PutBytes(r, 156, PackNumber(c.balance + charge));
  PutBytes(r, 171, PackNumber(charge));
  PutBytes(r, 176, PackInt2(kEnding));
  return r;
}

std::pair<std::string, std::string> ChargeItem(const std::string& id, const std::string& number,
                                               double charge) {
  std::string r(42, ' ');
  PutBytes(r, 1, id + number + "V");
  PutBytes(r, 14, " ");
  for (const int at : {15, 17, 19}) PutBytes(r, at, PackInt2(kEnding));
  PutBytes(r, 21, PackInt2(0));
  PutBytes(r, 23, PackNumber(charge));
  PutBytes(r, 28, "SER. CHG. ");
  return {id + number + "V", r};
}

std::string Invoice(const std::string& number, char letter) {
  std::string r(124, ' ');
  PutBytes(r, 1, "I" + number + std::string(1, letter));
  return r;
}

std::vector<std::pair<std::string, std::string>> InvoiceRecords(
    const std::string& number, const TestCustomer& c, const std::string& terms,
    const std::vector<std::pair<double, std::string>>& lines) {
  const CommonArea common = FreshCommonArea(kRunDate);
  std::string a = Invoice(number, 'A');
  PutBytes(a, 9, PackInt2(kEnding));
  PutBytes(a, 11, c.id);
  PutBytes(a, 17, FixedWidth(c.name, 25));
  PutBytes(a, 42, FixedWidth(c.address1, 25));
  PutBytes(a, 67, FixedWidth(c.address2, 25));
  PutBytes(a, 92, FixedWidth(c.address3, 25));
  std::string b = Invoice(number, 'B');
  PutBytes(b, 23, "12/22/26");
  PutBytes(b, 39, terms);
  std::vector<std::pair<std::string, std::string>> records{{number + "IA", a}, {number + "IB", b}};
  for (const auto& [cents, memo] : lines) {
    std::string v = Invoice(number, 'L');
    PutBytes(v, 9, "V");
    PutBytes(v, 11, PackNumber(cents));
    PutBytes(v, 16, PackAmount4(static_cast<double>(kCreditAccount), common));
    PutBytes(v, 20, PackAmount4(static_cast<double>(kDebitAccount), common));
    PutBytes(v, 24, " SVC. CHG.");
    PutBytes(v, 34, "E");
    std::string m = Invoice(number, 'L');
    PutBytes(m, 9, "M");
    PutBytes(m, 10, FixedWidth(memo, 24));
    records.emplace_back(number + "IL", v);
    records.emplace_back(number + "IL", m);
  }
  return records;
}

std::string GlEntry(long long account, const std::string& reference, double debit, double credit) {
  std::string r(40, ' ');
  PutBytes(r, 1, Digits(account, 6));
  PutBytes(r, 7, "R");
  PutBytes(r, 8, reference);
  PutBytes(r, 14, PackInt2(kEnding));
  PutBytes(r, 16, "SERV. CHG.");
  PutBytes(r, 26, PackNumber(debit));
  PutBytes(r, 31, PackNumber(credit));
  return r;
}

// Keys as stored are padded to 26; compare them without the padding.
std::vector<std::pair<std::string, std::string>> Records(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> out = ReadAllRecords(file);
  for (auto& [key, record] : out) key.erase(key.find_last_not_of(' ') + 1);
  return out;
}

std::vector<std::pair<std::string, std::string>> Without(
    std::vector<std::pair<std::string, std::string>> records, char type) {
  std::erase_if(records, [&](const auto& r) { return r.first.back() != type; });
  return records;
}

std::string StartingNumbers() {
  return ReadKeyedRecord(kCompanyFile, "AR").substr(230, 18);
}

// A trial run, then the final run with invoices for regular customers only:
// the trial changes no byte of any file and prints the report the final run
// prints; the final run leaves exactly the records the layouts give.
TEST(ServiceChargeSession, TrialThenFinalRunWithInvoicesForRegularCustomers) {
  ScopedDataDir dir;
  const MainCompany co;
  const auto before = DirectorySnapshot();
  const std::string arBefore = ReadKeyedRecord(kCompanyFile, "AR");

  const Session trial = RunSession(kToServiceCharges + kReportAndPeriod + kTrialNoReview);
  EXPECT_EQ(trial.exitStatus, 3) << trial.errors;
  EXPECT_TRUE(ScreenHas(trial.lastScreen(), "C - SERVICE CHARGES")) << trial.lastScreen();
  EXPECT_EQ(DirectorySnapshot(), before);
  const std::string trialReport = ReadWholeFile("PRINTER.TXT");
  ASSERT_NE(trialReport.find("TRIAL RUN"), std::string::npos) << trialReport;
  std::remove("PRINTER.TXT");

  const Session final = RunSession(kToServiceCharges + kReportAndPeriod + kFinalRegularInvoices);
  EXPECT_EQ(final.exitStatus, 3) << final.errors;
  std::string finalReport = ReadWholeFile("PRINTER.TXT");
  const auto run = finalReport.find("FINAL RUN");
  ASSERT_NE(run, std::string::npos) << finalReport;
  finalReport.replace(run, 5, "TRIAL");
  EXPECT_EQ(finalReport, trialReport);

  const std::vector<std::pair<std::string, std::string>> customers{{"B00001", Posted(co.b1, 345)},
                                                                   {"B00002", CustomerBytes(co.b2)},
                                                                   {"R00001", Posted(co.r1, 222)},
                                                                   {"R00002", CustomerBytes(co.r2)},
                                                                   {"R00003", Posted(co.r3, 493)}};
  EXPECT_EQ(Records(kCustomers), customers);
  EXPECT_EQ(Without(Records(kItems), 'V'),
            (std::vector{ChargeItem("B00001", "000041", 345), ChargeItem("R00001", "000042", 222),
                         ChargeItem("R00003", "000043", 493)}));
  auto invoices =
      InvoiceRecords("000042", co.r1, "2/10,NET 30",
                     {{74, "APPLIED TO INV # 000100"}, {148, "APPLIED TO INV # 000101"}});
  const auto r3 =
      InvoiceRecords("000043", co.r3, "NET 60     ", {{493, "APPLIED TO INV # 000300"}});
  invoices.insert(invoices.end(), r3.begin(), r3.end());
  EXPECT_EQ(Records(kInvoices), invoices);
  // The balance-forward customer gets no invoice: its charge goes to G/L,
  // credited to the first account, debited to the second.
  EXPECT_EQ(Records(kGlTransfers), (std::vector<std::pair<std::string, std::string>>{
                                       {"001200", GlEntry(kDebitAccount, "000041", 345, 0)},
                                       {"004010", GlEntry(kCreditAccount, "000041", 0, -345)}}));
  // The next number is saved; nothing else of the A/R record changes.
  std::string ar = arBefore;
  PutBytes(ar, 231, "000044");
  EXPECT_EQ(ReadKeyedRecord(kCompanyFile, "AR"), ar);
}

// Automatic numbers wrap from ENDING NUMBER to RESET NUMBER, at the start of
// the run and after the customer that got the ending number; customers
// without a charge use no number.
TEST(ServiceChargeSession, AutomaticNumbersWrapFromEndingToReset) {
  struct NumberingCase {
    int starting;
    std::vector<std::string> numbers;
    std::string saved;
  };
  const NumberingCase cases[] = {
      {99, {"000099", "000100", "000007"}, "000008000100000007"},
      {101, {"000007", "000008", "000009"}, "000010000100000007"},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.starting);
    ScopedDataDir dir;
    ChargeCompanySpec spec;
    spec.options.startingNumber = c.starting;
    spec.options.endingNumber = 100;
    spec.options.resetNumber = 7;
    MakeChargeCompany(spec);
    for (const char* id : {"C00001", "C00002", "C00003", "C00004"}) {
      TestCustomer customer{id, "CUSTOMER", 'R', id[5] == '2' ? '0' : '1'};
      AddCustomer(customer);
      AddItem({id, "000001", 'S', Day("11/22/26"), 36500});
    }
    const Session s =
        RunSession(kToServiceCharges + "N{ENTER}{ENTER}{ENTER}" + kFinalRegularInvoices);
    EXPECT_EQ(s.exitStatus, 3) << s.errors;
    std::vector<std::string> keys;
    for (const auto& [key, record] : Without(Records(kItems), 'V')) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"C00001" + c.numbers[0] + "V",
                                              "C00003" + c.numbers[1] + "V",
                                              "C00004" + c.numbers[2] + "V"}));
    EXPECT_EQ(StartingNumbers(), c.saved);
  }
}

}  // namespace
}  // namespace qm::testing
