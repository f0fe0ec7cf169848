// keyfile: looks into, dumps, loads and creates keyed files from the command
// line, for users and tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/dates.h"
#include "files/keyed.h"
#include "files/record.h"
#include "tools/record_csv.h"

namespace {

// Turns one command line into one piece of work on a keyed file or a record layout. main hands the
// arguments to Run, which picks a command function, and the value that function returns goes back
// unchanged as the exit status. Commands that work on records open the file through OpenKeyedFile,
// find their way with FindKey and read by the pointer it gives. Those that change records take the
// write lock first, and report success only once ReleaseLock has succeeded. Errors and notes go to
// standard error, so dumps and CSV on standard output stay free of them.
constexpr int kExitDone = 0;
// Covers more than the keyed file itself: a bad input line or CSV row, a refused key and output
// that could not be written end with this status too.
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

// Printed on standard output by --help and on standard error by BadUse. The limits in the text
// (26, 256) are typed in by hand, while the checks use kMaxKeyLength and kMaxRecordLength, so a
// change to either constant has to be repeated here and in the error messages.
constexpr const char* kUsage =
    "usage: keyfile info FILE\n"
    "       keyfile dump FILE\n"
    "       keyfile show FILE LAYOUT\n"
    "       keyfile load FILE [--duplicates]\n"
    "       keyfile create FILE --record-length N --blocks N\n"
    "                      [--header TEXT] [--date MM/DD/YY]\n"
    "       keyfile fields [LAYOUT]\n"
    "       keyfile make-record LAYOUT [FIELD=VALUE ...]\n"
    "       keyfile set-fields FILE KEY LAYOUT FIELD=VALUE ...\n"
    "       keyfile export FILE --layout LAYOUT [--output CSV]\n"
    "       keyfile import FILE --layout LAYOUT [--update] CSV\n"
    "       keyfile --help\n"
    "\n"
    "  info    record length, records in use and capacity of a keyed file\n"
    "  dump    one line per record in key order: the key, a tab, the record;\n"
    "          bytes outside printable ASCII and the backslash are written \\xHH\n"
    "  show    one line per record in key order: the key, then each field of the\n"
    "          record layout named (a tab, name=value; repeated fields as\n"
    "          name[i]=value), in the form a person types it: amounts with two\n"
    "          decimals, dates MM/DD/YY; bytes written as by dump. keyfile\n"
    "          fields lists the layouts\n"
    "  load    adds the records given on standard input as lines of the dump's\n"
    "          form; each key is padded with blanks to 26 characters, as the\n"
    "          programs' keys are. Nothing is added when a line is bad, or when\n"
    "          a key is in the file already or twice in the lines, unless\n"
    "          --duplicates is given (for files that keep equal keys).\n"
    "  create  a new, empty keyed file holding blocks * 128 / record length + 8\n"
    "          records (record length 1-256); the date defaults to today\n"
    "  fields  the record layouts the system knows, or the fields of one:\n"
    "          name, position, width and form\n"
    "  make-record\n"
    "          one line in the form load takes: the layout's record with every\n"
    "          field empty (texts blank, amounts 0, dates empty) except those\n"
    "          given; its key is the record's first key-length characters\n"
    "  set-fields\n"
    "          changes fields of the record under KEY in place, under the\n"
    "          file's write lock; the other bytes stay as they are\n"
    "  export  the records of the layout as CSV (RFC 4180, UTF-8, CRLF): a header\n"
    "          row of the field names, then a row per record in key order, the\n"
    "          key first, values as show writes them; on standard output or\n"
    "          into the file CSV\n"
    "  import  adds the records of a CSV in export's form (a byte-order mark\n"
    "          and LF or CR line ends are taken too). Every row is checked\n"
    "          first, and nothing is added when one is bad. A key already in\n"
    "          the file is refused, unless the layout keeps equal keys or\n"
    "          --update is given: that rewrites the fields of its record (of\n"
    "          equal keys, the n-th row of a key the n-th record) and keeps the\n"
    "          record's other bytes; a new record is blank outside its fields\n"
    "\n"
    "Values are typed as the fields read: texts as they are, flags Y or N,\n"
    "numbers in decimal, dates MM/DD/YY, amounts with two decimals (12.34).\n"
    "FIELD[i]=VALUE sets occurrence i of a repeated field, counted from 0 as\n"
    "show writes them.\n"
    "\n"
    "Exit status: 0 done, 1 the file could not be used, 2 bad use.\n";

// Returns the status as well as printing, so a caller can write `return BadUse(...)`. An empty
// reason prints the usage text alone, which is what Run wants when too few arguments were given.
int BadUse(std::string_view why) {
  if (!why.empty()) std::cerr << "keyfile: " << why << "\n";
  std::cerr << kUsage;
  return kExitUsage;
}

// Words for a status of the file services, to stand after the file's name. A status without a case
// of its own still shows its number, so nothing is reported as a bare failure.
std::string Meaning(int st) {
  switch (st) {
    case qm::status::kNotFound:
      return "not found, or not a keyed file";
    case qm::status::kInUse:
      return "in use by another user";
    case qm::status::kNoPermission:
      return "no permission to use it or its directory";
    case qm::status::kNotPlainFile:
      return "not a plain file (a symbolic link, FIFO, device or directory)";
    case qm::status::kFileExists:
      return "already exists";
    case qm::status::kFileFull:  // from CreateFile: no room for the file
      return "not enough room on the disk";
    case qm::status::kDiskFull:
      return "the disk is full";
    case qm::status::kDamaged:
      return "the file is damaged";
    case qm::status::kBadArgument:
      return "bad argument";
    default:
      return "failed with status " + std::to_string(st);
  }
}

// kNotFound stands both for a missing file and for one that is not a keyed file, so stat is asked
// which it is: if stat fails too, the message is "no such file", otherwise Meaning's wording is
// used.
int FileError(const std::string& file, int st) {
  struct stat info {};
  const bool missing = st == qm::status::kNotFound && stat(file.c_str(), &info) != 0;
  std::cerr << "keyfile: " << file << ": " << (missing ? "no such file" : Meaning(st)) << "\n";
  return kExitFile;
}

// The output must have reached its destination: a dump that could not be
// written to a full disk is no dump.
int OutputWritten() {
  // The flush has to come before the test: text still in the buffer has not met the full disk or
  // closed pipe yet, and the stream would look good while the exit status was being decided.
  std::cout.flush();
  if (std::cout.good()) return kExitDone;
  std::cerr << "keyfile: the output could not be written\n";
  return kExitFile;
}

// ------------------------------------------------------------- line form

std::string Escaped(std::string_view bytes) {
  // Tab and line feed lie below 0x20 and are escaped, so in a dumped line the only raw tab is the
  // separator and the only raw line feed is the end. The backslash is escaped as well, which lets
  // Unescaped take any backslash as the start of an escape. A byte 0x0A becomes \x0A: 0x0A >> 4 is
  // 0 and 0x0A & 0x0f is 10, the digit A.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // A plain char may be signed; without the cast a byte such as 0xE9 could be negative, and the
    // shift below would then index outside kHex.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e || c == '\\') {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0x0f];
    } else {
      out += c;
    }
  }
  return out;
}

