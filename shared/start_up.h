// The start-up sequence every program runs, in one call: the banner, the
// file services, the company file with its header and the module's system
// record, and the program's own data files. The error trap needs no step:
// the program runner holds it for the whole run (shared/frame.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/company_records.h"
#include "shared/frame.h"

namespace qm {

// Open mode indexes (Program::OpenMode).
constexpr int kOpenExclusive = 1;
constexpr int kOpenDenyWrite = 2;
constexpr int kOpenReadOnly = 3;
constexpr int kOpenShared = 4;

// The records the start-up read from the company file.
struct StartRecords {
  std::string header;  // "CO" (when read)
  std::string system;  // the module's system record (when read)
};

// A data file a program opens at start-up after the company file.
struct DataFile {
  std::string name;
  std::string description;
  int openModeIndex = kOpenShared;
  bool examined = true;  // its file information is checked after the open
  // The program has nothing to do on an empty file: examined and found
  // empty, description + " NOT FOUND OR EMPTY" and the program ends.
  bool mustHoldRecords = false;
};

// How a program's start-up differs from the others'.
struct StartUpSpec {
  // The banner script without the title; empty: the program draws its own
  // screen (the main menu).
  std::string_view banner;
  // The banner title; empty: the program title of the common area.
  std::string_view title;
  // The company file's open mode; 0: no company file at start-up.
  int companyOpenMode = kOpenReadOnly;
  // The company file stays open in slot 1 for the whole run (the set-up
  // programs change its records; customer maintenance keeps it).
  bool keepCompanyFile = false;
  // The header "CO" is read (its name goes to the report headings).
  bool readHeader = false;
  // A missing header is told as "COMPANY FILE HEADER FOR " + company ID
  // alone, without " NOT FOUND" (the check register's words).
  bool headerMissingPlain = false;
  // The module's system record read, by key ("AR"); empty: none. A missing
  // one is reported as systemName + " FOR " + company ID + " NOT FOUND".
  std::string_view systemKey;
  std::string_view systemName = "A/R SYSTEM RECORD";
  // The set-up programs' reports of a failed record read: "COMPANY FILE
  // HEADER FOR " + company ID for a missing record, FileInUseText for any
  // other failure; both end the program. Otherwise a missing record ends the
  // program with its " NOT FOUND" message and any other failure goes to the
  // error handler.
  bool setUpMessages = false;
  // The data files' failures in the three-line box of FileOpenFailure (a file
  // that cannot be opened) and as description + OpenFailureSuffix2 (one that
  // cannot be examined) instead of the open protocol's one-line messages
  // (the check register's words); a link, a special file or a missing
  // permission is told as OpenAll tells it.
  bool boxedFileFailures = false;
  // The program's data files, from the records read; opened after the
  // company file (from slot 2 when it stays open, else from slot 1) and each
  // one examined is checked. Open failures end the program with the open
  // protocol's messages (or boxedFileFailures' ones).
  std::function<std::vector<DataFile>(const StartRecords&)> dataFiles;
};

StartRecords StartUp(Program& p, const StartUpSpec& spec);

}  // namespace qm
