// The keyed file services: the table of open handles and the calls the
// programs make. Every call returns a status and none throws: an unexpected
// failure inside becomes status 127.
#include "files/keyed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "files/keyed_file.h"
#include "files/keyed_group.h"
#include "files/keyed_image.h"
#include "files/plain_files.h"

namespace qm {

namespace {

using keyed::Hit;
using keyed::Position;
using keyed::Seek;

constexpr int kHighestKeyNo = 255;

bool ValidKeyNo(int keyNo) {
  return keyNo >= 1 && keyNo <= kHighestKeyNo;
}

bool ValidKey(std::string_view key) {
  return key.size() <= kMaxKeyLength;
}

bool ValidRecord(std::string_view record) {
  return record.size() <= kMaxRecordLength;
}

using keyed::FileOf;
using keyed::Guarded;

template <class Body>
int WithFile(FileServices& fs, int handle, Body&& body) noexcept {
  return Guarded([&] {
    KeyedFile* f = FileOf(fs, handle);
    return f == nullptr ? status::kBadHandle : body(*f);
  });
}

// Read only by its open mode, or while it is in a read snapshot.
bool ReadOnly(const KeyedFile& f) {
  return f.openMode == openmode::kReadOnly || f.inSnapshot;
}

// What the handle knows about the file's contents is stale after its own
// change or a rollback.
void ContentsChanged(KeyedFile& f) {
  f.outgoing.taken = false;
}

void Undone(KeyedFile& f) {
  f.writeLockHeld = false;
  f.count.known = false;
  ContentsChanged(f);
}

// The status of a store call. A failure may have rolled back the
// transaction of a held write lock, and the lock with it.
int Checked(KeyedFile& f, int st) {
  if (st != status::kDone && f.writeLockHeld && !f.store->InTransaction()) Undone(f);
  return st;
}

// ---------------------------------------------------------------- counting

int DataVersion(KeyedFile& f, std::int64_t& version) {
  return Checked(f, f.store->Version(version));
}

int Recount(KeyedFile& f, std::int64_t version) {
  std::int64_t records = 0;
  const int st = Checked(f, f.store->Count(records));
  if (st == status::kDone) f.count = {true, records, version};
  return st;
}

// Records in use. ownChange is the handle's own add (+1) or delete (-1) just
// made; the file is counted again only when another connection changed it.
int RecordsInUse(KeyedFile& f, int ownChange, std::int64_t& inUse) {
  std::int64_t version = 0;
  int st = DataVersion(f, version);
  if (st != status::kDone) return st;
  if (f.count.known && f.count.version == version) {
    f.count.value += ownChange;
  } else if ((st = Recount(f, version)) != status::kDone) {
    return st;
  }
  inUse = f.count.value;
  return status::kDone;
}

// ---------------------------------------------------------------- searches

int Search(KeyedFile& f, Seek seek, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) {
  return Checked(f, f.store->Search(seek, keyNo, key, ptr, hit));
}

void PlaceAtEnd(KeyedFile& f, int keyNo, Position::At at) {
  f.position = Position{at, keyNo, {}, 0};
}

// The hit becomes the handle's position and the caller's key and pointer.
int Report(KeyedFile& f, int keyNo, const Hit& hit, std::string& key, RecPtr& ptr) {
  f.position = Position{Position::At::kEntry, keyNo, hit.key, hit.ptr};
  key = hit.key;
  ptr = hit.ptr;
  return status::kDone;
}

// 103 when the key number has no keys at all, otherwise the end status.
int EndStatus(KeyedFile& f, int keyNo, int endStatus, RecPtr& ptr) {
  ptr = 0;
  Hit any;
  const int st = Search(f, Seek::kFirst, keyNo, {}, 0, any);
  if (st != status::kDone) return st;
  return any.found ? endStatus : status::kFileEmpty;
}

int FindEnd(KeyedFile& f, int keyNo, bool last, std::string& key, RecPtr& ptr) {
  Hit hit;
  const int st = Search(f, last ? Seek::kLast : Seek::kFirst, keyNo, {}, 0, hit);
  if (st != status::kDone) return st;
  if (!hit.found) {
    PlaceAtEnd(f, keyNo, Position::At::kNowhere);
    ptr = 0;
    return status::kFileEmpty;
  }
  return Report(f, keyNo, hit, key, ptr);
}

int FindExact(KeyedFile& f, int keyNo, std::string& key, RecPtr& ptr) {
  if (!ValidKey(key)) return status::kBadArgument;
  Hit hit;
  const int st = Search(f, Seek::kAtOrAfter, keyNo, key, 0, hit);
  if (st != status::kDone) return st;
  if (!hit.found) {
    PlaceAtEnd(f, keyNo, Position::At::kAfterLast);
    ptr = 0;
    return status::kKeyNotFound;
  }
  const bool equal = hit.key == key;
  Report(f, keyNo, hit, key, ptr);
  return equal ? status::kDone : status::kKeyNotFound;
}

// Modes 2 and 3: the entry after (before) the position; without a position
// the first (last) key.
int FindStep(KeyedFile& f, int keyNo, bool forward, std::string& key, RecPtr& ptr) {
  const Position& p = f.position;
  const auto behind = forward ? Position::At::kBeforeFirst : Position::At::kAfterLast;
  const auto beyond = forward ? Position::At::kAfterLast : Position::At::kBeforeFirst;
  const int endStatus = forward ? status::kNoNextKey : status::kNoPrevKey;
  if (p.keyNo != keyNo || p.at == Position::At::kNowhere || p.at == behind) {
    return FindEnd(f, keyNo, !forward, key, ptr);
  }
  if (p.at == beyond) return EndStatus(f, keyNo, endStatus, ptr);
  Hit hit;
  const int st = Search(f, forward ? Seek::kAfter : Seek::kBefore, keyNo, p.key, p.ptr, hit);
  if (st != status::kDone) return st;
  if (!hit.found) {
    PlaceAtEnd(f, keyNo, beyond);
    return EndStatus(f, keyNo, endStatus, ptr);
  }
  return Report(f, keyNo, hit, key, ptr);
}

// ---------------------------------------------------------------- locks

int Begin(KeyedFile& f) {
  if (f.writeLockHeld) return status::kDone;
  if (f.inGroup) return status::kDamaged;  // the group's transaction was lost
  const int st = Checked(f, keyed::BeginSettled(f));
  if (st == status::kDone) f.writeLockHeld = true;
  return st;
}

// Ends a held write lock. A commit that fails undoes everything since the
// lock was taken, and says so. A group's locks are held until the group ends.
int Release(KeyedFile& f) {
  if (!f.writeLockHeld || f.inGroup) return status::kDone;
  const int st = f.store->Commit();
  if (st == status::kDone) {
    f.writeLockHeld = false;
    return status::kDone;
  }
  if (f.store->InTransaction()) f.store->Rollback();
  Undone(f);
  return st;
}

// An add or delete made outside a held write lock takes the lock for itself,
// so that the change and the count of records in use that follows it share
// one transaction: the file is locked once per call, not twice. The change is
// committed before the call returns; a commit that fails is the call's status.
template <class Change>
int OwnTransaction(KeyedFile& f, Change&& change) {
  if (f.writeLockHeld) return change();
  const int begun = Begin(f);
  if (begun != status::kDone) return begun;
  const int st = change();
  const int released = Release(f);
  const bool made = st == status::kDone || st == status::kFileFull;
  return made && released != status::kDone ? released : st;
}

// The add itself, inside a transaction; 121 when the file is now full.
int Insert(KeyedFile& f, int keyNo, const std::string& key, RecPtr& ptr,
           const std::string& record) {
  const int added = Checked(f, f.store->Insert(keyNo, key, record, ptr));
  if (added != status::kDone) return added;
  if (f.inGroup) keyed::NoteChange(f, keyed::GroupChange::Kind::kAdd, keyNo, key, ptr, record);
  ContentsChanged(f);
  std::int64_t inUse = 0;
  const int st = RecordsInUse(f, +1, inUse);
  if (st != status::kDone) return st;
  return inUse + kFullReserve > f.store->meta.capacity ? status::kFileFull : status::kDone;
}

// ---------------------------------------------------------------- block image

int TakeImage(KeyedFile& f) {
  keyed::OutgoingImage image;
  std::int64_t records = 0;
  const int st =
      Checked(f, f.store->Entries([&](int keyNo, std::string_view key, std::string_view data) {
        keyed::AppendEntry(image.bytes, keyNo, key, data);
        ++records;
      }));
  if (st != status::kDone) return st;
  if (records > 0) keyed::EndEntries(image.bytes);
  image.blocks = keyed::BlocksInUse(image.bytes.size());
  const keyed::FileMeta& m = f.store->meta;
  image.header = keyed::ComposeBlock(
      {m.recordLength, image.blocks, records, m.capacity, m.blocks, m.created, m.header});
  image.taken = true;
  f.outgoing = std::move(image);
  return status::kDone;
}

// Inserts the decoded records all together or none of them.
int InsertAll(KeyedFile& f, const std::vector<keyed::ImageEntry>& entries) {
  const int st = f.store->InsertAll(entries);
  f.count.known = false;
  ContentsChanged(f);
  return Checked(f, st);
}

int FinishIncoming(KeyedFile& f) {
  keyed::IncomingImage in = std::move(f.incoming);
  f.incoming = {};
  std::vector<keyed::ImageEntry> entries;
  if (!keyed::DecodeImage(in.bytes, in.records, entries)) return status::kDamaged;
  return InsertAll(f, entries);
}

// Block 1 starts a block image; only an empty file takes one. The file keeps
// its own record length, capacity, date and header text.
int StartIncoming(KeyedFile& f, const std::string& block) {
  std::int64_t inUse = 0;
  const int st = RecordsInUse(f, 0, inUse);
  if (st != status::kDone) return st;
  if (inUse != 0) return status::kBadArgument;
  std::int64_t blocks = 0;
  std::int64_t records = 0;
  if (!keyed::ParseHeader(block, blocks, records)) return status::kDamaged;
  f.incoming = {true, blocks, records, 2, {}};
  return blocks == 1 ? FinishIncoming(f) : status::kDone;
}

int AddIncoming(KeyedFile& f, std::int64_t blockNo, const std::string& block) {
  keyed::IncomingImage& in = f.incoming;
  if (!in.started || blockNo != in.nextBlock) return status::kBadArgument;
  in.bytes += block;
  ++in.nextBlock;
  return in.nextBlock > in.blocks ? FinishIncoming(f) : status::kDone;
}

int Close(FileServices& fs, int handle) {
  KeyedFile* f = FileOf(fs, handle);
  if (f == nullptr) return status::kBadHandle;
  if (f->inGroup) static_cast<void>(AbandonGroup(fs));
  if (f->inSnapshot) static_cast<void>(EndSnapshot(fs));
  int st = f->incoming.started ? FinishIncoming(*f) : status::kDone;
  const int released = Release(*f);
  if (st == status::kDone) st = released;
  fs.open[static_cast<std::size_t>(handle - 1)].reset();
  while (!fs.open.empty() && !fs.open.back()) fs.open.pop_back();
  return st;
}

}  // namespace

// ---------------------------------------------------------------- services

FileServices::FileServices() = default;
FileServices::FileServices(FileServices&&) noexcept = default;
FileServices& FileServices::operator=(FileServices&& other) noexcept {
  if (this != &other) {
    // Nobody is left to hear a failed close of the files given up here.
    static_cast<void>(CloseAllFiles(*this));
    open = std::move(other.open);
    group = std::move(other.group);
  }
  return *this;
}
FileServices::~FileServices() {
  static_cast<void>(CloseAllFiles(*this));
}

int InitFileServices(FileServices& fs) {
  return CloseAllFiles(fs);
}

int CreateFile(const std::string& name, std::string_view date, int recordLength, int blocks,
               std::string_view header) {
  return Guarded([&] { return keyed::CreateStore(name, date, recordLength, blocks, header); });
}

int OpenFile(FileServices& fs, const std::string& name, int openMode, int& handle) {
  handle = 0;
  return Guarded([&] {
    if (!openmode::Valid(openMode)) return status::kBadArgument;
    auto file = std::make_unique<KeyedFile>();
    file->name = name;
    file->openMode = openMode;
    file->groupLogs = keyed::GroupLogsWatched(name);
    int st = keyed::SettlePending(file->groupLogs);
    if (st == status::kDone) st = keyed::OpenStore(name, file->store);
    // A store may open a file it may not write for reading only; a mode that
    // writes must find that out now, not at the first save.
    if (st == status::kDone && !ReadOnly(*file) && !file->store->Writable())
      st = status::kNoPermission;
    if (st == status::kDone) st = keyed::TakeShare(file->share, name, openMode);
    if (st != status::kDone) return st;
    std::size_t slot = 0;
    while (slot < fs.open.size() && fs.open[slot]) ++slot;
    if (slot == fs.open.size()) fs.open.emplace_back();
    fs.open[slot] = std::move(file);
    handle = static_cast<int>(slot) + 1;
    return status::kDone;
  });
}

OpenProblem WhyNotOpened(const std::string& name, int openMode) {
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return OpenProblem::kSymbolicLink;
    if (!S_ISREG(st.st_mode)) return OpenProblem::kNotPlainFile;
  }
  if (access(name.c_str(), R_OK) != 0) return OpenProblem::kCannotRead;
  if (openMode != openmode::kReadOnly && access(name.c_str(), W_OK) != 0)
    return OpenProblem::kCannotWrite;
  if (access(DirectoryOf(name).c_str(), W_OK | X_OK) != 0)
    return OpenProblem::kDirectoryNotWritable;
  const std::string locks = keyed::LockFileOf(name);
  if (lstat(locks.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return OpenProblem::kLockFileNotPlainFile;
  if (access(locks.c_str(), F_OK) == 0 && access(locks.c_str(), R_OK | W_OK) != 0)
    return OpenProblem::kLockFileNotUsable;
  return OpenProblem::kUnknown;
}

int CloseFile(FileServices& fs, int handle) {
  return Guarded([&] { return Close(fs, handle); });
}

int CloseAllFiles(FileServices& fs) {
  return Guarded([&] {
    int first = status::kDone;
    // Closing the last handle also drops the empty slots before it, so the
    // table may have shrunk below the handle counted down to.
    for (int handle = static_cast<int>(fs.open.size()); handle >= 1; --handle) {
      if (FileOf(fs, handle) == nullptr) continue;
      const int st = Close(fs, handle);
      if (first == status::kDone) first = st;
    }
    fs.open.clear();
    return first;
  });
}

int FileInfo(FileServices& fs, int handle, std::string& block) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    std::int64_t inUse = 0;
    const int st = RecordsInUse(f, 0, inUse);
    if (st != status::kDone) return st;
    const keyed::FileMeta& m = f.store->meta;
    block =
        keyed::ComposeBlock({m.recordLength, inUse, 0, m.capacity, m.blocks, m.created, m.header});
    return inUse == 0 ? status::kFileEmpty : status::kDone;
  });
}

