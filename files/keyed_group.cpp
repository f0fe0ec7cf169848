// Grouped writes (see keyed_group.h): the group log, the company's group
// lock, committing a group and replaying one left by a crash.
//
// Each file a group has changed holds the number of the last group it took
// part in, in the table keyfile_group(id = 1, serial).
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
using keyed::StatementUse;

constexpr std::string_view kLogPrefix = ".keyfile-group.D";
constexpr std::size_t kLongestLog = 64 << 20;
// Group locks sit in the directory's lock file above every offset the open
// modes use (those stay below 2^55).
constexpr off_t kGroupLockBase = off_t{1} << 56;
constexpr auto kGroupLockWait = std::chrono::milliseconds(keyed::kBusyTimeoutMs);
// How often a lock is taken again when a group was committed while waiting.
constexpr int kSettleAttempts = 10;

template <class Body>
int Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return status::kDamaged;
  }
}

int StatusOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return status::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return status::kInUse;
    default:
      return status::kDamaged;
  }
}

// Only a regular file can be a log: groups never leave anything else.
bool Present(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AnyPresent(const std::vector<std::string>& logs) {
  return std::any_of(logs.begin(), logs.end(), Present);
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

std::string DirectoryOf(const std::string& name) {
  const std::string dir = std::filesystem::path(name).parent_path().string();
  return dir.empty() ? "." : dir;
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes the log under a name of its own, flushes it, and gives it the log's
// name (never replacing anything there), then flushes the directory: when
// this returns 0 the group is committed, also across a power loss. Runs
// under the group lock, which is why one fixed name serves for the new log.
int WriteLog(const std::string& log, std::string_view bytes) {
  const std::string fresh = log + ".new";
  unlink(fresh.c_str());
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (fd < 0) return StatusOfErrno(errno);
  int error = 0;
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error = errno;
    }
  }
  if (error == 0 && fdatasync(fd) != 0) error = errno;
  close(fd);
  if (error == 0 && renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, log.c_str(), RENAME_NOREPLACE)) {
    error = errno;
    if (error == EINVAL || error == ENOSYS) {
      error = link(fresh.c_str(), log.c_str()) == 0 ? 0 : errno;
      if (error == 0) unlink(fresh.c_str());
    }
  }
  if (error != 0) {
    unlink(fresh.c_str());
    // Something that is not our log stands in the log's place.
    return error == EEXIST ? status::kDamaged : StatusOfErrno(error);
  }
  SyncDirectory(DirectoryOf(log));
  return status::kDone;
}

// 0 with the log read; 105 when there is none (or something that is not a
// regular file, which no group ever left); 5 unreadable; 127 damaged.
int ReadLog(const std::string& name, Log& log) {
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP) return status::kKeyNotFound;
    return errno == EACCES || errno == EPERM ? status::kInUse : status::kDamaged;
  }
  struct stat st {};
  std::string bytes;
  int result = status::kDone;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = status::kKeyNotFound;
  } else if (static_cast<std::size_t>(st.st_size) > kLongestLog) {
    result = status::kDamaged;
  } else {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0 && !(n < 0 && errno == EINTR)) break;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (done != bytes.size() || !keyed::DecodeGroupLog(bytes, log)) result = status::kDamaged;
  }
  close(fd);
  return result;
}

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

int Run(keyed::Store& s, keyed::Statement& statement) {
  StatementUse use(statement);
  const int rc = use.step();
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? status::kDone : keyed::StatusOf(s.conn.db, rc);
}

void RollBack(keyed::Store& s) {
  if (!sqlite3_get_autocommit(s.conn.db)) Run(s, s.rollback);
}

std::int64_t GroupNumberIn(keyed::Store& s) {
  keyed::Statement read;
  if (keyed::Prepare(s.conn, read, "SELECT serial FROM keyfile_group WHERE id = 1") != SQLITE_OK) {
    return 0;  // no group has changed the file yet
  }
  StatementUse use(read);
  return use.step() == SQLITE_ROW ? use.integer(0) : 0;
}

