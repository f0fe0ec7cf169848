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
#include <cstring>
#include <vector>

#include "files/keyed.h"
#include "files/keyed_io.h"
#include "files/keyed_sqlite.h"
#include "files/plain_files.h"

namespace qm::keyed {

namespace {

// A forward walk in one key number's order, kept stepping between searches
// while the connection holds a transaction (a write lock or a read
// snapshot): nobody else can change what the transaction sees, so "the entry
// after the last one found" is the walk's next row, and the record of the
// entry found comes with it. It is dropped at every transaction boundary,
// every delete, every failure, every add at or after the entry it stands on,
// and by any search it cannot answer. A rewrite of a record's data (Update)
// and an add before the entry keep it going: the entries after it stay as
// they were, and SQLite finds its place again by its key.
struct Walk {
  sqlite3_stmt* stmt = nullptr;  // pending, stepped to the entry below
  bool sameKey = false;          // stepping the equal keys of sameKeyOf
  std::string sameKeyOf;         // ... and then the greater keys
  int keyNo = 0;
  std::string key;
  RecPtr ptr = 0;
  std::string data;
  bool dataValid = false;  // data is the record at ptr as the file holds it
  // Every entry before this one has a key below `floor` (at most `floor`
  // when floorOpen): this entry is also the first at or after any key from
  // the floor up to its own.
  std::string floor;
  bool floorOpen = false;

  bool FirstAtOrAfter(std::string_view wanted) const {
    return (floorOpen ? wanted > floor : wanted >= floor) && wanted <= key;
  }
  void Below(std::string_view lower) {
    if (lower > floor || (lower == floor && !floorOpen)) {
      floor = lower;
      floorOpen = true;
    }
  }
};

// A statement of the store, prepared when it is first used and kept.
struct Lazy {
  const char* sql;
  Statement prepared;
};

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

// The store over one database connection. Its statements are prepared as
// they are needed: most opens use a few of them.
struct SqliteStore final : Store {
  Connection conn;
  // Searches: (key, ptr).
  Lazy first{"SELECT key, ptr FROM records WHERE keyno = ?1 ORDER BY key, ptr LIMIT 1"};
  Lazy last{"SELECT key, ptr FROM records WHERE keyno = ?1 ORDER BY key DESC, ptr DESC LIMIT 1"};
  Lazy atOrAfter{
      "SELECT key, ptr FROM records WHERE keyno = ?1 AND key >= ?2 ORDER BY key, ptr LIMIT 1"};
  Lazy after{kAfter};
  Lazy before{kBefore};
  // Walks: (key, ptr, data).
  Lazy walkFirst{"SELECT key, ptr, data FROM records WHERE keyno = ?1 ORDER BY key, ptr"};
  Lazy walkFrom{
      "SELECT key, ptr, data FROM records WHERE keyno = ?1 AND key >= ?2 ORDER BY key, ptr"};
  Lazy walkSame{
      "SELECT key, ptr, data FROM records WHERE keyno = ?1 AND key = ?2 AND ptr > ?3"
      " ORDER BY ptr"};
  Lazy walkBeyond{
      "SELECT key, ptr, data FROM records WHERE keyno = ?1 AND key > ?2 ORDER BY key, ptr"};
  Lazy readData{"SELECT data FROM records WHERE ptr = ?1"};
  Lazy exists{"SELECT keyno FROM records WHERE ptr = ?1"};
  Lazy insert{"INSERT INTO records(keyno, key, data) VALUES (?1, ?2, ?3)"};
  Lazy update{"UPDATE records SET data = ?2 WHERE ptr = ?1"};
  Lazy remove{"DELETE FROM records WHERE ptr = ?1 AND keyno = ?2 AND key = ?3"};
  Lazy count{"SELECT count(*) FROM records"};
  Lazy dataVersion{"PRAGMA data_version"};
  Lazy image{"SELECT keyno, key, data FROM records ORDER BY keyno, key, ptr"};
  Lazy begin{"BEGIN IMMEDIATE"};
  Lazy commit{"COMMIT"};
  Lazy rollback{"ROLLBACK"};
  Lazy setGroupNumber{"INSERT OR REPLACE INTO keyfile_group(id, serial) VALUES (1, ?1)"};
  Walk walk;
  dev_t device = 0;  // the file SQLite opened
  ino_t inode = 0;

