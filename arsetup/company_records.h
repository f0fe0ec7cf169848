// Records of the company file that the set-up programs change in place: the
// A/R system record (options maintenance) and the company header's A/R
// installation flag (the installation).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

constexpr int kCompanySlot = 1;
constexpr std::string_view kCompanyHeaderKey = "CO";

// Slot 1 = the company file, read/write and shared; opened and checked.
// Failures end the program with the standard open messages.
void OpenCompanyFile(Program& p);

// Finds `key` in the slot and reads it into the slot's RecText. Returns the
// status of the search (0 found, 105 not on file, anything else as the file
// services left it); a failing read goes to the error handler.
int ReadCompanyRecord(Program& p, int slot, std::string_view key);

// Read, change and rewrite one record under the file's write lock, so that
// another user's change of the same record between the read and the write
// cannot be lost. Returns 0 when done, 5 when the lock was refused and 105
// when the record is not on file (nothing changed in either case); any
// other failure goes to the error handler.
int UpdateCompanyRecord(Program& p, int slot, std::string_view key,
                        const std::function<void(std::string&)>& change);

}  // namespace qm
