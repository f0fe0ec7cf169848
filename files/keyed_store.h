// The storage of one keyed file, below the keyed file services: one small
// interface, so that another store (a database server for several
// workstations) can stand where the SQLite store stands without a change to
// the calls above it. Every call returns a file status (0 done, 5 busy
// beyond the timeout, 122 no room on the disk, 127 damaged, and the
// statuses named below); a failed call inside a write transaction may have
// ended it, which InTransaction tells.
//
// The SQLite store (keyed_store.cpp) keeps one SQLite database under exactly
// the file's name, in WAL mode with synchronous=NORMAL (a finished call
// survives the process being killed; a power loss may lose the last commits
// but never leaves the file unreadable):
//
//   keyfile_meta(id = 1, form, record_length, blocks, capacity, created, header)
//   records(ptr INTEGER PRIMARY KEY, keyno, key BLOB, data BLOB)
//   index records_by_key(keyno, key): keys compare bytewise, equal keys in
//   ptr (insertion) order; the record pointer is the rowid.
//   keyfile_group(id = 1, serial): the last group of grouped writes the
//   file took part in, made by the first group that changes the file.
//
// Its header carries the application id 'QMKF', so a file is recognised
// from its first 100 bytes before SQLite is let near it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "files/keyed.h"
#include "files/keyed_image.h"

namespace qm::keyed {

constexpr int kBusyTimeoutMs = 3000;

// What CreateFile fixed: the record length, the sizes and the header.
struct FileMeta {
  int recordLength = 0;
  std::int64_t blocks = 0;
  std::int64_t capacity = 0;
  std::string created;
  std::string header;
};

// Where a search goes in one key number's order (keys bytewise, equal keys
// by pointer): the first or last entry, the first at or after a key, the
// entry after or before (key, pointer).
enum class Seek { kFirst, kLast, kAtOrAfter, kAfter, kBefore };

// The entry a search found.
struct Hit {
  bool found = false;
  std::string key;
  RecPtr ptr = 0;
};

struct Store {
  FileMeta meta;

  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  virtual ~Store() = default;

  // Every search is one consistent snapshot of the file.
  virtual int Search(Seek seek, int keyNo, std::string_view key, RecPtr ptr, Hit& hit) = 0;
  // 115 when there is no record at ptr.
  virtual int Read(RecPtr ptr, std::string& data) = 0;
  virtual int Insert(int keyNo, std::string_view key, std::string_view data, RecPtr& ptr) = 0;
  // 115 when there is no record at ptr.
  virtual int Update(RecPtr ptr, std::string_view data) = 0;
  // Removes the record at ptr with its key: 105 when the record there has
  // another key (it stays), 115 when there is no record at ptr.
  virtual int Remove(RecPtr ptr, int keyNo, std::string_view key) = 0;
  virtual int Count(std::int64_t& records) = 0;
  // A number that changes whenever another connection has changed the file.
  virtual int Version(std::int64_t& version) = 0;
  // Every entry in key number and key order, equal keys in insertion order.
  virtual int Entries(
      const std::function<void(int keyNo, std::string_view key, std::string_view data)>& each) = 0;
  // Inserts the entries all together or none of them (inside a write
  // transaction, as a part of it that is undone alone when it fails).
  virtual int InsertAll(std::span<const ImageEntry> entries) = 0;

  // The write transaction of a write lock: it excludes other writers until
  // it is committed; a commit that fails leaves it open for Rollback.
  virtual int Begin() = 0;
  virtual int Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // False when the file was opened for reading only because it may not be
  // written (no write permission, read-only media).
  virtual bool Writable() const = 0;

  // A read transaction: every read until EndRead sees the file as it was
  // when BeginRead returned.
  virtual int BeginRead() = 0;
  virtual void EndRead() = 0;

  // Grouped writes (keyed_group.h), inside a write transaction: an add at a
  // given pointer (111 when the pointer is taken), and the number of the
  // last group the file took part in (0: none).
  virtual int InsertAt(RecPtr ptr, int keyNo, std::string_view key, std::string_view data) = 0;
  virtual int GroupNumber(std::int64_t& number) = 0;
  virtual int SetGroupNumber(std::int64_t number) = 0;

  // The store's own check of everything it holds: 0 when sound; otherwise
  // 127 (or 5 when busy) with its first complaint in `problem`.
  virtual int Check(std::string& problem) = 0;

  // Walks every entry in key number and key order, by the keys alone, and
  // counts them: 127 when an entry does not follow the one before it.
  virtual int WalkKeys(std::int64_t& entries) = 0;
};

// Capacity in records of a file created with these sizes.
std::int64_t CapacityOf(int recordLength, std::int64_t blocks);

// Creates the file: 0, 111 (exists), 121 (no room on the disk for it), 128
// (bad sizes), 2 (the directory cannot be used), 127 (anything else).
int CreateStore(const std::string& name, std::string_view date, int recordLength,
                std::int64_t blocks, std::string_view header);

// Creates the file as CreateStore does, holding a copy of everything
// `source` holds (outside any transaction of its own): every entry in the
// same order, each record at the pointer it has there. The copy is made in
// one pass over the whole source, read back and compared with it byte for
// byte, and flushed to the disk once; the file appears under its name
// complete or not at all. 0, the statuses of
// CreateStore, 5 when another user keeps the source from being read as a
// whole, 128 when the source cannot be copied this way.
int CreateStoreCopy(Store& source, const std::string& name, std::string_view date, int recordLength,
                    std::int64_t blocks, std::string_view header);

// Opens the file: 0, or 2 when the file is missing, not a keyed file or
// visibly damaged (the file is not changed), 5 when it is busy beyond the
// timeout, 129 when it may not be read or its directory takes no new files,
// 130 when a symbolic link or a special file stands under its name.
int OpenStore(const std::string& name, std::unique_ptr<Store>& store);

}  // namespace qm::keyed
