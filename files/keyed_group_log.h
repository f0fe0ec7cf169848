// The group log of grouped writes (keyed_group.h) as bytes, integers low
// byte first:
//   "QMGROUP1", group number (8), files (4), then per file: name length (4),
//   the name (absolute), changes (4), then per change: kind 'A'/'W'/'D' (1),
//   key number (2), key length (2), key, pointer (8), record length (2),
//   record; last a 64-bit FNV-1a checksum of everything before it.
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
// False when the bytes are not a whole log (the checksum does not match).
bool DecodeGroupLog(std::string_view bytes, GroupLog& log);

}  // namespace qm::keyed
