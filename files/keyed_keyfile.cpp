/*
 * Keeps a sorted table of keys in memory as one run of bytes, with the file's blocks as its copy
 * on disk. Opening checks block 1 and loads all later blocks; adding and listing then work from
 * memory alone to find their place. An added key changes the memory first, and then the blocks it
 * touched are written out. Creating a file uses its own descriptor and leaves nothing open, so the
 * file must be opened before keys are added.
 */
#include "files/keyed_keyfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/keyed.h"

namespace qm {

namespace {

constexpr std::string_view kMark = "QMKEYFL1";
constexpr int kMarkPosition = 57;
// The number is stored in two bytes, and 0 is taken as the end of the entries.
constexpr std::int64_t kLargestRecordNo = 65535;

// Unlike positions in the block layout, `at` counts from 0.
std::uint64_t Little(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

std::string HeaderBlock(int keyLength, std::int64_t blocks) {
  std::string block(kKeyFileBlockSize, '\0');
  PutLittle(block, 0, static_cast<std::uint64_t>(keyLength), 2);
  PutLittle(block, 2, static_cast<std::uint64_t>(blocks), 4);
  block.replace(kMarkPosition - 1, kMark.size(), kMark);
  return block;
}

std::size_t EntrySize(const KeyFile& k) {
  return static_cast<std::size_t>(k.keyLength) + 2;
}

// No count is stored, so the entries are walked from the front to the first record number 0 or to
// where no whole entry fits. With key length 8 an entry takes 10 bytes, so one 128-byte block
// holds 12 and leaves 8 bytes unused.
std::size_t EntryCount(const KeyFile& k) {
  const std::size_t size = EntrySize(k);
  std::size_t n = 0;
  while ((n + 1) * size <= k.entries.size() &&
         Little(k.entries, n * size + static_cast<std::size_t>(k.keyLength), 2) != 0)
    ++n;
  return n;
}

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, but CreateKeyFile chooses its status by it.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int CreateKeyFile(const std::string& name, int keyLength, std::int64_t blocks) {
  if (keyLength < 1 || keyLength > kMaxKeyLength || blocks < 2 || blocks > (1LL << 31))
    return status::kBadArgument;
  // O_EXCL refuses an existing file, so the unlink after a failure does not remove an older key
  // file.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return status::kFileExists;
    if (errno == ENOSPC || errno == EDQUOT) return status::kNoRoomForKeyFile;
    return status::kNotFound;
  }
  // The whole size is written, not left as a hole, so that a disk without
  // room for the file says so now rather than when keys are added.
  bool done = WriteFully(fd, HeaderBlock(keyLength, blocks));
  const std::string zeros(static_cast<std::size_t>(kKeyFileBlockSize) * 64, '\0');
  // Block 1 is already written, and zeros follow in runs of up to 64 blocks: for 100 blocks, 64
  // and then 35.
  for (std::int64_t left = blocks - 1; done && left > 0; left -= 64) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, 64)) * kKeyFileBlockSize;
    done = WriteFully(fd, std::string_view(zeros).substr(0, n));
  }
  if (done) done = ::fsync(fd) == 0;
  // Taken before close and unlink, either of which may change errno.
  const int err = errno;
  if (::close(fd) != 0) done = false;
  if (done) return status::kDone;
  ::unlink(name.c_str());
  return err == ENOSPC || err == EDQUOT ? status::kNoRoomForKeyFile : status::kDamaged;
}

