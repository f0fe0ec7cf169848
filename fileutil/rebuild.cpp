#include "fileutil/rebuild.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "console/disk.h"
#include "files/job_cost.h"
#include "files/keyed.h"
#include "files/keyed_image.h"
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

// Blocks in use of a keyed file's header block (bytes 11-14, the full form
// of bytes 9-10).
long long BlocksInUse(std::string_view header) {
  long long n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(header[10 + i]);
  return n;
}

// ---------------------------------------------------------------- keyed files

struct KeyedNames {
  std::string old, fresh, backup;
};

// Copies the block image of the old file (slot 2) into the new one (slot 3)
// after the header; false with the message shown.
bool CopyBlocks(Program& p, int row, const std::string& description, long long& total,
                std::string& oldHeader) {
  const int from = HandleOf(p, kOldSlot);
  const int to = HandleOf(p, kNewSlot);
  std::string newHeader;
  if (ReadHeader(p.fileServices, from, oldHeader) != 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR OLD " + description);
    return false;
  }
  if (ReadHeader(p.fileServices, to, newHeader) != 0) {
    ShowMessage(p, "CAN'T READ HEADER RECORD FOR NEW " + description);
    return false;
  }
  // The old header with the new file's capacity (both its forms, bytes
  // 21-26) and its own header text (65-128).
  std::string header = oldHeader;
  header.replace(20, 6, newHeader.substr(20, 6));
  header.replace(64, 64, newHeader.substr(64, 64));
  if (WriteRelative(p.fileServices, to, 1, header) != 0) {
    TellWriteError(p, 1);
    return false;
  }
  total = BlocksInUse(oldHeader);
  for (long long block = 2; block <= total; ++block) {
    if (ShowProgress(block, total)) {
      RunScreen(p, WorkingLineScript(row, "Working on record number..: " + WithBlank(block) +
                                              " of " + WithBlank(total)));
    }
    std::string bytes;
    if (ReadRelative(p.fileServices, from, static_cast<int>(block), bytes) != 0) {
      TellReadError(p, block);
      return false;
    }
    if (WriteRelative(p.fileServices, to, static_cast<int>(block), bytes) != 0) {
      TellWriteError(p, block);
      return false;
    }
  }
  return true;
}

// The new file, opened again, must hold what the old one holds: the same
// number of records and, walked in key order, the same keys and records.
// Returns 0, or the first block that differs.
long long FirstDifference(Program& p, const std::string& oldHeader, long long total) {
  const int from = HandleOf(p, kOldSlot);
  const int to = HandleOf(p, kNewSlot);
  std::string oldInfo, newInfo, newHeader;
  const int a = FileInfo(p.fileServices, from, oldInfo);
  const int b = FileInfo(p.fileServices, to, newInfo);
  if ((a != 0 && a != status::kFileEmpty) || (b != 0 && b != status::kFileEmpty) ||
      InfoRecordsInUse(oldInfo) != InfoRecordsInUse(newInfo) ||
      ReadHeader(p.fileServices, to, newHeader) != 0 ||
      newHeader.compare(8, 10, oldHeader, 8, 10) != 0)  // blocks and records of the walk
    return 1;
  for (long long block = 2; block <= total; ++block) {
    std::string was, is;
    if (ReadRelative(p.fileServices, from, static_cast<int>(block), was) != 0 ||
        ReadRelative(p.fileServices, to, static_cast<int>(block), is) != 0 || was != is)
      return block;
  }
  return 0;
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
  RunScreen(p, WorkingLineScript(r.row, "CREATING NEW " + description));
  const int created =
      CreateFile(names.fresh, p.common.RunDate, f.recordLength, static_cast<int>(r.blocks),
                 description + " - CREATED " + p.common.RunDate);
  if (created == status::kFileFull || created == status::kDiskFull) {
    ShowMessage(p, "OUT OF SPACE WHILE CREATING " + description);
    if (FileExists(names.fresh) == 0) DeleteDiskFile(names.fresh);
    return leave();
  }
  if (created != 0) {
    leave();
    p.FileStatus = created;
    ErrorHandler(p);
  }
  if (!OpenSlot(p, kNewSlot, names.fresh, "New " + description, kExclusiveIndex)) return leave();
  std::string oldHeader;
  long long total = 0;
  if (!CopyBlocks(p, r.row, description, total, oldHeader)) return leave();
  // Closing commits the records the last block completed.
  const int closed = CloseFile(p.fileServices, HandleOf(p, kNewSlot));
  p.files.slot(kNewSlot).FileHandle = 0;
  if (closed != 0) {
    TellWriteError(p, total);
    return leave();
  }
  if (!OpenSlot(p, kNewSlot, names.fresh, "New " + description, kReadOnlyIndex)) return leave();
  if (const long long differs = FirstDifference(p, oldHeader, total); differs != 0) {
    TellWriteError(p, differs);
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
