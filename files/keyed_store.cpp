// The SQLite store: the storage of a keyed file as one SQLite database.
#include "files/keyed_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "files/keyed.h"
#include "files/keyed_sqlite.h"
#include "files/plain_files.h"

namespace qm::keyed {

namespace {

// The store over one database connection, with its statements prepared once.
struct SqliteStore final : Store {
  Connection conn;
  Statement first, last, atOrAfter, after, before;  // searches: (key, ptr)
  Statement readData, exists, insert, update, remove, count, dataVersion, image;
  Statement begin, commit, rollback;

  int Search(Seek seek, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) override;
  int Read(RecPtr ptr, std::string& data) override;
  int Insert(int keyNo, std::string_view key, std::string_view data, RecPtr& ptr) override;
  int Update(RecPtr ptr, std::string_view data) override;
  int Remove(RecPtr ptr, int keyNo, std::string_view key) override;
  int Count(std::int64_t& records) override;
  int Version(std::int64_t& version) override;
  int Entries(const std::function<void(int, std::string_view, std::string_view)>& each) override;
  int InsertAll(std::span<const ImageEntry> entries) override;
  int Begin() override;
  int Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return !sqlite3_get_autocommit(conn.db); }
  // SQLite opens a file it may not write read only without a word.
  bool Writable() const override { return sqlite3_db_readonly(conn.db, "main") == 0; }
  int BeginRead() override;
  void EndRead() override;
  int InsertAt(RecPtr ptr, int keyNo, std::string_view key, std::string_view data) override;
  int GroupNumber(std::int64_t& number) override;
  int SetGroupNumber(std::int64_t number) override;
  int Check(std::string& problem) override;

