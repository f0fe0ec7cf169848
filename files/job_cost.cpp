/*
 * Builds and reads the few job-cost records handled here, all as strings of a fixed length. A new
 * header is made from three counts, and WithCapacity later changes just the capacity in an
 * existing one. Number fields are binary, so they are set to zero explicitly where blanks would
 * otherwise stand.
 */
#include "files/job_cost.h"

#include <array>

#include "shared/status.h"

namespace qm {

namespace {

constexpr std::array kHeaderFields = {jcheader::kHighestInUse, jcheader::kReserved,
                                      jcheader::kCapacity, jcheader::kInUse};
constexpr std::array kCostFields = {jccost::kCode, jccost::kDescription, jccost::kKind};
constexpr int kLeadingBytes = 10;

}  // namespace

const RecordLayout kJobCostHeaderLayout{"job-cost-header", kJobCostHeaderLength, 0, kHeaderFields};
const RecordLayout kCostCodeLayout{"cost-code", kCostCodeRecordLength, 0, kCostFields};

// Each put runs only if the one before succeeded, and the caller's record is replaced at the very
// end. The record length must be at least 8 to hold the four words.
int JobCostHeader(const JobCostHeaderWords& words, int recordLength, std::string& record) {
  std::string made(static_cast<std::size_t>(recordLength), ' ');
  int st = PutInt(made, jcheader::kHighestInUse, words.highestInUse);
  // Left blank, these two bytes would read as 8224 (hex 2020) instead of 0.
  if (st == 0) st = PutInt(made, jcheader::kReserved, 0);
  if (st == 0) st = PutInt(made, jcheader::kCapacity, words.capacity);
  if (st == 0) st = PutInt(made, jcheader::kInUse, words.inUse);
  if (st == 0) record = std::move(made);
  return st;
}

JobCostHeaderWords ReadJobCostHeader(std::string_view record) {
  return {GetInt(record, jcheader::kHighestInUse), GetInt(record, jcheader::kCapacity),
          GetInt(record, jcheader::kInUse)};
}

int WithCapacity(std::string& header, int capacity) {
  return PutInt(header, jcheader::kCapacity, capacity);
}

std::string EmptyJobCostRecord(int recordLength) {
  std::string record(static_cast<std::size_t>(recordLength), ' ');
  // Needs a record length of at least 2.
  record[0] = record[1] = '\0';
  return record;
}

std::string AllCostsRecord() {
  // Ten zero bytes first, then blanks up to 46, so the text fields start right after the zeros at
  // position 11.
  std::string record(kLeadingBytes, '\0');
  record.resize(kCostCodeRecordLength, ' ');
  // The values are constants that fit their fields.
  (void)PutText(record, jccost::kCode, kAllCostsCode);
  (void)PutText(record, jccost::kDescription, "COST DOES NOT APPLY");
  (void)PutText(record, jccost::kKind, "O");
  return record;
}

}  // namespace qm
