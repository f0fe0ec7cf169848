// The screens of A/R options maintenance: its prompts, the options screen
// and the payment terms screen with their named field indices, and the
// texts of the payment terms errors. The installation shows the same two
// screens.
#pragma once

#include <array>
#include <string_view>

#include "arsetup/gown.h"
#include "files/ar_system.h"
#include "shared/frame.h"

namespace qm::gown {

constexpr std::string_view kBanner = "[W06M0101H]GOWN M4.20[M0012S45M00@@]";
constexpr std::string_view kDisplayPrompt =
    "[CM0317L]DISPLAY A/R OPTIONS (Y/N):     ('ESC' TO END)<Y004501168>";
constexpr std::string_view kPasswordPrompt =
    "[M0301K]ENTER PASSWORD:            ('ESC' TO END)<I001708>";
constexpr int kPasswordLength = 8;
constexpr int kPasswordTries = 3;

constexpr std::string_view kClearRow19 = "[M1901L]<>";

// Field indices of the options screen (the order of its field variables,
// 1-based) that the checks send the cursor to.
namespace optionfield {
constexpr int kGeneration = 6;
constexpr int kAgeingPeriod = 8;
constexpr int kStartingNumber = 10;
constexpr int kCustomerType = 13;
constexpr int kMinimumCharge = 14;
constexpr int kAverageOrEnding = 16;
constexpr int kChargePercent = 17;  // codes 0-3: 17-20
}  // namespace optionfield

// The payment terms screen: four fields for each of the terms codes 0-4.
constexpr int kTermsCodes = 5;
constexpr int kCode4 = 4;  // its days are days of the month
constexpr int kLastDayOfMonth = 30;
namespace termsfield {
constexpr int DiscountPercent(int code) {
  return 4 * code + 2;
}
constexpr int DiscountDays(int code) {
  return 4 * code + 3;
}
constexpr int DueDays(int code) {
  return 4 * code + 4;
}
}  // namespace termsfield

// The texts of the payment terms errors: the message of maintenance and the
// row-20 line of the installation (which waits for one key), in the order of
// TermsFault; code 4 dates have their own two lines.
struct TermsFaultText {
  std::string_view message;
  std::string_view row20;
};
constexpr std::array<TermsFaultText, 4> kTermsFaultTexts = {{
    {"DISCOUNT PERCENTAGE LESS THAN ZERO.",
     "[M2001HKB]DISCOUNT PERCENTAGE LESS THAN ZERO.<I003801>"},
    {"DISCOUNT DAYS LESS THAN ZERO.", "[M2001HKB]DISCOUNT DAYS LESS THAN ZERO.<I003201>"},
    {"DUE DAYS LESS THAN ZERO.", "[M2001HKB]DUE DAYS LESS THAN ZERO.<I002701>"},
    {"DISCOUNT DAYS MUST BE LESS THAN DUE DAYS.",
     "[M2001HKB]DISCOUNT DAYS MUST BE LESS THAN DUE DAYS.<I004501>"},
}};
constexpr std::string_view kCode4Line1 =
    "DISCOUNT DATE AND DUE DATE FOR TERMS CODE 4 MUST BE IN THE";
constexpr std::string_view kCode4Line2 = "RANGE OF 1-30.";

// Draws a screen with its values: shown only (edit false, the field list ends
// in "!"), or edited from startField (0 = the first). Returns the KeyCode.
int ShowOptionsScreen(Program& p, const OptionScreenRules& rules, ArOptions& values, bool edit,
                      int startField = 0);
int ShowTermsScreen(Program& p, ArOptions& values, bool edit, int startField = 0);

}  // namespace qm::gown
