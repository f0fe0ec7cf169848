// Steps every installation program runs the same way: a record count asked
// with its limit, and a data file created (an existing one deleted only when
// the user says so).
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

// Asks one count with the script's number field, preset to count. A count
// above the file's limit shows FILE SIZE IS TOO LARGE with the largest count
// and is asked again; so is a negative one. False: ESC (count unchanged).
bool AskFileCount(Program& p, std::string_view script, long long bytesPerRecord, int& count);

// A Y/N question in the message box below line1; true for Y.
bool ConfirmedInBox(Program& p, std::string_view line1, std::string_view question);

enum class CreateResult { kCreated, kKept, kOutOfSpace };

// Creates the keyed file `name` ("CREATING " + description + " FILE"). An
// existing file is reported as description + " FOR COMPANY " + ID + " ALREADY
// EXISTS" and deleted only when the user answers Y (kKept otherwise). A full
// disk shows OUT OF SPACE and removes the partly created file; any other
// failure goes to the error handler.
CreateResult CreateDataFile(Program& p, const std::string& name, std::string_view description,
                            int recordLength, int blocks);

}  // namespace qm