int StoreGroupNumber(keyed::Store& s, std::int64_t number) {
  const std::string sql =
      "CREATE TABLE IF NOT EXISTS keyfile_group(id INTEGER PRIMARY KEY CHECK (id = 1),"
      " serial INTEGER NOT NULL);"
      "INSERT OR REPLACE INTO keyfile_group(id, serial) VALUES (1, " +
      std::to_string(number) + ")";
  const int rc = keyed::Execute(s.conn, sql.c_str());
  return rc == SQLITE_OK ? status::kDone : keyed::StatusOf(s.conn.db, rc);
}

// Makes the changes again. An add goes to the pointer it had; should that
// pointer be taken the record gets a new one, and later changes of the group
// follow it there.
int Redo(keyed::Store& s, const std::vector<GroupChange>& changes) {
  keyed::Statement addAt;
  if (keyed::Prepare(s.conn, addAt,
                     "INSERT INTO records(ptr, keyno, key, data) VALUES (?1, ?2, ?3, ?4)") !=
      SQLITE_OK) {
    return keyed::StatusOf(s.conn.db, sqlite3_errcode(s.conn.db));
  }
  std::map<RecPtr, RecPtr> moved;
  auto where = [&](RecPtr ptr) {
    const auto m = moved.find(ptr);
    return m == moved.end() ? ptr : m->second;
  };
  for (const GroupChange& c : changes) {
    int rc = SQLITE_DONE;
    if (c.kind == GroupChange::Kind::kAdd) {
      {
        StatementUse use(addAt);
        use.bind(1, c.ptr);
        use.bind(2, c.keyNo);
        use.bind(3, c.key);
        use.bind(4, c.record);
        rc = use.step();
      }
      if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        StatementUse use(s.insert);
        use.bind(1, c.keyNo);
        use.bind(2, c.key);
        use.bind(3, c.record);
        rc = use.step();
        moved[c.ptr] = sqlite3_last_insert_rowid(s.conn.db);
      }
    } else if (c.kind == GroupChange::Kind::kWrite) {
      StatementUse use(s.update);
      use.bind(1, where(c.ptr));
      use.bind(2, c.record);
      rc = use.step();
    } else {
      StatementUse use(s.remove);
      use.bind(1, where(c.ptr));
      use.bind(2, c.keyNo);
      use.bind(3, c.key);
      rc = use.step();
    }
    if (rc != SQLITE_DONE) return keyed::StatusOf(s.conn.db, rc);
  }
  return status::kDone;
}

// One file's part of a committed group, under the file's write lock; skipped
// when the file already carries the group's number.
int Replay(const LogPart& part, std::string_view companyId, std::int64_t number) {
  if (!NamedForCompany(part.name, companyId)) return status::kDamaged;
  keyed::ShareLock share;  // declared first: the database closes before it
  keyed::Store store;
  int st = keyed::OpenStore(part.name, store);
  if (st == status::kDone) st = keyed::TakeShare(share, part.name, openmode::kShared);
  if (st == status::kDone) st = Run(store, store.begin);
  if (st != status::kDone) return st;
  if (GroupNumberIn(store) == number) {
    RollBack(store);
    return status::kDone;
  }
  st = Redo(store, part.changes);
  if (st == status::kDone) st = StoreGroupNumber(store, number);
  if (st == status::kDone) st = Run(store, store.commit);
  if (st != status::kDone) RollBack(store);
  return st;
}

// Completes the group in the log and removes the log; 0 when there is none.
// The caller holds the group lock.
int ReplayLocked(const std::string& name) {
  Log log;
  int st = ReadLog(name, log);
  if (st == status::kKeyNotFound) return status::kDone;
  if (st != status::kDone) return st;
  const std::string company = CompanyOfLog(name);
  for (const LogPart& part : log.parts) {
    if ((st = Replay(part, company, log.number)) != status::kDone) return st;
  }
  unlink(name.c_str());
  return status::kDone;
}

int Settle(const std::string& name) {
  GroupLock lock;
  const int st = TakeGroupLock(lock, name);
  return st == status::kDone ? ReplayLocked(name) : st;
}