std::int64_t InfoRecordsInUse(std::string_view block) {
  if (block.size() < static_cast<std::size_t>(kBlockSize)) return 0;
  return static_cast<std::int64_t>(keyed::GetLittleEndian(block, keyed::blockpos::kCounted, 4));
}

std::int64_t InfoCapacity(std::string_view block) {
  if (block.size() < static_cast<std::size_t>(kBlockSize)) return 0;
  return static_cast<std::int64_t>(keyed::GetLittleEndian(block, keyed::blockpos::kCapacity, 4));
}

namespace {

// A text field of a block without its trailing blanks.
std::string BlockText(std::string_view block, int position, std::size_t width) {
  if (block.size() < static_cast<std::size_t>(kBlockSize)) return "";
  std::string text(block.substr(static_cast<std::size_t>(position - 1), width));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

int InfoRecordLength(std::string_view block) {
  if (block.size() < static_cast<std::size_t>(kBlockSize)) return 0;
  return static_cast<int>(keyed::GetLittleEndian(block, keyed::blockpos::kRecordLength, 2));
}

std::string InfoCreated(std::string_view block) {
  return BlockText(block, keyed::blockpos::kDate, keyed::blockpos::kDateWidth);
}

std::string InfoHeaderText(std::string_view block) {
  return BlockText(block, keyed::blockpos::kText, keyed::blockpos::kTextWidth);
}

int ReadHeader(FileServices& fs, int handle, std::string& block) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    const int st = TakeImage(f);
    if (st == status::kDone) block = f.outgoing.header;
    return st;
  });
}