// The value of one hex digit, or -1 for any other character. Lower case is taken too, though
// Escaped writes upper case, so lines typed by hand may use either.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The reverse of Escaped. On false, `out` holds what was decoded up to the bad escape and must not
// be used.
bool Unescaped(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // An escape needs the three characters after the backslash to exist. For "\x41" the size is 4
    // and i is 0, so 0 + 3 is still inside; for "\x4" the size is 3 and the text is refused before
    // anything past its end is read.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
    const int high = HexValue(text[i + 2]);
    const int low = HexValue(text[i + 3]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    // Skips x and the two digits; the loop's own ++i then steps past the last of them. For "\x41"
    // the byte added is 4 * 16 + 1 = 65, the letter A.
    i += 3;
  }
  return true;
}

// One decoded input line of load. After ParseLine has accepted it, the key is padded to
// kMaxKeyLength and the record is as long as it was typed.
struct LoadRecord {
  std::string key;
  std::string record;
};

// One input line: an error text, or "" when the line is good.
std::string ParseLine(std::string_view line, LoadRecord& r) {
  // The first tab separates key from record. Later raw tabs are taken as bytes of the record,
  // since Unescaped passes on whatever is not a backslash.
  const auto tab = line.find('\t');
  if (tab == std::string_view::npos) return "no tab between key and record";
  if (!Unescaped(line.substr(0, tab), r.key)) return "bad \\xHH in the key";
  if (!Unescaped(line.substr(tab + 1), r.record)) return "bad \\xHH in the record";
  // Lengths are checked after decoding, so an escape of four characters counts as one byte. The
  // check must also stand before the resize below, which would otherwise cut a longer key short
  // without a message.
  if (r.key.size() > static_cast<std::size_t>(qm::kMaxKeyLength)) {
    return "key longer than 26 bytes";
  }
  if (r.record.size() > static_cast<std::size_t>(qm::kMaxRecordLength)) {
    return "record longer than 256 bytes";
  }
  // Pads with blanks, so a short key typed without them compares equal to the padded keys in the
  // file and in the other lines.
  r.key.resize(qm::kMaxKeyLength, ' ');
  return "";
}

// ------------------------------------------------------------- commands

// An open file that is closed when the command ends.
struct OpenKeyedFile {
  qm::FileServices fs;
  int handle = 0;
  int status = 0;
  // A constructor cannot return a status, so the result is left in `status`. The handle means
  // something only when that is 0, which is why the commands test it before any other call.
  OpenKeyedFile(const std::string& file, int mode) {
    status = qm::InitFileServices(fs);
    if (status == 0) status = qm::OpenFile(fs, file, mode, handle);
  }
};

int Info(const std::string& file) {
  OpenKeyedFile f(file, qm::openmode::kReadOnly);
  if (f.status != 0) return FileError(file, f.status);
  std::string info;
  std::string header;
  int st = qm::FileInfo(f.fs, f.handle, info);
  // kFileEmpty is no failure here: a file without records still has a record length and a capacity
  // to show.
  if (st != 0 && st != qm::status::kFileEmpty) return FileError(file, st);
  if ((st = qm::ReadHeader(f.fs, f.handle, header)) != 0) return FileError(file, st);
  std::cout << "record length: " << qm::InfoRecordLength(info) << "\n"
            << "records in use: " << qm::InfoRecordsInUse(info) << "\n"
            << "capacity: " << qm::InfoCapacity(info) << "\n"
            << "created: " << qm::InfoCreated(header) << "\n"
            << "header: " << qm::InfoHeaderText(header) << "\n";
  return OutputWritten();
}

