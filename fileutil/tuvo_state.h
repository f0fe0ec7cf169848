// The working state of one run of the data-file utility and the steps the
// three options share. Internal to fileutil/.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyed_claim.h"
#include "fileutil/file_table.h"
#include "shared/frame.h"

namespace qm::tuvo {

constexpr int kOldSlot = 2;  // the file being rebuilt or created anew
constexpr int kNewSlot = 3;  // its new file

// The module chosen and what its system record says.
struct ModuleWork {
  const Module* module = nullptr;
  std::string header;  // the company header as read for the module selection
  std::string systemRecord;
  std::string path;        // the data path, a plain prefix
  std::string generation;  // "000"
  long long freeBytes = 0;
};

struct Tuvo {
  Program& p;
  explicit Tuvo(Program& program) : p(program) {}
  ModuleWork m;
  const AmountForm& amounts() const { return p.common.AmountConstants; }
};

void RunSizes(Tuvo& t);
void RunLocations(Tuvo& t);
void RunCreate(Tuvo& t);

// ---------------------------------------------------------------- shared steps

bool Escaped(const Program& p);
// Two lines in the message box, acknowledged with ENTER.
void Tell(Program& p, std::string_view line1, std::string_view line2);

// The module's system record as it is now on file; false (with the message
// shown) when it cannot be read.
bool ReadSystemRecord(Tuvo& t, std::string& record);
// Rewrites fields of the module's system record in place under the file's
// write lock; false (with the message shown) when that is refused.
// The change returns 0, or the status of a value that did not fit (then
// nothing is written and the error handler takes over).
bool UpdateSystemRecord(Tuvo& t, const std::function<int(std::string&)>& change);

// Closes one file slot (the slot keeps its name).
void CloseSlot(Program& p, int slot);

// Full names of a file of the module.
std::string NameOf(const Tuvo& t, const DataFile& f);
std::string NameIn(const Tuvo& t, const DataFile& f, std::string_view path);

// Puts a finished new file in place of the file `name`, in one step: the old
// file is kept under `backup` (as a second name of the same file) or, when
// backup is empty, dropped. The old file must not be open anywhere: it is
// claimed first unless the caller holds the claim. A file that does not
// exist yet is simply replaced by the new one. Returns 0 or the status that
// refused it (5: in use); nothing has changed then.
int PutInPlace(const std::string& name, const std::string& newFile, const std::string& backup,
               const FileClaim* heldClaim = nullptr);

// A job-cost file and each of its key files: where it is, where its new
// copy is built and where the old one is kept.
struct JobCostPart {
  std::string old, fresh, backup;
  int recordLength = 0;
  std::string what;  // its words on the progress line and in messages
};
// The data file first, then key files 1-3.
std::vector<JobCostPart> JobCostParts(const Tuvo& t, const DataFile& f);

// Job-cost files: the data file (".NEW") and its key files (".NW1"-".NW3")
// created empty for n records, as option C creates them and as a rebuild
// starts. False when there was no room (the message has been shown and what
// was made is removed).
bool BuildNewJobCostFiles(Tuvo& t, const DataFile& f, long long n, int row);
// Removes the new files of a job-cost file that did not get into place.
void RemoveNewJobCostFiles(const Tuvo& t, const DataFile& f);

}  // namespace qm::tuvo
