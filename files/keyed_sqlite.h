// Thin helpers over SQLite for the keyed file services: prepared statements
// that are always reset after use (so no read snapshot stays open between
// calls), and the mapping of SQLite results to file statuses.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::keyed {

// A prepared statement owned by one open file.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// The bytes of a column of the statement's current row, valid until its next
// step or reset.
std::string_view ColumnView(sqlite3_stmt* stmt, int column);

// One use of a prepared statement; the statement is reset when the use ends.
struct StatementUse {
  sqlite3_stmt* stmt;
  explicit StatementUse(Statement& s) : stmt(s.stmt) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() { sqlite3_reset(stmt); }

  void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt, index, value); }
  // Binds the bytes as a BLOB (never as NULL, even when empty). The bytes
  // must stay alive until the use ends.
  void bind(int index, std::string_view bytes);
  int step() { return sqlite3_step(stmt); }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt, column); }
  std::string bytes(int column) const { return std::string(view(column)); }
  // The column's bytes, valid until the next step or the end of the use.
  std::string_view view(int column) const { return ColumnView(stmt, column); }
};

// The connection to one keyed file's database.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db); }
};

int Prepare(Connection& c, Statement& s, const char* sql);  // an SQLite result code
int Execute(Connection& c, const char* sql);                // an SQLite result code

// The file status for an SQLite result: busy -> in use, no room -> disk
// full, anything else unexpected -> damaged.
int StatusOf(sqlite3* db, int rc);

}  // namespace qm::keyed