// Walks the keys in order and writes the form that load reads back. Records are written as they
// are read, so an error halfway leaves the earlier lines on standard output and only the exit
// status tells that the dump is incomplete.
int Dump(const std::string& file) {
  OpenKeyedFile f(file, qm::openmode::kReadOnly);
  if (f.status != 0) return FileError(file, f.status);
  std::string key;
  qm::RecPtr ptr = 0;
  std::int64_t dumped = 0;
  int st = qm::FindKey(f.fs, f.handle, qm::findmode::kFirst, 1, key, ptr);
  // `key` and `ptr` carry the place in the file from one call to the next, so the loop body must
  // not change them.
  for (; st == 0; st = qm::FindKey(f.fs, f.handle, qm::findmode::kNext, 1, key, ptr)) {
    std::string record;
    if ((st = qm::ReadRecord(f.fs, f.handle, ptr, record)) != 0) return FileError(file, st);
    std::cout << Escaped(key) << '\t' << Escaped(record) << '\n';
    ++dumped;
  }
  // A walk ends with kNoNextKey after the last record, or with kFileEmpty when there was none. Any
  // other status means it broke off early and has to be reported.
  if (st != qm::status::kNoNextKey && st != qm::status::kFileEmpty) return FileError(file, st);
  std::string info;
  // Without the information block there is only no note below.
  static_cast<void>(qm::FileInfo(f.fs, f.handle, info));
  // The walk covers key number 1 only, while the count in the information block is for the file.
  // With 10 records in use and 8 dumped, the note says that 2 are not shown.
  const std::int64_t inUse = qm::InfoRecordsInUse(info);
  if (inUse > dumped) {
    std::cerr << "keyfile: " << file << ": " << inUse - dumped
              << " records under other key numbers are not shown\n";
  }
  return OutputWritten();
}

// A key as the dump shows it, for messages.
std::string Shown(std::string key) {
  // Drops the padding blanks. For "AB" followed by blanks the last other character is at 1, so
  // erasing starts at 2. For a key of blanks only, find_last_not_of gives npos, and npos + 1 wraps
  // to 0, which empties the string.
  key.erase(key.find_last_not_of(' ') + 1);
  return Escaped(key);
}

// Without duplicates no key of the lines may be in the file already or twice
// in the lines; checked under the load's write lock, before anything is added.
bool KeysAreNew(OpenKeyedFile& f, const std::string& file, const std::vector<LoadRecord>& records,
                int& st) {
  // False has two meanings, told apart by `st`: nonzero is a file error that the caller still has
  // to report, 0 is a repeated key whose message has already been shown.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A copy, because FindKey takes the key by reference and may write to it, while the line's own
    // key is still needed for the set and the message.
    std::string key = records[i].key;
    qm::RecPtr ptr = 0;
    st = qm::FindKey(f.fs, f.handle, qm::findmode::kExact, 1, key, ptr);
    const bool onFile = st == 0;
    if (st != 0 && st != qm::status::kKeyNotFound && st != qm::status::kFileEmpty) return false;
    // "Not found" is the good answer here, so the status is cleared; left as it was, the caller
    // would report it as a file error.
    st = 0;
    if (onFile || !seen.insert(records[i].key).second) {
      // i + 1 is the input line number because Load gives up at the first bad line, so line n of
      // the input is the record at index n - 1.
      std::cerr << "keyfile: line " << i + 1 << ": the key '" << Shown(records[i].key) << "' is "
                << (onFile ? "in " + file + " already" : "on an earlier line too")
                << "; nothing was added (--duplicates adds equal keys)\n";
      return false;
    }
  }
  return true;
}

// One record's fields as name=value, each after a tab.
std::string ShownFields(const qm::RecordLayout& layout, std::string_view record) {
  std::string line;
  for (const qm::RecordField& f : layout.fields) {
    // Only a repeated field gets an index in its name: one that occurs 3 times gives name[0]= to
    // name[2]=, and one that occurs once gives plain name=, the same spelling that Assign accepts.
    for (int i = 0; i < f.occurs; ++i) {
      line += '\t';
      line += f.name;
      if (f.occurs > 1) line += "[" + std::to_string(i) + "]";
      line += '=';
      line += Escaped(qm::FormatField(record, f, i));
    }
  }
  return line;
}

// The walk is the same as in Dump, with the record cut into fields instead of written whole. The
// layout is looked up first, so a mistyped name is reported as bad use without opening the file.
int Show(const std::string& file, const std::string& layoutName) {
  const qm::RecordLayout* layout = qm::FindRecordLayout(layoutName);
  if (layout == nullptr) return BadUse("no record layout " + layoutName);
  OpenKeyedFile f(file, qm::openmode::kReadOnly);
  if (f.status != 0) return FileError(file, f.status);
  std::string key;
  qm::RecPtr ptr = 0;
  int st = qm::FindKey(f.fs, f.handle, qm::findmode::kFirst, 1, key, ptr);
  for (; st == 0; st = qm::FindKey(f.fs, f.handle, qm::findmode::kNext, 1, key, ptr)) {
    std::string record;
    if ((st = qm::ReadRecord(f.fs, f.handle, ptr, record)) != 0) return FileError(file, st);
    std::cout << Escaped(key) << ShownFields(*layout, record) << '\n';
  }
  if (st != qm::status::kNoNextKey && st != qm::status::kFileEmpty) return FileError(file, st);
  return OutputWritten();
}

