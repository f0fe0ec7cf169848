/*
 * Turns records into the run of 128-byte blocks that carries a keyed file, and back again. To
 * write, entries are appended one by one to a string the caller owns, the end mark is added, and
 * the string's size gives the block count for the header; the string is then cut into padded
 * blocks. To read, the header is parsed first, because its record count tells the decoder how many
 * entries to expect. Nothing is remembered between calls.
 */
#include "files/keyed_image.h"

#include <algorithm>

#include "files/keyed.h"

namespace qm::keyed {

namespace {

using namespace blockpos;

constexpr std::string_view kBlockMark = "QMKEYED1";
constexpr int kFormOfFile = 1;

// Position is 1-based as in the block layout. Bits above the given width are dropped: 300 in 2
// bytes becomes 0x2C, 0x01.
void PutLittleEndian(std::string& block, int position, int bytes, std::uint64_t value) {
  for (int i = 0; i < bytes; ++i) {
    block[static_cast<std::size_t>(position - 1 + i)] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
}

// Longer text is cut at the width. Shorter text leaves the rest of the field as it was, so the
// blanks must be in place first. The block's length stays the same.
void PutText(std::string& block, int position, std::size_t width, std::string_view text) {
  block.replace(static_cast<std::size_t>(position - 1), std::min(width, text.size()),
                text.substr(0, width));
}

// Only trailing blanks are dropped: "A B  " keeps 3 bytes, an empty or all-blank text none.
std::size_t KeptLength(std::string_view bytes) {
  const auto last = bytes.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : last + 1;
}

// Reads the parts of one entry; every read checks that the bytes are there.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  // Once false it stays false, and later reads return zeros or empty text without moving on.
  bool ok = true;

  std::uint64_t number(int size) {
    // `at` moves only past bytes that were checked, so it stays within the size and the
    // subtraction cannot wrap.
    if (!ok || bytes.size() - at < static_cast<std::size_t>(size)) {
      ok = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    at += static_cast<std::size_t>(size);
    return value;
  }
  // `kept` bytes followed by blanks up to `length`.
  std::string padded(std::uint64_t kept, std::uint64_t length) {
    // More bytes kept than the full length is refused, since the resize below would silently cut
    // them.
    if (!ok || kept > length || bytes.size() - at < kept) {
      ok = false;
      return {};
    }
    std::string text(bytes.substr(at, kept));
    text.resize(length, ' ');
    at += kept;
    return text;
  }
};

bool ReadEntry(Reader& in, ImageEntry& entry) {
  entry.keyNo = static_cast<int>(in.number(1));
  const auto keyLength = in.number(1);
  const auto keyKept = in.number(1);
  // The length is checked before the padding makes a string of that size. A key number of 0 also
  // covers a failed first read.
  if (entry.keyNo < 1 || keyLength > static_cast<std::uint64_t>(kMaxKeyLength)) return false;
  entry.key = in.padded(keyKept, keyLength);
  const auto recordLength = in.number(2);
  const auto recordKept = in.number(2);
  if (recordLength > static_cast<std::uint64_t>(kMaxRecordLength)) return false;
  entry.record = in.padded(recordKept, recordLength);
  // A read that ran short anywhere above shows here, so the steps between need no check of their
  // own.
  return in.ok;
}

}  // namespace

std::uint64_t GetLittleEndian(std::string_view block, int position, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = (value << 8) |
            static_cast<unsigned char>(block[static_cast<std::size_t>(position - 1 + i)]);
  }
  return value;
}

std::string ComposeBlock(const BlockFields& f) {
  std::string block(kBlockSize, '\0');
  PutLittleEndian(block, kRecordLength, 2, static_cast<std::uint64_t>(f.recordLength));
  PutLittleEndian(block, kLongestKey, 2, kMaxKeyLength);
  PutLittleEndian(block, kForm, 2, kFormOfFile);
  // The low half is a copy of the 32-bit value: 70000 gives 4464 here and 70000 in the next field.
  PutLittleEndian(block, kCounted16, 2, static_cast<std::uint64_t>(f.counted) & 0xffff);
  PutLittleEndian(block, kCounted, 4, static_cast<std::uint64_t>(f.counted));
  PutLittleEndian(block, kImageRecords, 4, static_cast<std::uint64_t>(f.imageRecords));
  PutLittleEndian(block, kCapacity16, 2, static_cast<std::uint64_t>(f.capacity) & 0xffff);
  PutLittleEndian(block, kCapacity, 4, static_cast<std::uint64_t>(f.capacity));
  PutLittleEndian(block, kCreatedBlocks, 4, static_cast<std::uint64_t>(f.createdBlocks));
  // From the date to the end: the date, blanks, the mark and the text.
  block.replace(kDate - 1, kBlockSize - (kDate - 1), kBlockSize - (kDate - 1), ' ');
  PutText(block, kDate, kDateWidth, f.date);
  PutText(block, kMark, kBlockMark.size(), kBlockMark);
  PutText(block, kText, kTextWidth, f.text);
  return block;
}

bool ParseHeader(std::string_view block, std::int64_t& blocksInUse, std::int64_t& records) {
  // The size test comes first, so the reads after it stay inside the block.
  if (block.size() != static_cast<std::size_t>(kBlockSize) ||
      block.substr(kMark - 1, kBlockMark.size()) != kBlockMark ||
      GetLittleEndian(block, kForm, 2) != kFormOfFile) {
    return false;
  }
  blocksInUse = static_cast<std::int64_t>(GetLittleEndian(block, kCounted, 4));
  records = static_cast<std::int64_t>(GetLittleEndian(block, kImageRecords, 4));
  // The header counts itself, so 0 blocks cannot be right.
  return blocksInUse >= 1;
}

// The caller keeps key and record within the limits ReadEntry checks, because the lengths go into
// one and two bytes. A key "AB   " is stored as 5, 2, "AB", and the full length lets the reader
// put the blanks back.
void AppendEntry(std::string& image, int keyNo, std::string_view key, std::string_view record) {
  const std::size_t keyKept = KeptLength(key);
  const std::size_t recordKept = KeptLength(record);
  image.push_back(static_cast<char>(keyNo));
  image.push_back(static_cast<char>(key.size()));
  image.push_back(static_cast<char>(keyKept));
  image.append(key.substr(0, keyKept));
  image.push_back(static_cast<char>(record.size() & 0xff));
  image.push_back(static_cast<char>(record.size() >> 8));
  image.push_back(static_cast<char>(recordKept & 0xff));
  image.push_back(static_cast<char>(recordKept >> 8));
  image.append(record.substr(0, recordKept));
}

// To be called once, after the last entry, and not for an image without records: DecodeImage then
// accepts nothing but blanks.
void EndEntries(std::string& image) {
  image.push_back('\0');
}

std::int64_t BlocksInUse(std::size_t imageBytes) {
  // Rounds up and adds the header block: 0 bytes give 1, 128 give 2, 129 give 3.
  return 1 + static_cast<std::int64_t>((imageBytes + kBlockSize - 1) / kBlockSize);
}

std::string DataBlock(std::string_view image, std::int64_t blockNo) {
  const auto start = static_cast<std::size_t>(blockNo - 2) * kBlockSize;
  // Block 2 begins at byte 0 of the image, block 3 at 128. The test avoids a substr beyond the
  // end, which would throw.
  std::string block(start < image.size() ? image.substr(start, kBlockSize) : std::string_view{});
  block.resize(kBlockSize, ' ');
  return block;
}

// When this returns false, the vector may hold the entries decoded before the bad one.
bool DecodeImage(std::string_view image, std::int64_t records, std::vector<ImageEntry>& entries) {
  entries.clear();
  Reader in{image};
  for (std::int64_t i = 0; i < records; ++i) {
    ImageEntry entry;
    if (!ReadEntry(in, entry)) return false;
    entries.push_back(std::move(entry));
  }
  if (records > 0 && in.number(1) != 0) return false;
  if (!in.ok) return false;
  const std::string_view rest = image.substr(in.at);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
}

}  // namespace qm::keyed