  ~SqliteStore() override { DropWalk(); }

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
  int WalkKeys(std::int64_t& entries) override;

  // A failure may have ended the transaction, and the walk with it.
  int Failed(int rc) {
    DropWalk();
    return StatusOf(conn.db, rc);
  }
  // The statement, prepared now if it has not been used yet. One that cannot
  // be prepared stays empty: every call on it then fails as misuse.
  Statement& Ready(Lazy& lazy) {
    if (lazy.prepared.stmt == nullptr) Prepare(conn, lazy.prepared, lazy.sql);
    return lazy.prepared;
  }
  int StepDone(Lazy& s) {
    StatementUse use(Ready(s));
    const int rc = use.step();
    return rc == SQLITE_DONE ? status::kDone : Failed(rc);
  }
  Lazy& SearchStatement(Seek seek) {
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

  void DropWalk() {
    if (walk.stmt != nullptr) sqlite3_reset(walk.stmt);
    walk = Walk{};
  }
  int StartWalk(Lazy& s, int keyNo, std::string_view key, RecPtr ptr, Hit& hit);
  int StepWalk(Hit& hit);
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

// The file's description: made with a new file (`made`), or written over
// the one a copy brought along.
int WriteMeta(Connection& c, bool made, std::string_view date, int recordLength,
              std::int64_t blocks, std::string_view header) {
  Statement write;
  int rc = Prepare(c, write,
                   made ? "INSERT INTO keyfile_meta(id, record_length, blocks, capacity, created,"
                          " header, form) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6)"
                        : "UPDATE keyfile_meta SET record_length = ?1, blocks = ?2, capacity = ?3,"
                          " created = ?4, header = ?5 WHERE id = 1");
  if (rc != SQLITE_OK) return rc;
  StatementUse use(write);
  use.bind(1, recordLength);
  use.bind(2, blocks);
  use.bind(3, CapacityOf(recordLength, blocks));
  use.bind(4, date.substr(0, kDateWidth));
  use.bind(5, header.substr(0, kHeaderWidth));
  if (made) use.bind(6, kFormOfFile);
  rc = use.step();
  if (rc != SQLITE_DONE) return rc;
  return sqlite3_changes(c.db) == 1 ? SQLITE_OK : SQLITE_CORRUPT;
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
    if (rc == SQLITE_OK) rc = WriteMeta(c, true, date, recordLength, blocks, header);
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

// The records table is there with its columns and its index.
bool HasRecords(SqliteStore& s) {
  return s.Ready(s.first).stmt != nullptr && s.Ready(s.readData).stmt != nullptr;
}

// What a failed first read of the file says: busy (5) or no room on the disk
// for the shared-memory index SQLite keeps beside the file (122) is not a
// file that is not ours (2).
int FirstReadStatus(SqliteStore& s, int rc) {
  const int st = StatusOf(s.conn.db, rc);
  return st == status::kInUse || st == status::kDiskFull ? st : status::kNotFound;
}

// 0, 2 (not a keyed file), 5 (busy), 122 (the disk is full) or 127 (damaged).
int ReadMeta(SqliteStore& s) {
  Statement meta;
  if (Prepare(s.conn, meta,
              "SELECT form, record_length, blocks, capacity, created, header"
              " FROM keyfile_meta WHERE id = 1") != SQLITE_OK) {
    return FirstReadStatus(s, sqlite3_extended_errcode(s.conn.db));
  }
  StatementUse use(meta);
  const int rc = use.step();
  if (rc != SQLITE_ROW) return FirstReadStatus(s, rc);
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

namespace {

bool ValidSizes(const std::string& name, int recordLength, std::int64_t blocks) {
  return !name.empty() && recordLength >= 1 && recordLength <= kMaxRecordLength && blocks >= 1 &&
         blocks <= (std::int64_t{1} << 40);
}

// Builds a new file under its name + ".creating" + the process ID with
// `build` and gives it its name when it is complete; `room` bytes must be
// free on the disk.
template <class Build>
int BuildInPlace(const std::string& name, std::uint64_t room, Build&& build) {
  if (Exists(name)) return status::kFileExists;
  const std::string directory = DirectoryOf(name);
  struct statvfs vfs {};
  if (statvfs(directory.c_str(), &vfs) != 0) return status::kNotFound;
  if (static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize < room) return status::kFileFull;

  // A log or index left behind by a deleted file must not be taken for the
  // new file's.
  RemoveCompanions(name);
  RemoveStaleBuilds(name);
  const std::string building = name + std::string(kBuildingSuffix) + std::to_string(getpid());
  RemoveWithCompanions(building);
  int st = StartBuilding(building, NewFileMode(directory));
  if (st == status::kDone) st = build(building);
  if (st == status::kDone) st = MoveIntoPlace(building, name);
  if (st == status::kDone) {
    SyncDirectory(directory);
  } else {
    RemoveWithCompanions(building);
  }
  return st;
}

// Reads `want` bytes at `at`; 0 or an errno (EIO when the file ends first).
int ReadFully(int fd, char* into, std::size_t want, std::int64_t at) {
  for (std::size_t got = 0; got < want;) {
    const ssize_t n = pread(fd, into + got, want - got, at + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? EIO : errno;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// Copies the first `size` bytes of one open file into another a megabyte at
// a time, each piece read back and compared with what was written; 0, an
// errno, or EIO when the copy reads back otherwise.
int CopyAndCompare(int from, int to, std::int64_t size) {
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<char> piece(kPiece), back(kPiece);
  for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(kPiece)) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, size - at));
    int error = ReadFully(from, piece.data(), want, at);
    if (error == 0) error = WriteAllAt(to, std::string_view(piece.data(), want), at);
    if (error == 0) error = ReadFully(to, back.data(), want, at);
    if (error != 0) return error;
    if (std::memcmp(piece.data(), back.data(), want) != 0) return EIO;
  }
  return 0;
}

// No room for the copy is the 121 of a create.
int StatusOfCopy(int error) {
  const int st = StatusOfErrno(error);
  return st == status::kDiskFull ? status::kFileFull : st;
}

// The database file of the source, made whole (its log folded into it) and
// held unchanged by a read transaction while it is copied byte for byte
// into `building`. Folding the log and holding the file take every other
// user of it out of the way: 5 when one is there.
int CopyDatabaseFile(SqliteStore& source, const std::string& building) {
  int logFrames = -1;
  int folded = -1;
  int rc = sqlite3_wal_checkpoint_v2(source.conn.db, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                     &folded);
  if ((rc & 0xff) == SQLITE_BUSY || (rc == SQLITE_OK && logFrames != folded)) {
    return status::kInUse;
  }
  if (rc != SQLITE_OK) return source.Failed(rc);
  int st = source.BeginRead();
  if (st != status::kDone) return st;
  // With its log empty when the read began, the reader reads the database
  // file alone, and nobody may fold a log into that file until it ends.
  const std::string file = sqlite3_db_filename(source.conn.db, "main");
  const PlainFileOpen from = OpenPlainFile(file, O_RDONLY);
  struct stat st_from {};
  if (SizeOf(file + "-wal") > 0) {
    st = status::kInUse;
  } else if (from.problem != PlainFileProblem::kNone || fstat(from.fd, &st_from) != 0 ||
             st_from.st_dev != source.device || st_from.st_ino != source.inode) {
    st = status::kDamaged;
  } else {
    const int to = open(building.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    const int error = to < 0 ? errno : CopyAndCompare(from.fd, to, st_from.st_size);
    if (to >= 0) close(to);
    st = error == 0 ? status::kDone : StatusOfCopy(error);
  }
  if (from.fd >= 0) close(from.fd);
  source.EndRead();
  return st;
}

// The copy gets the description of a new file of these sizes; closing it
// folds that change into the file and flushes the whole file to the disk.
int DescribeCopy(const std::string& building, std::string_view date, int recordLength,
                 std::int64_t blocks, std::string_view header) {
  {
    Connection c;
    int rc = sqlite3_open_v2(building.c_str(), &c.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc == SQLITE_OK) rc = Execute(c, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK) rc = WriteMeta(c, false, date, recordLength, blocks, header);
    if (rc != SQLITE_OK) return CreationStatus(c.db, rc);
  }
  return SizeOf(building + "-wal") > 0 ? status::kFileFull : status::kDone;
}

}  // namespace

int CreateStore(const std::string& name, std::string_view date, int recordLength,
                std::int64_t blocks, std::string_view header) {
  if (!ValidSizes(name, recordLength, blocks)) return status::kBadArgument;
  return BuildInPlace(name, static_cast<std::uint64_t>(blocks) * kBlockSize,
                      [&](const std::string& building) {
                        return BuildDatabase(building, date, recordLength, blocks, header);
                      });
}

int CreateStoreCopy(Store& source, const std::string& name, std::string_view date, int recordLength,
                    std::int64_t blocks, std::string_view header) {
  auto* from = dynamic_cast<SqliteStore*>(&source);
  if (from == nullptr || from->InTransaction() || !ValidSizes(name, recordLength, blocks)) {
    return status::kBadArgument;
  }
  from->DropWalk();
  const std::int64_t size = SizeOf(sqlite3_db_filename(from->conn.db, "main"));
  const auto room = static_cast<std::uint64_t>(std::max(blocks * kBlockSize, size));
  return BuildInPlace(name, room, [&](const std::string& building) {
    const int st = CopyDatabaseFile(*from, building);
    return st == status::kDone ? DescribeCopy(building, date, recordLength, blocks, header) : st;
  });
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
  s.device = checked.st_dev;
  s.inode = checked.st_ino;
  if (!HasRecords(s)) return status::kNotFound;
  if (Execute(s.conn, kConnectionSettings) != SQLITE_OK) {
    return status::kDamaged;
  }
  store = std::move(opened);
  return status::kDone;
}

// ---------------------------------------------------------------- the calls

// Binds a walk's key: the statement stays pending after the call, so it
// keeps its own copy.
void BindWalkKey(sqlite3_stmt* stmt, std::string_view key) {
  if (key.empty()) {
    sqlite3_bind_zeroblob(stmt, 2, 0);
  } else {
    sqlite3_bind_blob(stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
}

int SqliteStore::StartWalk(Lazy& s, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) {
  DropWalk();
  walk.stmt = Ready(s).stmt;
  walk.sameKey = &s == &walkSame;
  walk.keyNo = keyNo;
  sqlite3_bind_int64(walk.stmt, 1, keyNo);
  const int params = sqlite3_bind_parameter_count(walk.stmt);
  if (params >= 2) BindWalkKey(walk.stmt, key);
  if (params >= 3) sqlite3_bind_int64(walk.stmt, 3, ptr);
  // From the first entry, or from a key: nothing before the first hit is at
  // or above the key. After (key, ptr): nothing before it is above the key.
  walk.floor = key;
  walk.floorOpen = walk.sameKey;
  if (walk.sameKey) walk.sameKeyOf = key;
  return StepWalk(hit);
}

int SqliteStore::StepWalk(Hit& hit) {
  hit = Hit{};
  if (walk.ptr != 0) walk.Below(walk.key);  // the entry stepped from
  int rc = sqlite3_step(walk.stmt);
  if (rc == SQLITE_DONE && walk.sameKey) {
    // No more equal keys: on to the greater ones.
    sqlite3_reset(walk.stmt);
    walk.stmt = Ready(walkBeyond).stmt;
    walk.sameKey = false;
    sqlite3_bind_int64(walk.stmt, 1, walk.keyNo);
    BindWalkKey(walk.stmt, walk.sameKeyOf);
    rc = sqlite3_step(walk.stmt);
  }
  if (rc == SQLITE_DONE) {
    DropWalk();
    return status::kDone;
  }
  if (rc != SQLITE_ROW) return Failed(rc);
  walk.key = ColumnView(walk.stmt, 0);
  walk.ptr = sqlite3_column_int64(walk.stmt, 1);
  walk.data = ColumnView(walk.stmt, 2);
  walk.dataValid = true;
  hit.found = true;
  hit.key = walk.key;
  hit.ptr = walk.ptr;
  return status::kDone;
}

int SqliteStore::Search(Seek seek, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) {
  const bool walking = walk.stmt != nullptr && walk.keyNo == keyNo;
  if (InTransaction()) {
    switch (seek) {
      case Seek::kFirst:
        return StartWalk(walkFirst, keyNo, {}, 0, hit);
      case Seek::kAtOrAfter:
        if (walking && walk.FirstAtOrAfter(key)) {
          hit = Hit{true, walk.key, walk.ptr};
          return status::kDone;
        }
        return StartWalk(walkFrom, keyNo, key, 0, hit);
      case Seek::kAfter:
        if (walking && walk.ptr == ptr && walk.key == key) return StepWalk(hit);
        return StartWalk(walkSame, keyNo, key, ptr, hit);
      case Seek::kLast:
      case Seek::kBefore:
        break;
    }
  }
  DropWalk();
  StatementUse use(Ready(SearchStatement(seek)));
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
  if (walk.dataValid && walk.ptr == ptr && InTransaction()) {
    data = walk.data;
    return status::kDone;
  }
  StatementUse use(Ready(readData));
  use.bind(1, ptr);
  const int rc = use.step();
  if (rc == SQLITE_DONE) return status::kNoRecord;
  if (rc != SQLITE_ROW) return Failed(rc);
  data = use.bytes(0);
  return status::kDone;
}

int SqliteStore::Insert(int keyNo, std::string_view key, std::string_view data, RecPtr& ptr) {
  // The new entry goes after every entry of an equal key.
  if (walk.stmt != nullptr && walk.keyNo == keyNo) {
    if (key < walk.key) {
      walk.Below(key);
    } else {
      DropWalk();
    }
  }
  StatementUse use(Ready(insert));
  use.bind(1, keyNo);
  use.bind(2, key);
  use.bind(3, data);
  const int rc = use.step();
  if (rc != SQLITE_DONE) return Failed(rc);
  ptr = sqlite3_last_insert_rowid(conn.db);
  return status::kDone;
}

int SqliteStore::Update(RecPtr ptr, std::string_view data) {
  if (walk.ptr == ptr) walk.dataValid = false;
  StatementUse use(Ready(update));
  use.bind(1, ptr);
  use.bind(2, data);
  const int rc = use.step();
  if (rc != SQLITE_DONE) return Failed(rc);
  return sqlite3_changes(conn.db) == 1 ? status::kDone : status::kNoRecord;
}

int SqliteStore::Remove(RecPtr ptr, int keyNo, std::string_view key) {
  DropWalk();
  {
    StatementUse use(Ready(remove));
    use.bind(1, ptr);
    use.bind(2, keyNo);
    use.bind(3, key);
    const int rc = use.step();
    if (rc != SQLITE_DONE) return Failed(rc);
  }
  if (sqlite3_changes(conn.db) == 1) return status::kDone;
  // Nothing deleted: a record under another key stays where it is.
  StatementUse use(Ready(exists));
  use.bind(1, ptr);
  const int rc = use.step();
  if (rc == SQLITE_ROW) return status::kKeyNotFound;
  return rc == SQLITE_DONE ? status::kNoRecord : Failed(rc);
}

int SqliteStore::Count(std::int64_t& records) {
  StatementUse use(Ready(count));
  const int rc = use.step();
  if (rc != SQLITE_ROW) return Failed(rc);
  records = use.integer(0);
  return status::kDone;
}

int SqliteStore::Version(std::int64_t& version) {
  StatementUse use(Ready(dataVersion));
  const int rc = use.step();
  if (rc != SQLITE_ROW) return Failed(rc);
  version = use.integer(0);
  return status::kDone;
}

int SqliteStore::Entries(const std::function<void(int, std::string_view, std::string_view)>& each) {
  StatementUse use(Ready(image));
  int rc;
  while ((rc = use.step()) == SQLITE_ROW)
    each(static_cast<int>(use.integer(0)), use.view(1), use.view(2));
  return rc == SQLITE_DONE ? status::kDone : Failed(rc);
}

// Inside a transaction the entries go in under a savepoint, so that a
// failure undoes them alone; otherwise in a transaction of their own.
int SqliteStore::InsertAll(std::span<const ImageEntry> entries) {
  DropWalk();
  const bool inTransaction = InTransaction();
  int rc = inTransaction ? Execute(conn, "SAVEPOINT image") : sqlite3_step(Ready(begin).stmt);
  sqlite3_reset(begin.prepared.stmt);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) return Failed(rc);
  rc = SQLITE_DONE;
  for (const ImageEntry& e : entries) {
    StatementUse use(Ready(insert));
    use.bind(1, e.keyNo);
    use.bind(2, e.key);
    use.bind(3, e.record);
    if ((rc = use.step()) != SQLITE_DONE) break;
  }
  if (rc == SQLITE_DONE) {
    rc = inTransaction ? Execute(conn, "RELEASE image") : sqlite3_step(Ready(commit).stmt);
    sqlite3_reset(commit.prepared.stmt);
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
  DropWalk();
  return StepDone(begin);
}

int SqliteStore::Commit() {
  DropWalk();
  return StepDone(commit);
}

void SqliteStore::Rollback() {
  DropWalk();
  StatementUse use(Ready(rollback));
  use.step();
}

// A deferred transaction holds its snapshot from its first read on.
int SqliteStore::BeginRead() {
  DropWalk();
  int rc = Execute(conn, "BEGIN");
  if (rc != SQLITE_OK) return Failed(rc);
  StatementUse use(Ready(count));
  rc = use.step();
  if (rc == SQLITE_ROW) return status::kDone;
  Rollback();
  return Failed(rc);
}

void SqliteStore::EndRead() {
  DropWalk();
  if (InTransaction()) Rollback();
}

int SqliteStore::InsertAt(RecPtr ptr, int keyNo, std::string_view key, std::string_view data) {
  DropWalk();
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
  DropWalk();
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The table is made by the first group that changes the file. A group
    // rolled back takes the table it made with it, and the statement
    // prepared on it then fails: it is made again, once.
    if (Ready(setGroupNumber).stmt == nullptr) {
      rc = Execute(conn,
                   "CREATE TABLE IF NOT EXISTS keyfile_group(id INTEGER PRIMARY KEY"
                   " CHECK (id = 1), serial INTEGER NOT NULL)");
      if (rc == SQLITE_OK && Ready(setGroupNumber).stmt == nullptr) rc = sqlite3_errcode(conn.db);
      if (rc != SQLITE_OK) return Failed(rc);
    }
    {
      StatementUse use(setGroupNumber.prepared);
      use.bind(1, number);
      rc = use.step();
    }
    if (rc == SQLITE_DONE) return status::kDone;
    if (rc != SQLITE_ERROR) break;
    sqlite3_finalize(setGroupNumber.prepared.stmt);
    setGroupNumber.prepared.stmt = nullptr;
  }
  return Failed(rc);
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

// The index alone, straight through: each entry must come after the one
// before it (key number, key, pointer), as the index keeps them.
int SqliteStore::WalkKeys(std::int64_t& entries) {
  entries = 0;
  Statement walkKeys;
  int rc = Prepare(conn, walkKeys,
                   "SELECT keyno, key, ptr FROM records INDEXED BY records_by_key"
                   " ORDER BY keyno, key, ptr");
  if (rc != SQLITE_OK) return Failed(rc);
  StatementUse use(walkKeys);
  std::int64_t keyNo = 0;
  std::string key;
  RecPtr ptr = 0;
  while ((rc = use.step()) == SQLITE_ROW) {
    const std::int64_t k = use.integer(0);
    const std::string_view bytes = use.view(1);
    const RecPtr p = use.integer(2);
    const bool follows =
        entries == 0 || k > keyNo || (k == keyNo && (bytes > key || (bytes == key && p > ptr)));
    if (!follows) return status::kDamaged;
    keyNo = k;
    key = bytes;
    ptr = p;
    ++entries;
  }
  return rc == SQLITE_DONE ? status::kDone : Failed(rc);
}

}  // namespace qm::keyed
