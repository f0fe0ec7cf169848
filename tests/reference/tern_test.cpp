/*
 * Tests sales tax maintenance at two levels: its code and rate checks called directly, and one
 * scripted session that adds, changes and deletes codes. The session's steps build on each other
 * in a single run, and the results are then read from the screens, the tax file and the printed
 * control report. The company, customer and distribution records must be on file before the run
 * starts.
 */
#include <gtest/gtest.h>

#include "files/sales_tax.h"
#include "reference/tern.h"
#include "tests/reference/reference_fixture.h"

namespace qm {
namespace {

using testing::DistributionRecord;
using testing::LineWith;
using testing::ReadKeyedRecord;
using testing::ScreenHas;

TEST(TernChecks, CodesAndRates) {
  // Blanks at either end are dropped and the number is filled with zeros to three digits; a blank
  // inside, a sign, a point or a fourth digit gives no key.
  EXPECT_EQ(tern::SalesTaxCodeKey("5  "), "005");
  EXPECT_EQ(tern::SalesTaxCodeKey(" 7"), "007");
  EXPECT_EQ(tern::SalesTaxCodeKey("123"), "123");
  EXPECT_EQ(tern::SalesTaxCodeKey("000"), "000");
  for (const char* bad : {"1234", "A", "-1", "1 2", "   ", "5."})
    EXPECT_EQ(tern::SalesTaxCodeKey(bad), std::nullopt) << bad;

  struct Case {
    double state, county, city;
    int failedField;  // 0: accepted
  };
  // Probes both ends of the range: 99.99 passes while 100 and -0.01 fail. State, county and city
  // report as fields 2, 3 and 4.
  for (const Case& c :
       {Case{99.99, 0, 0, 0}, Case{100, 0, 0, 2}, Case{0, -0.01, 0, 3}, Case{6.25, 1, 120, 4}}) {
    const SalesTax t{"005", "", {c.state, c.county, c.city}};
    const auto failure = tern::CheckSalesTax(t);
    EXPECT_EQ(failure ? failure->field : 0, c.failedField) << c.state << c.county << c.city;
  }
  EXPECT_EQ(tern::CheckSalesTax({"005", "", {0, 0, 100}})->message,
            "INVALID CITY TAX RATE - MUST BE 0 TO 99.99");
}

// The rates as invoice entry reads them.
std::vector<double> Rates(const std::string& record) {
  std::vector<double> rates;
  rates.reserve(kSalesTaxKinds);
  for (int i = 0; i < kSalesTaxKinds; ++i)
    rates.push_back(GetAmount(record, taxfield::kRate, AmountForm{}, i));
  return rates;
}

TEST(TernSession, KeepsTheTaxCodesAndACodeInUse) {
  testing::ScopedDataDir dir;
  testing::MakeReferenceCompany(
      {.distributions = {{"X ", DistributionRecord('X', 2310, 1200, "")},
                         {"Y ", DistributionRecord('Y', 2320, 1200, "")}}});
  Customer c = testing::NewCustomer("C00001");
  // The customer holds the code as the number 5 while the tax file is keyed "005"; this match is
  // what blocks the deletion below.
  c.salesTaxCode = 5;
  testing::AddRecords(testing::kCustomerFile, {{"C00001", testing::BuiltRecord(c)}});
  const std::string before005 = ReadKeyedRecord(testing::kTaxFile, "005");

  const testing::ProgramRun run = testing::RunTernSession(
      "{ENTER}{ENTER}"  // control report, paper
      // 007 added: a state rate of 100 refused, editing resumes at it
      "7{ENTER}{ENTER}STATE AND CITY{ENTER}100{ENTER}{ENTER}1{ENTER}{ENTER}"
      "6.25{ENTER}{ENTER}{ENTER}Y{ENTER}"
      "5{ENTER}N{ENTER}{ENTER}{ENTER}2.5{ENTER}{ENTER}Y{ENTER}"  // 005's county rate
      "5{ENTER}D{ENTER}{ENTER}{ESC}"                             // 005 is in use: kept
      "0{ENTER}D{ENTER}Y{ENTER}"                                 // 000 deleted
      "12A{ENTER}{ENTER}{ESC}");
  EXPECT_EQ(run.outcome.kind, RunOutcome::kHandOver);
  const std::string screens = run.screens();
  EXPECT_TRUE(ScreenHas(screens, "INVALID STATE TAX RATE - MUST BE 0 TO 99.99"));
  EXPECT_TRUE(ScreenHas(screens, "CANNOT DELETE! - CUSTOMER C00001 HAS THIS TAX CODE"));
  EXPECT_TRUE(ScreenHas(screens, "INVALID SALES TAX CODE - TYPE A NUMBER FROM 0 TO 999"));
  // Beside the rates, the accounts of the distribution codes of the taxes.
  EXPECT_TRUE(ScreenHas(screens, "STATE TAX RATE...:      6.25      02310   DISTRIBUTION CODE X"));
  EXPECT_TRUE(
      ScreenHas(screens, "CITY TAX RATE....:      1.00      NOT SET UP - DISTRIBUTION CODE Z"));

  const std::string added = ReadKeyedRecord(testing::kTaxFile, "007");
  EXPECT_EQ(added.substr(0, 28), "007STATE AND CITY           ");
  // The 6.25 replaced the refused 100, and the city rate of 1 typed before the refusal was kept by
  // a bare ENTER on the second pass.
  EXPECT_EQ(Rates(added), (std::vector<double>{6.25, 0, 1}));
  const std::string changed = ReadKeyedRecord(testing::kTaxFile, "005");
  EXPECT_EQ(changed.substr(0, 28), before005.substr(0, 28));
  EXPECT_EQ(Rates(changed), (std::vector<double>{0, 2.5, 0}));
  EXPECT_EQ(ReadKeyedRecord(testing::kTaxFile, "000"), "");

  const std::vector<std::string> lines = testing::PrintedLines();
  const int change = LineWith(lines, "CHANGE A SALES TAX CODE");
  // Has to stop the test when the heading is missing: LineWith then gives -1, and the offsets
  // below would pick unrelated lines.
  ASSERT_GT(change, 0);
  EXPECT_EQ(lines[change + 4],
            "005    DESCRIPTION......:  SALES TAX 005               SALES TAX 005            ");
  // The new value is printed to the left of the old one.
  EXPECT_EQ(lines[change + 6], "       COUNTY TAX RATE..:   2.50                        0.00");
  EXPECT_GT(LineWith(lines, "DELETE A SALES TAX CODE"), change);
}

}  // namespace
}  // namespace qm
