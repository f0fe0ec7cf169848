// The company file in slot 1 and its records: the header "CO" and the
// modules' system records, read at start-up by every module program and
// changed in place by the set-up programs (options, installation flags).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

constexpr int kCompanySlot = 1;
constexpr std::string_view kCompanyHeaderKey = "CO";

// Slot 1 = the company file, opened with the open mode of `openModeIndex`
// (4 = read/write and shared, 3 = read only) and checked. Failures end the
// program with the standard open messages.
void OpenCompanyFile(Program& p, int openModeIndex = 4);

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
