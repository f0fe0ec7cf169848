#include "files/keyed_group_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/keyed.h"
#include "files/keyed_io.h"
#include "files/plain_files.h"

namespace qm::keyed {

namespace {

constexpr std::string_view kMagic = "QMGROUP2";
constexpr std::string_view kFirstMagic = "QMGROUP1";  // a log of an older build
constexpr std::size_t kLongestLog = 64 << 20;
constexpr std::size_t kHeader = 16;  // the magic and the length

void Put(std::string& out, std::uint64_t value, int bytes) {
  char low[8];
  for (int i = 0; i < bytes; ++i) low[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  out.append(low, static_cast<std::size_t>(bytes));
}

void PutBytes(std::string& out, std::string_view bytes, int lengthBytes) {
  Put(out, bytes.size(), lengthBytes);
  out += bytes;
}

// The first form's checksum: FNV-1a, a byte at a time.
std::uint64_t ByteChecksum(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Eight bytes at a time (low byte first, the last word padded with zeros),
// each step a one-to-one mix of the sum so far with the word: a log differing
// in any one word never has the same checksum. A log of a posting of a few
// hundred customers is some hundred kilobytes; this keeps its sum cheap.
std::uint64_t WordChecksum(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  return h;
}

struct Reader {
  std::string_view in;
  bool ok = true;
  std::uint64_t Get(int bytes) {
    if (in.size() < static_cast<std::size_t>(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    in.remove_prefix(static_cast<std::size_t>(bytes));
    return value;
  }
  std::string Bytes(int lengthBytes) {
    const std::uint64_t n = Get(lengthBytes);
    if (!ok || in.size() < n) {
      ok = false;
      return {};
    }
    std::string bytes(in.substr(0, n));
    in.remove_prefix(n);
    return bytes;
  }
};

// The bytes of the encoded log, so that it is built in one piece.
std::size_t EncodedSize(const GroupLog& log) {
  std::size_t size = kHeader + 8 + 4 + 8;
  for (const GroupLogPart& part : log.parts) {
    size += 4 + part.name.size() + 4;
    for (const GroupChange& c : part.changes)
      size += 1 + 2 + 2 + c.key.size() + 8 + 2 + c.record.size();
  }
  return size;
}

}  // namespace

std::string EncodeGroupLog(const GroupLog& log) {
  std::string out;
  out.reserve(EncodedSize(log));
  out += kMagic;
  Put(out, 0, 8);  // the length, below
  Put(out, static_cast<std::uint64_t>(log.number), 8);
  Put(out, log.parts.size(), 4);
  for (const GroupLogPart& part : log.parts) {
    PutBytes(out, part.name, 4);
    Put(out, part.changes.size(), 4);
    for (const GroupChange& c : part.changes) {
      out += static_cast<char>(c.kind);
      Put(out, static_cast<std::uint64_t>(c.keyNo), 2);
      PutBytes(out, c.key, 2);
      Put(out, static_cast<std::uint64_t>(c.ptr), 8);
      PutBytes(out, c.record, 2);
    }
  }
  std::string length;
  Put(length, out.size() + 8, 8);
  out.replace(kMagic.size(), 8, length);
  Put(out, WordChecksum(out), 8);
  return out;
}

bool DecodeGroupLog(std::string_view bytes, GroupLog& log) {
  const bool first = bytes.starts_with(kFirstMagic);
  if (bytes.size() < kHeader + 8 || !(first || bytes.starts_with(kMagic))) return false;
  Reader head{bytes.substr(kMagic.size(), 8)};
  const std::uint64_t length = head.Get(8);
  if (length < kHeader + 8 || length > bytes.size()) return false;
  const std::string_view body = bytes.substr(0, length - 8);
  Reader sum{bytes.substr(body.size(), 8)};
  if (sum.Get(8) != (first ? ByteChecksum(body) : WordChecksum(body))) return false;
  Reader r{body.substr(kHeader)};
  log = GroupLog{};
  log.number = static_cast<std::int64_t>(r.Get(8));
  const std::uint64_t parts = r.Get(4);
  for (std::uint64_t p = 0; r.ok && p < parts; ++p) {
    GroupLogPart part;
    part.name = r.Bytes(4);
    const std::uint64_t changes = r.Get(4);
    for (std::uint64_t i = 0; r.ok && i < changes; ++i) {
      GroupChange c;
      const char kind = static_cast<char>(r.Get(1));
      if (kind != 'A' && kind != 'W' && kind != 'D') return false;
      c.kind = static_cast<GroupChange::Kind>(kind);
      c.keyNo = static_cast<int>(r.Get(2));
      c.key = r.Bytes(2);
      c.ptr = static_cast<RecPtr>(r.Get(8));
      c.record = r.Bytes(2);
      part.changes.push_back(std::move(c));
    }
    log.parts.push_back(std::move(part));
  }
  return r.ok && r.in.empty();
}

// ---------------------------------------------------------------- the file

namespace {

// A new log gets the mode of a new data file of its directory: it holds
// records in the clear, as the files do.
int OpenLog(const std::string& name, int flags) {
  return open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
              NewFileMode(DirectoryOf(name)));
}

bool Regular(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool StartsWithMagic(int fd) {
  std::array<char, kMagic.size()> head{};
  return pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
         (std::string_view(head.data(), head.size()) == kMagic ||
          std::string_view(head.data(), head.size()) == kFirstMagic);
}

// A file that cannot be opened for want of permission may hold a group;
// nothing else there (no file, a link, a FIFO) is a log.
bool Unreadable() {
  return errno == EACCES || errno == EPERM;
}

void SyncDirectoryOf(const std::string& name) {
  const std::string dir = std::filesystem::path(name).parent_path().string();
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

LogWatch::LogWatch(std::string logName) : name(std::move(logName)) {}
LogWatch::LogWatch(LogWatch&& other) noexcept : name(std::move(other.name)), fd(other.fd) {
  other.fd = -1;
}
LogWatch::~LogWatch() {
  if (fd >= 0) close(fd);
}

bool LogWaiting(const std::string& name) {
  const int fd = OpenLog(name, O_RDONLY);
  if (fd < 0) return Unreadable();
  const bool waiting = Regular(fd) && StartsWithMagic(fd);
  close(fd);
  return waiting;
}

// The watch keeps the log open once it exists, and opens it again when it
// has been removed or replaced.
bool LogWaiting(LogWatch& watch) {
  if (watch.fd >= 0) {
    struct stat st {};
    if (fstat(watch.fd, &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode)) {
      close(watch.fd);
      watch.fd = -1;
    }
  }
  if (watch.fd < 0) {
    const int fd = OpenLog(watch.name, O_RDONLY);
    if (fd < 0) return Unreadable();
    if (!Regular(fd)) {
      close(fd);
      return false;
    }
    watch.fd = fd;
  }
  return StartsWithMagic(watch.fd);
}

int ReadGroupLog(const std::string& name, GroupLog& log) {
  const int fd = OpenLog(name, O_RDONLY);
  if (fd < 0) return Unreadable() ? status::kInUse : status::kKeyNotFound;
  struct stat st {};
  std::string bytes;
  int result = status::kKeyNotFound;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.resize(std::min(static_cast<std::size_t>(st.st_size), kLongestLog));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    bytes.resize(done);
    if (DecodeGroupLog(bytes, log)) result = status::kDone;
  }
  close(fd);
  return result;
}

int WriteGroupLog(const std::string& name, const GroupLog& log) {
  const std::string bytes = EncodeGroupLog(log);
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(name));
  const int fd = OpenLog(name, O_RDWR | O_CREAT);
  // A link (ELOOP), a directory (EISDIR) or a FIFO or device in the log's
  // place is no log: nothing commits over it, and it is told as such.
  if (fd < 0)
    return errno == ELOOP || errno == EISDIR ? status::kNotPlainFile : StatusOfErrno(errno);
  int error = 0;
  if (!Regular(fd)) {
    close(fd);
    return status::kNotPlainFile;
  }
  if (StartsWithMagic(fd)) {
    error = EEXIST;
  } else {
    // A new log's mode, whatever the umask; a mode it keeps is no failure.
    if (!existed) static_cast<void>(fchmod(fd, NewFileMode(DirectoryOf(name))));
    if ((error = WriteAllAt(fd, bytes, 0)) == 0 && fdatasync(fd) != 0) error = errno;
  }
  if (error != 0 && error != EEXIST) {
    static constexpr std::array<char, kMagic.size()> kEmpty{};
    static_cast<void>(pwrite(fd, kEmpty.data(), kEmpty.size(), 0));
  }
  close(fd);
  if (error != 0) return error == EEXIST ? status::kDamaged : StatusOfErrno(error);
  // A new log's name must last as long as the group in it.
  if (!existed) SyncDirectoryOf(name);
  return status::kDone;
}

void ClearGroupLog(const std::string& name) {
  const int fd = OpenLog(name, O_WRONLY);
  if (fd < 0) return;
  if (Regular(fd)) {
    static constexpr std::array<char, kMagic.size()> kEmpty{};
    static_cast<void>(pwrite(fd, kEmpty.data(), kEmpty.size(), 0));
  }
  close(fd);
}

}  // namespace qm::keyed
