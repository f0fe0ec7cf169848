/*
 * Lists the data files of the modules and derives from a table row its file names, stored size and
 * disk space. A module letter selects rows through FilesFor; StoredSize and MultiplierOf then read
 * the row's figures from the module's system record, SizeFor checks a record count and turns it
 * into space, and StoreSize puts the count back. The tables are constant, so the pointers handed
 * out stay valid while the program runs, but initializers of globals elsewhere must not rely on
 * the file table being filled yet.
 */
#include "fileutil/file_table.h"

#include <cmath>

#include "files/ap_system.h"
#include "files/ar_system.h"
#include "files/module_systems.h"
#include "files/system_record.h"

namespace qm::tuvo {

namespace {

constexpr int kBlock = 128;

// Keeps the address of the size field, not a copy, so the argument must be an object that lives as
// long as the table, as the namespace-level field constants do.
DataFile Keyed(char module, std::string_view base, bool generation, std::string_view description,
               int bytesPerRecord, int recordLength, const RecordField& size,
               const RecordField* multiplier = nullptr) {
  return {module,     base,         generation, description, bytesPerRecord,
          multiplier, recordLength, &size,      false,       kInAll};
}

// Has no size field of its own and is therefore left out of the sizes option. FollowerOf finds it
// through the followsFirst flag set here.
DataFile Follower(char module, std::string_view base, std::string_view description,
                  int bytesPerRecord, int recordLength) {
  return {module,  base,         false,   description, bytesPerRecord,
          nullptr, recordLength, nullptr, true,        kInLocations | kInCreate};
}

// The lengths are 0, so such a row must not reach SizeFor, which divides by the bytes per record.
DataFile MovedOnly(char module, std::string_view base, std::string_view description) {
  return {module, base, false, description, 0, nullptr, 0, nullptr, false, kInLocations};
}

// The record length serves as bytes per record too; the key space is not in it but comes from
// overhead, a fraction added on top in SizeFor.
DataFile JobCost(std::string_view base, bool generation, std::string_view description,
                 int recordLength, int keyLength, double overhead, const RecordField& size,
                 int keyFiles = 1) {
  return {'J',   base,  generation, description, recordLength, nullptr,  recordLength,
          &size, false, kInAll,     true,        keyLength,    overhead, keyFiles};
}

// Files without the generation flag keep one name across generations: with "002", GLMST becomes
// "GLMST002" while GLBGT stays "GLBGT".
std::string Stem(const DataFile& f, std::string_view generation) {
  return std::string(f.base) + (f.generation ? std::string(generation) : std::string());
}

}  // namespace

// 'R' and 'S' both carry the key "AR", so the sizes of the invoicing files stand in the A/R system
// record, and their rows below use arfield definitions.
const std::array<Module, 8> kModules = {{
    {'G', "GENERAL LEDGER", "GL", 106},
    {'A', "ACCOUNTS PAYABLE", "AP", 107},
    {'R', "ACCOUNTS RECEIVABLE", "AR", 108},
    {'S', "INVOICING", "AR", 109},
    {'I', "INVENTORY", "IN", 110},
    {'P', "PAYROLL", "PR", 111},
    {'F', "FIXED ASSETS", "FA", 112},
    {'J', "JOB COST", "JC", 113},
}};

// FilesFor returns rows in this order. A module should have one follower at most, because
// FollowerOf stops at the first; at present PRTRN is the one follower. SITIF and SITSF also name a
// multiplier field, which scales their bytes per record.
const std::vector<DataFile> kDataFiles = {
    Keyed('G', "GLMST", true, "CHART OF ACCOUNTS FILE", 154, 128, glfield::kChartSize),
    Keyed('G', "GLTRN", true, "G/L TRANSACTION FILE", 114, 64, glfield::kTransactionSize),
    Keyed('G', "GLBGT", false, "G/L BUDGET FILE", 106, 85, glfield::kBudgetSize),
    MovedOnly('G', "GLDPT", "G/L DEPARTMENT FILE"),
    Keyed('A', "APMST", true, "VENDOR MASTER FILE", 277, 255, apsysfield::kVendorSize),
    Keyed('A', "APTRN", true, "A/P TRANSACTION FILE", 323, 255, apsysfield::kTransactionSize),
    Keyed('A', "APAUTO", true, "A/P AUTOMATIC TRANSACTIONS", 275, 255, apsysfield::kAutoSize),
    MovedOnly('A', "APGLT", "A/P TRANSFER FILE"),
    Keyed('R', "ARMST", true, "CUSTOMER MASTER FILE", 277, 255, arfield::kCustomerSize),
    Keyed('R', "ARTRN", true, "A/R TRANSACTION FILE", 77, 40, arfield::kTransactionSize),
    Keyed('R', "GLAD", false, "G/L ACCOUNTS DISTRIBUTION FILE", 50, 50, arfield::kGlAccountSize),
    Keyed('R', "SITAX", false, "SALES TAX FILE", 271, 255, arfield::kSalesTaxSize),
    Keyed('R', "TGLT", false, "TEMPORARY G/L TRANSACTION FILE", 512, 40, arfield::kGlTransferSize),
    Keyed('R', "ARAUTO", false, "A/R AUTOMATIC TRANSACTIONS", 90, 64, arfield::kAutoSize),
    MovedOnly('R', "ARGLT", "A/R TRANSFER FILE"),
    Keyed('S', "SITIF", false, "TEMPORARY PRODUCT INVOICE FILE", 154, 255, arfield::kSitifSize,
          &arfield::kSitifMultiplier),
    Keyed('S', "SITSF", false, "TEMPORARY SERVICE INVOICE FILE", 278, 255, arfield::kSitsfSize,
          &arfield::kSitsfMultiplier),
    Keyed('S', "CORKC", false, "SERVICE ITEMS FILE", 296, 255, arfield::kCorkcSize),
    Keyed('I', "INMST", true, "INVENTORY ITEMS FILE", 205, 128, infield::kItemSize),
    Keyed('P', "PREMP", true, "EMPLOYEE MASTER FILE", 1024, 255, prfield::kEmployeeSize),
    Follower('P', "PRTRN", "PAYROLL TRANSACTION FILE", 768, 255),
    MovedOnly('P', "PRTAX", "PAYROLL TAX FILE"),
    MovedOnly('P', "PRGLT", "PAYROLL TRANSFER FILE"),
    Keyed('F', "FAAST", false, "ASSET FILE", 320, 255, fafield::kAssetSize),
    MovedOnly('F', "FACLS", "CLASS FILE"),
    MovedOnly('F', "FATAX", "FIXED ASSETS TAX FILE"),
    MovedOnly('F', "FAGLT", "FIXED ASSETS TRANSFER FILE"),
    JobCost("JCMAS", true, "JOB MASTER FILE", 118, 6, 0.10, jcfield::kJobMasterSize),
    JobCost("JCTOT", true, "JOB TOTALS FILE", 32, 14, 0.14, jcfield::kJobTotalsSize, 3),
    JobCost("JCDET", true, "JOB DETAIL FILE", 41, 21, 0.26, jcfield::kJobDetailSize),
    JobCost("JCCHG", true, "CHANGE ORDER FILE", 59, 18, 0.18, jcfield::kChangeOrderSize),
    JobCost("JCTCT", true, "TIME CARD TOTALS FILE", 17, 12, 0.32, jcfield::kTimeCardTotalsSize),
    JobCost("JCTCD", true, "TIME CARD DETAIL FILE", 49, 12, 0.86, jcfield::kTimeCardDetailSize),
    JobCost("JCEQUMAS", false, "EQUIPMENT FILE", 51, 4, 0.39, jcfield::kEquipmentSize),
    JobCost("JCPHAMAS", false, "PHASE CODE FILE", 43, 2, 0.53, jcfield::kPhaseCodeSize),
    JobCost("JCCOSMAS", false, "COST CODE FILE", 46, 6, 2.55, jcfield::kCostCodeSize),
    JobCost("JCEMPMAS", false, "EMPLOYEE FILE", 38, 6, 0.89, jcfield::kEmployeeSize),
    JobCost("JCACTMAS", false, "A/P CROSS REF. FILE", 14, 6, 1.43, jcfield::kApCrossRefSize),
    JobCost("JCCUSMAS", false, "CUSTOMER FILE", 31, 6, 0.52, jcfield::kCustomerSize),
};

const std::array<TransferFile, 3> kJobCostTransferFiles = {{
    {"JCTMPAR", "A/R JOB COST TRANSFER FILE"},
    {"JCTMPAP", "A/P JOB COST TRANSFER FILE"},
    {"JCTMPFIL", "PAYROLL JOB COST TRANSFER FILE"},
}};

const Module* ModuleByLetter(char letter) {
  for (const Module& m : kModules)
    if (m.letter == letter) return &m;
  return nullptr;
}

bool SharesArPath(const Module& m) {
  return m.letter == 'R' || m.letter == 'S';
}

// An option other than sizes or locations is taken as creation. An unknown module letter gives an
// empty list.
std::vector<const DataFile*> FilesFor(char module, Option option) {
  const unsigned wanted = option == Option::kSizes       ? kInSizes
                          : option == Option::kLocations ? kInLocations
                                                         : kInCreate;
  std::vector<const DataFile*> files;
  for (const DataFile& f : kDataFiles)
    if (f.module == module && (f.options & wanted) != 0) files.push_back(&f);
  return files;
}

// Built from the system key, not the module letter: "AP" gives "APGLT". TGLT is an A/R file but
// not a match, since "AR" gives "ARGLT".
bool IsTransferFile(const Module& m, const DataFile& f) {
  return f.base == std::string(m.systemKey) + "GLT";
}

const DataFile* FollowerOf(const DataFile& f) {
  // Rows without a size field have no follower, which also keeps a follower from being found as
  // its own.
  if (f.size == nullptr) return nullptr;
  for (const DataFile& other : kDataFiles)
    if (other.module == f.module && other.followsFirst) return &other;
  return nullptr;
}

std::string StemOf(const DataFile& f, std::string_view generation) {
  return Stem(f, generation);
}

std::string DataFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                           std::string_view companyId) {
  return std::string(path) + Stem(f, generation) + ".D" + std::string(companyId);
}

