// One open keyed file: its database, its open-mode declaration, and what the
// handle remembers between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyed.h"
#include "files/keyed_share.h"
#include "files/keyed_store.h"

namespace qm {

namespace keyed {

// Where modes 2 and 3 continue: the last key and pointer found.
struct Position {
  enum class At { kNowhere, kEntry, kBeforeFirst, kAfterLast };
  At at = At::kNowhere;
  int keyNo = 0;
  std::string key;
  RecPtr ptr = 0;
};

// Records in use, valid while no other connection has changed the file
// (PRAGMA data_version unchanged); the handle's own adds and deletes keep it
// up to date, so an add never has to count the file.
struct RecordCount {
  bool known = false;
  std::int64_t value = 0;
  std::int64_t version = 0;
};

// The block image handed out by ReadHeader/ReadRelative: taken when the
// header is read, so that every block of one copy comes from one snapshot.
struct OutgoingImage {
  bool taken = false;
  std::string header;
  std::string bytes;
  std::int64_t blocks = 0;
};

// Blocks received by WriteRelative on an empty file, decoded once complete.
struct IncomingImage {
  bool started = false;
  std::int64_t blocks = 0;
  std::int64_t records = 0;
  std::int64_t nextBlock = 0;
  std::string bytes;
};

// One change made in a group (files/keyed_group.h), as the log holds it.
struct GroupChange {
  enum class Kind : char { kAdd = 'A', kWrite = 'W', kDelete = 'D' };
  Kind kind = Kind::kWrite;
  int keyNo = 0;
  std::string key;
  RecPtr ptr = 0;
  std::string record;
};

// A group log a file watches for a group left by a crash: its name, and the
// log kept open once it exists.
struct LogWatch {
  std::string name;
  int fd = -1;
  explicit LogWatch(std::string logName);
  LogWatch(LogWatch&& other) noexcept;
  LogWatch& operator=(LogWatch&&) = delete;
  LogWatch(const LogWatch&) = delete;
  ~LogWatch();
};

// A group begun by this process: its log and its files in locking order.
struct Group {
  std::string log;
  std::string companyId;
  std::vector<int> handles;
};

}  // namespace keyed

struct KeyedFile {
  std::string name;
  int openMode = 0;
  // Destroyed in reverse order: the database closes before the open-mode
  // declaration is dropped.
  keyed::ShareLock share;
  std::unique_ptr<keyed::Store> store;
  keyed::Position position;
  keyed::RecordCount count;
  keyed::OutgoingImage outgoing;
  keyed::IncomingImage incoming;
  bool writeLockHeld = false;
  // Grouped writes: the group logs this file watches, whether the file is in
  // a group begun by this process, and the changes made in it.
  std::vector<keyed::LogWatch> groupLogs;
  bool inGroup = false;
  // In a read snapshot of several files (BeginSnapshot): reads only.
  bool inSnapshot = false;
  std::vector<keyed::GroupChange> groupChanges;
};

namespace keyed {

// Runs the body of a keyed call: an exception out of it (no memory, the
// store's) is a damaged file, never a crash of the caller.
template <class Body>
int Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return status::kDamaged;
  }
}

// The open file of a handle; nullptr when the handle is not open.
inline KeyedFile* FileOf(FileServices& fs, int handle) {
  if (handle < 1 || static_cast<std::size_t>(handle) > fs.open.size()) return nullptr;
  return fs.open[static_cast<std::size_t>(handle - 1)].get();
}

// What the keyed calls ask of the grouped writes (keyed_group.cpp).
// The logs a file of this name watches: its company's log in the file's own
// directory and in the current directory.
std::vector<LogWatch> GroupLogsWatched(const std::string& name);
// Replays a committed group left in one of the logs; 0 when there is none.
int SettlePending(std::vector<LogWatch>& logs);
// BEGIN IMMEDIATE on the file, with pending groups settled before and after
// the lock is taken (a group committed while this waited for the lock).
int BeginSettled(KeyedFile& f);
// Notes a change made in a group.
void NoteChange(KeyedFile& f, GroupChange::Kind kind, int keyNo, std::string_view key, RecPtr ptr,
                std::string_view record);

}  // namespace keyed

}  // namespace qm