int Load(const std::string& file, bool duplicates) {
  std::vector<LoadRecord> records;
  std::string line;
  // All of standard input is read and checked before the file is opened. A bad line therefore
  // leaves the file untouched, and the write lock is not held while a slow or interactive input is
  // still arriving.
  for (int lineNo = 1; std::getline(std::cin, line); ++lineNo) {
    LoadRecord r;
    const std::string error = ParseLine(line, r);
    if (!error.empty()) {
      std::cerr << "keyfile: line " << lineNo << ": " << error << "; nothing was added\n";
      return kExitFile;
    }
    records.push_back(std::move(r));
  }
  OpenKeyedFile f(file, qm::openmode::kShared);
  if (f.status != 0) return FileError(file, f.status);
  // The lock is taken before KeysAreNew and kept until the last record is in, so no other user can
  // add one of the keys between the check and the adding.
  int st = qm::WriteLock(f.fs, f.handle);
  if (st != 0) return FileError(file, st);
  if (!duplicates && !KeysAreNew(f, file, records, st)) {
    // Nothing was changed under the lock: a failed release loses nothing.
    static_cast<void>(qm::ReleaseLock(f.fs, f.handle));
    // A nonzero status is a file error without a message so far; with 0, KeysAreNew has already
    // told which key was refused.
    return st != 0 ? FileError(file, st) : kExitFile;
  }
  bool full = false;
  for (const LoadRecord& r : records) {
    qm::RecPtr ptr = 0;
    st = duplicates ? qm::AddKey(f.fs, f.handle, 1, r.key, ptr, r.record)
                    : qm::AddUniqueKey(f.fs, f.handle, 1, r.key, ptr, r.record);
    // Taken as a notice and not as a failure: the loop goes on, the record stays in the count, and
    // the warning follows once the lock has been released.
    if (st == qm::status::kFileFull) {
      full = true;
    } else if (st != 0) {
      return FileError(file, st);  // closing without the release keeps nothing
    }
  }
  // Success is reported only after this call, because records added under the lock are kept by the
  // release. A failure here means the load did not take place.
  if ((st = qm::ReleaseLock(f.fs, f.handle)) != 0) return FileError(file, st);
  std::cout << "keyfile: " << records.size() << " records added to " << file << "\n";
  if (full) std::cerr << "keyfile: " << file << ": the file is now full\n";
  return OutputWritten();
}

// The whole text must be a number that fits an int: "12x" fails because reading stops before the
// x, and empty text, a leading plus sign or blank and a value out of range fail as well. A minus
// sign is accepted, so callers check the lower bound themselves.
bool Number(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

int Create(const std::string& file, const std::vector<std::string>& options) {
  int recordLength = 0;
  int blocks = 0;
  std::string header;
  std::string date = qm::TodayDate();
  // Options come in pairs of name and value, hence the step of 2. An odd argument at the end is a
  // name whose value is missing. When an option is given twice, the later value stands.
  for (std::size_t i = 0; i < options.size(); i += 2) {
    const std::string& name = options[i];
    if (i + 1 >= options.size()) return BadUse(name + " needs a value");
    const std::string& value = options[i + 1];
    if (name == "--record-length") {
      if (!Number(value, recordLength) || recordLength < 1 || recordLength > qm::kMaxRecordLength) {
        return BadUse("--record-length must be a number from 1 to 256");
      }
    } else if (name == "--blocks") {
      if (!Number(value, blocks) || blocks < 1)
        return BadUse("--blocks must be a number from 1 to 2147483647");
    } else if (name == "--header") {
      if (value.size() > 64) return BadUse("--header takes at most 64 characters");
      header = value;
    } else if (name == "--date") {
      if (value.size() > 8) return BadUse("--date takes at most 8 characters");
      date = value;
    } else {
      return BadUse("unknown option " + name);
    }
  }
  // Both numbers were checked to be at least 1 when given, so a 0 here can only mean that the
  // option was left out.
  if (recordLength == 0 || blocks == 0) return BadUse("create needs --record-length and --blocks");
  const int st = qm::CreateFile(file, date, recordLength, blocks, header);
  return st == 0 ? kExitDone : FileError(file, st);
}

// ------------------------------------------------------------- record layouts

const char* FormName(qm::FieldForm form) {
  switch (form) {
    case qm::FieldForm::kText:
      return "text";
    case qm::FieldForm::kFlag:
      return "flag Y/N";
    case qm::FieldForm::kDigits:
      return "digits";
    case qm::FieldForm::kNumber:
      return "number";
    case qm::FieldForm::kInt2:
      return "2-byte integer";
    case qm::FieldForm::kDate2:
      return "date MM/DD/YY";
    case qm::FieldForm::kAmount5:
      return "amount (5-byte packed cents)";
    case qm::FieldForm::kAmount4:
      return "amount (4-character form)";
  }
  return "?";
}

// The layout of that name; nullptr (with the message shown) when none.
const qm::RecordLayout* FindLayout(const std::string& name) {
  const qm::RecordLayout* layout = qm::FindRecordLayout(name);
  if (!layout)
    std::cerr << "keyfile: no record layout " << name << " (keyfile fields lists them)\n";
  return layout;
}

// Without an argument it lists the layout names, with one it lists that layout's fields. No keyed
// file is needed, which is why Run handles this command before it asks for a file name.
int Fields(const std::vector<std::string>& args) {
  if (args.empty()) {
    for (const qm::RecordLayout* layout : qm::RecordLayouts()) std::cout << layout->name << "\n";
    return OutputWritten();
  }
  if (args.size() > 1) return BadUse("too many arguments");
  const qm::RecordLayout* layout = FindLayout(args[0]);
  if (!layout) return kExitUsage;
  std::cout << layout->name << ": record length " << layout->recordLength << ", key length "
            << layout->keyLength << "\n";
  for (const qm::RecordField& f : layout->fields) {
    std::cout << "  " << f.name;
    // The last index is one less than the count, so a field that occurs 3 times is shown as [0-2];
    // `stride` tells how far apart the occurrences lie.
    if (f.occurs > 1) std::cout << "[0-" << f.occurs - 1 << "]";
    std::cout << "  at " << f.position;
    if (f.occurs > 1) std::cout << " every " << f.stride;
    std::cout << ", " << f.width << " characters, " << FormName(f.form) << "\n";
  }
  return OutputWritten();
}

// Puts FIELD=VALUE or FIELD[n]=VALUE into the record; an error text, or ""
// when it was put.
std::string Assign(const qm::RecordLayout& layout, std::string_view assignment,
                   std::string& record) {
  // Splits at the first equals sign, so the value itself may contain more of them.
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) return "not FIELD=VALUE: " + std::string(assignment);
  std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  int occurrence = 0;
  if (const auto open = name.find('['); open != std::string_view::npos) {
    // The text between the brackets. For "AMT[2]" the bracket is at 3 and the size is 6, so 6 - 3
    // - 2 = 1 character is taken from position 4: "2". When the closing bracket is missing the cut
    // is meaningless, and the test of the last character below refuses the name.
    const std::string_view number = name.substr(open + 1, name.size() - open - 2);
    if (name.back() != ']' || !Number(number, occurrence))
      return "bad occurrence in " + std::string(name);
    name = name.substr(0, open);
  }
  const qm::RecordField* f = qm::FindField(layout, name);
  if (!f) return "no field " + std::string(name) + " in " + std::string(layout.name);
  // Number lets a minus sign through, so [-1] gets this far and is stopped here together with
  // indexes past the end. A field that occurs once accepts [0] as well as no index.
  if (occurrence < 0 || occurrence >= f->occurs)
    return std::string(name) + " has occurrences 0 to " + std::to_string(f->occurs - 1);
  // Two kinds of refusal are told apart: a value of the right form that is too long for the field,
  // and text that is not of the field's form at all.
  switch (qm::ParseField(record, *f, value, occurrence)) {
    case qm::status::kDone:
      return "";
    case qm::status::kOverflow:
      return std::string(assignment) + ": does not fit in " + std::to_string(f->width) +
             " characters";
    default:
      return std::string(assignment) + ": not a " + FormName(f->form);
  }
}