// The name carries no company ID, so companies that share a directory also share this name.
std::string NewFileNameOf(const DataFile& f, std::string_view path, std::string_view generation) {
  return std::string(path) + Stem(f, generation) + ".NEW";
}

std::string BackupFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                             std::string_view companyId) {
  return std::string(path) + Stem(f, generation) + ".$" + std::string(companyId);
}

std::string KeyFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                          std::string_view companyId, int k) {
  return std::string(path) + Stem(f, generation) + "." + std::string(companyId) + std::to_string(k);
}

std::string NewKeyFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                             int k) {
  return std::string(path) + Stem(f, generation) + ".NW" + std::to_string(k);
}

std::string BackupKeyFileNameOf(const DataFile& f, std::string_view path,
                                std::string_view generation, std::string_view companyId, int k) {
  // The letter O takes the place of the first character, which keeps the extension as long as that
  // of the live key file: "XY" and 1 give "XY1", then ".OY1". The digit guarantees at least one
  // character, so substr(1) stays in range.
  const std::string extension = std::string(companyId) + std::to_string(k);
  return std::string(path) + Stem(f, generation) + ".O" + extension.substr(1);
}

// Read as text, not as a number, so that leading zeros reach the file names: "001" must not become
// "1".
std::string GenerationOf(std::string_view systemRecord) {
  return GetText(systemRecord, sysfield::kGeneration);
}

