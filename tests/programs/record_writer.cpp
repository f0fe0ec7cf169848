// Another workstation for tests of concurrent use: a process of its own that
// changes one record of a keyed file while a program has it on screen.
//   record_writer rewrite FILE KEY   the record read from standard input
//                                    replaces the one under KEY
//   record_writer delete FILE KEY    removes the record under KEY
// Exit status 0 when done, 1 with the failing status on standard error.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "files/keyed.h"

namespace {

int Fail(const char* what, int status) {
  std::cerr << "record_writer: " << what << " status " << status << "\n";
  return 1;
}

int Change(const std::string& command, const std::string& file, std::string key) {
  qm::FileServices fs;
  int handle = 0;
  if (const int st = qm::OpenFile(fs, file, qm::openmode::kShared, handle); st != 0)
    return Fail("open", st);
  key.resize(qm::kMaxKeyLength, ' ');
  if (const int st = qm::WriteLock(fs, handle); st != 0) return Fail("lock", st);
  qm::RecPtr ptr = 0;
  int st = qm::FindKey(fs, handle, qm::findmode::kExact, 1, key, ptr);
  if (st == 0 && command == "rewrite") {
    const std::string record{std::istreambuf_iterator<char>(std::cin), {}};
    st = qm::WriteRecord(fs, handle, ptr, record);
  } else if (st == 0) {
    st = qm::DeleteRecord(fs, handle, 1, key, ptr);
  }
  // The change is kept only when the release commits it.
  if (const int released = qm::ReleaseLock(fs, handle); st == 0) st = released;
  if (const int closed = qm::CloseFile(fs, handle); st == 0) st = closed;
  return st == 0 ? 0 : Fail(command.c_str(), st);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: record_writer rewrite|delete FILE KEY\n";
    return 2;
  }
  const std::string command = argv[1];
  if (command != "rewrite" && command != "delete") return Fail("unknown command", -1);
  return Change(command, argv[2], argv[3]);
}