// Every assignment into the record; false (with the message shown) at the
// first that cannot be made.
bool AssignAll(const qm::RecordLayout& layout, const std::vector<std::string>& assignments,
               std::string& record) {
  // Stops at the first failure, and the assignments before it have already been put into `record`.
  // Callers must throw the record away on false.
  for (const std::string& a : assignments) {
    const std::string error = Assign(layout, a, record);
    if (!error.empty()) {
      std::cerr << "keyfile: " << error << " (keyfile fields " << layout.name
                << " lists the fields)\n";
      return false;
    }
  }
  return true;
}

int MakeRecord(const std::vector<std::string>& args) {
  if (args.empty()) return BadUse("make-record needs a record layout");
  const qm::RecordLayout* layout = FindLayout(args[0]);
  if (!layout) return kExitUsage;
  // Starts blank, then has ParseField put an empty value into each occurrence. Blanks alone would
  // not do, since the empty value of a form need not be blank: an empty amount is 0. The
  // assignments come last, so they replace these empty values.
  std::string record(static_cast<std::size_t>(layout->recordLength), ' ');
  for (const qm::RecordField& f : layout->fields)
    for (int i = 0; i < f.occurs; ++i)
      if (qm::ParseField(record, f, "", i) != 0) return BadUse("bad layout " + args[0]);
  if (!AssignAll(*layout, {args.begin() + 1, args.end()}, record)) return kExitUsage;
  std::string key = record.substr(0, static_cast<std::size_t>(layout->keyLength));
  // The padding is dropped for a shorter line; load pads the key again. A key of blanks only
  // becomes empty here and is refused below, as the record could not be told from one without a
  // key.
  key.erase(key.find_last_not_of(' ') + 1);
  if (key.empty())
    return BadUse("the record's key (its first " + std::to_string(layout->keyLength) +
                  " characters) is blank");
  std::cout << Escaped(key) << '\t' << Escaped(record) << '\n';
  return OutputWritten();
}

int SetFields(const std::vector<std::string>& args) {
  // Four arguments are the least that make sense: the file, the key, the layout and one
  // assignment.
  if (args.size() < 4) return BadUse("set-fields needs FILE KEY LAYOUT FIELD=VALUE ...");
  const std::string& file = args[0];
  if (args[1].size() > static_cast<std::size_t>(qm::kMaxKeyLength))
    return BadUse("key longer than 26 bytes");
  const qm::RecordLayout* layout = FindLayout(args[2]);
  if (!layout) return kExitUsage;
  const std::vector<std::string> assignments(args.begin() + 3, args.end());
  std::string check;  // the assignments are checked before the file is touched
  // A trial run on a scratch string that is then thrown away. Mistyped fields and values are found
  // while no lock is held and the file is still closed.
  if (!AssignAll(*layout, assignments, check)) return kExitUsage;

  OpenKeyedFile f(file, qm::openmode::kShared);
  if (f.status != 0) return FileError(file, f.status);
  int st = qm::WriteLock(f.fs, f.handle);
  if (st != 0) return FileError(file, st);
  std::string key = args[1];
  // Keys are stored padded with blanks, so the key as typed has to be padded to the same length
  // for the exact search to find it.
  key.resize(qm::kMaxKeyLength, ' ');
  qm::RecPtr ptr = 0;
  st = qm::FindKey(f.fs, f.handle, qm::findmode::kExact, 1, key, ptr);
  // Both statuses mean that there is no such record. Returning here without ReleaseLock is
  // harmless, because nothing was written and the file is closed when the command ends.
  if (st == qm::status::kKeyNotFound || st == qm::status::kFileEmpty) {
    std::cerr << "keyfile: " << file << ": no record under the key " << args[1] << "\n";
    return kExitFile;
  }
  // The record is read under the lock and the assignments are made on that copy. Reading it
  // earlier could write back old bytes over a change that another user made in between.
  std::string record;
  if (st == 0) st = qm::ReadRecord(f.fs, f.handle, ptr, record);
  if (st != 0) return FileError(file, st);
  if (!AssignAll(*layout, assignments, record)) return kExitUsage;
  // Putting a field into the string may lengthen it, so the size is checked again before the
  // write.
  if (record.size() > static_cast<std::size_t>(qm::kMaxRecordLength))
    return BadUse("the changed record is longer than 256 bytes");
  if ((st = qm::WriteRecord(f.fs, f.handle, ptr, record)) != 0) return FileError(file, st);
  if ((st = qm::ReleaseLock(f.fs, f.handle)) != 0) return FileError(file, st);
  std::cout << "keyfile: record " << args[1] << " of " << file << " changed\n";
  return OutputWritten();
}

