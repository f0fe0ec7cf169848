// The company file in slot 1 and its records: the header "CO" and the
// modules' system records, read at start-up by every module program and by
// the main menu, and changed in place by the set-up programs (options,
// installation flags).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/company.h"
#include "shared/frame.h"

namespace qm {

constexpr int kCompanySlot = 1;

// Slot 1 = the company file, opened with the open mode of `openModeIndex`
// (4 = read/write and shared, 3 = read only). With the open protocol's
// messages: status 5 shows FileInUseText, anything else "COMPANY FILE FOR XY
// NOT FOUND OR EMPTY"; both end the program. The file is then checked.
void OpenCompanyFile(Program& p, int openModeIndex = 4);
// The same open without the messages: the status (0 = open), for the main
// menu, which decides itself. Files open before are closed first.
[[nodiscard]] int OpenCompanyFileStatus(Program& p, int openModeIndex);

// Finds `key` in the slot and reads it into the slot's RecText. Returns the
// status of the search (0 found, 105 not on file, anything else as the file
// services left it); a failing read goes to the error handler.
int ReadCompanyRecord(Program& p, int slot, std::string_view key);

// Finds `key` in the company file of slot 1 and reads it into `record`: the
// status of the search, or of the read when the search found it (0 = read);
// 113 when the company file is not open. Nothing goes to the error handler.
int FindCompanyRecord(Program& p, std::string_view key, std::string& record);

// Read, change and rewrite one record under the file's write lock, so that
// another user's change of the same record between the read and the write
// cannot be lost. Returns 0 when done, 5 when the lock was refused and 105
// when the record is not on file (nothing changed in either case); any
// other failure, and a change that does not return 0 (a value that does not
// fit its field), goes to the error handler with nothing written.
int UpdateCompanyRecord(Program& p, int slot, std::string_view key,
                        const std::function<int(std::string&)>& change);

// The header's printer codes into the common area's printer strings.
void LoadPrinterCodes(std::string_view header, CommonArea& c);

// The companies of the current directory: every company file "COMPANY.D" +
// two capital letters, by ID, with the name in its header (blanks before it
// dropped); a file that cannot be read shows as such.
std::vector<CompanyChoice> CompaniesOnFile();

}  // namespace qm