std::int64_t NewGroupNumber() {
  std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<std::int64_t>(((high << 32) ^ low ^ now) >> 1) | 1;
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
    const int st = Run(files[i]->store, files[i]->store.begin);
    if (st != status::kDone) {
      for (std::size_t j = 0; j < i; ++j) RollBack(files[j]->store);
      return st;
    }
  }
  return status::kDone;
}

int Abandon(FileServices& fs) {
  if (!fs.group) return status::kDone;
  for (KeyedFile* f : MembersOf(fs)) {
    if (f == nullptr) continue;
    RollBack(f->store);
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
    st = StoreGroupNumber(f->store, log.number);
    log.parts.push_back({Absolute(f->name), f->groupChanges});
  }
  if (st == status::kDone) st = WriteLog(name, keyed::EncodeGroupLog(log));
  if (st != status::kDone) {
    Abandon(fs);
    return st;
  }
  // Committed. A file whose commit fails is completed from the log.
  int failed = status::kDone;
  for (KeyedFile* f : members) {
    const int committed = Run(f->store, f->store.commit);
    if (committed != status::kDone) {
      RollBack(f->store);
      if (failed == status::kDone) failed = committed;
    }
    EndMembership(*f, committed == status::kDone);
  }
  fs.group.reset();
  if (failed != status::kDone) return ReplayLocked(name) == status::kDone ? status::kDone : failed;
  unlink(name.c_str());
  return status::kDone;
}

}  // namespace

// ---------------------------------------------------------------- hooks

namespace keyed {

std::vector<std::string> GroupLogsWatched(const std::string& name) {
  try {
    const std::filesystem::path path(name);
    const std::string base = path.filename().string();
    if (base.size() < 4 || base.compare(base.size() - 4, 2, ".D") != 0) return {};
    const std::string company = base.substr(base.size() - 2);
    const std::filesystem::path dir = std::filesystem::absolute(path).lexically_normal();
    std::vector<std::string> logs{GroupLogName(dir.parent_path().string(), company)};
    const std::string here = GroupLogName(std::filesystem::current_path().string(), company);
    if (here != logs.front()) logs.push_back(here);
    return logs;
  } catch (...) {
    return {};
  }
}

int SettlePending(const std::vector<std::string>& logs) {
  return Guarded([&] {
    for (const std::string& log : logs) {
      if (!Present(log)) continue;
      if (const int st = Settle(log); st != status::kDone) return st;
    }
    return status::kDone;
  });
}

int BeginSettled(KeyedFile& f) {
  return Guarded([&] {
    for (int attempt = 1;; ++attempt) {
      int st = SettlePending(f.groupLogs);
      if (st == status::kDone) st = Run(f.store, f.store.begin);
      if (st != status::kDone || attempt == kSettleAttempts || !AnyPresent(f.groupLogs)) return st;
      RollBack(f.store);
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
    std::vector<std::string> logs{group->log};
    std::vector<KeyedFile*> files;
    for (const Member& m : members) {
      group->handles.push_back(m.handle);
      files.push_back(m.file);
      for (const std::string& log : m.file->groupLogs) {
        if (std::find(logs.begin(), logs.end(), log) == logs.end()) logs.push_back(log);
      }
    }
    for (int attempt = 1;; ++attempt) {
      int st = keyed::SettlePending(logs);
      if (st == status::kDone) st = LockAll(files);
      if (st != status::kDone) return st;
      if (!AnyPresent(logs)) break;
      // A group was committed while this waited for a lock: settle it first.
      for (KeyedFile* f : files) RollBack(f->store);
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
      return f != nullptr && f->writeLockHeld && !sqlite3_get_autocommit(f->store.conn.db);
    });
    if (!whole) {
      Abandon(fs);
      return status::kDamaged;
    }
    const bool changed = std::any_of(members.begin(), members.end(),
                                     [](KeyedFile* f) { return !f->groupChanges.empty(); });
    if (changed) return CommitChanged(fs, members);
    for (KeyedFile* f : members) {
      RollBack(f->store);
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
    return keyed::SettlePending({Absolute(GroupLogName(logDirectory, companyId))});
  });
}

}  // namespace qm
