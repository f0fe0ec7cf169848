/*
 * Creates the common area with its starting values and carries it, together with the console
 * state, through a file. Encoding and decoding run the same field visitor, once with a Writer and
 * once with a Reader, so both directions follow one order. The file functions only add the disk
 * access around these two. A decode that fails leaves the caller's common area and console state
 * as they were.
 */
#include "shared/common_area.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "console/dates.h"
#include "console/keys.h"
#include "shared/messages.h"

namespace qm {

namespace {

// The file's only format mark. The fields carry no names or tags, so a file with another field
// order could be misread if this line stayed the same.
constexpr std::string_view kMagic = "QUILLMARK COMMON AREA 2\n";

// Every field of the common area, in one fixed order, for both directions.
template <class CA, class Visitor>
void VisitFields(CA& c, Visitor&& v) {
  // The order of these calls is the file layout. CA is deduced as const for writing and non-const
  // for reading, which lets one list serve both.
  v(c.CompanyId);
  v(c.ModuleCode);
  v(c.ModuleTitle);
  v(c.ProgramTitle);
  v(c.RunDate);
  v(c.RunDay);
  for (auto& s : c.MenuPath) v(s);
  v(c.ProgramQueue);
  for (auto& s : c.ModuleWork) v(s);
  for (auto& s : c.NextProgramFile) v(s);
  for (auto& s : c.NextProgramTitle) v(s);
  for (auto& k : c.NextProgramHotKey) v(k);
  v(c.AccessLevel);
  v(c.PassedCustomerId);
  v(c.LastReport);
  v(c.AmountConstants.bias);
  v(c.AmountConstants.lead);
  v(c.AmountConstants.tail);
  v(c.ListKey);
  v(c.NextProgramKey);
  v(c.TopOfFormCode);
  v(c.NormalPrintCode);
  v(c.CompressPrintCode);
  v(c.ResetPrintCode);
  for (auto& s : c.HandOver) v(s);
  v(c.FileInUseText);
  v(c.MenuMissingText);
  v(c.ProgramMissingText);
  v(c.OpenFailureText2);
  v(c.OpenFailureSuffix);
  v(c.OpenFailureSuffix2);
  v(c.RecordChangedText);
  v(c.InstallBusyText);
  v(c.BadPathText);
  v(c.PressEnterText);
}

struct Writer {
  std::string out;
  void raw(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
  void operator()(const std::string& s) {
    // A string is stored as a four-byte length and then its bytes, so it may contain zero bytes;
    // "AB" takes six bytes. Numbers are copied in the machine's own byte order.
    const auto n = static_cast<std::uint32_t>(s.size());
    raw(&n, sizeof n);
    out += s;
  }
  void operator()(const int& i) {
    // Widened to eight bytes so that the stored size does not depend on the size of int.
    const auto n = static_cast<std::int64_t>(i);
    raw(&n, sizeof n);
  }
  void operator()(const double& d) { raw(&d, sizeof d); }
};

struct Reader {
  std::string_view in;
  bool ok = true;
  bool raw(void* p, std::size_t n) {
    // The first short read clears ok, and every later read then fails too. The visitor can
    // therefore run through all fields without checks, and the result is tested once at the end.
    if (!ok || in.size() < n) return ok = false;
    std::memcpy(p, in.data(), n);
    in.remove_prefix(n);
    return true;
  }
  void operator()(std::string& s) {
    std::uint32_t n = 0;
    // The length comes from the file, so it is compared with the bytes left before the text is
    // taken.
    if (!raw(&n, sizeof n) || in.size() < n) {
      ok = false;
      return;
    }
    s.assign(in.substr(0, n));
    in.remove_prefix(n);
  }
  void operator()(int& i) {
    std::int64_t n = 0;
    if (raw(&n, sizeof n)) i = static_cast<int>(n);
  }
  void operator()(double& d) { raw(&d, sizeof d); }
};

}  // namespace

CommonArea FreshCommonArea(std::string_view runDate) {
  CommonArea c;
  c.RunDate = std::string(runDate);
  DateToDays(c.RunDate, c.RunDay);
  c.ListKey = key::ListKey;
  c.NextProgramKey = key::NextProgramKey;
  c.AmountConstants = AmountForm{};  // bias 2^36, bytes 00 00 before, 30 42 after
  // One zero byte, given with an explicit count because a "\0" literal would convert to an empty
  // string.
  c.TopOfFormCode = std::string(1, '\0');
  c.FileInUseText = "FILE IN USE BY ANOTHER USER - TRY AGAIN LATER";
  c.MenuMissingText = "MAIN MENU PROGRAM HALL8.OVL NOT FOUND - CHECK THE INSTALLATION";
  c.ProgramMissingText = "PROGRAM NOT FOUND - RETURNING TO THE MAIN MENU";
  c.OpenFailureText2 = "RUN THE DATA FILE UTILITY TO ENLARGE OR RECREATE IT.";
  c.OpenFailureSuffix = " IS FULL OR CANNOT BE USED";
  c.OpenFailureSuffix2 = " CANNOT BE EXAMINED";
  c.RecordChangedText = "RECORD WAS CHANGED BY ANOTHER USER - PLEASE REVIEW IT AGAIN";
  c.InstallBusyText = "INSTALLATION ALREADY IN PROGRESS OR INTERRUPTED - RUN IT AGAIN";
  c.BadPathText = "INVALID PATH NAME - PLEASE ENTER ANOTHER";
  c.PressEnterText = kPressEnterPrompt + "<I003601>";
  return c;
}

std::string EncodeCommonArea(const CommonArea& c, std::string_view consoleState) {
  Writer w;
  w.out = std::string(kMagic);
  VisitFields(c, w);
  w(std::string(consoleState));
  return w.out;
}

bool DecodeCommonArea(std::string_view text, CommonArea& c, std::string& consoleState) {
  if (text.substr(0, kMagic.size()) != kMagic) return false;
  Reader r{text.substr(kMagic.size())};
  // Decoded into a local copy, so that a text which breaks off halfway does not leave the caller
  // with a mix of old and new fields.
  CommonArea decoded;
  VisitFields(decoded, r);
  std::string state;
  r(state);
  // Bytes left over count as a failure as well, since they mean the text does not match this field
  // list.
  if (!r.ok || !r.in.empty()) return false;
  c = std::move(decoded);
  consoleState = std::move(state);
  return true;
}

bool WriteCommonAreaFile(const std::string& path, const CommonArea& c,
                         std::string_view consoleState) {
  const std::string data = EncodeCommonArea(c, consoleState);
  // The data goes to a second file beside the target, and the rename then replaces the target in
  // one step. A failed write leaves the previous file in place.
  const std::string temp = path + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of
  // zero ends it as a failure instead of repeating forever.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ::rename(temp.c_str(), path.c_str()) == 0;
}

bool ReadCommonAreaFile(const std::string& path, CommonArea& c, std::string& consoleState) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file reaches this point as an empty text and is refused because the opening line does
  // not match.
  return DecodeCommonArea(buffer.str(), c, consoleState);
}

}  // namespace qm
