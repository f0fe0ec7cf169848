/*
 * Two tables drive CheckOptions and CheckTerms: each row changes a freshly built ArOptions, runs
 * the check and compares the returned error with the expected one. Because the record starts out
 * valid, a reported error comes from that row's change alone. The expected field number matters as
 * much as the message or fault. Rows that break two rules at once fix the order in which the
 * checks run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "arsetup/gown.h"

namespace qm {
namespace {

// The change is applied to a default record; field is compared only when text is not empty.
struct OptionsCase {
  const char* what;
  std::function<void(ArOptions&)> change;
  const char* text;  // "" = accepted
  int field;
};

TEST(OptionChecks, EachOptionsCheckWithItsMessageAndField) {
  // Several rows sit on either side of a limit. A minimum charge of 42949672.95 is 4294967295
  // hundredths, the largest unsigned 32-bit value, and 42949673 is already past it. Percentage
  // errors report field 17 plus the code, so code 2 gives 19.
  const std::vector<OptionsCase> cases = {
      {"defaults", [](ArOptions&) {}, "", 0},
      {"starting 0", [](ArOptions& o) { o.startingNumber = 0; }, "INVOICE NUMBER", 10},
      {"ending 0", [](ArOptions& o) { o.endingNumber = 0; }, "INVOICE NUMBER", 10},
      {"reset 0", [](ArOptions& o) { o.resetNumber = 0; }, "INVOICE NUMBER", 10},
      {"negative start", [](ArOptions& o) { o.startingNumber = -5; }, "INVOICE NUMBER", 10},
      {"start above end",
       [](ArOptions& o) {
         // The reset number stays below the end, so only the start can cause the error.
         o.startingNumber = 5;
         o.endingNumber = 4;
         o.resetNumber = 1;
       },
       "INVOICE NUMBER", 10},
      {"reset above end",
       [](ArOptions& o) {
         o.endingNumber = 100;
         o.resetNumber = 101;
       },
       "INVOICE NUMBER", 10},
      {"reset equal to end",
       [](ArOptions& o) {
         o.endingNumber = 100;
         o.resetNumber = 100;
       },
       "", 0},
      {"type 4", [](ArOptions& o) { o.customerType = 4; }, "SERVICE CHARGE TYPE", 13},
      {"type -1", [](ArOptions& o) { o.customerType = -1; }, "SERVICE CHARGE TYPE", 13},
      {"type 3", [](ArOptions& o) { o.customerType = 3; }, "", 0},
      {"ageing 0", [](ArOptions& o) { o.ageingPeriod = 0; },
       "AGE PERIOD LENGTH MUST BE GREATER THAN 0", 8},
      {"minimum charge", [](ArOptions& o) { o.minimumCharge = -1; }, "SERVICE CHARGE AMOUNT", 14},
      {"minimum charge too large", [](ArOptions& o) { o.minimumCharge = 42949673; },
       "SERVICE CHARGE AMOUNT", 14},
      {"largest minimum charge", [](ArOptions& o) { o.minimumCharge = 42949672.95; }, "", 0},
      {"daily/ending X", [](ArOptions& o) { o.averageOrEnding = "X"; }, "DAILY/ENDING BAL", 16},
      {"daily/ending a", [](ArOptions& o) { o.averageOrEnding = "a"; }, "DAILY/ENDING BAL", 16},
      {"daily A", [](ArOptions& o) { o.averageOrEnding = "A"; }, "", 0},
      {"percent code 0", [](ArOptions& o) { o.chargePercent[0] = -1; },
       "SERVICE CHARGE PERCENTAGE ERROR FOR CODE  0", 17},
      {"percent code 2", [](ArOptions& o) { o.chargePercent[2] = -150; },
       "SERVICE CHARGE PERCENTAGE ERROR FOR CODE  2", 19},
      {"generation -1", [](ArOptions& o) { o.generation = -1; }, "DATA FILE GENERATION", 6},
      // The first failure in the order of the checks is the one reported.
      {"type and percent",
       [](ArOptions& o) {
         // The percentage is broken first, yet the type is reported: the order of the checks
         // decides, not the order of the assignments.
         o.chargePercent[1] = -1;
         o.customerType = 9;
       },
       "SERVICE CHARGE TYPE", 13},
  };
  for (const OptionsCase& c : cases) {
    // A new record for each row keeps one row's change from leaking into the next.
    ArOptions o;
    c.change(o);
    const auto error = CheckOptions(o, kMaintenanceRules);
    if (std::string(c.text).empty()) {
      // The message is evaluated only when the expectation fails, which means an error exists, so
      // reading its text is valid.
      EXPECT_FALSE(error) << c.what << ": " << error->text;
    } else {
      // ASSERT ends the test here, because the lines below dereference the error.
      ASSERT_TRUE(error) << c.what;
      EXPECT_EQ(error->text, c.text) << c.what;
      EXPECT_EQ(error->field, c.field) << c.what;
    }
  }
}

TEST(OptionChecks, InstallationDoesNotAskForAnAgeingPeriod) {
  ArOptions o;
  o.ageingPeriod = 0;
  EXPECT_FALSE(CheckOptions(o, kInstallationRules));
  // The two rule sets differ only at 0 here: kMaintenanceRules refuses it in the table above,
  // kInstallationRules accepts it.
  o.ageingPeriod = -3;  // but a negative one cannot be stored
  EXPECT_TRUE(CheckOptions(o, kInstallationRules));
}

struct TermsCase {
  const char* what;
  std::function<void(ArOptions&)> change;
  // Empty means the terms have to pass, and field is then not compared.
  std::optional<TermsFault> fault;
  int field;
};

// A record's terms with code 4 dates set to days of the month.
ArOptions WithCode4Dates(int discount, int due) {
  // The other codes keep their defaults, which pass the checks.
  ArOptions o;
  o.discountDays[4] = discount;
  o.dueDays[4] = due;
  return o;
}

TEST(OptionChecks, EachTermsCheckWithItsField) {
  // Fields run four to a code: the percentage is 4 * code + 2, the discount days one more and the
  // due days two more. Code 3 due days are therefore 4 * 3 + 4 = 16. A discount later than its due
  // day is reported at the discount days, 3 for code 0, and bad code 4 dates at 19.
  const std::vector<TermsCase> cases = {
      {"valid", [](ArOptions&) {}, std::nullopt, 0},
      {"discount % code 1", [](ArOptions& o) { o.discountPercent[1] = -1; },
       TermsFault::kDiscountPercent, 6},
      {"discount % code 4", [](ArOptions& o) { o.discountPercent[4] = -1; },
       TermsFault::kDiscountPercent, 18},
      {"discount days code 2", [](ArOptions& o) { o.discountDays[2] = -1; },
       TermsFault::kDiscountDays, 11},
      {"due days code 3", [](ArOptions& o) { o.dueDays[3] = -1; }, TermsFault::kDueDays, 16},
      {"discount after due code 0", [](ArOptions& o) { o.discountDays[0] = 31; },
       TermsFault::kDiscountAfterDue, 3},
      {"discount equal to due", [](ArOptions& o) { o.discountDays[1] = o.dueDays[1]; },
       std::nullopt, 0},
      {"code 4 discount date 0", [](ArOptions& o) { o.discountDays[4] = 0; },
       TermsFault::kCode4Dates, 19},
      {"code 4 due date 31", [](ArOptions& o) { o.dueDays[4] = 31; }, TermsFault::kCode4Dates, 19},
      // Code 4 dates are days of the month: discount after due is fine.
      {"code 4 discount after due",
       [](ArOptions& o) {
         o.discountDays[4] = 30;
         o.dueDays[4] = 1;
       },
       std::nullopt, 0},
      // Every discount percentage is checked before any days.
      {"days of code 0 and percent of code 4",
       [](ArOptions& o) {
         o.discountDays[0] = -1;
         o.discountPercent[4] = -1;
       },
       TermsFault::kDiscountPercent, 18},
  };
  for (const TermsCase& c : cases) {
    // Starting from 1 and 30 matters, since the default code 4 dates of 0 would make even the
    // valid rows fail.
    ArOptions o = WithCode4Dates(1, 30);
    c.change(o);
    const auto error = CheckTerms(o);
    if (!c.fault) {
      EXPECT_FALSE(error) << c.what;
    } else {
      ASSERT_TRUE(error) << c.what;
      EXPECT_EQ(error->fault, *c.fault) << c.what;
      EXPECT_EQ(error->field, c.field) << c.what;
    }
  }
  EXPECT_TRUE(CheckTerms(ArOptions{}));  // a new record's code 4 dates of 0 fail once edited
  // Both ends of the accepted range, 1 and 30, pass when the two dates are equal.
  EXPECT_FALSE(CheckTerms(WithCode4Dates(1, 1)));
  EXPECT_FALSE(CheckTerms(WithCode4Dates(30, 30)));
}

}  // namespace
}  // namespace qm
