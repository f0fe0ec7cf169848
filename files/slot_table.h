// The file slot table: slots 1-9, each describing one file a program works on.
// Slot 0 is not used.
#pragma once

#include <string>

#include "files/keyed.h"
#include "shared/table.h"

namespace qm {

struct FileSlot {
  std::string FileName;         // empty = end of the list of files to open
  std::string FileDescription;  // "COMPANY FILE FOR XY"
  int FileOpenMode = 0;         // one of the OpenMode values
  int FileHandle = 0;           // 0 = not open
  int FileFull = 0;             // -1 when fewer than 8 records are free
  int KeyNo = 1;                // key number of the next search
  std::string KeyText;          // key to search for; the key found
  ::qm::RecPtr RecPtr = 0;      // record found by the last search
  std::string RecText;          // record buffer
  int RecNo = 0;                // block number for relative access
  bool LockHeld = false;        // a write lock held for an update in progress
};

constexpr int kSlots = 9;

struct SlotTable {
  Table1<FileSlot, kSlots> slot;
  int FailedSlot = 0;  // set by OpenAll
  int KeyLen = 0;      // length of the key text before it was padded
};

}  // namespace qm