// ------------------------------------------------------------- CSV

struct CsvOptions {
  const qm::RecordLayout* layout = nullptr;
  std::string output;
  bool update = false;
  std::vector<std::string> files;  // the arguments that are no option
};

// --layout (required), --output and --update where `allowed` names them:
// kExitDone, or kExitUsage with the message shown.
int ReadCsvOptions(const std::vector<std::string>& args, std::string_view allowed, CsvOptions& o) {
  // Options and file names may come in any order. Arguments that do not begin with "--" are
  // collected in `files`, and each command then checks how many it wants.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // `allowed` is searched as plain text, so a fragment such as "--out" is found in it too. That
    // does no harm: the branches below compare the full name, and a fragment ends up as an unknown
    // option.
    const bool known = a.rfind("--", 0) == 0 && allowed.find(a) != std::string_view::npos;
    if (a == "--update" && known) {
      o.update = true;
    } else if ((a == "--layout" || a == "--output") && known) {
      if (i + 1 >= args.size()) return BadUse(a + " needs a value");
      // The argument after the name is taken as its value whatever it looks like, and the index
      // moves on so that it is not read again as an option or a file.
      const std::string& value = args[++i];
      if (a == "--output") {
        o.output = value;
      } else if (!(o.layout = FindLayout(value))) {
        return kExitUsage;
      }
    } else if (a.rfind("--", 0) == 0) {
      return BadUse("unknown option " + a);
    } else {
      o.files.push_back(a);
    }
  }
  return o.layout ? kExitDone : BadUse("--layout LAYOUT is needed (keyfile fields lists them)");
}

// The file's records must be long enough for the layout's fields: a file of
// another layout is refused before anything is read or written.
int CheckRecordLength(OpenKeyedFile& f, const std::string& file, const qm::RecordLayout& layout) {
  std::string info;
  const int st = qm::FileInfo(f.fs, f.handle, info);
  if (st != 0 && st != qm::status::kFileEmpty) return FileError(file, st);
  const int length = qm::InfoRecordLength(info);
  // Only records too short for the layout are refused: with fields reaching to 100, a length of 80
  // is turned down and 128 is accepted. Records longer than the layout pass, so this cannot tell
  // apart two layouts that both fit.
  if (length >= qm::FieldsExtent(layout)) return kExitDone;
  std::cerr << "keyfile: " << file << ": its records are " << length
            << " characters, the fields of " << layout.name << " take " << qm::FieldsExtent(layout)
            << "; is it a " << layout.name << " file?\n";
  return kExitFile;
}

// Writes the text into the file named, through a new file renamed over it
// when done, so that a failed export leaves an earlier one whole. A FIFO or a
// device is written directly. The file gets no access for others.
int WriteOutputFile(const std::string& path, const std::string& text) {
  struct stat info {};
  // Something that exists and is not a regular file, such as a pipe or /dev/stdout. Renaming a new
  // file over it would replace the device or FIFO instead of writing into it.
  const bool special = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  // The temporary file stands next to its destination, so the rename stays within one file system,
  // and the process number keeps two exports running at once from sharing it.
  const std::string target = special ? path : path + ".tmp" + std::to_string(getpid());
  // O_EXCL makes open fail when the temporary name is taken, so an existing file is not
  // overwritten. A special file is opened as it is and must not be created.
  const int flags = O_WRONLY | (special ? 0 : O_CREAT | O_EXCL | O_NOFOLLOW);
  const int fd = open(target.c_str(), flags, 0660);
  bool written = fd >= 0;
  // write may take less than it was offered, so the loop goes on from where it stopped: of 100000
  // bytes with 65536 taken, the next call offers the other 34464. Empty text skips the loop and
  // still counts as written.
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // A disk error may show up only at close, so this must be checked before the rename puts the new
  // file in the place of the old one.
  if (fd >= 0 && close(fd) != 0) written = false;
  if (written && !special) written = std::rename(target.c_str(), path.c_str()) == 0;
  if (written) return kExitDone;
  // Removes the temporary file only if this call opened it. When open failed because the name was
  // taken, the file there belongs to something else and is left alone.
  if (fd >= 0 && !special) std::remove(target.c_str());
  std::cerr << "keyfile: " << path << ": the CSV could not be written\n";
  return kExitFile;
}

