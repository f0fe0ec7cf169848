// The keyfile command-line tool, run as users run it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

// An exit of -1 means that the command did not end by exiting normally.
struct Result {
  int exit = -1;
  std::string out, err;
};

// Reads in binary so that bytes compare exactly. A file that can't be opened gives an empty
// string.
std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes one shell word of the text, because the command goes through a shell and the arguments
// must reach the tool unchanged. A single quote closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Builds a command line, runs the real program and collects its exit status and output. The files
// for the three streams sit in the test's own temporary directory and are overwritten by the next
// run, so Run copies their contents into the Result.
struct KeyfileTool : ::testing::Test {
  testing::TempDir dir;

  // Standard output goes to `device` when one is named, and is not kept.
  Result Run(const std::vector<std::string>& args, const std::string& input = "",
             const std::string& device = "") {
    const std::string in = dir.file("stdin"), err = dir.file("stderr");
    const std::string out = device.empty() ? dir.file("stdout") : device;
    // The unnamed stream is closed at the end of this statement, so the input is complete on disk
    // before the command starts.
    std::ofstream(in, std::ios::binary) << input;
    // A keyfile that hangs fails the test instead of holding it up.
    std::string command = "timeout 20 " + Quoted(std::string(QM_BUILD_DIR) + "/keyfile");
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " <" + Quoted(in) + " >" + Quoted(out) + " 2>" + Quoted(err);
    const int wstatus = std::system(command.c_str());
    // Output sent to a device is not read back: reading /dev/full, for one, would never end.
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, device.empty() ? Slurp(out) : "",
            Slurp(err)};
  }
  // Makes an empty keyed file through the tool itself. The check is an EXPECT because an ASSERT
  // can't be used in a function that returns a value.
  std::string Created(const std::string& base, int recordLength = 42, int blocks = 100) {
    const std::string name = dir.file(base);
    const Result r = Run({"create", name, "--record-length", std::to_string(recordLength),
                          "--blocks", std::to_string(blocks), "--date", "01/02/93"});
    EXPECT_EQ(r.exit, 0) << r.err;
    return name;
  }
};