int FindKey(FileServices& fs, int handle, int mode, int keyNo, std::string& key, RecPtr& ptr) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (!ValidKeyNo(keyNo)) return status::kBadArgument;
    switch (mode) {
      case findmode::kFirst:
        return FindEnd(f, keyNo, false, key, ptr);
      case findmode::kExact:
        return FindExact(f, keyNo, key, ptr);
      case findmode::kNext:
        return FindStep(f, keyNo, true, key, ptr);
      case findmode::kPrevious:
        return FindStep(f, keyNo, false, key, ptr);
      case findmode::kLast:
        return FindEnd(f, keyNo, true, key, ptr);
      default:
        return status::kBadArgument;
    }
  });
}

int AddKey(FileServices& fs, int handle, int keyNo, const std::string& key, RecPtr& ptr,
           const std::string& record) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (!ValidKeyNo(keyNo) || !ValidKey(key) || !ValidRecord(record)) return status::kBadArgument;
    if (ReadOnly(f)) return status::kInUse;
    return OwnTransaction(f, [&] { return Insert(f, keyNo, key, ptr, record); });
  });
}

int AddUniqueKey(FileServices& fs, int handle, int keyNo, const std::string& key, RecPtr& ptr,
                 const std::string& record) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (!ValidKeyNo(keyNo) || !ValidKey(key) || !ValidRecord(record)) return status::kBadArgument;
    if (ReadOnly(f)) return status::kInUse;
    // The search runs inside the add's transaction: no other user can add the
    // key between the look-up and the add.
    return OwnTransaction(f, [&] {
      Hit hit;
      const int st = Search(f, Seek::kAtOrAfter, keyNo, key, 0, hit);
      if (st != status::kDone) return st;
      if (hit.found && hit.key == key) return status::kKeyExists;
      return Insert(f, keyNo, key, ptr, record);
    });
  });
}

