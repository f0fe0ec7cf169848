/*
 * Carries keys and records between C++ byte views and SQLite statements, and turns SQLite results
 * into file statuses. Prepare and Execute return raw result codes, which callers pass to StatusOf.
 */
#include "files/keyed_sqlite.h"

#include <cerrno>

#include "files/keyed.h"

namespace qm::keyed {

void StatementUse::bind(int index, std::string_view bytes) {
  if (bytes.empty()) {
    // An empty view may have a null pointer, which sqlite3_bind_blob would store as NULL.
    sqlite3_bind_zeroblob(stmt, index, 0);
  } else {
    sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  }
}

std::string_view ColumnView(sqlite3_stmt* stmt, int column) {
  const void* data = sqlite3_column_blob(stmt, column);
  // Asked after the blob call, so the size matches the form the pointer refers to.
  const int size = sqlite3_column_bytes(stmt, column);
  if (data == nullptr || size <= 0) return {};
  return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

int Prepare(Connection& c, Statement& s, const char* sql) {
  // Frees an earlier statement first; finalizing null does nothing.
  sqlite3_finalize(s.stmt);
  s.stmt = nullptr;
  return sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr);
}

int Execute(Connection& c, const char* sql) {
  return sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
}

namespace {

bool OutOfRoom(int systemErrno) {
  return systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG;
}

}  // namespace

int StatusOf(sqlite3* db, int rc) {
  // Extended codes keep the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is 5,
  // SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return status::kDone;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return status::kInUse;
    case SQLITE_FULL:
      return status::kDiskFull;
    case SQLITE_IOERR:
      // A full disk can surface as an I/O error, so the system errno decides.
      return db != nullptr && OutOfRoom(sqlite3_system_errno(db)) ? status::kDiskFull
                                                                  : status::kDamaged;
    default:
      return status::kDamaged;
  }
}

}  // namespace qm::keyed