int Export(const std::string& file, const std::vector<std::string>& options) {
  CsvOptions o;
  if (const int read = ReadCsvOptions(options, "--layout --output", o); read != kExitDone)
    return read;
  if (!o.files.empty()) return BadUse("too many arguments");
  const qm::RecordLayout& layout = *o.layout;
  OpenKeyedFile f(file, qm::openmode::kReadOnly);
  if (f.status != 0) return FileError(file, f.status);
  if (const int checked = CheckRecordLength(f, file, layout); checked != kExitDone) return checked;

  std::vector<std::string> names;
  for (const qm::CsvColumn& c : qm::CsvColumns(layout)) names.push_back(c.name);
  // The CSV is built in memory and written at the end, so an error while reading gives no
  // half-finished output.
  std::string csv = qm::CsvLine(names);
  std::string key(layout.onlyKey);
  key.resize(qm::kMaxKeyLength, ' ');
  // A layout with `onlyKey` describes a single record under that key, so it is looked up exactly
  // and the loop stops after it. For other layouts the walk starts at the first key and takes them
  // in order.
  const int first = layout.onlyKey.empty() ? qm::findmode::kFirst : qm::findmode::kExact;
  const auto keyLength = static_cast<std::size_t>(layout.keyLength);
  int rows = 0;
  int otherKeys = 0;
  qm::RecPtr ptr = 0;
  int st = qm::FindKey(f.fs, f.handle, first, 1, key, ptr);
  while (st == 0) {
    std::string record;
    if ((st = qm::ReadRecord(f.fs, f.handle, ptr, record)) != 0) return FileError(file, st);
    csv += qm::CsvLine(qm::RecordCells(layout, record));
    ++rows;
    // The CSV takes a row's key from the record, not from the index. Records where the two differ
    // are counted, so that the user learns the exported key is not the one the record stands
    // under.
    if (qm::ShownKey(key) != qm::ShownKey(record.substr(0, keyLength))) ++otherKeys;
    if (!layout.onlyKey.empty()) break;
    st = qm::FindKey(f.fs, f.handle, qm::findmode::kNext, 1, key, ptr);
  }
  // These three statuses mean that there is nothing more, or nothing at all, to read. For a layout
  // with `onlyKey` the lack of a record is an error of its own, reported below; for the others the
  // result is a CSV with only the header row.
  if (st != 0 && st != qm::status::kNoNextKey && st != qm::status::kFileEmpty &&
      st != qm::status::kKeyNotFound)
    return FileError(file, st);
  if (rows == 0 && !layout.onlyKey.empty()) {
    std::cerr << "keyfile: " << file << ": no " << layout.name << " record (key " << layout.onlyKey
              << ")\n";
    return kExitFile;
  }
  if (otherKeys > 0) {
    std::cerr << "keyfile: " << file << ": " << otherKeys << " records stand under a key other than"
              << " their first " << keyLength << " characters; the CSV gives each its own\n";
  }
  if (!o.output.empty()) return WriteOutputFile(o.output, csv);
  std::cout << csv;
  return OutputWritten();
}

// The whole of a file (or of a FIFO); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  // A directory can be opened for reading, so it is refused here. No size is taken from fstat,
  // since a FIFO has none to give; the loop simply reads to the end.
  bool read = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  char buffer[65536];
  // n starts at 1 only to enter the loop. A read of 0 is the end and leaves `read` true; a
  // negative one is an error and makes it false.
  for (ssize_t n = 1; read && n > 0;) {
    // The :: is needed because the local variable `read` hides the system call of that name.
    n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    read = n >= 0;
  }
  close(fd);
  return read;
}

// Every problem of the rows, in line order; then that nothing was added.
int Refused(const std::string& csvFile, std::vector<qm::CsvProblem> problems,
            const std::string& file) {
  // The list holds the problems found while parsing, followed by those found against the file, so
  // it is not in line order yet. The stable sort keeps problems of one line in the order they were
  // found. The list comes by value, so the caller's copy is unchanged.
  std::stable_sort(
      problems.begin(), problems.end(),
      [](const qm::CsvProblem& a, const qm::CsvProblem& b) { return a.line < b.line; });
  for (const qm::CsvProblem& p : problems)
    std::cerr << "keyfile: " << csvFile << ": line " << p.line << ": " << p.text << "\n";
  std::cerr << "keyfile: nothing was added to " << file << "\n";
  return kExitFile;
}

// The records of the file under the key, in key order.
int RecordsUnder(OpenKeyedFile& f, const std::string& key, std::vector<qm::RecPtr>& ptrs) {
  // Starts at the first record with the key and goes on while the key stays the same. The whole
  // string is compared, so `key` must be padded just as FindKey gives keys back.
  std::string found = key;
  qm::RecPtr ptr = 0;
  int st = qm::FindKey(f.fs, f.handle, qm::findmode::kExact, 1, found, ptr);
  for (; st == 0 && found == key;
       st = qm::FindKey(f.fs, f.handle, qm::findmode::kNext, 1, found, ptr))
    ptrs.push_back(ptr);
  // Reaching a different key leaves the status at 0, and the other three mean that the key or the
  // file came to an end. All of them give 0; a key without records is simply an empty list.
  const bool ended = st == 0 || st == qm::status::kKeyNotFound || st == qm::status::kNoNextKey ||
                     st == qm::status::kFileEmpty;
  return ended ? 0 : st;
}