int DeleteRecord(FileServices& fs, int handle, int keyNo, const std::string& key, RecPtr ptr) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (!ValidKeyNo(keyNo) || !ValidKey(key)) return status::kBadArgument;
    if (ReadOnly(f)) return status::kInUse;
    return OwnTransaction(f, [&] {
      const int removed = Checked(f, f.store->Remove(ptr, keyNo, key));
      if (removed != status::kDone) return removed;
      if (f.inGroup) keyed::NoteChange(f, keyed::GroupChange::Kind::kDelete, keyNo, key, ptr, {});
      ContentsChanged(f);
      std::int64_t inUse = 0;
      return RecordsInUse(f, -1, inUse);
    });
  });
}

int ReadRecord(FileServices& fs, int handle, RecPtr ptr, std::string& record) {
  return WithFile(fs, handle, [&](KeyedFile& f) { return Checked(f, f.store->Read(ptr, record)); });
}

int WriteRecord(FileServices& fs, int handle, RecPtr ptr, const std::string& record) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (!ValidRecord(record)) return status::kBadArgument;
    if (ReadOnly(f)) return status::kInUse;
    if (!f.writeLockHeld) {
      if (f.inGroup) return status::kDamaged;  // the group's transaction was lost
      if (const int settled = keyed::SettlePending(f.groupLogs); settled != status::kDone) {
        return settled;
      }
    }
    const int st = Checked(f, f.store->Update(ptr, record));
    if (st != status::kDone) return st;
    if (f.inGroup) keyed::NoteChange(f, keyed::GroupChange::Kind::kWrite, 0, {}, ptr, record);
    ContentsChanged(f);
    return st;
  });
}

