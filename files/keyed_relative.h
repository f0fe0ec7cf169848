// Fixed-length record files: plain disk files of records of one length,
// reached by record number (record 1 is the first), with no keys of their
// own. The job-cost files are such files; their keys live in separate key
// files (files/keyed_keyfile.h). An open declares its sharing mode as a keyed
// file's open does, so the two kinds keep users apart in the same way.
//
// Writes go straight to the file; closing a file that was written flushes
// it to the disk first, so a file closed without an error is on the disk as
// written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/keyed_share.h"

namespace qm {

struct RelativeFile {
  int fd = -1;
  int recordLength = 0;
  bool writable = false;
  bool written = false;
  keyed::ShareLock share;
  RelativeFile() = default;
  RelativeFile(const RelativeFile&) = delete;
  RelativeFile& operator=(const RelativeFile&) = delete;
  ~RelativeFile();
};

// 0; 2 when the file is missing or not a plain file; 5 when another open's
// mode refuses this one or the file may not be opened so; 128 for a record
// length outside 1-4096 or an unknown open mode.
int OpenRelativeFile(const std::string& name, int recordLength, int openMode, RelativeFile& f);

// Record recordNo (1 = the first). 126 past the last whole record.
int ReadRelativeRecord(RelativeFile& f, std::int64_t recordNo, std::string& record);

// Writes record recordNo, blank-padded to the record length; a record may be
// written at the end of the file, which then grows by one record. 128: a
// record longer than the record length, or a number beyond the end + 1;
// 122: the disk is full (nothing of the record was kept); 5: opened read
// only.
int WriteRelativeRecord(RelativeFile& f, std::int64_t recordNo, std::string_view record);

// Whole records in the file.
std::int64_t RelativeRecordCount(const RelativeFile& f);

// Flushes what was written and closes; 122 or 127 when the flush failed.
int CloseRelativeFile(RelativeFile& f);

}  // namespace qm