// Works in three stages: the CSV is parsed before the file is opened, then a target is chosen for
// each row under the write lock, and only if no problem turned up are the records written.
// Problems from both of the first two stages go into one list, so the user sees them together.
int Import(const std::string& file, const std::vector<std::string>& options) {
  CsvOptions o;
  if (const int read = ReadCsvOptions(options, "--layout --update", o); read != kExitDone)
    return read;
  if (o.files.size() != 1)
    return BadUse("import takes a keyed file, --layout LAYOUT and a CSV file");
  const qm::RecordLayout& layout = *o.layout;
  const std::string& csvFile = o.files[0];
  std::string text;
  if (!ReadWholeFile(csvFile, text)) {
    std::cerr << "keyfile: " << csvFile << ": cannot be read\n";
    return kExitFile;
  }
  const qm::CsvRecords csv = qm::ReadCsvRecords(layout, text);
  std::vector<qm::CsvProblem> problems = csv.problems;

  OpenKeyedFile f(file, qm::openmode::kShared);
  int st = f.status;
  if (st == 0 && CheckRecordLength(f, file, layout) != kExitDone) return kExitFile;
  if (st == 0) st = qm::WriteLock(f.fs, f.handle);
  if (st != 0) {
    // Shows the CSV's own problems even though the file cannot be used, so both can be dealt with
    // in one go. The status returned is that of the file error.
    if (!problems.empty()) Refused(csvFile, problems, file);
    return FileError(file, st);
  }
  // Where each good row goes, decided under the lock: the record it
  // rewrites, or 0 for a new one.
  std::map<std::string, std::vector<qm::RecPtr>> onFile;
  // How many of a key's records have been given to earlier rows, which is also the index of the
  // next one to hand out.
  std::map<std::string, std::size_t> rewritten;
  std::vector<qm::RecPtr> targets;
  // All targets are chosen before the first write. If rows were added along the way, RecordsUnder
  // could find them and a later row would rewrite a record from the same CSV. `onFile` keeps the
  // answer for a key, so the file is searched once per different key.
  for (const qm::CsvRecord& r : csv.records) {
    auto at = onFile.find(r.key);
    if (at == onFile.end()) {
      at = onFile.emplace(r.key, std::vector<qm::RecPtr>{}).first;
      if ((st = RecordsUnder(f, r.key, at->second)) != 0) return FileError(file, st);
    }
    const std::vector<qm::RecPtr>& ptrs = at->second;
    std::size_t& n = rewritten[r.key];
    // The row is a problem only when it would add a second record under a key that has to be
    // unique. Its target is still pushed below, so that `targets` and the rows keep the same
    // indexes.
    if (!o.update && !layout.equalKeys && !ptrs.empty()) {
      problems.push_back({r.line, "the key \"" + qm::ShownKey(r.key) + "\" is in " + file +
                                      " already (--update rewrites its record)"});
    }
    // With --update, the rows of a key take its records in order and any rows left over become new
    // records. With two records on file and three rows, the targets are the first record, the
    // second record and 0. Without --update the target is 0.
    targets.push_back(o.update && n < ptrs.size() ? ptrs[n++] : 0);
  }
  if (!problems.empty()) {
    // Nothing was changed under the lock: a failed release loses nothing.
    static_cast<void>(qm::ReleaseLock(f.fs, f.handle));
    return Refused(csvFile, problems, file);
  }
  bool full = false;
  int added = 0;
  for (std::size_t i = 0; i < csv.records.size(); ++i) {
    const qm::CsvRecord& r = csv.records[i];
    qm::RecPtr ptr = targets[i];
    if (ptr != 0) {
      std::string record;
      // The record is read again and the CSV values are put into it, so bytes outside the layout's
      // fields survive. Writing r.record instead would lose them.
      if ((st = qm::ReadRecord(f.fs, f.handle, ptr, record)) != 0) return FileError(file, st);
      if ((st = qm::PutCsvValues(layout, r, record)) != 0 ||
          (st = qm::WriteRecord(f.fs, f.handle, ptr, record)) != 0)
        return FileError(file, st);  // closing without the release keeps nothing
      continue;
    }
    st = layout.equalKeys ? qm::AddKey(f.fs, f.handle, 1, r.key, ptr, r.record)
                          : qm::AddUniqueKey(f.fs, f.handle, 1, r.key, ptr, r.record);
    // As in Load, a full file is a notice: the row still counts as added and the loop goes on.
    if (st == qm::status::kFileFull) {
      full = true;
    } else if (st != 0) {
      return FileError(file, st);  // closing without the release keeps nothing
    }
    ++added;
  }
  if ((st = qm::ReleaseLock(f.fs, f.handle)) != 0) return FileError(file, st);
  std::cout << "keyfile: " << added << " records added to " << file;
  if (o.update)
    std::cout << ", " << csv.records.size() - static_cast<std::size_t>(added) << " rewritten";
  std::cout << "\n";
  if (full) std::cerr << "keyfile: " << file << ": the file is now full\n";
  return OutputWritten();
}

// The order of the tests matters. Commands with their own argument forms come first, then those
// that read options after the file name, and the general "too many arguments" test stands after
// them because the remaining commands take only a file.
int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitDone;
  }
  if (!args.empty()) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // These three check their own arguments and must come before the test for two arguments below,
    // since `fields` may stand alone and `make-record` may be given only a layout.
    if (args[0] == "fields") return Fields(rest);
    if (args[0] == "make-record") return MakeRecord(rest);
    if (args[0] == "set-fields") return SetFields(rest);
  }
  if (args.size() < 2) return BadUse("");
  const std::string& command = args[0];
  const std::string& file = args[1];
  const std::vector<std::string> options(args.begin() + 2, args.end());
  if (command == "create") return Create(file, options);
  if (command == "export") return Export(file, options);
  if (command == "import") return Import(file, options);
  // The one option of load is matched here, ahead of the test that refuses leftover options. Any
  // other word after the file falls through to that test.
  if (command == "load" && options.size() == 1 && options[0] == "--duplicates")
    return Load(file, true);
  if (command == "show") {
    if (options.size() != 1) return BadUse("show takes a file and a record layout");
    return Show(file, options[0]);
  }
  if (!options.empty()) return BadUse("too many arguments");
  if (command == "info") return Info(file);
  if (command == "dump") return Dump(file);
  if (command == "load") return Load(file, false);
  return BadUse("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program's name, so args[0] is the command.
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
