// The scratch file "JADE8.$$$" through which the first half of invoice
// entry hands its second half the 21 screen scripts: a random-access file of
// 140-character records in the current directory, record n holding script n
// padded with blanks. Product and service entry use the same name; each
// rewrites it whole at its hand-over.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

constexpr std::string_view kScratchFileName = "JADE8.$$$";
constexpr int kScratchRecords = 21;
constexpr int kScratchRecordLength = 140;

using ScratchScripts = std::array<std::string, kScratchRecords>;  // [0] = record 1

// The file's contents: each script padded (or cut) to 140 characters.
std::string EncodeScratch(const ScratchScripts& scripts);
// The scripts back, trailing blanks removed; nullopt when the text is not 21
// records of 140 characters.
std::optional<ScratchScripts> DecodeScratch(std::string_view contents);

// Deletes an old scratch file and writes the new one under a temporary name
// first, so that a second half never reads a half-written file. Status 0,
// the disk service's status, 130 when a link or a special file stands under
// the name (it is left alone), 129 without permission, 2 otherwise.
int WriteScratchFile(const std::string& name, const ScratchScripts& scripts);
// nullopt when the file is missing, unreadable, not a plain file (a FIFO is
// never waited for) or not 21 records of 140 characters.
std::optional<ScratchScripts> ReadScratchFile(const std::string& name);

}  // namespace qm