TEST_F(KeyfileTool, HelpAndBadUse) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find("usage: keyfile info FILE"), std::string::npos);
  const std::string name = dir.file("F.DXY");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Exit status 2 stands for a command line that makes no sense, while a proper command that fails
  // gives 1. The value 99999999999 is all digits but too large for the range, so it must be
  // refused like the word ten.
  const std::vector<Case> cases = {
      {{}, "usage: keyfile"},
      {{"info"}, "usage: keyfile"},
      {{"frob", name}, "unknown command frob"},
      {{"info", name, "extra"}, "too many arguments"},
      {{"create", name, "--blocks", "10"}, "create needs --record-length and --blocks"},
      {{"create", name, "--record-length", "0", "--blocks", "10"},
       "--record-length must be a number from 1 to 256"},
      {{"create", name, "--record-length", "42", "--blocks", "ten"},
       "--blocks must be a number from 1 to 2147483647"},
      {{"create", name, "--record-length", "42", "--blocks", "99999999999"},
       "--blocks must be a number from 1 to 2147483647"},
      {{"create", name, "--record-length", "42", "--blocks"}, "--blocks needs a value"},
      {{"create", name, "--colour", "red"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exit, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(name)) << "bad use creates nothing";
}

TEST_F(KeyfileTool, CreateLoadInfoDump) {
  const std::string name = Created("ARMST000.DXY");
  // A second create must fail and leave the existing file to the load below.
  EXPECT_EQ(Run({"create", name, "--record-length", "42", "--blocks", "100"}).exit, 1);
  // A line is a key, a tab and the record. The doubled backslashes reach the tool as single ones,
  // so it sees \x00 and turns it into one byte. A backslash in a record is itself written as \x5C,
  // and the spaces at the end of the first line count.
  const std::string lines =
      "B\t\\x00\\x01packed\\x5C\\xFF  \n"
      "A\tfirst A\n"
      "A\tsecond A\n";
  // The key A comes twice, which a load without --duplicates would refuse.
  const Result load = Run({"load", name, "--duplicates"}, lines);
  ASSERT_EQ(load.exit, 0) << load.err;
  const Result info = Run({"info", name});
  EXPECT_EQ(info.exit, 0);
  // The capacity is 100 * 128 / 42 + 8 = 312. No header was given, so its line ends after the
  // space.
  EXPECT_EQ(info.out,
            "record length: 42\nrecords in use: 3\ncapacity: 312\ncreated: 01/02/93\nheader: \n");
  // Keys are dumped at their full width of 26, here one letter and 25 spaces.
  const std::string pad(25, ' ');
  const Result dump = Run({"dump", name});
  EXPECT_EQ(dump.exit, 0);
  // The dump is in key order, so B comes last though it was loaded first, and the two A records
  // keep the order of their lines.
  EXPECT_EQ(dump.out, "A" + pad + "\tfirst A\nA" + pad + "\tsecond A\nB" + pad +
                          "\t\\x00\\x01packed\\x5C\\xFF  \n");
  // A dump loads into another file unchanged.
  const std::string copy = Created("COPY.DXY");
  ASSERT_EQ(Run({"load", copy, "--duplicates"}, dump.out).exit, 0);
  EXPECT_EQ(Run({"dump", copy}).out, dump.out);
}

// show lays each record out by the fields of a record unit, as a person
// reads them; an unknown layout is bad use.
TEST_F(KeyfileTool, ShowNamesTheFieldsOfARecordLayout) {
  const std::string name = Created("GLAD.DXY", 20);
  // V with the accounts 4010 and 1200 in the 4-character amount form.
  ASSERT_EQ(Run({"load", name}, "V \tV h\\x1E\\x06\\x00\\xC0\\xD4\\x01\\x00SERV CHG  \n").exit, 0);
  const Result show = Run({"show", name, "gl-distribution"});
  EXPECT_EQ(show.exit, 0) << show.err;
  // The fields are shown without their trailing spaces, while the key keeps its padding.
  EXPECT_EQ(show.out, "V " + std::string(24, ' ') +
                          "\tcode=V\tfirstAccount=4010.00\tsecondAccount=1200.00\ttext=SERV CHG\n");
  EXPECT_EQ(Run({"show", name, "no-such-layout"}).exit, 2);
  EXPECT_EQ(Run({"show", name}).exit, 2);
}

TEST_F(KeyfileTool, OutputThatCannotBeWrittenIsAnError) {
  const std::string name = Created("F.DXY");
  // The file needs a record, or dump would have nothing to write and so nothing to fail on.
  ASSERT_EQ(Run({"load", name}, "K\tr\n").exit, 0);
  for (const char* command : {"info", "dump"}) {
    // Every write to /dev/full fails for lack of space. The tool must notice this even when its
    // output is short enough to wait in a buffer until the end.
    const Result r = Run({command, name}, "", "/dev/full");
    EXPECT_EQ(r.exit, 1) << command;
    EXPECT_EQ(r.err, "keyfile: the output could not be written\n") << command;
  }
}

TEST_F(KeyfileTool, BadLinesLoadNothing) {
  const std::string name = Created("F.DXY");
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case& c : {Case{"no tab here", "no tab"}, Case{"K\tbad \\x4", "bad \\xHH"},
                        Case{"K\\q\trecord", "bad \\xHH in the key"},
                        Case{"123456789012345678901234567\tr", "key longer than 26"}}) {
    const Result r = Run({"load", name}, std::string("GOOD\tline\n") + c.line + "\n");
    EXPECT_EQ(r.exit, 1) << c.line;
    EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Checked after all the failed loads: a GOOD record left by any of them would show in the count.
  EXPECT_NE(Run({"info", name}).out.find("records in use: 0\n"), std::string::npos);
}

TEST_F(KeyfileTool, FilesItCannotUseGiveAClearError) {
  const std::string text = dir.file("TEXT.DXY");
  std::ofstream(text) << "just some text\n";
  const std::string empty = dir.file("EMPTY.DXY");
  std::ofstream(empty).close();
  const std::string truncated = Created("TRUNC.DXY");
  ASSERT_EQ(Run({"load", truncated},
                [] {
                  std::string lines;
                  // 300 full-length records make a file of some size to cut in half, and they
                  // still fit the capacity of 312 with more than 8 places free.
                  for (int i = 0; i < 300; ++i)
                    lines += "KEY" + std::to_string(i) + "\t" + std::string(42, 'r') + "\n";
                  return lines;
                }())
                .exit,
            0);
  const std::string whole = Slurp(truncated);
  std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
  const std::string missing = dir.file("MISSING.DXY");
  for (const std::string& name : {text, empty, truncated, missing}) {
    // A name with nothing behind it gets a message of its own; the other three exist but can't be
    // used as keyed files.
    const std::string says = name == missing ? "no such file" : "not found, or not a keyed file";
    for (const char* command : {"info", "dump", "load"}) {
      const Result r = Run({command, name});
      EXPECT_EQ(r.exit, 1) << command << " " << name;
      // The whole error text is compared, so a second message or a stray line would fail too.
      EXPECT_EQ(r.err, "keyfile: " + name + ": " + says + "\n");
    }
  }
  EXPECT_EQ(Run({"create", dir.file("NO/DIR.DXY"), "--record-length", "4", "--blocks", "1"}).exit,
            1);
}

// Without --duplicates a load adds no key that is in the file already or
// twice in its lines, and then adds nothing at all.
TEST_F(KeyfileTool, LoadRefusesKeysAlreadyThere) {
  const std::string name = Created("SITAX.DXY");
  ASSERT_EQ(Run({"load", name}, "000\tNO TAX\n").exit, 0);
  struct Case {
    const char* lines;
    const char* says;
  };
  // The first case repeats a key that the file holds, the second a key from an earlier line of the
  // same input.
  for (const Case& c : {Case{"005\tFIVE\n000\tAGAIN\n", "line 2: the key '000' is in "},
                        Case{"005\tFIVE\n005\tFIVE AGAIN\n", "line 2: the key '005' is on an"}}) {
    const Result r = Run({"load", name}, c.lines);
    EXPECT_EQ(r.exit, 1) << c.lines;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Both loads began with a new key, 005. The unchanged dump shows that it was not added before
  // the refusal.
  EXPECT_EQ(Run({"dump", name}).out, "000" + std::string(23, ' ') + "\tNO TAX\n");
  EXPECT_EQ(Run({"load", name, "--duplicates"}, "000\tAGAIN\n").exit, 0);
  EXPECT_NE(Run({"info", name}).out.find("records in use: 2\n"), std::string::npos);
}

// What stands under a keyed file's name in a shared directory may be a FIFO
// (an open would wait for a writer for ever), a directory or a symbolic link
// to somebody else's file: none of them is opened.
TEST_F(KeyfileTool, SpecialFilesAndLinksAreNotOpened) {
  const std::string real = Created("REAL.DXY");
  ASSERT_EQ(Run({"load", real}, "K\tr\n").exit, 0);
  const std::string fifo = dir.file("FIFO.DXY");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string directory = dir.file("DIR.DXY");
  std::filesystem::create_directory(directory);
  const std::string link = dir.file("LINK.DXY");
  std::filesystem::create_symlink(real, link);
  for (const std::string& name : {fifo, directory, link}) {
    for (const char* command : {"info", "dump", "load"}) {
      const Result r = Run({command, name});
      // A tool that waited on the FIFO would be stopped by the timeout, whose exit status is not
      // 1.
      EXPECT_EQ(r.exit, 1) << command << " " << name;
      EXPECT_EQ(r.err, "keyfile: " + name +
                           ": not a plain file (a symbolic link, FIFO, device or directory)\n");
    }
  }
  EXPECT_NE(Run({"info", real}).out.find("records in use: 1\n"), std::string::npos);
}

// Files made in a data directory are not open to the world, whatever the
// umask: 0600, or 0660 in a directory a group shares (group-writable).
TEST_F(KeyfileTool, NewFilesHaveNoWorldAccess) {
  // With no umask in the way, the modes checked below are those the tool itself asks for.
  const mode_t umaskBefore = ::umask(0);
  for (const mode_t dirMode : {0700, 0770, 0777}) {
    ASSERT_EQ(::chmod(dir.path.c_str(), dirMode), 0);
    const std::string name = dir.file("M" + std::to_string(dirMode) + ".DXY");
    const Result r = Run({"create", name, "--record-length", "42", "--blocks", "10"});
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(Run({"load", name}, "K\tr\n").exit, 0);
    // 0020 is the group's write bit: 0700 lacks it and leads to 0600, while 0770 and 0777 both
    // lead to 0660. The world bits of 0777 are not passed on to the files.
    const mode_t expected = (dirMode & 0020) != 0 ? 0660 : 0600;
    for (const std::string& file : {name, dir.file(".keyfile-locks")}) {
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
      EXPECT_EQ(st.st_mode & 0777, expected) << file << " in a directory of mode " << dirMode;
    }
    // The lock file is shared by the whole directory. Left in place, it would keep the mode from
    // this round and fail the check in the next.
    std::filesystem::remove(dir.file(".keyfile-locks"));
  }
  ::umask(umaskBefore);
}

// A create killed midway leaves its NAME.creatingPID file behind; the next
// create of the file removes those of processes that have gone.
TEST_F(KeyfileTool, LeftoversOfAKilledCreateGo) {
  const std::string name = dir.file("ARMST000.DXY");
  // The number is above the largest process id Linux gives out, so no such process can be running.
  const std::string dead = name + ".creating999999999";
  // The test's own process is alive throughout, so this leftover must be taken for a create still
  // at work.
  const std::string live = name + ".creating" + std::to_string(::getpid());
  for (const std::string& f : {dead, dead + "-wal", live}) std::ofstream(f) << "half a file";
  EXPECT_EQ(Run({"create", name, "--record-length", "42", "--blocks", "10"}).exit, 0);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_FALSE(std::filesystem::exists(dead + "-wal"));
  EXPECT_TRUE(std::filesystem::exists(live)) << "a create still going on keeps its file";
}

}  // namespace
}  // namespace qm
