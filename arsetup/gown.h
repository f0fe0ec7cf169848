// GOWN: A/R options maintenance. The controller reviews and changes the
// options of the A/R system record: passwords, switches, generation number,
// ageing period, invoice numbering, service-charge rules and payment terms.
//
// The two option screens (the options screen and the payment terms screen)
// with their checks and the display / edit / accept flow around them are
// GOWN's; the installation (DUNE) runs the same flow with its own rules.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/ar_system.h"
#include "shared/frame.h"

namespace qm {

void RunGown(Program& p);

// The few ways in which the installation's option screens differ.
struct OptionScreenRules {
  bool inventoryField;  // the options screen ends with USE INVENTORY IN S/I
  std::string_view acceptQuestion;
  bool checkAgeingPeriod;    // an ageing period below 1 is refused
  bool restartAtFirstField;  // after an error the next edit starts at field 1
  bool termsErrorsOnRow20;   // terms errors on row 20 instead of a message box
};

extern const OptionScreenRules kMaintenanceRules;   // GOWN
extern const OptionScreenRules kInstallationRules;  // DUNE

// The first failing check of an edited screen: the message text and the
// field the cursor goes to.
struct OptionError {
  std::string text;
  int field = 0;
};

// Checks of the options screen, in their order. The message text is shown
// followed by " ERROR".
std::optional<OptionError> CheckOptions(const ArOptions& o, const OptionScreenRules& rules);

// Checks of the payment terms screen, in their order.
enum class TermsFault {
  kDiscountPercent,   // a discount percentage below 0
  kDiscountDays,      // discount days (or date) below 0
  kDueDays,           // due days (or date) below 0
  kDiscountAfterDue,  // codes 0-3: discount days greater than due days
  kCode4Dates,        // code 4 dates outside 1-30
};
struct TermsError {
  TermsFault fault;
  int field = 0;
};
std::optional<TermsError> CheckTerms(const ArOptions& o);

// How the option screens were left.
enum class OptionsExit {
  kAccepted,         // both screens accepted and taken by `accept`
  kBack,             // ESC on the options display or its ACCEPT question
  kLeftOptionsEdit,  // ESC while editing the options screen
};

// Takes the accepted values; false when they could not be taken (it has told
// the user why), which leaves the user on the payment terms display.
using AcceptOptions = std::function<bool(const ArOptions&)>;

// Options display, options edit, terms display, terms edit. The screens start
// from `working`; ESC on the terms screen goes back to the options display and
// drops every change since (the values start from `working` again).
OptionsExit RunOptionScreens(Program& p, const OptionScreenRules& rules, const ArOptions& working,
                             const AcceptOptions& accept);

}  // namespace qm