int OpenKeyFile(const std::string& name, int openMode, KeyFile& k) {
  k.entries.clear();
  // With the block size as record length, block n of the key file is record n.
  int st = OpenRelativeFile(name, kKeyFileBlockSize, openMode, k.file);
  if (st != status::kDone) return st;
  std::string header;
  if (ReadRelativeRecord(k.file, 1, header) != status::kDone ||
      header.compare(kMarkPosition - 1, kMark.size(), kMark) != 0) {
    CloseRelativeFile(k.file);
    return status::kDamaged;
  }
  k.keyLength = static_cast<int>(Little(header, 0, 2));
  k.blocks = static_cast<std::int64_t>(Little(header, 2, 4));
  // A file longer than its stated size is accepted; only the stated blocks are loaded.
  if (k.keyLength < 1 || k.keyLength > kMaxKeyLength || k.blocks < 2 ||
      RelativeRecordCount(k.file) < k.blocks) {
    CloseRelativeFile(k.file);
    return status::kDamaged;
  }
  // The block count has been checked against the real file size, so a damaged header cannot ask
  // for more memory than the file accounts for.
  k.entries.reserve(static_cast<std::size_t>(k.blocks - 1) * kKeyFileBlockSize);
  for (std::int64_t block = 2; block <= k.blocks; ++block) {
    std::string bytes;
    if ((st = ReadRelativeRecord(k.file, block, bytes)) != status::kDone) {
      CloseRelativeFile(k.file);
      return status::kDamaged;
    }
    k.entries += bytes;
  }
  return status::kDone;
}

// The new entry is put in its sorted place, the later ones move up by one entry, and the blocks
// from there to the new end are rewritten.
int AddKeyToFile(KeyFile& k, std::int64_t recordNo, std::string_view key) {
  if (k.file.fd < 0) return status::kBadHandle;
  if (!k.file.writable) return status::kInUse;
  if (key.size() > static_cast<std::size_t>(k.keyLength) || recordNo < 1 ||
      recordNo > kLargestRecordNo)
    return status::kBadArgument;
  std::string padded(key);
  padded.resize(static_cast<std::size_t>(k.keyLength), ' ');
  const std::size_t size = EntrySize(k);
  const std::size_t count = EntryCount(k);
  // There must be room for one more whole entry. This also means that the bytes cut off after the
  // insert lie beyond the last entry.
  if ((count + 1) * size > k.entries.size()) return status::kFileFull;
  // After every equal key, so that equal keys keep the order they came in.
  std::size_t at = count;
  for (std::size_t i = 0; i < count; ++i) {
    // Stops at the first greater key: adding B to A, B, B, C gives place 3, in front of C.
    if (k.entries.compare(i * size, padded.size(), padded) > 0) {
      at = i;
      break;
    }
  }
  std::string entry = padded;
  // Makes room for the two-byte record number behind the padded key.
  entry.resize(size, '\0');
  PutLittle(entry, padded.size(), static_cast<std::uint64_t>(recordNo), 2);
  k.entries.insert(at * size, entry);
  k.entries.resize(k.entries.size() - size);
  // Entries may cross block borders, so the range is worked out in bytes. With 10-byte entries, 20
  // present and the new one at place 5, bytes 50 to 209 change, which are blocks 0 and 1 of the
  // run.
  const std::size_t first = at * size / kKeyFileBlockSize;
  const std::size_t last = ((count + 1) * size - 1) / kKeyFileBlockSize;
  for (std::size_t block = first; block <= last; ++block) {
    const std::string_view bytes =
        std::string_view(k.entries).substr(block * kKeyFileBlockSize, kKeyFileBlockSize);
    // Block 0 of the run is block 2 of the file, after the header.
    const int st = WriteRelativeRecord(k.file, static_cast<std::int64_t>(block) + 2, bytes);
    if (st != status::kDone) return st;
  }
  return status::kDone;
}

int CloseKeyFile(KeyFile& k) {
  k.entries.clear();
  return CloseRelativeFile(k.file);
}

// Keys come back with their padding blanks, as copies that outlast the closing of the file.
std::vector<KeyEntry> KeyFileEntries(const KeyFile& k) {
  std::vector<KeyEntry> all;
  const std::size_t size = EntrySize(k);
  const std::size_t count = EntryCount(k);
  for (std::size_t i = 0; i < count; ++i) {
    all.push_back({k.entries.substr(i * size, static_cast<std::size_t>(k.keyLength)),
                   static_cast<std::int64_t>(
                       Little(k.entries, i * size + static_cast<std::size_t>(k.keyLength), 2))});
  }
  return all;
}

}  // namespace qm
