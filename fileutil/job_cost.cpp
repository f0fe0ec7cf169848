// Job-cost files made empty: the fixed-length data file with its header
// words and its key files, under the names of a rebuild (".NEW", ".NW1" to
// ".NW3"), for option C and for the rebuild of option S alike.
#include <memory>
#include <vector>

#include "console/disk.h"
#include "files/job_cost.h"
#include "files/keyed.h"
#include "files/keyed_keyfile.h"
#include "files/keyed_relative.h"
#include "fileutil/tuvo_screens.h"
#include "fileutil/tuvo_state.h"
#include "shared/messages.h"

namespace qm::tuvo {

namespace {

[[noreturn]] void Fail(Program& p, int st) {
  p.FileStatus = st;
  ErrorHandler(p);
}

void Remove(const std::string& name) {
  if (FileExists(name) == 0) DeleteDiskFile(name);
}

bool OutOfSpace(int st) {
  return st == status::kDiskFull || st == status::kFileFull || st == status::kNoRoomForKeyFile;
}

// The data file: n records, each a 2-byte 0 and blanks, then record 1 again
// as the header. 0, or the status of the write that failed.
int WriteEmptyDataFile(const DataFile& f, const std::string& name, long long n) {
  RelativeFile file;
  int st = OpenRelativeFile(name, f.recordLength, openmode::kExclusive, file);
  if (st != 0) return st;
  const std::string empty = EmptyJobCostRecord(f.recordLength);
  for (long long record = 1; record <= n && st == 0; ++record)
    st = WriteRelativeRecord(file, record, empty);
  // A new file: record 1 the highest in use (itself), none in use; the cost
  // code file has its cost code ALL in record 2.
  const bool costCodes = IsCostCodeFile(f);
  const JobCostHeaderWords words = costCodes ? JobCostHeaderWords{2, static_cast<int>(n), 1}
                                             : JobCostHeaderWords{1, static_cast<int>(n), 0};
  std::string header;
  if (st == 0) st = JobCostHeader(words, f.recordLength, header);
  if (st == 0) st = WriteRelativeRecord(file, 1, header);
  if (st == 0 && costCodes) st = WriteRelativeRecord(file, 2, AllCostsRecord());
  const int closed = CloseRelativeFile(file);
  return st != 0 ? st : closed;
}

}  // namespace

std::vector<JobCostPart> JobCostParts(const Tuvo& t, const DataFile& f) {
  const std::string& id = t.p.common.CompanyId;
  const std::string description(f.description);
  std::vector<JobCostPart> parts{{NameOf(t, f), NewFileNameOf(f, t.m.path, t.m.generation),
                                  BackupFileNameOf(f, t.m.path, t.m.generation, id), f.recordLength,
                                  description}};
  for (int k = 1; k <= f.keyFiles; ++k) {
    parts.push_back({KeyFileNameOf(f, t.m.path, t.m.generation, id, k),
                     NewKeyFileNameOf(f, t.m.path, t.m.generation, k),
                     BackupKeyFileNameOf(f, t.m.path, t.m.generation, id, k), kKeyFileBlockSize,
                     "KEY FILE " + std::to_string(k) + " FOR " + description});
  }
  return parts;
}

void RemoveNewJobCostFiles(const Tuvo& t, const DataFile& f) {
  for (const JobCostPart& part : JobCostParts(t, f)) Remove(part.fresh);
}

bool BuildNewJobCostFiles(Tuvo& t, const DataFile& f, long long n, int row) {
  Program& p = t.p;
  const std::string description(f.description);
  const std::string dataName = NewFileNameOf(f, t.m.path, t.m.generation);
  RemoveNewJobCostFiles(t, f);
  RunScreen(p, JobCostCreatingScript(row, description));
  int st = CreateDiskFile(dataName);
  if (st == 0) st = WriteEmptyDataFile(f, dataName, n);
  if (OutOfSpace(st)) {
    ShowMessage(p, "OUT OF SPACE WHILE CREATING " + description);
    RemoveNewJobCostFiles(t, f);
    return false;
  }
  if (st != 0) Fail(p, st);
  const long long blocks = KeyFileBlocks(f.keyLength, n);
  for (int k = 1; k <= f.keyFiles; ++k) {
    st = CreateKeyFile(NewKeyFileNameOf(f, t.m.path, t.m.generation, k), f.keyLength, blocks);
    if (st == status::kNoRoomForKeyFile) {
      ShowMessage(p, "OUT OF SPACE WHILE CREATING " + description);
      RemoveNewJobCostFiles(t, f);
      return false;
    }
    if (st != 0) Fail(p, st);
  }
  if (IsCostCodeFile(f)) {
    KeyFile keys;
    st = OpenKeyFile(NewKeyFileNameOf(f, t.m.path, t.m.generation, 1), openmode::kExclusive, keys);
    if (st > status::kFileEmpty) Fail(p, st);
    st = AddKeyToFile(keys, 2, kAllCostsCode);
    if (st > status::kNoNextKey) Fail(p, st);
    if ((st = CloseKeyFile(keys)) != 0) Fail(p, st);
  }
  return true;
}

}  // namespace qm::tuvo