  int Failed(int rc) const { return StatusOf(conn.db, rc); }
  int StepDone(Statement& s) const {
    StatementUse use(s);
    const int rc = use.step();
    return rc == SQLITE_DONE ? status::kDone : Failed(rc);
  }
  Statement& SearchStatement(Seek seek) {
    switch (seek) {
      case Seek::kFirst:
        return first;
      case Seek::kLast:
        return last;
      case Seek::kAtOrAfter:
        return atOrAfter;
      case Seek::kAfter:
        return after;
      case Seek::kBefore:
        break;
    }
    return before;
  }
};

constexpr int kFormOfFile = 1;
constexpr std::uint32_t kApplicationId = 0x514D4B46;  // "QMKF"
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kHeaderWidth = 64;

// Small pages: each change of a record writes a table page and an index page
// to the log, and records are small. The log is folded into the file every
// 10,000 pages; each fold is where the log is flushed to the disk, so folding
// less often makes a run of single adds much cheaper (a power loss may lose
// the commits since the last fold, never more, and never corrupts the file).
constexpr const char* kCreationSettings =
    "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL";
constexpr const char* kConnectionSettings =
    "PRAGMA query_only = 0; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 10000";

constexpr const char* kSchema =
    "PRAGMA application_id = 1364020038;"  // kApplicationId
    "PRAGMA user_version = 1;"
    "BEGIN;"
    "CREATE TABLE keyfile_meta(id INTEGER PRIMARY KEY CHECK (id = 1), form INTEGER NOT NULL,"
    " record_length INTEGER NOT NULL, blocks INTEGER NOT NULL, capacity INTEGER NOT NULL,"
    " created BLOB NOT NULL, header BLOB NOT NULL);"
    "CREATE TABLE records(ptr INTEGER PRIMARY KEY, keyno INTEGER NOT NULL,"
    " key BLOB NOT NULL, data BLOB NOT NULL);"
    "CREATE INDEX records_by_key ON records(keyno, key);";

// The entry after (key, ptr): an equal key with a later pointer, else the
// next greater key. Each arm is one index seek, so runs of equal keys cost
// nothing; SQLite runs the arms of UNION ALL in order and stops at the first
// row. The whole search is one statement and so one snapshot.
constexpr const char* kAfter =
    "SELECT * FROM (SELECT key, ptr FROM records"
    " WHERE keyno = ?1 AND key = ?2 AND ptr > ?3 ORDER BY ptr LIMIT 1)"
    " UNION ALL"
    " SELECT * FROM (SELECT key, ptr FROM records"
    " WHERE keyno = ?1 AND key > ?2 ORDER BY key, ptr LIMIT 1)"
    " LIMIT 1";
constexpr const char* kBefore =
    "SELECT * FROM (SELECT key, ptr FROM records"
    " WHERE keyno = ?1 AND key = ?2 AND ptr < ?3 ORDER BY ptr DESC LIMIT 1)"
    " UNION ALL"
    " SELECT * FROM (SELECT key, ptr FROM records"
    " WHERE keyno = ?1 AND key < ?2 ORDER BY key DESC, ptr DESC LIMIT 1)"
    " LIMIT 1";

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

void RemoveCompanions(const std::string& name) {
  unlink((name + "-wal").c_str());
  unlink((name + "-shm").c_str());
}

void RemoveWithCompanions(const std::string& name) {
  unlink(name.c_str());
  RemoveCompanions(name);
}

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// Looks at the first 100 bytes only (nothing is written): an SQLite
// database in WAL mode carrying our application id, and not shorter than its
// header says (unless a write-ahead log holds the rest). The file is opened
// as a plain file that cannot block (a FIFO) and never through a link; where
// receives its identity, to make sure SQLite opened the same file.
// 0, 2 (missing or not a keyed file), 129 (no read permission), 130 (not a
// plain file).
int CheckKeyedFile(const std::string& name, struct stat& where) {
  const PlainFileOpen opened = OpenPlainFile(name, O_RDONLY);
  switch (opened.problem) {
    case PlainFileProblem::kNone:
      break;
    case PlainFileProblem::kSymbolicLink:
    case PlainFileProblem::kNotPlainFile:
      return status::kNotPlainFile;
    case PlainFileProblem::kNoPermission:
      return status::kNoPermission;
    default:
      return status::kNotFound;
  }
  const int fd = opened.fd;
  struct stat& st = where;
  std::array<unsigned char, 100> h{};
  const bool read = fstat(fd, &st) == 0 && st.st_size >= 512 &&
                    ::read(fd, h.data(), h.size()) == static_cast<ssize_t>(h.size());
  close(fd);
  if (!read) return status::kNotFound;
  static constexpr char kMagic[] = "SQLite format 3";
  if (!std::equal(kMagic, kMagic + sizeof kMagic, h.begin())) return status::kNotFound;
  std::int64_t pageSize = BigEndian(&h[16], 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return status::kNotFound;
  if (h[18] != 2 || h[19] != 2 || BigEndian(&h[68], 4) != kApplicationId) return status::kNotFound;
  if (SizeOf(name + "-wal") > 0) return status::kDone;
  if (st.st_size % pageSize != 0) return status::kNotFound;
  const bool sizeValid = BigEndian(&h[24], 4) == BigEndian(&h[92], 4);
  const std::int64_t pages = BigEndian(&h[28], 4);
  return !sizeValid || pages == 0 || st.st_size >= pages * pageSize ? status::kDone
                                                                    : status::kNotFound;
}

// True while the name is still the plain file that was checked.
bool StillTheSameFile(const std::string& name, const struct stat& checked) {
  struct stat st {};
  return lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == checked.st_dev &&
         st.st_ino == checked.st_ino;
}

// SQLite keeps its -wal and -shm files beside the file: a directory that takes
// no new files cannot be used (read-only media aside, where nothing changes).
bool DirectoryTakesFiles(const std::string& name) {
  return access(DirectoryOf(name).c_str(), W_OK | X_OK) == 0 || errno == EROFS;
}

int CreationStatus(sqlite3* db, int rc) {
  const int st = StatusOf(db, rc);
  if (st == status::kDiskFull) return status::kFileFull;
  if ((rc & 0xff) == SQLITE_CANTOPEN) return status::kNotFound;
  return st == status::kDone ? status::kDone : status::kDamaged;
}

int WriteMeta(Connection& c, std::string_view date, int recordLength, std::int64_t blocks,
              std::string_view header) {
  Statement insert;
  int rc = Prepare(c, insert,
                   "INSERT INTO keyfile_meta(id, form, record_length, blocks, capacity, created,"
                   " header) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6)");
  if (rc != SQLITE_OK) return rc;
  StatementUse use(insert);
  use.bind(1, kFormOfFile);
  use.bind(2, recordLength);
  use.bind(3, blocks);
  use.bind(4, CapacityOf(recordLength, blocks));
  use.bind(5, date.substr(0, kDateWidth));
  use.bind(6, header.substr(0, kHeaderWidth));
  rc = use.step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int BuildDatabase(const std::string& path, std::string_view date, int recordLength,
                  std::int64_t blocks, std::string_view header) {
  {
    Connection c;
    int rc = sqlite3_open_v2(
        path.c_str(), &c.db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    if (rc == SQLITE_OK) rc = Execute(c, kCreationSettings);
    if (rc == SQLITE_OK) rc = Execute(c, kSchema);
    if (rc == SQLITE_OK) rc = WriteMeta(c, date, recordLength, blocks, header);
    if (rc == SQLITE_OK) rc = Execute(c, "COMMIT");
    if (rc != SQLITE_OK) return CreationStatus(c.db, rc);
  }
  // Closing the last connection folds the log into the file; a log left
  // behind would not follow the file to its name.
  return SizeOf(path + "-wal") > 0 ? status::kFileFull : status::kDone;
}

// A file is built under its name + ".creating" + the builder's process ID
// and renamed into place when it is complete.
constexpr std::string_view kBuildingSuffix = ".creating";

// The file being built, empty, with the mode of a new data file (SQLite gives
// its -wal and -shm files the same mode). Nothing may stand under its name.
int StartBuilding(const std::string& building, mode_t mode) {
  const int fd = open(building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno == ENOSPC || errno == EDQUOT ? status::kFileFull : status::kNotFound;
  fchmod(fd, mode);  // the umask takes nothing away from it
  close(fd);
  return status::kDone;
}

// The process ID a build's file name ends with ("NAME.creating123", its -wal
// and -shm files too); 0 when the entry is not one of name's builds.
pid_t BuilderOf(std::string_view entry, std::string_view base) {
  if (entry.substr(0, base.size()) != base) return 0;
  entry.remove_prefix(base.size());
  if (entry.substr(0, kBuildingSuffix.size()) != kBuildingSuffix) return 0;
  entry.remove_prefix(kBuildingSuffix.size());
  for (std::string_view companion : {"-wal", "-shm"})
    if (entry.ends_with(companion)) entry.remove_suffix(companion.size());
  if (entry.empty() || entry.size() > 9) return 0;
  pid_t pid = 0;
  for (const char c : entry) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Builds of the same file by processes that have died (a create killed
// midway) are removed; a build still going on is left alone.
void RemoveStaleBuilds(const std::string& name) {
  const std::string directory = DirectoryOf(name);
  const auto slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = readdir(dir)) {
    const pid_t builder = BuilderOf(e->d_name, base);
    if (builder <= 0 || builder == getpid()) continue;
    if (kill(builder, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Gives the finished file its name, never replacing a file that appeared
// there in the meantime.
int MoveIntoPlace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return status::kDone;
  }
  if (errno == EEXIST) return status::kFileExists;
  if (errno != EINVAL && errno != ENOSYS) return status::kDamaged;
  if (link(from.c_str(), to.c_str()) != 0) {
    return errno == EEXIST ? status::kFileExists : status::kDamaged;
  }
  unlink(from.c_str());
  return status::kDone;
}

bool PrepareAll(SqliteStore& s) {
  const std::pair<Statement*, const char*> all[] = {
      {&s.first, "SELECT key, ptr FROM records WHERE keyno = ?1 ORDER BY key, ptr LIMIT 1"},
      {&s.last,
       "SELECT key, ptr FROM records WHERE keyno = ?1 ORDER BY key DESC, ptr DESC LIMIT 1"},
      {&s.atOrAfter,
       "SELECT key, ptr FROM records WHERE keyno = ?1 AND key >= ?2 ORDER BY key, ptr LIMIT 1"},
      {&s.after, kAfter},
      {&s.before, kBefore},
      {&s.readData, "SELECT data FROM records WHERE ptr = ?1"},
      {&s.exists, "SELECT keyno FROM records WHERE ptr = ?1"},
      {&s.insert, "INSERT INTO records(keyno, key, data) VALUES (?1, ?2, ?3)"},
      {&s.update, "UPDATE records SET data = ?2 WHERE ptr = ?1"},
      {&s.remove, "DELETE FROM records WHERE ptr = ?1 AND keyno = ?2 AND key = ?3"},
      {&s.count, "SELECT count(*) FROM records"},
      {&s.dataVersion, "PRAGMA data_version"},
      {&s.image, "SELECT keyno, key, data FROM records ORDER BY keyno, key, ptr"},
      {&s.begin, "BEGIN IMMEDIATE"},
      {&s.commit, "COMMIT"},
      {&s.rollback, "ROLLBACK"},
  };
  for (const auto& [statement, sql] : all) {
    if (Prepare(s.conn, *statement, sql) != SQLITE_OK) return false;
  }
  return true;
}

// 0, 2 (not a keyed file), 5 (busy) or 127 (damaged).
int ReadMeta(SqliteStore& s) {
  Statement meta;
  if (Prepare(s.conn, meta,
              "SELECT form, record_length, blocks, capacity, created, header"
              " FROM keyfile_meta WHERE id = 1") != SQLITE_OK) {
    const int st = StatusOf(s.conn.db, sqlite3_errcode(s.conn.db));
    return st == status::kInUse ? st : status::kNotFound;
  }
  StatementUse use(meta);
  const int rc = use.step();
  if (rc != SQLITE_ROW) {
    const int st = StatusOf(s.conn.db, rc);
    return st == status::kInUse ? st : status::kNotFound;
  }
  FileMeta& m = s.meta;
  m.recordLength = static_cast<int>(use.integer(1));
  m.blocks = use.integer(2);
  m.capacity = use.integer(3);
  m.created = use.bytes(4);
  m.header = use.bytes(5);
  const bool sound = use.integer(0) == kFormOfFile && m.recordLength >= 1 &&
                     m.recordLength <= kMaxRecordLength && m.blocks >= 1 && m.capacity >= 0;
  return sound ? status::kDone : status::kNotFound;
}

}  // namespace

std::int64_t CapacityOf(int recordLength, std::int64_t blocks) {
  return blocks * kBlockSize / recordLength + kFullReserve;
}

int CreateStore(const std::string& name, std::string_view date, int recordLength,
                std::int64_t blocks, std::string_view header) {
  if (name.empty() || recordLength < 1 || recordLength > kMaxRecordLength || blocks < 1 ||
      blocks > (std::int64_t{1} << 40)) {
    return status::kBadArgument;
  }
  if (Exists(name)) return status::kFileExists;
  const std::string directory = DirectoryOf(name);
  struct statvfs vfs {};
  if (statvfs(directory.c_str(), &vfs) != 0) return status::kNotFound;
  const auto room = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  if (room < static_cast<std::uint64_t>(blocks) * kBlockSize) return status::kFileFull;

  // A log or index left behind by a deleted file must not be taken for the
  // new file's.
  RemoveCompanions(name);
  RemoveStaleBuilds(name);
  const std::string building = name + std::string(kBuildingSuffix) + std::to_string(getpid());
  RemoveWithCompanions(building);
  int st = StartBuilding(building, NewFileMode(directory));
  if (st == status::kDone) st = BuildDatabase(building, date, recordLength, blocks, header);
  if (st == status::kDone) st = MoveIntoPlace(building, name);
  if (st == status::kDone) {
    SyncDirectory(directory);
  } else {
    RemoveWithCompanions(building);
  }
  return st;
}

int OpenStore(const std::string& name, std::unique_ptr<Store>& store) {
  store.reset();
  struct stat checked {};
  const int kind = CheckKeyedFile(name, checked);
  if (kind != status::kDone) return kind;
  if (!DirectoryTakesFiles(name)) return status::kNoPermission;
  auto opened = std::make_unique<SqliteStore>();
  SqliteStore& s = *opened;
  // No SQLITE_OPEN_CREATE: a file that vanished in the meantime is not made
  // again. Until the file has proved to be ours, nothing may be written.
  if (sqlite3_open_v2(name.c_str(), &s.conn.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                      nullptr) != SQLITE_OK ||
      Execute(s.conn, "PRAGMA query_only = 1") != SQLITE_OK) {
    return status::kNotFound;
  }
  sqlite3_busy_timeout(s.conn.db, kBusyTimeoutMs);
  const int st = ReadMeta(s);
  if (st != status::kDone) return st;
  // A link put in place of the file while SQLite opened it.
  if (!StillTheSameFile(name, checked)) return status::kNotPlainFile;
  if (!PrepareAll(s)) return status::kNotFound;
  if (Execute(s.conn, kConnectionSettings) != SQLITE_OK) {
    return status::kDamaged;
  }
  store = std::move(opened);
  return status::kDone;
}

// ---------------------------------------------------------------- the calls

int SqliteStore::Search(Seek seek, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) {
  StatementUse use(SearchStatement(seek));
  use.bind(1, keyNo);
  const int params = sqlite3_bind_parameter_count(use.stmt);
  if (params >= 2) use.bind(2, key);
  if (params >= 3) use.bind(3, ptr);
  const int rc = use.step();
  hit = Hit{};
  if (rc == SQLITE_DONE) return status::kDone;
  if (rc != SQLITE_ROW) return Failed(rc);
  hit.found = true;
  hit.key = use.bytes(0);
  hit.ptr = use.integer(1);
  return status::kDone;
}

int SqliteStore::Read(RecPtr ptr, std::string& data) {
  StatementUse use(readData);
  use.bind(1, ptr);
  const int rc = use.step();
  if (rc == SQLITE_DONE) return status::kNoRecord;
  if (rc != SQLITE_ROW) return Failed(rc);
  data = use.bytes(0);
  return status::kDone;
}

int SqliteStore::Insert(int keyNo, std::string_view key, std::string_view data, RecPtr& ptr) {
  StatementUse use(insert);
  use.bind(1, keyNo);
  use.bind(2, key);
  use.bind(3, data);
  const int rc = use.step();
  if (rc != SQLITE_DONE) return Failed(rc);
  ptr = sqlite3_last_insert_rowid(conn.db);
  return status::kDone;
}

int SqliteStore::Update(RecPtr ptr, std::string_view data) {
  StatementUse use(update);
  use.bind(1, ptr);
  use.bind(2, data);
  const int rc = use.step();
  if (rc != SQLITE_DONE) return Failed(rc);
  return sqlite3_changes(conn.db) == 1 ? status::kDone : status::kNoRecord;
}

int SqliteStore::Remove(RecPtr ptr, int keyNo, std::string_view key) {
  {
    StatementUse use(remove);
    use.bind(1, ptr);
    use.bind(2, keyNo);
    use.bind(3, key);
    const int rc = use.step();
    if (rc != SQLITE_DONE) return Failed(rc);
  }
  if (sqlite3_changes(conn.db) == 1) return status::kDone;
  // Nothing deleted: a record under another key stays where it is.
  StatementUse use(exists);
  use.bind(1, ptr);
  const int rc = use.step();
  if (rc == SQLITE_ROW) return status::kKeyNotFound;
  return rc == SQLITE_DONE ? status::kNoRecord : Failed(rc);
}

int SqliteStore::Count(std::int64_t& records) {
  StatementUse use(count);
  const int rc = use.step();
  if (rc != SQLITE_ROW) return Failed(rc);
  records = use.integer(0);
  return status::kDone;
}

int SqliteStore::Version(std::int64_t& version) {
  StatementUse use(dataVersion);
  const int rc = use.step();
  if (rc != SQLITE_ROW) return Failed(rc);
  version = use.integer(0);
  return status::kDone;
}

int SqliteStore::Entries(const std::function<void(int, std::string_view, std::string_view)>& each) {
  StatementUse use(image);
  int rc;
  while ((rc = use.step()) == SQLITE_ROW)
    each(static_cast<int>(use.integer(0)), use.view(1), use.view(2));
  return rc == SQLITE_DONE ? status::kDone : Failed(rc);
}

// Inside a transaction the entries go in under a savepoint, so that a
// failure undoes them alone; otherwise in a transaction of their own.
int SqliteStore::InsertAll(std::span<const ImageEntry> entries) {
  const bool inTransaction = InTransaction();
  int rc = inTransaction ? Execute(conn, "SAVEPOINT image") : sqlite3_step(begin.stmt);
  sqlite3_reset(begin.stmt);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) return Failed(rc);
  rc = SQLITE_DONE;
  for (const ImageEntry& e : entries) {
    StatementUse use(insert);
    use.bind(1, e.keyNo);
    use.bind(2, e.key);
    use.bind(3, e.record);
    if ((rc = use.step()) != SQLITE_DONE) break;
  }
  if (rc == SQLITE_DONE) {
    rc = inTransaction ? Execute(conn, "RELEASE image") : sqlite3_step(commit.stmt);
    sqlite3_reset(commit.stmt);
  }
  if (rc == SQLITE_OK || rc == SQLITE_DONE) return status::kDone;
  const int st = Failed(rc);
  if (inTransaction) {
    Execute(conn, "ROLLBACK TO image; RELEASE image");
  } else if (InTransaction()) {
    Rollback();
  }
  return st;
}

int SqliteStore::Begin() {
  return StepDone(begin);
}

int SqliteStore::Commit() {
  return StepDone(commit);
}

void SqliteStore::Rollback() {
  StatementUse use(rollback);
  use.step();
}

// A deferred transaction holds its snapshot from its first read on.
int SqliteStore::BeginRead() {
  int rc = Execute(conn, "BEGIN");
  if (rc != SQLITE_OK) return Failed(rc);
  StatementUse use(count);
  rc = use.step();
  if (rc == SQLITE_ROW) return status::kDone;
  Rollback();
  return Failed(rc);
}

void SqliteStore::EndRead() {
  if (InTransaction()) Rollback();
}

int SqliteStore::InsertAt(RecPtr ptr, int keyNo, std::string_view key, std::string_view data) {
  Statement insertAt;
  int rc =
      Prepare(conn, insertAt, "INSERT INTO records(ptr, keyno, key, data) VALUES (?1, ?2, ?3, ?4)");
  if (rc != SQLITE_OK) return Failed(rc);
  StatementUse use(insertAt);
  use.bind(1, ptr);
  use.bind(2, keyNo);
  use.bind(3, key);
  use.bind(4, data);
  rc = use.step();
  if ((rc & 0xff) == SQLITE_CONSTRAINT) return status::kFileExists;
  return rc == SQLITE_DONE ? status::kDone : Failed(rc);
}

int SqliteStore::GroupNumber(std::int64_t& number) {
  number = 0;
  Statement read;
  // No table: no group has changed the file yet.
  if (Prepare(conn, read, "SELECT serial FROM keyfile_group WHERE id = 1") != SQLITE_OK) {
    return status::kDone;
  }
  StatementUse use(read);
  const int rc = use.step();
  if (rc == SQLITE_ROW) number = use.integer(0);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? status::kDone : Failed(rc);
}

int SqliteStore::SetGroupNumber(std::int64_t number) {
  const std::string sql =
      "CREATE TABLE IF NOT EXISTS keyfile_group(id INTEGER PRIMARY KEY CHECK (id = 1),"
      " serial INTEGER NOT NULL);"
      "INSERT OR REPLACE INTO keyfile_group(id, serial) VALUES (1, " +
      std::to_string(number) + ")";
  const int rc = Execute(conn, sql.c_str());
  return rc == SQLITE_OK ? status::kDone : Failed(rc);
}

int SqliteStore::Check(std::string& problem) {
  Statement check;
  int rc = Prepare(conn, check, "PRAGMA integrity_check");
  if (rc == SQLITE_OK) {
    StatementUse use(check);
    rc = use.step();
    if (rc == SQLITE_ROW) {
      problem = use.bytes(0);
      if (problem == "ok") {
        problem.clear();
        return status::kDone;
      }
      return status::kDamaged;
    }
  }
  problem = sqlite3_errmsg(conn.db);
  const int st = Failed(rc);
  return st == status::kDone ? status::kDamaged : st;
}

}  // namespace qm::keyed
