// Service-charge runs through the real programs: sign-on, the A/R menu,
// MOSS's questions and MOSS81's run, on a small company of regular and
// balance-forward customers.
#include <gtest/gtest.h>

#include "files/customer.h"
#include "shared/convert.h"
#include "tests/servicecharges/charge_fixture.h"
#include "tools/books_check.h"

namespace qm::testing {
namespace {

const std::string kToServiceCharges = "XY{ENTER}CC";
// Report Y, paper, ending 12/22/26 and starting 11/22/26 as offered.
const std::string kReportAndPeriod = "{ENTER}{ENTER}{ENTER}{ENTER}";
const std::string kTrialNoReview = "T{ENTER}N{ENTER}";
// Final, CREATE INVOICES Y, regular customers only, no review.
const std::string kFinalRegularInvoices = "F{ENTER}{ENTER}R{ENTER}N{ENTER}";

std::string StartingNumbers() {
  return ReadKeyedRecord(kCompanyFile, "AR").substr(230, 18);
}

// A trial run, then the final run with invoices for regular customers only:
// the trial changes no byte of any file and prints the report the final run
// prints; the final run leaves exactly the records the layouts give.
TEST(ServiceChargeSession, TrialThenFinalRunWithInvoicesForRegularCustomers) {
  ScopedDataDir dir;
  const MainCompany co;
  EXPECT_EQ(CheckBooks(".", kCompany), std::vector<std::string>{});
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

  const Records customers{{"B00001", Posted(co.b1, 345)},
                          {"B00002", CustomerBytes(co.b2)},
                          {"R00001", Posted(co.r1, 222)},
                          {"R00002", CustomerBytes(co.r2)},
                          {"R00003", Posted(co.r3, 493)}};
  EXPECT_EQ(KeyedRecords(kCustomers), customers);
  // The balance-forward customer's charge is current activity: its ageing
  // still adds up to its balance, as customer maintenance requires.
  const Customer b1 = DecodeCustomer(ReadKeyedRecord(kCustomers, "B00001"));
  EXPECT_EQ(b1.currentActivity + b1.ageingPeriod1 + b1.ageingPeriod2 + b1.overAgeingPeriods,
            b1.currentBalance);
  EXPECT_EQ(OfType(KeyedRecords(kItems), 'V'),
            (std::vector{ChargeItem("B00001", "000041", 345), ChargeItem("R00001", "000042", 222),
                         ChargeItem("R00003", "000043", 493)}));
  auto invoices =
      InvoiceRecords("000042", co.r1, "2/10,NET 30",
                     {{74, "APPLIED TO INV # 000100"}, {148, "APPLIED TO INV # 000101"}});
  const auto r3 =
      InvoiceRecords("000043", co.r3, "NET 60     ", {{493, "APPLIED TO INV # 000300"}});
  invoices.insert(invoices.end(), r3.begin(), r3.end());
  EXPECT_EQ(KeyedRecords(kInvoices), invoices);
  // The balance-forward customer gets no invoice: its charge goes to G/L,
  // credited to the first account, debited to the second.
  EXPECT_EQ(KeyedRecords(kGlTransfers),
            (std::vector<std::pair<std::string, std::string>>{
                {"001200", GlEntry(kDebitAccount, "000041", 345, 0)},
                {"004010", GlEntry(kCreditAccount, "000041", 0, -345)}}));
  EXPECT_EQ(CheckBooks(".", kCompany), std::vector<std::string>{});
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
    for (const auto& [key, record] : OfType(KeyedRecords(kItems), 'V')) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"C00001" + c.numbers[0] + "V",
                                              "C00003" + c.numbers[1] + "V",
                                              "C00004" + c.numbers[2] + "V"}));
    EXPECT_EQ(StartingNumbers(), c.saved);
  }
}

}  // namespace
}  // namespace qm::testing
