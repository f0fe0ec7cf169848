// Grouped writes (see keyed_group.h): the group log, the company's group
// lock, committing a group and replaying one left by a crash.
//
// Each file a group has changed holds the number of the last group it took
// part in (Store::GroupNumber), stored in the same transaction as the
// group's changes to it.
#include "files/keyed_group.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <tuple>

#include "files/keyed_file.h"
#include "files/keyed_group_log.h"

namespace qm {

namespace {

using keyed::GroupChange;
using Log = keyed::GroupLog;
using LogPart = keyed::GroupLogPart;

constexpr std::string_view kLogPrefix = ".keyfile-group.D";
// Group locks sit in the directory's lock file above every offset the open
// modes use (those stay below 2^55).
constexpr off_t kGroupLockBase = off_t{1} << 56;
constexpr auto kGroupLockWait = std::chrono::milliseconds(keyed::kBusyTimeoutMs);
// How often a lock is taken again when a group was committed while waiting.
constexpr int kSettleAttempts = 10;

using keyed::Guarded;

bool AnyWaiting(std::vector<keyed::LogWatch>& logs) {
  return std::any_of(logs.begin(), logs.end(),
                     [](keyed::LogWatch& w) { return keyed::LogWaiting(w); });
}

std::string CompanyOfLog(const std::string& log) {
  return log.size() >= 2 ? log.substr(log.size() - 2) : std::string();
}

// A data file of company XY is named ... + ".D" + "XY".
bool NamedForCompany(const std::string& name, std::string_view companyId) {
  const std::string suffix = ".D" + std::string(companyId);
  const std::string base = std::filesystem::path(name).filename().string();
  return base.size() > suffix.size() && base.ends_with(suffix);
}

std::string Absolute(const std::string& name) {
  return std::filesystem::absolute(name).lexically_normal().string();
}

// ---------------------------------------------------------------- the log

// ---------------------------------------------------------------- group lock

// The company's group lock: one byte of the log directory's lock file,
// held by the process that writes, replays or removes the company's log.
struct GroupLock {
  int fd = -1;
  GroupLock() = default;
  GroupLock(const GroupLock&) = delete;
  GroupLock& operator=(const GroupLock&) = delete;
  ~GroupLock() {
    if (fd >= 0) close(fd);  // closing the description releases the lock
  }
};

int TakeGroupLock(GroupLock& lock, const std::string& log) {
  lock.fd = keyed::OpenLockFileBeside(log);
  if (lock.fd < 0) return status::kInUse;
  const std::string company = CompanyOfLog(log);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kGroupLockBase + (static_cast<unsigned char>(company[0]) << 8) +
               static_cast<unsigned char>(company[1]);
  fl.l_len = 1;
  const auto until = std::chrono::steady_clock::now() + kGroupLockWait;
  while (fcntl(lock.fd, F_OFD_SETLK, &fl) != 0) {
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
        std::chrono::steady_clock::now() > until) {
      return status::kInUse;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status::kDone;
}

// ---------------------------------------------------------------- the files

void RollBack(keyed::Store& s) {
  if (s.InTransaction()) s.Rollback();
}

// Makes the changes again. An add goes to the pointer it had; should that
// pointer be taken the record gets a new one, and later changes of the group
// follow it there.
int Redo(keyed::Store& s, const std::vector<GroupChange>& changes) {
  std::map<RecPtr, RecPtr> moved;
  auto where = [&](RecPtr ptr) {
    const auto m = moved.find(ptr);
    return m == moved.end() ? ptr : m->second;
  };
  for (const GroupChange& c : changes) {
    int st = status::kDone;
    if (c.kind == GroupChange::Kind::kAdd) {
      st = s.InsertAt(c.ptr, c.keyNo, c.key, c.record);
      if (st == status::kFileExists) {
        RecPtr ptr = 0;
        st = s.Insert(c.keyNo, c.key, c.record, ptr);
        moved[c.ptr] = ptr;
      }
    } else if (c.kind == GroupChange::Kind::kWrite) {
      st = s.Update(where(c.ptr), c.record);
    } else {
      st = s.Remove(where(c.ptr), c.keyNo, c.key);
    }
    // A record already gone, or already rewritten with another key, is as
    // the group left it.
    if (st == status::kNoRecord || st == status::kKeyNotFound) st = status::kDone;
    if (st != status::kDone) return st;
  }
  return status::kDone;
}

// One file's part of a committed group, under the file's write lock; skipped
// when the file already carries the group's number.
int Replay(const LogPart& part, std::string_view companyId, std::int64_t number) {
  if (!NamedForCompany(part.name, companyId)) return status::kDamaged;
  keyed::ShareLock share;  // declared first: the database closes before it
  std::unique_ptr<keyed::Store> store;
  int st = keyed::OpenStore(part.name, store);
  if (st == status::kDone) st = keyed::TakeShare(share, part.name, openmode::kShared);
  if (st == status::kDone) st = store->Begin();
  if (st != status::kDone) return st;
  std::int64_t carried = 0;
  st = store->GroupNumber(carried);
  if (st == status::kDone && carried == number) {
    RollBack(*store);
    return status::kDone;
  }
  if (st == status::kDone) st = Redo(*store, part.changes);
  if (st == status::kDone) st = store->SetGroupNumber(number);
  if (st == status::kDone) st = store->Commit();
  if (st != status::kDone) RollBack(*store);
  return st;
}

// Completes the group in the log and empties the log; 0 when there is none.
// The caller holds the group lock.
int ReplayLocked(const std::string& name) {
  if (!keyed::LogWaiting(name)) return status::kDone;
  Log log;
  int st = keyed::ReadGroupLog(name, log);
  if (st == status::kKeyNotFound) {
    keyed::ClearGroupLog(name);
    return status::kDone;
  }
  if (st != status::kDone) return st;
  const std::string company = CompanyOfLog(name);
  for (const LogPart& part : log.parts) {
    if ((st = Replay(part, company, log.number)) != status::kDone) return st;
  }
  keyed::ClearGroupLog(name);
  return status::kDone;
}

int Settle(const std::string& name) {
  GroupLock lock;
  const int st = TakeGroupLock(lock, name);
  return st == status::kDone ? ReplayLocked(name) : st;
}

// Numbers only need to differ between the groups that change one file; the
// process id keeps a forked child's numbers apart from its parent's.
std::int64_t NewGroupNumber() {
  static std::mt19937_64 random{std::random_device{}()};
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::uint64_t mixed = random() ^ (static_cast<std::uint64_t>(getpid()) << 32) ^ now;
  return static_cast<std::int64_t>(mixed >> 1) | 1;
}

// ---------------------------------------------------------------- members

void EndMembership(KeyedFile& f, bool committed) {
  f.inGroup = false;
  f.writeLockHeld = false;
  f.groupChanges.clear();
  if (!committed) {
    f.count.known = false;
    f.outgoing.taken = false;
  }
}

std::vector<KeyedFile*> MembersOf(FileServices& fs) {
  std::vector<KeyedFile*> members;
  for (const int handle : fs.group->handles) members.push_back(keyed::FileOf(fs, handle));
  return members;
}

// Takes the write locks in order; on failure none is held.
int LockAll(const std::vector<KeyedFile*>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int st = files[i]->store->Begin();
    if (st != status::kDone) {
      for (std::size_t j = 0; j < i; ++j) RollBack(*files[j]->store);
      return st;
    }
  }
  return status::kDone;
}

int Abandon(FileServices& fs) {
  if (!fs.group) return status::kDone;
  for (KeyedFile* f : MembersOf(fs)) {
    if (f == nullptr) continue;
    RollBack(*f->store);
    EndMembership(*f, false);
  }
  fs.group.reset();
  return status::kDone;
}

int CommitChanged(FileServices& fs, const std::vector<KeyedFile*>& members) {
  const std::string name = fs.group->log;
  GroupLock lock;
  int st = TakeGroupLock(lock, name);
  // A group of other files left by a crash goes first: there is one log.
  if (st == status::kDone) st = ReplayLocked(name);
  Log log;
  log.number = NewGroupNumber();
  for (KeyedFile* f : members) {
    if (st != status::kDone) break;
    if (f->groupChanges.empty()) continue;
    st = f->store->SetGroupNumber(log.number);
    // The notes go into the log: the group ends here, committed or not.
    log.parts.push_back({Absolute(f->name), std::move(f->groupChanges)});
  }
  if (st == status::kDone) st = keyed::WriteGroupLog(name, log);
  if (st != status::kDone) {
    Abandon(fs);
    return st;
  }
  // Committed. A file whose commit fails is completed from the log.
  int failed = status::kDone;
  for (KeyedFile* f : members) {
    const int committed = f->store->Commit();
    if (committed != status::kDone) {
      RollBack(*f->store);
      if (failed == status::kDone) failed = committed;
    }
    EndMembership(*f, committed == status::kDone);
  }
  fs.group.reset();
  if (failed != status::kDone) return ReplayLocked(name) == status::kDone ? status::kDone : failed;
  keyed::ClearGroupLog(name);
  return status::kDone;
}

}  // namespace

// ---------------------------------------------------------------- hooks

namespace keyed {

std::vector<LogWatch> GroupLogsWatched(const std::string& name) {
  std::vector<LogWatch> logs;
  try {
    const std::filesystem::path path(name);
    const std::string base = path.filename().string();
    if (base.size() < 4 || base.compare(base.size() - 4, 2, ".D") != 0) return logs;
    const std::string company = base.substr(base.size() - 2);
    const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
    const std::string there = GroupLogName(file.parent_path().string(), company);
    const std::string here = GroupLogName(std::filesystem::current_path().string(), company);
    logs.emplace_back(there);
    if (here != there) logs.emplace_back(here);
  } catch (...) {
  }
  return logs;
}

int SettlePending(std::vector<LogWatch>& logs) {
  return Guarded([&] {
    for (LogWatch& log : logs) {
      if (!LogWaiting(log)) continue;
      if (const int st = Settle(log.name); st != status::kDone) return st;
    }
    return status::kDone;
  });
}

int BeginSettled(KeyedFile& f) {
  return Guarded([&] {
    for (int attempt = 1;; ++attempt) {
      int st = SettlePending(f.groupLogs);
      if (st == status::kDone) st = f.store->Begin();
      if (st != status::kDone || attempt == kSettleAttempts || !AnyWaiting(f.groupLogs)) return st;
      RollBack(*f.store);
    }
  });
}

void NoteChange(KeyedFile& f, GroupChange::Kind kind, int keyNo, std::string_view key, RecPtr ptr,
                std::string_view record) {
  f.groupChanges.push_back({kind, keyNo, std::string(key), ptr, std::string(record)});
}

}  // namespace keyed

// ---------------------------------------------------------------- services

std::string GroupLogName(std::string_view logDirectory, std::string_view companyId) {
  std::string name(logDirectory.empty() ? "." : logDirectory);
  if (name.back() != '/') name += '/';
  return name + std::string(kLogPrefix) + std::string(companyId);
}

int BeginGroup(FileServices& fs, std::string_view logDirectory, std::string_view companyId,
               std::span<const int> handles) {
  return Guarded([&] {
    if (fs.group || companyId.size() != 2 || companyId.find('/') != std::string_view::npos ||
        handles.empty()) {
      return status::kBadArgument;
    }
    struct Member {
      dev_t device;
      ino_t inode;
      int handle;
      KeyedFile* file;
    };
    std::vector<Member> members;
    for (const int handle : handles) {
      KeyedFile* f = keyed::FileOf(fs, handle);
      if (f == nullptr) return status::kBadHandle;
      if (f->openMode == openmode::kReadOnly) return status::kInUse;
      if (f->writeLockHeld) return status::kBadArgument;
      struct stat st {};
      if (stat(f->name.c_str(), &st) != 0) return status::kNotFound;
      members.push_back({st.st_dev, st.st_ino, handle, f});
    }
    auto identity = [](const Member& m) { return std::tie(m.device, m.inode); };
    std::sort(members.begin(), members.end(),
              [&](const Member& a, const Member& b) { return identity(a) < identity(b); });
    for (std::size_t i = 1; i < members.size(); ++i) {
      if (identity(members[i]) == identity(members[i - 1])) return status::kBadArgument;
    }

    auto group = std::make_unique<keyed::Group>();
    group->log = Absolute(GroupLogName(logDirectory, companyId));
    group->companyId = std::string(companyId);
    std::vector<keyed::LogWatch> logs;
    logs.emplace_back(group->log);
    std::vector<KeyedFile*> files;
    for (const Member& m : members) {
      group->handles.push_back(m.handle);
      files.push_back(m.file);
      for (const keyed::LogWatch& log : m.file->groupLogs) {
        if (std::none_of(logs.begin(), logs.end(),
                         [&](const keyed::LogWatch& w) { return w.name == log.name; })) {
          logs.emplace_back(log.name);
        }
      }
    }
    for (int attempt = 1;; ++attempt) {
      int st = keyed::SettlePending(logs);
      if (st == status::kDone) st = LockAll(files);
      if (st != status::kDone) return st;
      if (!AnyWaiting(logs)) break;
      // A group was committed while this waited for a lock: settle it first.
      for (KeyedFile* f : files) RollBack(*f->store);
      if (attempt == kSettleAttempts) return status::kInUse;
    }
    for (KeyedFile* f : files) {
      f->writeLockHeld = true;
      f->inGroup = true;
      f->groupChanges.clear();
    }
    fs.group = std::move(group);
    return status::kDone;
  });
}

int CommitGroup(FileServices& fs) {
  return Guarded([&] {
    if (!fs.group) return status::kBadArgument;
    const std::vector<KeyedFile*> members = MembersOf(fs);
    // A change that failed inside SQLite may have rolled a file's whole
    // transaction back: the group is then not whole.
    const bool whole = std::all_of(members.begin(), members.end(), [](KeyedFile* f) {
      return f != nullptr && f->writeLockHeld && f->store->InTransaction();
    });
    if (!whole) {
      Abandon(fs);
      return status::kDamaged;
    }
    const bool changed = std::any_of(members.begin(), members.end(),
                                     [](KeyedFile* f) { return !f->groupChanges.empty(); });
    if (changed) return CommitChanged(fs, members);
    for (KeyedFile* f : members) {
      RollBack(*f->store);
      EndMembership(*f, true);
    }
    fs.group.reset();
    return status::kDone;
  });
}

int AbandonGroup(FileServices& fs) {
  return Guarded([&] { return Abandon(fs); });
}

bool InGroup(const FileServices& fs) {
  return fs.group != nullptr;
}

int SettleGroups(std::string_view logDirectory, std::string_view companyId) {
  return Guarded([&] {
    if (companyId.size() != 2) return status::kBadArgument;
    std::vector<keyed::LogWatch> logs;
    logs.emplace_back(Absolute(GroupLogName(logDirectory, companyId)));
    return keyed::SettlePending(logs);
  });
}

int BeginSnapshot(FileServices& fs, std::string_view logDirectory, std::string_view companyId,
                  std::span<const int> handles) {
  return Guarded([&] {
    if (fs.group || companyId.size() != 2 || companyId.find('/') != std::string_view::npos) {
      return status::kBadArgument;
    }
    for (const auto& open : fs.open) {
      if (open && open->inSnapshot) return status::kBadArgument;
    }
    std::vector<KeyedFile*> files;
    for (const int handle : handles) {
      KeyedFile* f = keyed::FileOf(fs, handle);
      if (f == nullptr) return status::kBadHandle;
      if (f->writeLockHeld || f->inSnapshot) return status::kBadArgument;
      files.push_back(f);
    }
    const std::string log = Absolute(GroupLogName(logDirectory, companyId));
    GroupLock lock;
    int st = TakeGroupLock(lock, log);
    if (st == status::kDone) st = ReplayLocked(log);
    for (std::size_t i = 0; i < files.size() && st == status::kDone; ++i) {
      st = files[i]->store->BeginRead();
      if (st == status::kDone) files[i]->inSnapshot = true;
    }
    if (st != status::kDone) static_cast<void>(EndSnapshot(fs));
    return st;
  });
}

int EndSnapshot(FileServices& fs) {
  return Guarded([&] {
    for (const auto& open : fs.open) {
      if (!open || !open->inSnapshot) continue;
      open->store->EndRead();
      open->inSnapshot = false;
    }
    return status::kDone;
  });
}

}  // namespace qm
