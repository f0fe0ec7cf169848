// The records of the job-cost files that this system writes: record 1 of
// every job-cost file (four 2-byte integers, then blanks), the empty record
// a new file is filled with, and the first record of the cost code file.
// Job-cost files are fixed-length record files (files/keyed_relative.h)
// with separate key files (files/keyed_keyfile.h); the rest of their records
// belongs to the Job Cost module, outside this system.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"

namespace qm {

namespace jcheader {
inline constexpr RecordField kHighestInUse{"highestInUse", 1, 2, FieldForm::kInt2};
inline constexpr RecordField kReserved{"reserved", 3, 2, FieldForm::kInt2};  // 0 in a new file
inline constexpr RecordField kCapacity{"capacity", 5, 2, FieldForm::kInt2};
inline constexpr RecordField kInUse{"inUse", 7, 2, FieldForm::kInt2};
}  // namespace jcheader

// The cost code "ALL" that a new cost code file starts with, in record 2.
namespace jccost {
inline constexpr RecordField kCode{"code", 11, 6, FieldForm::kText};
inline constexpr RecordField kDescription{"description", 17, 25, FieldForm::kText};
inline constexpr RecordField kKind{"kind", 42, 1, FieldForm::kText};
}  // namespace jccost
constexpr int kCostCodeRecordLength = 46;
inline constexpr std::string_view kAllCostsCode = "ALL   ";

// The smallest job-cost record: the header words fit every file.
constexpr int kJobCostHeaderLength = 8;
extern const RecordLayout kJobCostHeaderLayout;
extern const RecordLayout kCostCodeLayout;

struct JobCostHeaderWords {
  int highestInUse = 0;
  int capacity = 0;
  int inUse = 0;
  bool operator==(const JobCostHeaderWords&) const = default;
};
// Record 1 of a file of this record length; status 6 (nothing made) when a
// word does not fit.
[[nodiscard]] int JobCostHeader(const JobCostHeaderWords& words, int recordLength,
                                std::string& record);
JobCostHeaderWords ReadJobCostHeader(std::string_view record);
// The header of a rebuilt file: the old header with another capacity.
[[nodiscard]] int WithCapacity(std::string& header, int capacity);
// An empty record: a 2-byte 0 and blanks.
std::string EmptyJobCostRecord(int recordLength);
// Record 2 of a new cost code file: ten bytes of code 0, "ALL", "COST DOES
// NOT APPLY" and "O".
std::string AllCostsRecord();

}  // namespace qm
