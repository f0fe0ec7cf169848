// The database behind one keyed file: one SQLite database under exactly the
// file's name, in WAL mode with synchronous=NORMAL (a finished call survives
// the process being killed; a power loss may lose the last commits but never
// leaves the file unreadable).
//
//   keyfile_meta(id = 1, form, record_length, blocks, capacity, created, header)
//   records(ptr INTEGER PRIMARY KEY, keyno, key BLOB, data BLOB)
//   index records_by_key(keyno, key): keys compare bytewise, equal keys in
//   ptr (insertion) order; the record pointer is the rowid.
//
// The header carries the application id 'QMKF', so a file is recognised
// from its first 100 bytes before SQLite is let near it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/keyed_sqlite.h"

namespace qm::keyed {

constexpr int kBusyTimeoutMs = 3000;

struct FileMeta {
  int recordLength = 0;
  std::int64_t blocks = 0;
  std::int64_t capacity = 0;
  std::string created;
  std::string header;
};

struct Store {
  Connection conn;
  FileMeta meta;
  Statement first, last, atOrAfter, after, before;  // searches: (key, ptr)
  Statement readData, exists, insert, update, remove, count, dataVersion, image;
  Statement begin, commit, rollback;
};

// Capacity in records of a file created with these sizes.
std::int64_t CapacityOf(int recordLength, std::int64_t blocks);

// 0, 111 (exists), 121 (no room on the disk for it), 128 (bad sizes), 2 (the
// directory cannot be used), 127 (anything else).
int CreateStore(const std::string& name, std::string_view date, int recordLength,
                std::int64_t blocks, std::string_view header);

// 0, or 2 when the file is missing, not a keyed file or visibly damaged (the
// file is not changed), or 5 when it is busy beyond the timeout.
int OpenStore(const std::string& name, Store& store);

// PRAGMA integrity_check: 0 when the database is sound; otherwise 127 (or 5
// when busy) with SQLite's first complaint in `problem`.
int CheckStore(Store& store, std::string& problem);

}  // namespace qm::keyed