int ReadRelative(FileServices& fs, int handle, int blockNo, std::string& block) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (blockNo < 1) return status::kBadArgument;
    if (blockNo == 1 || !f.outgoing.taken) {
      const int st = TakeImage(f);
      if (st != status::kDone) return st;
    }
    if (blockNo > f.outgoing.blocks) return status::kEndOfFile;
    block = blockNo == 1 ? f.outgoing.header : keyed::DataBlock(f.outgoing.bytes, blockNo);
    return status::kDone;
  });
}

int WriteRelative(FileServices& fs, int handle, int blockNo, const std::string& block) {
  return WithFile(fs, handle, [&](KeyedFile& f) {
    if (blockNo < 1 || block.size() != static_cast<std::size_t>(kBlockSize)) {
      return status::kBadArgument;
    }
    if (ReadOnly(f)) return status::kInUse;
    if (f.inGroup) return status::kBadArgument;
    return blockNo == 1 ? StartIncoming(f, block) : AddIncoming(f, blockNo, block);
  });
}

namespace {

// Neither a lock nor a group, snapshot or block image under way.
bool AtRest(const KeyedFile& f) {
  return !f.writeLockHeld && !f.inGroup && !f.inSnapshot && !f.incoming.started;
}

}  // namespace

int CreateFileCopy(FileServices& fs, int from, const std::string& name, std::string_view date,
                   int recordLength, int blocks, std::string_view header) {
  return WithFile(fs, from, [&](KeyedFile& f) {
    if (!AtRest(f)) return status::kBadArgument;
    return Checked(f, keyed::CreateStoreCopy(*f.store, name, date, recordLength, blocks, header));
  });
}

