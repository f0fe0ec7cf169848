// One open keyed file: its database, its open-mode declaration, and what the
// handle remembers between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
};

}  // namespace qm
