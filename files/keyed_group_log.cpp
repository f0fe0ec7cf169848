#include "files/keyed_group_log.h"

namespace qm::keyed {

namespace {

constexpr std::string_view kMagic = "QMGROUP1";

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutBytes(std::string& out, std::string_view bytes, int lengthBytes) {
  Put(out, bytes.size(), lengthBytes);
  out += bytes;
}

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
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

}  // namespace

std::string EncodeGroupLog(const GroupLog& log) {
  std::string out(kMagic);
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
  Put(out, Checksum(out), 8);
  return out;
}

bool DecodeGroupLog(std::string_view bytes, GroupLog& log) {
  if (bytes.size() < kMagic.size() + 8 || !bytes.starts_with(kMagic)) return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader sum{bytes.substr(body.size())};
  if (sum.Get(8) != Checksum(body)) return false;
  Reader r{body.substr(kMagic.size())};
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

}  // namespace qm::keyed
