// Console services: the screen-script interpreter, field input, selection
// lists, numbered boxes and the small services the programs ask of the
// console (help lines, the company list, running an external program).
//
// Coordinates. The banner box is screen rows 1-4. The work area is screen
// rows 5-24; an M directive or field position outside any window is relative
// to it (work row 1 = screen row 5, work column 1 = screen column 1). After
// W nn, positions are relative to the inside of box nn (row 1, column 1 = the
// first cell inside the frame) and display text wraps at the box's inner
// right edge. Box strings are absolute screen coordinates. List-header rows
// and columns are work-area coordinates. Row 25 carries the key legend (or the
// help line of the field being edited).
//
// Every RunScreen starts outside any window, with highlighting off, at the
// work-area position where the last script outside a window stopped (work
// row 1 column 1 after C or ClearWorkArea): a screen built from several label
// scripts goes on line by line, and "[R]" or "[M0024]" at the start of a
// script continues from there. R starts the next row at column 1 of the area;
// K and Z erase from the current column to the end of the row, L every row
// below the current one.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"

namespace qm {

// A variable handed to RunScreen, by reference. Text fields (A, C, I) edit a
// text; Y fields an integer flag (-1 yes, 0 no); N fields a whole number; Q
// fields a number in hundredths (1234 shows as 12.34); D fields a day number.
// N, Q and D fields accept an int or a double variable.
struct FieldVar {
  std::variant<std::string*, int*, double*> ref;
  FieldVar(std::string& s) : ref(&s) {}
  FieldVar(int& i) : ref(&i) {}
  FieldVar(double& d) : ref(&d) {}
};

// Raised when a headless key file runs out of keys; the program runner turns
// it into exit status 3 with "keys exhausted" on standard error.
struct KeysExhausted {};

// Raised when a headless key file holds a {NAME} the notation does not know.
// It is a kind of KeysExhausted, so a runner that knows only that one still
// ends the run instead of waiting; a runner that knows it reports the message
// and ends with exit status 2.
struct KeyNotationError : KeysExhausted {
  std::string message;
  explicit KeyNotationError(std::string m) : message(std::move(m)) {}
};

// Raised when the screens file cannot be written (a full disk, a file that
// takes no writes): a run whose screens are lost must not pass for a good
// one. The reason has gone to standard error; the runner ends the run with
// exit status 1. A kind of KeysExhausted, like KeyNotationError.
struct ScreensFileError : KeysExhausted {
  std::string message;
  explicit ScreensFileError(std::string m) : message(std::move(m)) {}
};

// Raised when the terminal is smaller than 80 columns by 24 rows at start.
struct TerminalTooSmall : std::runtime_error {
  int cols = 0;
  int rows = 0;
  TerminalTooSmall(int c, int r);
};

// Raised when no terminal can be opened (no TERM, no terminal description).
struct TerminalUnavailable : std::runtime_error {
  explicit TerminalUnavailable(const std::string& reason);
};

struct ConsoleImpl;

struct Console {
  std::unique_ptr<ConsoleImpl> impl;
  Console();
  explicit Console(std::unique_ptr<ConsoleImpl> i);
  Console(Console&&) noexcept;
  Console& operator=(Console&&) noexcept;
  ~Console();
};

// How a process gets its console.
//  - From the environment: QM_KEYS_FD and QM_SCREENS_FD (file descriptors set
//    up by the launcher) select the headless backend; otherwise the ncurses
//    terminal backend on the controlling terminal.
//  - For tests: a headless console fed from a string of keys in the key-file
//    notation ("AB{ENTER}{ESC}"), appending its screens to *screens when given.
Console OpenConsoleFromEnvironment();
Console HeadlessConsole(std::string keys, std::string* screens = nullptr);

// Leaves the terminal in its normal state (end of the run). A hand-over does
// not call it: the next program takes the screen over as it stands.
void ShutdownConsole(Console& c);

// The screen and its saved state survive a hand-over: the screen contents,
// the geometry of the boxes last opened and the headless screen counter.
std::string SaveConsoleState(const Console& c);
void RestoreConsoleState(Console& c, std::string_view state);

const VirtualScreen& Screen(const Console& c);

// Draws the script and edits its fields. Returns the KeyCode: 0 for ENTER on
// the last field, 2 for ESC, otherwise the code of the function, Alt or page
// key that ended the screen. A script whose field list ends in "!" or is "<>"
// only displays and returns 0 at once.
int RunScreen(Console& c, std::string_view script, std::span<const FieldVar> vars = {});
int RunScreen(Console& c, std::string_view script, std::initializer_list<FieldVar> vars);

// The next RunScreen starts editing at this field (1-based; 0 = the first).
void SetStartField(Console& c, int field);

// Selection lists. list[0] is the header, list[1..] the rows (list-header
// notation). Returns the row chosen, or 201 (ESC), 202 (PgUp), 203 (PgDn),
// 204 (top-menu key). A header with "N" in position 3 sets the list up and
// draws it without waiting for a key and returns 0.
int ShowList(Console& c, std::vector<std::string>& list);
// Selection in a list window already open (same list number).
int ReselectList(Console& c, std::vector<std::string>& list);
// Removes the list window, restoring what was beneath.
void CloseList(Console& c, const std::vector<std::string>& list);

// Numbered boxes ("101015052275<>"). Closing restores what was beneath.
int OpenBox(Console& c, std::string_view box);
int ClearBox(Console& c, std::string_view box);
int CloseBox(Console& c, std::string_view box);

void ClearWorkArea(Console& c);
void ResetScreen(Console& c);
// The next field accepts the list key; shown in the key legend.
void AllowListKey(Console& c);

// The keys the program answers at its next screen or selection list beyond
// ENTER, the arrows and ESC (back). The key legend on row 25 shows the keys
// of the moment only: by default ENTER and ESC=Back.
struct OfferedKeys {
  bool selectProgram = false;  // F3 opens SELECT NEXT PROGRAM
  bool mainMenu = false;       // F10 goes back to the main menu
  bool pages = false;          // PgUp/PgDn page through a list
  bool othersLeave = false;    // any other key leaves (the sign-on)
  // What ESC does, as the legend names it ("ESC=Skip" where ESC passes the
  // question by rather than going back).
  const char* escape = "Back";
};
// For the next screen that edits or the next list that waits for a choice.
void OfferKeys(Console& c, const OfferedKeys& keys);
void Beep(Console& c);
// How often the alarm has sounded (B directives, refused keys, Beep).
int BeepCount(const Console& c);

// Names the help text set ("MENU", "HELPAR", "ARHELP"); status 0 when found,
// 2 when <system directory>/<name>.HLP is missing (then no help lines show).
// A help file holds lines "CODE text" with a 3-character message number or a
// 6-character menu help code; other lines ("#" comments) are skipped. A
// message number followed by a field type letter ("157Y") gives the line for
// fields of that type only, where one number serves questions that take
// different answers (an ACCEPT that is a Y field, another a Y/N/D code).
int SetHelpFile(Console& c, std::string_view name);
// Where the help files are; by default the environment's QM_SYSTEM_DIR.
void SetConsoleSystemDirectory(Console& c, std::string dir);

// Shows the error code in the open SYSTEM ERROR box and waits for a key;
// returns 27 for ESC, 13 for ENTER, otherwise the key's code.
int ShowErrorDetail(Console& c, int code);

// A company the company list offers: its ID and its name.
struct CompanyChoice {
  std::string id;
  std::string name;
};

// Lists the companies (in the order given), or says there are none. Returns
// 201 when none was chosen; otherwise 0 and companyId holds the choice.
int ShowCompanyList(Console& c, const std::vector<CompanyChoice>& companies,
                    std::string& companyId);

// Runs another executable on the terminal and returns its status (the
// terminal is given back to it meanwhile).
int RunExternal(Console& c, const std::string& program);

// Two characters of a number for list headers: for 0-99 the two digits.
std::string FormatCount2(int n);

}  // namespace qm
