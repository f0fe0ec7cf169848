#include "fileutil/rebuild.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "console/disk.h"
#include "files/job_cost.h"
#include "files/keyed.h"
#include "files/keyed_keyfile.h"
#include "files/keyed_relative.h"
#include "fileutil/tuvo_screens.h"
#include "shared/messages.h"
#include "shared/slots.h"

namespace qm::tuvo {

namespace {

constexpr std::string_view kNotChanged = "FILE SIZE HAS NOT BEEN CHANGED.";
// The progress line is redrawn every so many blocks (and for the last one).
constexpr long long kProgressStep = 64;
constexpr int kExclusiveIndex = 1;
constexpr int kReadOnlyIndex = 3;

bool ShowProgress(long long n, long long last) {
  return n % kProgressStep == 0 || n == last;
}

void TellReadError(Program& p, long long n) {
  Tell(p, "ERROR READING RECORD" + WithBlank(n) + ".", kNotChanged);
}

void TellWriteError(Program& p, long long n) {
  Tell(p, "ERROR WRITING RECORD" + WithBlank(n) + ".", kNotChanged);
}

// A file's name and what is wrong with it on one line of a message box (69
// characters): a long path keeps its end.
std::string ShownName(const std::string& name, std::string_view what) {
  constexpr std::size_t kWidth = 69;
  const std::size_t room = kWidth - what.size();
  std::string shown = name.size() > room ? "..." + name.substr(name.size() - room + 3) : name;
  return shown + std::string(what);
}

void TellNotInPlace(Program& p, int st, std::string_view description) {
  Tell(p,
       st == status::kInUse ? p.common.FileInUseText
                            : "CAN'T PUT NEW " + std::string(description) + " IN PLACE",
       kNotChanged);
}

void ShowSwap(Program& p, int row, bool deleteOld) {
  RunScreen(p, WorkingLineScript(row, deleteOld ? "Deleting old file ... please wait"
                                                : "Renaming old file ... please wait"));
}

// Opens one slot (the slots before it stay open); false with the standard
// open message shown.
bool OpenSlot(Program& p, int slot, const std::string& name, const std::string& description,
              int modeIndex) {
  DefineFile(p, slot, name, description, modeIndex);
  const int st = OpenAllStatus(p);
  if (st == 0) return true;
  ShowMessage(p,
              st == status::kInUse ? p.common.FileInUseText : description + " NOT FOUND OR EMPTY");
  return false;
}

int HandleOf(Program& p, int slot) {
  return p.files.slot(static_cast<std::size_t>(slot)).FileHandle;
}

// ---------------------------------------------------------------- keyed files

struct KeyedNames {
  std::string old, fresh, backup;
};

// Records in use of an open file; -1 when its information block cannot be
// read.
long long RecordsOf(Program& p, int slot) {
  std::string info;
  const int st = FileInfo(p.fileServices, HandleOf(p, slot), info);
  return st == 0 || st == status::kFileEmpty ? InfoRecordsInUse(info) : -1;
}

// The new file, opened again: its keys walked in key order must come to the
// number of records of the old file (every byte of it has been compared with
// the old file as it was copied).
bool Checked(Program& p, long long total) {
  std::int64_t entries = 0;
  return WalkKeys(p.fileServices, HandleOf(p, kNewSlot), entries) == 0 && entries == total;
}

bool RebuildKeyed(Tuvo& t, const Rebuild& r) {
  Program& p = t.p;
  const DataFile& f = *r.file;
  const std::string description(f.description);
  const KeyedNames names{NameOf(t, f), NewFileNameOf(f, t.m.path, t.m.generation),
                         BackupFileNameOf(f, t.m.path, t.m.generation, p.common.CompanyId)};
  // Held exclusively from here until the new file is built and checked:
  // nobody changes the old file meanwhile, and no other rebuild of it
  // touches the ".NEW" file.
  if (!OpenSlot(p, kOldSlot, names.old, "Old " + description, kExclusiveIndex)) return false;
  auto leave = [&] {
    CloseSlot(p, kNewSlot);
    CloseSlot(p, kOldSlot);
    return false;
  };
  if (FileExists(names.fresh) == 0) {
    if (const int st = DeleteDiskFile(names.fresh); st != 0) {
      leave();
      p.FileStatus = st;
      ErrorHandler(p);
    }
  }
  // What else stands under the new name (a FIFO, a directory another user
  // left there) is not the rebuild's to delete.
  std::error_code unknown;
  if (std::filesystem::exists(std::filesystem::symlink_status(names.fresh, unknown))) {
    Tell(p, ShownName(names.fresh, " IS NOT A PLAIN FILE"), kNotChanged);
    return leave();
  }
  const long long total = RecordsOf(p, kOldSlot);
  if (total < 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR OLD " + description);
    return leave();
  }
  // The new file holds every record and key of the old one when it appears
  // under its name.
  RunScreen(p, WorkingLineScript(r.row, "CREATING NEW " + description));
  const int created = CreateFileCopy(p.fileServices, HandleOf(p, kOldSlot), names.fresh,
                                     p.common.RunDate, f.recordLength, static_cast<int>(r.blocks),
                                     description + " - CREATED " + p.common.RunDate);
  if (created == status::kFileFull || created == status::kDiskFull) {
    ShowMessage(p, "OUT OF SPACE WHILE CREATING " + description);
    return leave();
  }
  if (created == status::kInUse) {
    Tell(p, p.common.FileInUseText, kNotChanged);
    return leave();
  }
  if (created != 0) {
    leave();
    p.FileStatus = created;
    ErrorHandler(p);
  }
  if (!OpenSlot(p, kNewSlot, names.fresh, "New " + description, kReadOnlyIndex)) return leave();
  if (!Checked(p, total)) {
    TellWriteError(p, total);
    return leave();
  }
  leave();
  ShowSwap(p, r.row, r.deleteOld);
  const int st = PutInPlace(names.old, names.fresh, r.deleteOld ? "" : names.backup);
  if (st != 0) {
    TellNotInPlace(p, st, description);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- job-cost files

bool AllZero(std::string_view bytes) {
  return bytes.find_first_not_of('\0') == std::string_view::npos;
}

// Copies records 2, 3, ... of one part. The data file takes records up to
// its new size (none beyond the highest in use is in use); a key file takes
// every block of entries, and blocks beyond its new size must hold none.
bool CopyPart(Program& p, RelativeFile& from, const JobCostPart& part, bool isData,
              long long newSize) {
  RelativeFile to;
  if (OpenRelativeFile(part.fresh, part.recordLength, openmode::kExclusive, to) != 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR NEW " + part.what);
    return false;
  }
  std::string oldHeader, newHeader;
  if (ReadRelativeRecord(from, 1, oldHeader) != 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR OLD " + part.what);
    return false;
  }
  if (ReadRelativeRecord(to, 1, newHeader) != 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR NEW " + part.what);
    return false;
  }
  std::string header = oldHeader;
  if (isData && (WithCapacity(header, ReadJobCostHeader(newHeader).capacity) != 0 ||
                 WriteRelativeRecord(to, 1, header) != 0)) {
    TellWriteError(p, 1);
    return false;
  }
  const long long room = RelativeRecordCount(to);
  const long long last =
      isData ? std::min<long long>(RelativeRecordCount(from), newSize) : RelativeRecordCount(from);
  for (long long n = 2; n <= last; ++n) {
    if (ShowProgress(n, last)) RunScreen(p, JobCostWorkingScript(part.what, n));
    std::string record;
    const int st = ReadRelativeRecord(from, n, record);
    if (st == status::kEndOfFile) break;
    if (st != 0) {
      TellReadError(p, n);
      return false;
    }
    if (n > room) {
      if (AllZero(record)) continue;  // no entries there
      TellWriteError(p, n);
      return false;
    }
    if (WriteRelativeRecord(to, n, record) != 0) {
      TellWriteError(p, n);
      return false;
    }
  }
  if (CloseRelativeFile(to) != 0) {
    TellWriteError(p, last);
    return false;
  }
  return true;
}

// The rebuilt part, opened again, against the old one: the data file's
// header and records, or a key file's entries.
bool SameAsOld(RelativeFile& from, const JobCostPart& part, bool isData, long long newSize) {
  RelativeFile copy;
  if (OpenRelativeFile(part.fresh, part.recordLength, openmode::kReadOnly, copy) != 0) return false;
  const long long last =
      isData ? std::min<long long>(RelativeRecordCount(from), newSize)
             : std::min<long long>(RelativeRecordCount(from), RelativeRecordCount(copy));
  for (long long n = 1; n <= last; ++n) {
    std::string was, is;
    if (ReadRelativeRecord(from, n, was) != 0 || ReadRelativeRecord(copy, n, is) != 0) return false;
    if (n == 1) {
      if (isData && (WithCapacity(was, static_cast<int>(newSize)) != 0 || is != was)) return false;
      continue;
    }
    if (was != is) return false;
  }
  if (isData) return true;
  CloseRelativeFile(copy);
  KeyFile keys;  // a key file that opens as one
  const bool opens = OpenKeyFile(part.fresh, openmode::kReadOnly, keys) == 0;
  if (opens) CloseKeyFile(keys);
  return opens;
}

bool RebuildJobCost(Tuvo& t, const Rebuild& r) {
  Program& p = t.p;
  const DataFile& f = *r.file;
  const std::vector<JobCostPart> parts = JobCostParts(t, f);
  // The old files are held exclusively until their copies are built and
  // checked.
  std::vector<std::unique_ptr<RelativeFile>> old;
  for (const JobCostPart& part : parts) {
    old.push_back(std::make_unique<RelativeFile>());
    const int st = OpenRelativeFile(part.old, part.recordLength, openmode::kExclusive, *old.back());
    if (st != 0) {
      ShowMessage(p, st == status::kInUse ? p.common.FileInUseText
                                          : "Old " + part.what + " NOT FOUND OR EMPTY");
      return false;
    }
  }
  if (!BuildNewJobCostFiles(t, f, r.newSize, r.row)) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool isData = i == 0;
    if (!CopyPart(p, *old[i], parts[i], isData, r.newSize)) return false;
    if (!SameAsOld(*old[i], parts[i], isData, r.newSize)) {
      TellWriteError(p, 1);
      return false;
    }
  }
  for (auto& file : old) CloseRelativeFile(*file);
  ShowSwap(p, r.row, r.deleteOld);
  for (const JobCostPart& part : parts) {
    const int st = PutInPlace(part.old, part.fresh, r.deleteOld ? "" : part.backup);
    if (st != 0) {
      TellNotInPlace(p, st, part.what);
      return false;
    }
  }
  return true;
}

}  // namespace

bool RebuildFile(Tuvo& t, const Rebuild& r) {
  return r.file->jobCost ? RebuildJobCost(t, r) : RebuildKeyed(t, r);
}

}  // namespace qm::tuvo
