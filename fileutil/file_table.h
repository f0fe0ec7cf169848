// The data files of every module of the suite, as the data-file utility
// knows them: the eight modules, their files in order with what each costs on
// disk, the record length it is created with and where its size is kept in
// the module's system record, and which files take part in each option. One
// table for all modules; the program reads it and has no code per module.
//
// Also the pure arithmetic around it: file names, sizes read from and
// written to system records, the size limits and the disk space a new size
// takes, block counts, and the first records of job-cost files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_files.h"
#include "files/record.h"
#include "shared/convert.h"
#include "shared/install.h"

namespace qm::tuvo {

enum class Option { kSizes, kLocations, kCreate };

struct Module {
  char letter;                 // hot key of the module list: G A R S I P F J
  std::string_view title;      // "GENERAL LEDGER"
  std::string_view systemKey;  // key of the system record; Invoicing shares "AR"
  int flagPosition;            // its installation flag in the company header
};

// In list order: G, A, R, S, I, P, F, J.
extern const std::array<Module, 8> kModules;
const Module* ModuleByLetter(char letter);
bool SharesArPath(const Module& m);  // Accounts Receivable and Invoicing

// How a file's size is kept in the system record.
enum class SizeForm {
  kNone,         // a file moved by option L only
  kPacked,       // the 4-character packed amount
  kDigits4,      // 4 decimal digits, zero-filled (Payroll)
  kDigits5,      // 5 decimal digits, zero-filled (Fixed Assets, Job Cost)
  kFollowsFirst  // no size of its own: always the size of the module's first file
};

// Options a file takes part in.
constexpr unsigned kInSizes = 1;
constexpr unsigned kInLocations = 2;
constexpr unsigned kInCreate = 4;
constexpr unsigned kInAll = kInSizes | kInLocations | kInCreate;

struct DataFile {
  char module;                   // letter of its module
  std::string_view base;         // base name
  bool generation;               // the base name takes the generation digits
  std::string_view description;  // words used on screens and in messages
  int bytesPerRecord;            // disk space estimate per record (job cost: the record length)
  // SITIF, SITSF: the multiplier of the bytes in the system record.
  const RecordField* multiplier;
  int recordLength;  // the record length the file is created with
  // Its size in the module's system record (packed, or digits for Payroll,
  // Fixed Assets and Job Cost); nullptr: a file moved by option L only, or
  // one whose size follows another's.
  const RecordField* size;
  bool followsFirst;  // no size of its own: always that of the module's first file
  unsigned options;   // kInSizes | kInLocations | kInCreate
  // Job-cost files: fixed-length records with separate key files.
  bool jobCost = false;
  int keyLength = 0;
  double overhead = 0;  // the fraction of the data size its key files add
  int keyFiles = 0;     // 1, or 3 for the job totals file
};

extern const std::vector<DataFile> kDataFiles;

// The module's files taking part in the option, in table order.
std::vector<const DataFile*> FilesFor(char module, Option option);
// The module's transfer file (system key + "GLT") is moved when it exists
// but need not exist.
bool IsTransferFile(const Module& m, const DataFile& f);
// The file whose size follows this one's (PRTRN after PREMP), or nullptr.
const DataFile* FollowerOf(const DataFile& f);

// ---------------------------------------------------------------- names

// The base name with the generation digits where it takes them.
std::string StemOf(const DataFile& f, std::string_view generation);
// path + stem + ".D" + company ID.
std::string DataFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                           std::string_view companyId);
// path + stem + ".NEW": the file a rebuild writes.
std::string NewFileNameOf(const DataFile& f, std::string_view path, std::string_view generation);
// path + stem + ".$" + company ID: the old file kept after a rebuild.
std::string BackupFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                             std::string_view companyId);
// Job-cost key file k (1-3): path + stem + "." + company ID + k; the new one
// of a rebuild path + stem + ".NW" + k; the old one kept with the first
// character of the extension replaced by "O".
std::string KeyFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                          std::string_view companyId, int k);
std::string NewKeyFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                             int k);
std::string BackupKeyFileNameOf(const DataFile& f, std::string_view path,
                                std::string_view generation, std::string_view companyId, int k);

// The job-cost transfer files, moved with the job-cost files when they exist.
struct TransferFile {
  std::string_view base;  // "JCTMPAR": the name is base + ".D" + company ID
  std::string_view description;
};
extern const std::array<TransferFile, 3> kJobCostTransferFiles;

// ---------------------------------------------------------------- system records

// The generation digits of a system record ("000"; the data path is
// DataPathOf, files/system_record.h).
std::string GenerationOf(std::string_view systemRecord);
// The size kept for the file (0 when it has none or it was never set).
long long StoredSize(const DataFile& f, std::string_view systemRecord, const AmountForm& form);
// Writes the size in the file's form; nothing else changes. Status 6 when it
// does not fit.
[[nodiscard]] int StoreSize(const DataFile& f, std::string& systemRecord, long long size,
                            const AmountForm& form);
// The multiplier of SITIF or SITSF (1 for every other file). A multiplier
// never set (blank or 0) counts as 1, so that the file is still sized for
// its number of records.
long long MultiplierOf(const DataFile& f, std::string_view systemRecord, const AmountForm& form);
// The data path, blank-padded; status 6 when it is longer than 30.
[[nodiscard]] int StoreDataPath(std::string& systemRecord, std::string_view path);

// ---------------------------------------------------------------- sizes

constexpr long long kMaxJobCostRecords = 32000;

// A new size for a file: the disk space it takes and its block count, or
// too large with the largest size the file takes.
struct NewSize {
  bool tooLarge = false;
  long long maximum = 0;  // when too large
  long long bytes = 0;
  long long space = 0;
  long long blocks = 0;  // space / 128
};
NewSize SizeFor(const DataFile& f, long long records, long long multiplier);

// The blocks option C creates a keyed file with: size x bytes per record /
// 128 rounded to the nearest whole number, at least 4.
long long CreateBlocks(const DataFile& f, long long records, long long multiplier);

// Blocks of a job-cost key file for n records: (n + 1) / (87.5 / (key length
// + 2) - 0.3) + 23 rounded to the nearest whole number, lowered to a multiple
// of 8, minus 1.
long long KeyFileBlocks(int keyLength, long long records);

// The drive number of a data path for the free-space service: the position
// of its first character in A-Z, 0 (the current drive) otherwise.
int DriveOf(std::string_view path);

bool IsCostCodeFile(const DataFile& f);
// The payroll employee master file, which a new one starts with its
// control block (files/payroll.h).
bool IsEmployeeFile(const DataFile& f);

}  // namespace qm::tuvo
