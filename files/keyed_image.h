// The 128-byte blocks of a keyed file: the header block (block 1 of the
// block image), the information block, and the block image itself, through
// which a file is copied into a new one of another size block by block.
//
// Header and information block (byte positions 1-based, integers low byte
// first):
//   1-2    record length given to CreateFile
//   3-4    longest key (26)
//   5-6    form of the file (1)
//   7-8    zero
//   9-10   header: blocks in use (1 + data blocks), low 16 bits;
//          information block: records in use, low 16 bits
//   11-14  the same value, 32 bits
//   15-18  header: records the block image holds; information block: zero
//   19-20  zero
//   21-22  capacity in records, low 16 bits
//   23-26  capacity, 32 bits
//   27-30  blocks given to CreateFile
//   31-38  creation date as given to CreateFile, blank-padded
//   39-56  blank
//   57-64  "QMKEYED1", marking a block of this form
//   65-128 header text of CreateFile, blank-padded
//
// Block image: blocks 2..n hold one entry per record, in key number and key
// order, equal keys in insertion order:
//   key number (1 byte), key length (1), key bytes kept (1), the key without
//   its trailing blanks, record length (2), record bytes kept (2), the record
//   without its trailing blanks;
// then one zero byte ending the entries; the last block is blank-padded. A
// file without records has no data blocks (blocks in use = 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::keyed {

// Where the fields of the header and information blocks stand (1-based).
namespace blockpos {
constexpr int kRecordLength = 1;    // 2 bytes
constexpr int kLongestKey = 3;      // 2
constexpr int kForm = 5;            // 2
constexpr int kCounted16 = 9;       // 2
constexpr int kCounted = 11;        // 4
constexpr int kImageRecords = 15;   // 4
constexpr int kCapacity16 = 21;     // 2
constexpr int kCapacity = 23;       // 4
constexpr int kCreatedBlocks = 27;  // 4
constexpr int kDate = 31;           // 8
constexpr int kMark = 57;           // 8
constexpr int kText = 65;           // 64
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kTextWidth = 64;
}  // namespace blockpos

struct BlockFields {
  int recordLength = 0;
  std::int64_t counted = 0;       // header: blocks in use; information: records in use
  std::int64_t imageRecords = 0;  // header only
  std::int64_t capacity = 0;
  std::int64_t createdBlocks = 0;
  std::string date;
  std::string text;
};

std::string ComposeBlock(const BlockFields& fields);

// Reads blocks in use and records from a header block; false when the block
// is not a header of this form.
bool ParseHeader(std::string_view block, std::int64_t& blocksInUse, std::int64_t& records);

// Integers of a block, low byte first, at a 1-based byte position.
std::uint64_t GetLittleEndian(std::string_view block, int position, int bytes);

struct ImageEntry {
  int keyNo = 0;
  std::string key;
  std::string record;
};

void AppendEntry(std::string& image, int keyNo, std::string_view key, std::string_view record);
void EndEntries(std::string& image);
std::int64_t BlocksInUse(std::size_t imageBytes);
// Data block blockNo (2..BlocksInUse) of the image, blank-padded to 128 bytes.
std::string DataBlock(std::string_view image, std::int64_t blockNo);

// Decodes blocks 2..n written back to back; false when they do not hold
// exactly `records` well-formed entries followed by the end mark and blanks.
bool DecodeImage(std::string_view image, std::int64_t records, std::vector<ImageEntry>& entries);

}  // namespace qm::keyed
