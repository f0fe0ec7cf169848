/*
 * Passes the screen scripts between the two halves as one block of fixed-length records.
 * WriteScratchFile encodes the scripts and replaces the whole file; ReadScratchFile reads it whole
 * and decodes it, giving nullopt for a wrong size.
 */
#include "invoicing/scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/disk.h"
#include "files/plain_files.h"
#include "shared/status.h"

namespace qm {

std::string EncodeScratch(const ScratchScripts& scripts) {
  std::string contents;
  for (const std::string& script : scripts) {
    // A longer script is cut and a shorter one padded, so record n starts at byte (n - 1) * 140.
    std::string record = script.substr(0, kScratchRecordLength);
    record.resize(kScratchRecordLength, ' ');
    contents += record;
  }
  return contents;
}

std::optional<ScratchScripts> DecodeScratch(std::string_view contents) {
  if (contents.size() != static_cast<std::size_t>(kScratchRecords * kScratchRecordLength))
    return std::nullopt;
  ScratchScripts scripts;
  for (std::size_t n = 0; n < scripts.size(); ++n) {
    std::string record(contents.substr(n * kScratchRecordLength, kScratchRecordLength));
    // For an all-blank record find_last_not_of gives npos, and npos + 1 wraps to 0, so the record
    // becomes an empty string.
    record.erase(record.find_last_not_of(' ') + 1);
    scripts[n] = std::move(record);
  }
  return scripts;
}

int WriteScratchFile(const std::string& name, const ScratchScripts& scripts) {
  if (FileExists(name) == 0) {
    if (const int st = DeleteDiskFile(name); st != 0) return st;
  }
  int error = 0;
  switch (ReplacePlainFile(name, EncodeScratch(scripts), error)) {
    case PlainFileProblem::kNone:
      return status::kDone;
    case PlainFileProblem::kSymbolicLink:
    case PlainFileProblem::kNotPlainFile:
      return status::kNotPlainFile;
    case PlainFileProblem::kNoPermission:
      return status::kNoPermission;
    default:
      return status::kNotFound;
  }
}

std::optional<ScratchScripts> ReadScratchFile(const std::string& name) {
  const std::optional<std::string> contents = ReadPlainFile(name);
  if (!contents) return std::nullopt;
  return DecodeScratch(*contents);
}

}  // namespace qm
