// What every installation program shares: the sizing of a data file from
// the bytes one of its records costs on disk, a record count asked with its
// limit, and a data file created (an existing one deleted only when the user
// says so).
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

// No file may be sized above this many bytes.
constexpr long long kMaxFileBytes = 4'000'000;
// The least space a file reserves.
constexpr long long kMinFileSpace = 2048;

// The largest count a file accepts: 4,000,000 bytes over its bytes per record.
long long MaximumCount(long long bytesPerRecord);
bool CountTooLarge(long long bytesPerRecord, long long count);
// Bytes reserved for count records: the bytes cut down to whole 128-byte
// blocks, rounded up to whole units of 1024 bytes, at least 2048.
long long FileSpace(long long bytesPerRecord, long long count);
// The space in 128-byte blocks, as CreateFile takes it.
int FileBlocks(long long bytesPerRecord, long long count);

// Asks one count with the script's number field, preset to count. A count
// above the file's limit shows FILE SIZE IS TOO LARGE with the largest count
// and is asked again; so is a negative one. False: ESC (count unchanged).
bool AskFileCount(Program& p, std::string_view script, long long bytesPerRecord, int& count);

// A data path typed (with its trailing "/", DataPathPrefix): it must fit the
// 30 characters of a system record and be a directory; a missing one is
// created when the user answers the question (a Y field script) with Y.
// False with the message shown when it cannot be used.
bool DataDirectoryReady(Program& p, const std::string& path, std::string_view createQuestion);

enum class CreateResult { kCreated, kKept, kOutOfSpace, kInTheWay };

// Creates the keyed file `name` ("CREATING " + description + " FILE"). An
// existing file is reported as description + " FOR COMPANY " + ID + " ALREADY
// EXISTS" and deleted only when the user answers Y (kKept otherwise). A full
// disk shows OUT OF SPACE and removes the partly created file; a FIFO, a link
// or a directory under the name is reported and left alone (kInTheWay); any
// other failure goes to the error handler.
CreateResult CreateDataFile(Program& p, const std::string& name, std::string_view description,
                            int recordLength, int blocks);

}  // namespace qm
