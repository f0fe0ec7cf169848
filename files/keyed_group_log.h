// The group log of grouped writes (keyed_group.h): one file per company,
// kept from group to group and overwritten in place. Integers low byte
// first:
//   "QMGROUP2", length of the whole log (8), group number (8), files (4),
//   then per file: name length (4), the name (absolute), changes (4), then
//   per change: kind 'A'/'W'/'D' (1), key number (2), key length (2), key,
//   pointer (8), record length (2), record; last a 64-bit checksum of
//   everything before it, taken eight bytes at a time (WordChecksum in
//   keyed_group_log.cpp). A log of the first form, "QMGROUP1" with a
//   byte-at-a-time FNV-1a checksum, as an older build wrote it, is read too.
// A log whose first 8 bytes are neither (emptied: they are zeros) holds no
// group, nor does one whose checksum does not match (a write cut short: the
// group was never committed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyed_file.h"

namespace qm::keyed {

struct GroupLogPart {
  std::string name;
  std::vector<GroupChange> changes;
};

struct GroupLog {
  std::int64_t number = 0;
  std::vector<GroupLogPart> parts;
};

std::string EncodeGroupLog(const GroupLog& log);
// False when the bytes do not start with a whole log.
bool DecodeGroupLog(std::string_view bytes, GroupLog& log);

// True when the log holds a group (or cannot be read, which may hide one).
bool LogWaiting(const std::string& name);
bool LogWaiting(LogWatch& watch);

// Reads the group in the log: 0; 105 when it holds none; 5 unreadable.
int ReadGroupLog(const std::string& name, GroupLog& log);
// Writes the group into the log and flushes it to the disk: when this
// returns 0 the group is committed. 127 when the log still holds a group;
// 130 when a link, a directory, a FIFO or a device stands in its place.
int WriteGroupLog(const std::string& name, const GroupLog& log);
// Empties the log: its group is done, or was never committed.
void ClearGroupLog(const std::string& name);

}  // namespace qm::keyed
