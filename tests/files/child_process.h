// Child processes for tests of keyed files shared between processes, and
// SQLite's own verdict on a file.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace qm::testing {

// A child process running `body`; its exit status is body's result. Lines the
// child writes to `out` reach the parent through `in`.
struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;

  explicit Child(const std::function<int(FILE* out)>& body) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      FILE* out = fdopen(fds[1], "w");
      setvbuf(out, nullptr, _IONBF, 0);
      _exit(body(out));
    }
    close(fds[1]);
    in = fdopen(fds[0], "r");
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid > 0) Kill();
    if (in != nullptr) fclose(in);
  }

  // The next line from the child, without its newline; false at the end.
  bool Line(std::string& line) {
    char buffer[256];
    if (fgets(buffer, sizeof buffer, in) == nullptr) return false;
    line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return true;
  }
  int Wait() {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    pid = -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  void Kill() {
    kill(pid, SIGKILL);
    Wait();
  }
};

inline std::string IntegrityOf(const std::string& name) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace qm::testing
