#include "fileutil/file_table.h"

#include <cmath>

#include "shared/convert.h"

namespace qm::tuvo {

namespace {

constexpr int kDataPathPosition = 3;
constexpr int kGenerationPosition = 79;
constexpr int kBlock = 128;

std::string_view FieldAt(std::string_view record, int position, std::size_t width) {
  const auto at = static_cast<std::size_t>(position - 1);
  return at < record.size() ? record.substr(at, width) : std::string_view{};
}

void PutAt(std::string& record, int position, std::string_view value) {
  const auto at = static_cast<std::size_t>(position - 1);
  if (record.size() < at + value.size()) record.resize(at + value.size(), ' ');
  record.replace(at, value.size(), value);
}

int DigitWidth(SizeForm form) {
  return form == SizeForm::kDigits4 ? 4 : 5;
}

DataFile Keyed(char module, std::string_view base, bool generation, std::string_view description,
               int bytesPerRecord, int recordLength, int sizeAt, SizeForm form = SizeForm::kPacked,
               unsigned options = kInAll, int multiplierAt = 0) {
  return {module,       base,         generation, description, bytesPerRecord,
          multiplierAt, recordLength, sizeAt,     form,        options};
}

DataFile MovedOnly(char module, std::string_view base, std::string_view description) {
  return {module, base, false, description, 0, 0, 0, 0, SizeForm::kNone, kInLocations};
}

DataFile JobCost(std::string_view base, bool generation, std::string_view description,
                 int recordLength, int keyLength, double overhead, int sizeAt, int keyFiles = 1) {
  return {'J',          base,    generation,         description, recordLength, 0,
          recordLength, sizeAt,  SizeForm::kDigits5, kInAll,      true,         keyLength,
          overhead,     keyFiles};
}

std::string Stem(const DataFile& f, std::string_view generation) {
  return std::string(f.base) + (f.generation ? std::string(generation) : std::string());
}

}  // namespace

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

const std::vector<DataFile> kDataFiles = {
    Keyed('G', "GLMST", true, "CHART OF ACCOUNTS FILE", 154, 128, 84),
    Keyed('G', "GLTRN", true, "G/L TRANSACTION FILE", 114, 64, 88),
    Keyed('G', "GLBGT", false, "G/L BUDGET FILE", 106, 85, 111),
    MovedOnly('G', "GLDPT", "G/L DEPARTMENT FILE"),
    Keyed('A', "APMST", true, "VENDOR MASTER FILE", 277, 255, 97),
    Keyed('A', "APTRN", true, "A/P TRANSACTION FILE", 323, 255, 101),
    Keyed('A', "APAUTO", false, "A/P AUTOMATIC TRANSACTIONS", 275, 255, 240),
    MovedOnly('A', "APGLT", "A/P TRANSFER FILE"),
    Keyed('R', "ARMST", true, "CUSTOMER MASTER FILE", 277, 255, 85),
    Keyed('R', "ARTRN", true, "A/R TRANSACTION FILE", 77, 40, 89),
    Keyed('R', "GLAD", false, "G/L ACCOUNTS DISTRIBUTION FILE", 50, 50, 97),
    Keyed('R', "SITAX", false, "SALES TAX FILE", 271, 255, 93),
    Keyed('R', "TGLT", false, "TEMPORARY G/L TRANSACTION FILE", 512, 40, 101),
    Keyed('R', "ARAUTO", false, "A/R AUTOMATIC TRANSACTIONS", 90, 64, 33),
    MovedOnly('R', "ARGLT", "A/R TRANSFER FILE"),
    Keyed('S', "SITIF", false, "TEMPORARY PRODUCT INVOICE FILE", 154, 255, 105, SizeForm::kPacked,
          kInAll, 37),
    Keyed('S', "SITSF", false, "TEMPORARY SERVICE INVOICE FILE", 278, 255, 41, SizeForm::kPacked,
          kInAll, 45),
    Keyed('S', "CORKC", false, "SERVICE ITEMS FILE", 296, 255, 49),
    Keyed('I', "INMST", true, "INVENTORY ITEMS FILE", 205, 128, 84),
    Keyed('P', "PREMP", true, "EMPLOYEE MASTER FILE", 1024, 255, 85, SizeForm::kDigits4),
    Keyed('P', "PRTRN", false, "PAYROLL TRANSACTION FILE", 768, 255, 0, SizeForm::kFollowsFirst,
          kInLocations | kInCreate),
    MovedOnly('P', "PRTAX", "PAYROLL TAX FILE"),
    MovedOnly('P', "PRGLT", "PAYROLL TRANSFER FILE"),
    Keyed('F', "FAAST", false, "ASSET FILE", 320, 255, 107, SizeForm::kDigits5),
    MovedOnly('F', "FACLS", "CLASS FILE"),
    MovedOnly('F', "FATAX", "FIXED ASSETS TAX FILE"),
    MovedOnly('F', "FAGLT", "FIXED ASSETS TRANSFER FILE"),
    JobCost("JCMAS", true, "JOB MASTER FILE", 118, 6, 0.10, 106),
    JobCost("JCTOT", true, "JOB TOTALS FILE", 32, 14, 0.14, 146, 3),
    JobCost("JCDET", true, "JOB DETAIL FILE", 41, 21, 0.26, 151),
    JobCost("JCCHG", true, "CHANGE ORDER FILE", 59, 18, 0.18, 141),
    JobCost("JCTCT", true, "TIME CARD TOTALS FILE", 17, 12, 0.32, 156),
    JobCost("JCTCD", true, "TIME CARD DETAIL FILE", 49, 12, 0.86, 161),
    JobCost("JCEQUMAS", false, "EQUIPMENT FILE", 51, 4, 0.39, 121),
    JobCost("JCPHAMAS", false, "PHASE CODE FILE", 43, 2, 0.53, 111),
    JobCost("JCCOSMAS", false, "COST CODE FILE", 46, 6, 2.55, 116),
    JobCost("JCEMPMAS", false, "EMPLOYEE FILE", 38, 6, 0.89, 126),
    JobCost("JCACTMAS", false, "A/P CROSS REF. FILE", 14, 6, 1.43, 131),
    JobCost("JCCUSMAS", false, "CUSTOMER FILE", 31, 6, 0.52, 136),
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

std::vector<const DataFile*> FilesFor(char module, Option option) {
  const unsigned wanted = option == Option::kSizes       ? kInSizes
                          : option == Option::kLocations ? kInLocations
                                                         : kInCreate;
  std::vector<const DataFile*> files;
  for (const DataFile& f : kDataFiles)
    if (f.module == module && (f.options & wanted) != 0) files.push_back(&f);
  return files;
}

bool IsTransferFile(const Module& m, const DataFile& f) {
  return f.base == std::string(m.systemKey) + "GLT";
}

const DataFile* FollowerOf(const DataFile& f) {
  for (const DataFile& other : kDataFiles)
    if (other.module == f.module && other.form == SizeForm::kFollowsFirst) return &other;
  return nullptr;
}

std::string StemOf(const DataFile& f, std::string_view generation) {
  return Stem(f, generation);
}

std::string DataFileNameOf(const DataFile& f, std::string_view path, std::string_view generation,
                           std::string_view companyId) {
  return std::string(path) + Stem(f, generation) + ".D" + std::string(companyId);
}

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
  const std::string extension = std::string(companyId) + std::to_string(k);
  return std::string(path) + Stem(f, generation) + ".O" + extension.substr(1);
}

std::string GenerationOf(std::string_view systemRecord) {
  std::string digits(FieldAt(systemRecord, kGenerationPosition, 3));
  digits.resize(3, ' ');
  return digits;
}

long long StoredSize(const DataFile& f, std::string_view systemRecord, const CommonArea& c) {
  switch (f.form) {
    case SizeForm::kPacked:
      return std::llround(UnpackAmount4(FieldAt(systemRecord, f.sizeAt, 4), c));
    case SizeForm::kDigits4:
    case SizeForm::kDigits5:
      return std::llround(DecimalValue(
          FieldAt(systemRecord, f.sizeAt, static_cast<std::size_t>(DigitWidth(f.form)))));
    case SizeForm::kNone:
    case SizeForm::kFollowsFirst:
      break;
  }
  return 0;
}

void StoreSize(const DataFile& f, std::string& systemRecord, long long size, const CommonArea& c) {
  switch (f.form) {
    case SizeForm::kPacked:
      PutAt(systemRecord, f.sizeAt, PackAmount4(static_cast<double>(size), c));
      break;
    case SizeForm::kDigits4:
    case SizeForm::kDigits5:
      PutAt(systemRecord, f.sizeAt, Digits(size, DigitWidth(f.form)));
      break;
    case SizeForm::kNone:
    case SizeForm::kFollowsFirst:
      break;
  }
}

long long MultiplierOf(const DataFile& f, std::string_view systemRecord, const CommonArea& c) {
  if (f.multiplierAt == 0) return 1;
  const long long m = std::llround(UnpackAmount4(FieldAt(systemRecord, f.multiplierAt, 4), c));
  return m > 0 ? m : 1;
}

void StoreDataPath(std::string& systemRecord, std::string_view path) {
  std::string field(path.substr(0, kDataPathWidth));
  field.resize(kDataPathWidth, ' ');
  PutAt(systemRecord, kDataPathPosition, field);
}

NewSize SizeFor(const DataFile& f, long long records, long long multiplier) {
  NewSize n;
  if (f.jobCost) {
    if (records > kMaxJobCostRecords) return {true, kMaxJobCostRecords};
    n.bytes = records * f.recordLength;
    const auto raw = static_cast<long long>(static_cast<double>(n.bytes) * (1 + f.overhead) + 1500);
    n.space = (raw + 1999) / 2000 * 2000;
  } else {
    const long long perRecord = static_cast<long long>(f.bytesPerRecord) * multiplier;
    const long long maximum = kMaxFileBytes / perRecord - 1;
    n.bytes = records * perRecord;
    if (n.bytes > kMaxFileBytes) return {true, maximum};
    n.space = FileSpaceForBytes(n.bytes);
    if (n.space >= kMaxFileBytes) return {true, maximum};
  }
  n.blocks = n.space / kBlock;
  return n;
}

long long CreateBlocks(const DataFile& f, long long records, long long multiplier) {
  const double bytes = static_cast<double>(records) * f.bytesPerRecord * multiplier;
  return std::max(4LL, std::llround(bytes / kBlock));
}

long long KeyFileBlocks(int keyLength, long long records) {
  const double perBlock = 87.5 / (keyLength + 2) - 0.3;
  const long long rounded = std::llround(static_cast<double>(records + 1) / perBlock + 23);
  return rounded / 8 * 8 - 1;
}

int DriveOf(std::string_view path) {
  constexpr std::string_view kDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (path.empty()) return 0;
  const auto at = kDrives.find(path.front());
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string JobCostHeader(int highestInUse, int capacity, int inUse, int recordLength) {
  std::string header = PackInt2(highestInUse) + PackInt2(0) + PackInt2(capacity) + PackInt2(inUse);
  header.resize(static_cast<std::size_t>(recordLength), ' ');
  return header;
}

JobCostHeaderWords ReadJobCostHeader(std::string_view record) {
  if (record.size() < 8) return {};
  return {UnpackInt2(record.substr(0, 2)), UnpackInt2(record.substr(4, 2)),
          UnpackInt2(record.substr(6, 2))};
}

std::string WithCapacity(std::string header, int capacity) {
  if (header.size() < 6) header.resize(6, ' ');
  header.replace(4, 2, PackInt2(capacity));
  return header;
}

std::string EmptyJobCostRecord(int recordLength) {
  std::string record = PackInt2(0);
  record.resize(static_cast<std::size_t>(recordLength), ' ');
  return record;
}

bool IsCostCodeFile(const DataFile& f) {
  return f.base == "JCCOSMAS";
}

std::string AllCostsRecord() {
  return std::string(10, '\0') + "ALL   COST DOES NOT APPLY      O    ";
}

std::string PayrollControlBlock(int month, int quarter, int year, const CommonArea& c) {
  std::string block = PackInt2(0) + std::string(9, ' ');
  for (int i = 0; i < 26; ++i) block += PackAmount4(0, c);
  block += PackInt2(month) + PackInt2(quarter) + PackInt2(year) + std::string(7, ' ');
  return block;
}

MonthQuarterYear MonthQuarterYearOf(std::string_view date) {
  MonthQuarterYear m;
  if (date.size() < 8) return m;
  m.month = static_cast<int>(DecimalValue(date.substr(0, 2)));
  m.year = static_cast<int>(DecimalValue(date.substr(6, 2)));
  m.quarter = (m.month - 1) / 3 + 1;
  return m;
}

}  // namespace qm::tuvo