// Sizes are stored in two ways: as a 4-character amount, which needs the form and rounding, or as
// an integer. StoreSize makes the same choice, and the two must be changed together. The 0 for a
// row without a size field looks the same as a stored 0.
long long StoredSize(const DataFile& f, std::string_view systemRecord, const AmountForm& form) {
  if (f.size == nullptr) return 0;
  if (f.size->form == FieldForm::kAmount4)
    return std::llround(GetAmount(systemRecord, *f.size, form));
  return GetInt(systemRecord, *f.size);
}

int StoreSize(const DataFile& f, std::string& systemRecord, long long size,
              const AmountForm& form) {
  // Nothing is written here, yet the result is 0, the same as for a successful store.
  if (f.size == nullptr) return 0;
  if (f.size->form == FieldForm::kAmount4)
    return PutAmount(systemRecord, *f.size, static_cast<double>(size), form);
  return PutInt(systemRecord, *f.size, size);
}

long long MultiplierOf(const DataFile& f, std::string_view systemRecord, const AmountForm& form) {
  if (f.multiplier == nullptr) return 1;
  const long long m = std::llround(GetAmount(systemRecord, *f.multiplier, form));
  // A multiplier of 0 or less counts as 1, so SizeFor never gets a zero divisor from here.
  return m > 0 ? m : 1;
}