int WalkKeys(FileServices& fs, int handle, std::int64_t& entries) {
  entries = 0;
  return WithFile(fs, handle, [&](KeyedFile& f) { return Checked(f, f.store->WalkKeys(entries)); });
}

int CheckIntegrity(FileServices& fs, int handle, std::string& problem) {
  return WithFile(fs, handle, [&](KeyedFile& f) { return f.store->Check(problem); });
}

int ReadLock(FileServices& fs, int handle) {
  // Every search is one statement and so reads one consistent snapshot; a
  // read lock needs nothing more than a group left by a crash completed. While
  // this process holds the file's write lock (its own group or update) nobody
  // else can have committed a group on the file that is not yet in it.
  return WithFile(fs, handle, [](KeyedFile& f) {
    if (f.inGroup || f.writeLockHeld) return status::kDone;
    return keyed::SettlePending(f.groupLogs);
  });
}

int WriteLock(FileServices& fs, int handle) {
  return WithFile(fs, handle, [](KeyedFile& f) {
    if (ReadOnly(f)) return status::kInUse;
    return Begin(f);
  });
}

int ReleaseLock(FileServices& fs, int handle) {
  return WithFile(fs, handle, [](KeyedFile& f) { return Release(f); });
}

int UnlockRecord(FileServices& fs, int handle) {
  return WithFile(fs, handle, [](KeyedFile& f) { return Release(f); });
}

}  // namespace qm
