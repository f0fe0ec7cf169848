// Keyed file services: files of records (up to 256 bytes) reached through
// keys (up to 26 bytes), kept on SQLite. One keyed file is one SQLite
// database under exactly the name the programs build ("COMPANY.DXY",
// "ARMST000.DXY"), so whole-file copy, rename and delete keep working.
//
// Keys and records are byte strings; keys compare bytewise and equal keys keep
// their insertion order. A record pointer stays valid until its record is
// deleted. Every call returns a status (shared/status.h); the caller tests
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/status.h"

namespace qm {

// Open modes: the sharing modes of the operating system, as integers.
namespace openmode {
constexpr int kExclusive = 18;  // read/write, no one else may open the file
constexpr int kDenyWrite = 34;  // read/write, others may only read
constexpr int kReadOnly = 64;   // read only, others may read and write
constexpr int kShared = 66;     // read/write, others may read and write
// One of the four modes.
constexpr bool Valid(int mode) {
  return mode == kExclusive || mode == kDenyWrite || mode == kReadOnly || mode == kShared;
}
}  // namespace openmode

namespace findmode {
constexpr int kFirst = 0;
constexpr int kExact = 1;  // 105 when absent; positioned at the next greater key
constexpr int kNext = 2;
constexpr int kPrevious = 3;
constexpr int kLast = 4;
}  // namespace findmode

using RecPtr = std::int64_t;  // 0 = no record

// A file is full when fewer than this many records are free.
constexpr int kFullReserve = 8;
constexpr int kBlockSize = 128;
constexpr int kMaxKeyLength = 26;
constexpr int kMaxRecordLength = 256;

struct KeyedFile;  // one open file (a handle refers to it)
namespace keyed {
struct Group;  // grouped writes in progress (files/keyed_group.h)
}

// The keyed file services of one process: the table of open handles.
struct FileServices {
  std::vector<std::unique_ptr<KeyedFile>> open;  // handle h = open[h - 1]
  std::unique_ptr<keyed::Group> group;
  FileServices();
  FileServices(FileServices&&) noexcept;
  FileServices& operator=(FileServices&&) noexcept;
  ~FileServices();
};

[[nodiscard]] int InitFileServices(FileServices& fs);

// Creates an empty keyed file. Capacity (records) = blocks * 128 / recordLength
// + 8, so that a file sized for n records by the installation or the data-file
// utility takes all n before it reports itself full. 111 when the file exists,
// 121 when the disk has no room for it (the installation and the data-file
// utility test 121), 2 when the directory cannot be used.
[[nodiscard]] int CreateFile(const std::string& name, std::string_view date, int recordLength,
                             int blocks, std::string_view header);

// 0, 2 (missing, or not a keyed file), 5 (in use: another open's mode
// conflicts), 129 (no permission), 130 (not a plain file), 127 (damaged).
[[nodiscard]] int OpenFile(FileServices& fs, const std::string& name, int openMode, int& handle);

// What keeps the file from being opened in the mode, for the message after
// OpenFile returned 129 or 130.
enum class OpenProblem {
  kUnknown,
  kSymbolicLink,
  kNotPlainFile,
  kCannotRead,            // no read permission on the file
  kCannotWrite,           // no write permission on the file (the mode writes)
  kDirectoryNotWritable,  // its directory takes no new files (-wal, -shm, locks)
  kLockFileNotUsable,     // the directory's .keyfile-locks may not be opened
  kLockFileNotPlainFile,  // a FIFO, a directory or a link stands there instead
};
[[nodiscard]] OpenProblem WhyNotOpened(const std::string& name, int openMode);
[[nodiscard]] int CloseFile(FileServices& fs, int handle);
[[nodiscard]] int CloseAllFiles(FileServices& fs);

// 128-byte information block: bytes 9-10 records in use and 21-22 capacity as
// 2-byte integers (low byte first; the low 16 bits); the full 32-bit values
// are at bytes 11-14 and 23-26. Use the accessors below.
[[nodiscard]] int FileInfo(FileServices& fs, int handle, std::string& block);
std::int64_t InfoRecordsInUse(std::string_view block);
std::int64_t InfoCapacity(std::string_view block);
// The record length, the creation date and the header text of CreateFile,
// from the information block or the header block (texts without their
// trailing blanks).
int InfoRecordLength(std::string_view block);
std::string InfoCreated(std::string_view block);
std::string InfoHeaderText(std::string_view block);

// Header block (block 1 of the file's block image): bytes 1-2 record length,
// 9-10 blocks in use, 21-22 capacity, 65-128 the header text of CreateFile.
[[nodiscard]] int ReadHeader(FileServices& fs, int handle, std::string& block);

// Searches. key is the search key on entry (mode 1) and the found key on
// return; ptr is the found record. The handle keeps its position (the last key
// found) for modes 2 and 3. Empty file: 103 (mode 1: 105 with ptr 0). Mode 1
// with no equal key: 105, positioned at the next greater key (ptr 0 when there
// is none). Mode 2 past the end: 102; mode 3 before the start: 101.
[[nodiscard]] int FindKey(FileServices& fs, int handle, int mode, int keyNo, std::string& key,
                          RecPtr& ptr);

// Adds a record under a key; ptr receives its pointer. 121: the add has been
// made and the file is now full (records in use + 8 > capacity).
[[nodiscard]] int AddKey(FileServices& fs, int handle, int keyNo, const std::string& key,
                         RecPtr& ptr, const std::string& record);
// Adds the record unless a record under an equal key is on file (key number
// keyNo): the look-up and the add are made under one write lock, so that two
// users adding the same new key cannot both succeed. 111 (kKeyExists) when the
// key is taken; nothing is added then. Every program adding to a file whose
// keys are unique adds this way; files that keep equal keys use AddKey.
[[nodiscard]] int AddUniqueKey(FileServices& fs, int handle, int keyNo, const std::string& key,
                               RecPtr& ptr, const std::string& record);
// Removes the record at ptr together with its key (115 when there is none).
[[nodiscard]] int DeleteRecord(FileServices& fs, int handle, int keyNo, const std::string& key,
                               RecPtr ptr);
[[nodiscard]] int ReadRecord(FileServices& fs, int handle, RecPtr ptr, std::string& record);
[[nodiscard]] int WriteRecord(FileServices& fs, int handle, RecPtr ptr, const std::string& record);

// Block image of the file, 128 bytes a block, block 1 = the header: a file
// is rebuilt at a new size by reading blocks 2..n of the old file and writing
// them, in order, to a new empty file after its header (CreateFileCopy below
// does the same in one pass, much faster).
[[nodiscard]] int ReadRelative(FileServices& fs, int handle, int blockNo, std::string& block);
[[nodiscard]] int WriteRelative(FileServices& fs, int handle, int blockNo,
                                const std::string& block);

// Creates the file `name` as CreateFile does (the same sizes, date and header
// text, and statuses), holding every record and key of the open file `from`:
// the same entries in the same order, equal keys too, each record at the
// pointer it has there. The copy is made in one pass over the whole file,
// read back and compared with it, and flushed to the disk; the new file
// appears under its name complete or not at all. The data-file utility
// rebuilds a file at a new size this way. 5 when another user of `from` keeps
// it from being copied as a whole; 128 when `from` has a lock held or is in a
// group or snapshot.
[[nodiscard]] int CreateFileCopy(FileServices& fs, int from, const std::string& name,
                                 std::string_view date, int recordLength, int blocks,
                                 std::string_view header);

// Walks the file in key number and key order, by its keys, and counts its
// entries: 0, or 127 when an entry does not follow the one before it (the
// file is damaged), or the status of the reads.
[[nodiscard]] int WalkKeys(FileServices& fs, int handle, std::int64_t& entries);

// SQLite's own check of the file (every page, record and index entry): 0
// when sound, 127 with SQLite's first complaint in `problem` otherwise.
[[nodiscard]] int CheckIntegrity(FileServices& fs, int handle, std::string& problem);

// Locks. A read lock brackets a search, a write lock a change; Release ends
// either. A write lock held across FindKey, ReadRecord and WriteRecord makes the
// read-modify-write atomic against other processes. 5 = not granted in time.
[[nodiscard]] int ReadLock(FileServices& fs, int handle);
[[nodiscard]] int WriteLock(FileServices& fs, int handle);
[[nodiscard]] int ReleaseLock(FileServices& fs, int handle);
[[nodiscard]] int UnlockRecord(FileServices& fs, int handle);

}  // namespace qm