// DataPathOf reads the path back up to the first blank, so a path containing a blank would come
// back cut short.
int StoreDataPath(std::string& systemRecord, std::string_view path) {
  return PutText(systemRecord, sysfield::kDataPath, path);
}

// Job cost files are limited by record count, the others by bytes. A refusal returns true with the
// largest count to offer; the other members then say nothing about the request.
NewSize SizeFor(const DataFile& f, long long records, long long multiplier) {
  NewSize n;
  if (f.jobCost) {
    if (records > kMaxJobCostRecords) return {true, kMaxJobCostRecords};
    n.bytes = records * f.recordLength;
    const auto raw = static_cast<long long>(static_cast<double>(n.bytes) * (1 + f.overhead) + 1500);
    // Rounds up to a multiple of 2000. For 1000 JCMAS records: 118000 bytes, with 10 percent and
    // 1500 added 131300, rounded to 132000.
    n.space = (raw + 1999) / 2000 * 2000;
  } else {
    // With multiplier 3, one SITIF entry counts as 154 * 3 = 462 bytes.
    const long long perRecord = static_cast<long long>(f.bytesPerRecord) * multiplier;
    // Worked out before the checks because both refusals below report it.
    const long long maximum = kMaxFileBytes / perRecord - 1;
    n.bytes = records * perRecord;
    if (n.bytes > kMaxFileBytes) return {true, maximum};
    n.space = FileSpace(perRecord, records);
    // The bytes alone may equal the limit, but the space that FileSpace makes of them must stay
    // below it.
    if (n.space >= kMaxFileBytes) return {true, maximum};
  }
  n.blocks = n.space / kBlock;
  return n;
}

// Rounds to the nearest block and gives at least 4, even for no records: 100 GLMST records are
// 15400 bytes, 120.3 blocks, so 120. No upper limit is checked here, unlike in SizeFor.
long long CreateBlocks(const DataFile& f, long long records, long long multiplier) {
  const auto bytes = static_cast<double>(records * f.bytesPerRecord * multiplier);
  return std::max(4LL, std::llround(bytes / kBlock));
}

// The result is one less than a multiple of 8. With key length 6 and 1000 records, perBlock is
// 10.6375, 1001 / 10.6375 + 23 rounds to 117, and 117 is cut to 112, giving 111. No records still
// give 15.
long long KeyFileBlocks(int keyLength, long long records) {
  // Stays positive for key lengths below 290; the table's keys run from 2 to 21.
  const double perBlock = 87.5 / (keyLength + 2) - 0.3;
  const long long rounded = std::llround(static_cast<double>(records + 1) / perBlock + 23);
  return rounded / 8 * 8 - 1;
}

// Drive A is 1 and C is 3. An empty path, or one starting with anything but a capital letter,
// gives 0; the rest of the path is not looked at.
int DriveOf(std::string_view path) {
  constexpr std::string_view kDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (path.empty()) return 0;
  const auto at = kDrives.find(path.front());
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The base holds no generation number, so the comparison needs no cutting; the same goes for
// IsEmployeeFile.
bool IsCostCodeFile(const DataFile& f) {
  return f.base == "JCCOSMAS";
}

bool IsEmployeeFile(const DataFile& f) {
  return f.base == "PREMP";
}

}  // namespace qm::tuvo
