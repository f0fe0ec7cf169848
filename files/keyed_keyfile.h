// Key files: the keys of a fixed-length record file (files/keyed_relative.h)
// kept apart from it, each key with the number of its record. The job-cost
// files have one or three of them. A key file is itself a file of 128-byte
// blocks, read and written as the records of a fixed-length record file:
//
//   block 1      bytes 1-2 the key length, 3-6 the size in blocks (integers
//                low byte first), 57-64 "QMKEYFL1"; the rest zero
//   blocks 2-n   the entries in key order, equal keys in the order they were
//                added, back to back: the key (key-length bytes) and its
//                record number (2 bytes, low byte first); the first entry
//                with record number 0 ends them; zero bytes after the last
//
// The entries need nothing from block 1, so a key file rebuilt at another
// size takes blocks 2, 3, ... of the old one as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyed_relative.h"

namespace qm {

constexpr int kKeyFileBlockSize = 128;

// 0; 111 when the file exists; 130 when the disk has no room for it (the
// partly written file is removed); 2 when the directory cannot be used; 128
// for a key length outside 1-26 or fewer than 2 blocks.
int CreateKeyFile(const std::string& name, int keyLength, std::int64_t blocks);

struct KeyFile {
  RelativeFile file;
  int keyLength = 0;
  std::int64_t blocks = 0;
  std::string entries;  // blocks 2-n as one run of bytes
};

// 0; 2 when missing; 5 when in use; 127 when the file is not a key file or is
// shorter than its size.
int OpenKeyFile(const std::string& name, int openMode, KeyFile& k);

// Adds a key (blank-padded to the key length) for a record. 121: no room
// left in the file; 128: a key longer than the key length or a record number
// outside 1-65535; 5: opened read only.
int AddKeyToFile(KeyFile& k, std::int64_t recordNo, std::string_view key);

// Flushes and closes (as CloseRelativeFile).
int CloseKeyFile(KeyFile& k);

struct KeyEntry {
  std::string key;
  std::int64_t recordNo = 0;
  bool operator==(const KeyEntry&) const = default;
};
// The entries of an open key file, in key order.
std::vector<KeyEntry> KeyFileEntries(const KeyFile& k);

}  // namespace qm
