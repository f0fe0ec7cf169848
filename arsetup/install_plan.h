// What the A/R installation creates: the six data files with the record
// counts they are sized for, the disk space each reserves, and the worksheet
// file that keeps the data path and the counts between runs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "files/ar_system.h"
#include "files/data_files.h"
#include "files/plain_files.h"
#include "shared/install.h"

namespace qm {

struct InstallFile {
  std::string_view base;  // base name; ARMST and ARTRN add the generation digits
  bool generationDigits;
  std::string_view description;  // words used in messages
  int ArFileCounts::*count;      // the count it is sized from
  int bytesPerRecord;            // what one record costs on disk, for sizing
  int recordLength;              // the record length given to CreateFile
};

// In creation order: customer master, transactions, sales tax, temporary G/L
// transactions, G/L account distribution, automatic transactions.
extern const std::array<InstallFile, 6> kInstallFiles;

// The six counts in the order the user enters them (customers, transactions,
// sales tax, G/L accounts, G/L transfers, automatic transactions), as indexes
// into kInstallFiles.
constexpr std::array<int, 6> kCountOrder = {0, 1, 2, 4, 3, 5};

// The sizing of one of the six files (shared/install.h).
inline long long MaximumCount(const InstallFile& f) {
  return MaximumCount(f.bytesPerRecord);
}
inline bool CountTooLarge(const InstallFile& f, long long count) {
  return CountTooLarge(f.bytesPerRecord, count);
}
inline long long FileSpace(const InstallFile& f, long long count) {
  return FileSpace(f.bytesPerRecord, count);
}
inline int FileBlocks(const InstallFile& f, long long count) {
  return FileBlocks(f.bytesPerRecord, count);
}
long long TotalSpace(const ArFileCounts& counts);

// Full name: the data path (a plain prefix), the base name, the generation
// digits for the customer and transaction files, ".D" and the company ID.
std::string InstallFileName(const InstallFile& f, std::string_view dataPath, int generation,
                            std::string_view companyId);

// The worksheet file "ARTXT.D" + company ID: seven lines, the data path and
// the six counts (customers, transactions, sales tax, G/L accounts, G/L
// transfers, automatic transactions) as decimal numbers.
struct Worksheet {
  std::string dataPath;
  ArFileCounts counts;
};
std::string WorksheetFileName(std::string_view companyId);
std::string EncodeWorksheet(const Worksheet& w);
// nullopt when the text is not a usable worksheet (a count that is not a
// whole number, negative or too large for its file; a path that does not fit).
std::optional<Worksheet> DecodeWorksheet(std::string_view text);
// A worksheet that is missing, unreadable or not a plain file (a FIFO, a
// link) reads as none.
std::optional<Worksheet> ReadWorksheet(const std::string& name);
// Written to a new file renamed into place; a link or a special file under
// the name is refused and left as it is.
PlainFileProblem WriteWorksheet(const std::string& name, const Worksheet& w);

}  // namespace qm
