// ROOK, company information maintenance (utilities menu): changes the
// current company's name, address, G/L account number size and printer codes
// on the company screen, and sets a module's installation flag: deactivates
// and reactivates a module, and marks a module whose programs live outside
// this system (Accounts Payable, General Ledger, ...) as installed. The A/R
// controller password, when one is set, is asked before a flag is changed.
// Every change can be logged on a control report.
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

void RunRook(Program& p);

namespace rook {

// What may be done with a module's flag.
enum class FlagChange {
  kDeactivate,       // "Y" -> "I"
  kReactivate,       // "I" -> "Y"
  kMarkInstalled,    // a module installed outside this system: -> "Y"
  kUseInstallation,  // A/R and Invoicing are installed by their programs
};
FlagChange FlagChangeFor(std::string_view moduleCode, char flag);
// The flag the change writes.
char NewFlag(FlagChange change);

// The modules this system installs with programs of its own (the module
// installation menu): A/R and Invoicing.
bool InstalledHere(std::string_view moduleCode);

// A typed password against the one stored: blanks after it do not count,
// nor does the case of its letters (as at the sign-on).
bool PasswordMatches(std::string_view typed, std::string_view stored);

}  // namespace rook
}  // namespace qm
