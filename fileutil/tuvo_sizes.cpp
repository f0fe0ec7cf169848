// Option S, change file sizes: the size screen, its checks, and the rebuild
// of every file whose size was changed.
#include <string>
#include <vector>

#include "files/job_cost.h"
#include "files/keyed.h"
#include "files/keyed_relative.h"
#include "files/keyed_store.h"
#include "fileutil/rebuild.h"
#include "fileutil/tuvo_screens.h"
#include "fileutil/tuvo_state.h"
#include "shared/messages.h"
#include "shared/slots.h"

namespace qm::tuvo {

namespace {

// One row of the size screen. A Payroll employee file carries its
// transaction file along: same new size, checked and rebuilt with it.
struct SizeRow {
  const DataFile* file = nullptr;
  const DataFile* follower = nullptr;
  int current = 0;
  int newSize = 0;
  long long space = 0;  // disk space of the new file(s) while the size is changed
  long long blocks = 0;
  long long followerBlocks = 0;
  bool changed() const { return newSize != current; }
};

struct SizeScreen {
  std::vector<SizeRow> rows;
  int acceptRow = 0;
  int deleteRow = 0;
};

long long OtherSpace(const SizeScreen& s, std::size_t except) {
  long long total = 0;
  for (std::size_t i = 0; i < s.rows.size(); ++i)
    if (i != except && s.rows[i].changed()) total += s.rows[i].space;
  return total;
}

SizeScreen BuildScreen(Tuvo& t) {
  SizeScreen s;
  const char letter = t.m.module->letter;
  for (const DataFile* f : FilesFor(letter, Option::kSizes)) {
    SizeRow row;
    row.file = f;
    row.follower = FollowerOf(*f);
    row.current = static_cast<int>(StoredSize(*f, t.m.systemRecord, t.amounts()));
    row.newSize = row.current;
    s.rows.push_back(row);
  }
  const int lastRow = kFirstFileRow + static_cast<int>(s.rows.size()) - 1;
  s.acceptRow = lastRow + 2;
  s.deleteRow = s.acceptRow + (letter == 'J' ? 1 : 2);
  return s;
}

void ShowScreen(Tuvo& t, SizeScreen& s) {
  Program& p = t.p;
  RunScreen(p, kSizeHeading1);
  RunScreen(p, kSizeHeading2);
  RunScreen(p, kSizeHeading3);
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    SizeRow& r = s.rows[i];
    const int row = kFirstFileRow + static_cast<int>(i);
    RunScreen(p, RowLabelScript(row, 10, r.file->description));
    RunScreen(p, SizesShownScript(row), {r.current, r.newSize});
  }
}

void TellTooLarge(Program& p, const DataFile& f, long long maximum) {
  Tell(p, std::string(f.description) + " SIZE IS TOO LARGE",
       "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS" + WithBlank(maximum));
}

void TellTooSmall(Program& p) {
  Tell(p, "NEW FILE SIZE TOO SMALL.", "RECORDS IN CURRENT FILE WILL NOT FIT IN NEW FILE.");
}

enum class Fit { kFits, kTooSmall, kUnreadable };

// Whether the records of the file on disk fit the new size: a keyed file's
// records must leave the new file not yet full; a job-cost file's records
// in use must stay below the new size and none may lie beyond it.
Fit RecordsFit(Tuvo& t, const DataFile& f, long long newSize, long long blocks) {
  Program& p = t.p;
  const std::string name = NameOf(t, f);
  if (f.jobCost) {
    RelativeFile file;
    std::string header;
    if (OpenRelativeFile(name, f.recordLength, openmode::kReadOnly, file) != 0 ||
        ReadRelativeRecord(file, 1, header) != 0)
      return Fit::kUnreadable;
    const JobCostHeaderWords words = ReadJobCostHeader(header);
    return words.inUse < newSize && words.highestInUse <= newSize ? Fit::kFits : Fit::kTooSmall;
  }
  // Its information block says what the check needs: the records in use.
  DefineFile(p, kOldSlot, name, "Old " + std::string(f.description), 3);
  std::string info;
  const int opened = OpenAllStatus(p);
  const int st =
      opened == 0 ? FileInfo(p.fileServices, p.files.slot(kOldSlot).FileHandle, info) : opened;
  CloseSlot(p, kOldSlot);
  if (st != 0 && st != status::kFileEmpty) return Fit::kUnreadable;
  const std::int64_t capacity = keyed::CapacityOf(f.recordLength, blocks);
  return InfoRecordsInUse(info) + kFullReserve <= capacity ? Fit::kFits : Fit::kTooSmall;
}

enum class Entry { kNext, kAgain, kStop };

// The checks of a changed size; kAgain edits the same file again, kStop ends
// the editing (the ACCEPT question follows).
Entry CheckChangedSize(Tuvo& t, SizeScreen& s, std::size_t index) {
  Program& p = t.p;
  SizeRow& r = s.rows[index];
  r.space = 0;
  if (!r.changed()) return Entry::kNext;
  if (r.newSize < 0) {
    TellTooSmall(p);
    return Entry::kAgain;
  }
  std::vector<const DataFile*> files{r.file};
  if (r.follower != nullptr) files.push_back(r.follower);
  long long space = 0;
  std::vector<long long> blocks;
  for (const DataFile* f : files) {
    const NewSize n = SizeFor(*f, r.newSize, MultiplierOf(*f, t.m.systemRecord, t.amounts()));
    if (n.tooLarge) {
      TellTooLarge(p, *f, n.maximum);
      return Entry::kAgain;
    }
    space += n.space;
    blocks.push_back(n.blocks);
  }
  if (OtherSpace(s, index) + space > t.m.freeBytes) {
    ShowMessage(p, "NOT ENOUGH DISK SPACE TO CHANGE FILE SIZES");
    return Entry::kAgain;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    switch (RecordsFit(t, *files[i], r.newSize, blocks[i])) {
      case Fit::kFits:
        break;
      case Fit::kTooSmall:
        TellTooSmall(p);
        return Entry::kAgain;
      case Fit::kUnreadable:
        ShowMessage(p, "CAN'T READ HEADER RECORD FOR " + std::string(files[i]->description));
        r.newSize = r.current;  // a file that cannot be read is not rebuilt
        return Entry::kStop;
    }
  }
  r.space = space;
  r.blocks = blocks.front();
  r.followerBlocks = blocks.size() > 1 ? blocks.back() : 0;
  return Entry::kNext;
}

// Editing the new sizes one after the other; false: ESC on the first file.
bool EditSizes(Tuvo& t, SizeScreen& s) {
  Program& p = t.p;
  std::size_t i = 0;
  while (i < s.rows.size()) {
    SizeRow& r = s.rows[i];
    const int row = kFirstFileRow + static_cast<int>(i);
    RunScreen(p, NewSizeScript(row), {r.newSize});
    if (p.KeyCode == key::kEscCode) {
      if (i == 0) return false;
      --i;
      continue;
    }
    if (Escaped(p)) continue;  // another function key: the same field again
    const Entry e = CheckChangedSize(t, s, i);
    RunScreen(p, SizesShownScript(row), {r.current, r.newSize});
    if (e == Entry::kStop) return true;
    if (e == Entry::kNext) ++i;
  }
  return true;
}

bool AnySizeChanged(const SizeScreen& s) {
  for (const SizeRow& r : s.rows)
    if (r.changed()) return true;
  return false;
}

enum class Accept { kAccepted, kEditAgain, kLeave };

Accept AskAccept(Tuvo& t, const SizeScreen& s, bool& deleteOld) {
  Program& p = t.p;
  for (;;) {
    const int yes = AskYesNo(p, SizesAcceptScript(s.acceptRow), -1);
    if (Escaped(p)) return Accept::kLeave;
    if (yes == 0) return Accept::kEditAgain;
    if (!AnySizeChanged(s)) {
      ShowMessage(p, "NO FILE SIZE CHANGES HAVE BEEN SPECIFIED");
      continue;
    }
    deleteOld = AskYesNo(p, DeleteOldFilesScript(s.deleteRow), 0) != 0;
    if (Escaped(p)) continue;
    RunScreen(p, ClearRowScript(s.deleteRow, 10));
    return Accept::kAccepted;
  }
}

// Rebuilds the changed files in table order and stores the sizes of those
// rebuilt. False when one failed (the size entry starts again).
bool RebuildChanged(Tuvo& t, SizeScreen& s, bool deleteOld) {
  std::vector<const SizeRow*> done;
  bool failed = false;
  for (const SizeRow& r : s.rows) {
    if (!r.changed()) continue;
    Rebuild rebuild{r.file, r.newSize, r.blocks, deleteOld, s.deleteRow};
    if (!RebuildFile(t, rebuild)) {
      failed = true;
      break;
    }
    if (r.follower != nullptr &&
        !RebuildFile(t, {r.follower, r.newSize, r.followerBlocks, deleteOld, s.deleteRow})) {
      // The size stays as stored, so that changing it again rebuilds both.
      failed = true;
      break;
    }
    done.push_back(&r);
  }
  if (!done.empty()) {
    UpdateSystemRecord(t, [&](std::string& record) {
      int st = 0;
      for (const SizeRow* r : done)
        if (st == 0) st = StoreSize(*r->file, record, r->newSize, t.amounts());
      return st;
    });
  }
  return !failed;
}

}  // namespace

void RunSizes(Tuvo& t) {
  for (;;) {
    std::string record;
    if (!ReadSystemRecord(t, record)) return;
    t.m.systemRecord = record;
    SizeScreen s = BuildScreen(t);
    RunScreen(t.p, kClearBelowTitle);
    ShowScreen(t, s);
    bool deleteOld = false;
    for (;;) {
      if (!EditSizes(t, s)) return;
      const Accept a = AskAccept(t, s, deleteOld);
      if (a == Accept::kLeave) return;
      if (a == Accept::kAccepted) break;
    }
    if (RebuildChanged(t, s, deleteOld)) return;
  }
}

}  // namespace qm::tuvo
