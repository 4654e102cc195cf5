// Changes to dial.dir: each applies to the file as it is at the time, under
// its lock, keeps every line the screen does not show where it stood, and
// reports an entry another program changed or deleted meanwhile. Only a
// regular file is read or replaced, and a killed save leaves nothing a later
// one trips over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/dial_directory.h"
#include "host/sim/sim.h"
#include "runtime/data_file.h"
#include "runtime/host_error.h"
#include "runtime/whole_file.h"
#include "tests/support/host_error_of.h"

namespace {

namespace fs = std::filesystem;

// Exercises changes to dial.dir at two levels: applyDialChange turns bytes into bytes in memory,
// while changeDialDirectory works on a real file in the fixture's temporary directory. Small
// helpers build each DialChange from entries and name the line to change by its exact text. The
// table tests compare resulting bytes and counts, and the later tests fork child processes that
// save at the same time or die in mid-save. Relative names such as dial.dir resolve inside the
// fixture's directory, so dir.write, dir.read and the tested functions meet the same file.
class DialDirectoryChange : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
  TempDir dir;
};

// The empty third field of Bravo is deliberate input: it is still written as a pair of quotes, so
// lineOf gives "Bravo","2","" for it.
const DialEntry kA{"Alpha", "1", "a"}, kB{"Bravo", "2", ""}, kC{"Charlie", "3", "c"};
const DialEntry kNew{"New", "555", "n"};

// A change names a line without its line end, so the CR LF that dialEntryLine appends is cut off
// here. A line left with its CR LF would not match.
Text lineOf(const DialEntry& e) {
  const Text line = dialEntryLine(e);
  return line.substr(0, line.size() - 2);
}
std::string fileOf(const std::vector<DialEntry>& entries) {
  std::string bytes;
  for (const DialEntry& e : entries) bytes += dialEntryLine(e);
  return bytes;
}
// Both ends are included, so manyEntries(1, 1) is one line. The text must stay exactly what
// dialEntryLine writes for {"BBS 1", "host1", ""}, because deleting() finds the line by that text.
std::string manyEntries(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i)
    bytes += "\"BBS " + std::to_string(i) + "\",\"host" + std::to_string(i) + "\",\"\"\r\n";
  return bytes;
}

DialChange adding(const DialEntry& e) { return {DialChange::Kind::Add, {}, e, {}}; }
// The old line says which entry is meant and the new entry says what replaces it. If the old line
// is no longer in the file, the change is refused.
DialChange editing(const DialEntry& from, const DialEntry& to) {
  return {DialChange::Kind::Edit, lineOf(from), to, {}};
}
DialChange deleting(const DialEntry& e) { return {DialChange::Kind::Delete, lineOf(e), {}, {}}; }
// Clearing carries the lines the screen showed, not a bare order to empty the file; that is how
// lines added by others survive it.
DialChange clearing(const std::vector<DialEntry>& shown) {
  std::vector<Text> lines;
  for (const DialEntry& e : shown) lines.push_back(lineOf(e));
  return {DialChange::Kind::Clear, {}, {}, lines};
}

// Goes by the name's ending alone, so a folder called something.tmp is found too. The order is
// that of the directory iterator, which is unspecified.
std::vector<std::string> temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().string().ends_with(".tmp")) found.push_back(entry.path().filename());
  return found;
}

// The screen read A, B, C; another program changed the file since. The
// change goes to the file as it is now.
TEST(DialDirectoryMerge, AChangeAppliesToTheFileAsItIsNow) {
  // Same name as kB but another number and comment. A match by name would wrongly accept it as
  // Bravo; a match by the whole line does not.
  const DialEntry kB2{"Bravo", "22", "moved"};
  struct Case {
    const char* what;
    std::vector<DialEntry> now;  // the file when the change is made
    DialChange change;
    bool applied;
    std::vector<DialEntry> after;
    int missed = 0;
  };
  // In the refused cases the expected entries equal those before the change, so the bytes must
  // come back untouched. In the last case A and C are removed, the old line of B is not found and
  // counts as one missed, and the edited B and the new entry stay.
  const Case cases[] = {
      {"add keeps an entry added meanwhile",
       {kA, kB, kC, kNew},
       adding({"Mine", "9", ""}),
       true,
       {kA, kB, kC, kNew, {"Mine", "9", ""}}},
      {"delete keeps an entry added meanwhile",
       {kA, kB, kC, kNew},
       deleting(kB),
       true,
       {kA, kC, kNew}},
      {"edit keeps another entry deleted meanwhile",
       {kB, kC},
       editing(kC, {"Charlie", "33", ""}),
       true,
       {kB, {"Charlie", "33", ""}}},
      {"an edit of an entry edited meanwhile is refused",
       {kA, kB2, kC},
       editing(kB, {"Bravo", "4", ""}),
       false,
       {kA, kB2, kC}},
      {"an edit of an entry deleted meanwhile is refused",
       {kA, kC},
       editing(kB, {"Bravo", "4", ""}),
       false,
       {kA, kC}},
      {"a delete of an entry edited meanwhile is refused",
       {kA, kB2, kC},
       deleting(kB),
       false,
       {kA, kB2, kC}},
      {"clear removes what it shows and keeps the rest",
       {kA, kB2, kC, kNew},
       clearing({kA, kB, kC}),
       true,
       {kB2, kNew},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on bytes only, so no file, lock or fixture is needed for these cases.
    const DialChangeResult r = applyDialChange(fileOf(c.now), c.change);
    EXPECT_EQ(r.applied, c.applied);
    EXPECT_EQ(r.bytes, fileOf(c.after));
    EXPECT_EQ(r.missed, c.missed);
  }
}

// Hostile files and one change each: the lines the screen cannot show stay
// in the file, byte for byte and in place.
TEST_F(DialDirectoryChange, LinesTheScreenCannotShowAreKeptThroughAChange) {
  const std::string first = dialEntryLine(kA), second = dialEntryLine(kB);
  // Two damaged lines in one string. In the first the quote closes after the comma, which leaves
  // x" as an item with a quote inside it; the second is one overlong item with nothing to dial.
  // They also end differently, in CR LF and in a bare line feed.
  const std::string damaged = "\"broken,\"x\"\r\n" + std::string(300, 'z') + "\n";
  struct Case {
    const char* what;
    std::string before;
    DialChange change;
    std::string after;
    int beyondLimit, damagedLines, afterEnd;  // as read before the change
  };
  // The screen shows at most 999 entries, so 5,000 leave 4,001 beyond the limit. Character 26 ends
  // what is shown, so an added entry must go in front of it or it would never appear. With the
  // character inside Bravo's line, the piece before it counts as one damaged line, and the rest of
  // that line and the one after it count as two after the end.
  const Case cases[] = {
      {"5,000 entries, one deleted", manyEntries(1, 5000), deleting({"BBS 1", "host1", ""}),
       manyEntries(2, 5000), 4001, 0, 0},
      {"5,000 entries, the second deleted", manyEntries(1, 5000), deleting({"BBS 2", "host2", ""}),
       manyEntries(1, 1) + manyEntries(3, 5000), 4001, 0, 0},
      {"a character 26 mid-file, an entry added before it", first + "\x1a" + second + "junk",
       adding(kNew), first + dialEntryLine(kNew) + "\x1a" + second + "junk", 0, 0, 2},
      {"a character 26 in a line", first + "\"Bra\x1avo\",\"2\"\r\n" + second, deleting(kA),
       "\"Bra\x1avo\",\"2\"\r\n" + second, 0, 1, 2},
      {"a megabyte of Ctrl-Z", first + std::string(1 << 20, '\x1a'), adding(kNew),
       first + dialEntryLine(kNew) + std::string(1 << 20, '\x1a'), 0, 0, 0},
      {"damaged lines stay where they were", first + damaged + second, deleting(kB),
       first + damaged, 0, 2, 0},
      {"clear keeps damaged lines and entries past 999", damaged + manyEntries(1, 1000),
       clearing({}), damaged + manyEntries(1000, 1000), 1, 2, 0},
      {"a last line without its line end gets one before an added entry",
       first + "\"Last\",\"9\",\"x\"\n\n" + "\"Lone\",\"8\"", adding(kNew),
       first + "\"Last\",\"9\",\"x\"\n\n" + "\"Lone\",\"8\"\r\n" + dialEntryLine(kNew), 0, 0, 0},
      {"lines keep their own line ends", "\"A\",\"1\"\n\"B\",\"2\"\r\"C\",\"3\"",
       DialChange{DialChange::Kind::Edit, "\"B\",\"2\"", {"B", "20", ""}, {}},
       "\"A\",\"1\"\n\"B\",\"20\",\"\"\r\"C\",\"3\"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("dial.dir", c.before);
    const DialDirectory read = readDialDirectory("dial.dir");
    EXPECT_EQ(read.beyondLimit, c.beyondLimit);
    EXPECT_EQ(read.damaged, c.damagedLines);
    EXPECT_EQ(read.afterEnd, c.afterEnd);
    // The table is const, so a copy is changed. A clear gets the lines just read, as the screen
    // would send them: of 1,000 entries it names 999, and the last one stays in the file.
    DialChange change = c.change;
    if (change.kind == DialChange::Kind::Clear) change.lines = read.lines;
    const DialSaved saved = changeDialDirectory("dial.dir", change);
    EXPECT_TRUE(saved.result.applied);
    EXPECT_EQ(dir.read("dial.dir"), c.after);
    // The directory handed back by a change must match a new reading of the file, so a caller can
    // show it without reading again.
    EXPECT_EQ(saved.now.entries, readDialDirectory("dial.dir").entries);
  }
  EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(DialDirectoryChange, AFileLongerThanTheLimitIsShownAsFarAsReadAndNeverWritten) {
  // The three entries come first and the filler alone is as long as the limit, so the file is too
  // long by the length of the entries, which lie wholly in the part that is read.
  std::string bytes = manyEntries(1, 3);
  bytes += std::string(kDialDirectoryLimit, 'x');
  dir.write("dial.dir", bytes);
  const DialDirectory read = readDialDirectory("dial.dir");
  EXPECT_TRUE(read.cut);
  EXPECT_EQ(read.entries.size(), 3u);
  // Refusal is the only result that loses nothing here: writing back a file known only in part
  // would drop its tail.
  EXPECT_EQ(errorOf([] { changeDialDirectory("dial.dir", adding(kNew)); }),
            HostErrorNumber::OutOfMemory);
  EXPECT_EQ(fs::file_size(dir.path() + "/dial.dir"), bytes.size());
}

// A pipe, a device, a link to either: refused at once, and left as it is.
TEST_F(DialDirectoryChange, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  // The type is what stat must report after the attempts. Since stat follows links, a link to a
  // device is expected to give the device's type.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    mode_t type;
  };
  const Case cases[] = {
      {"a pipe", [] { ASSERT_EQ(mkfifo("dial.dir", 0600), 0); }, S_IFIFO},
      {"a link to a pipe",
       [] {
         ASSERT_EQ(mkfifo("fifo", 0600), 0);
         fs::create_symlink("fifo", "dial.dir");
       },
       S_IFIFO},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "dial.dir"); }, S_IFCHR},
      {"a link to /dev/null", [] { fs::create_symlink("/dev/null", "dial.dir"); }, S_IFCHR},
      {"a folder", [] { fs::create_directory("dial.dir"); }, S_IFDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link itself and not what it points to, so clearing up after the /dev
    // cases leaves the devices alone.
    fs::remove_all("dial.dir");
    fs::remove_all("fifo");
    c.arrange();
    // Opening a pipe for reading normally waits for a writer. A missing check would therefore show
    // as a test that hangs, not as one that fails.
    EXPECT_EQ(errorOf([] { readDialDirectory("dial.dir"); }), HostErrorNumber::BadFileMode);
    EXPECT_EQ(errorOf([] { changeDialDirectory("dial.dir", adding(kNew)); }),
              HostErrorNumber::BadFileMode);
    // The lower layer must refuse as well, in both modes, since other callers can reach
    // DataFile::open without the directory functions.
    EXPECT_EQ(errorOf([] {
                DataFile::open("dial.dir", DataFile::Mode::Read, DataChannel::DialDirectory);
              }),
              HostErrorNumber::BadFileMode);
    EXPECT_EQ(errorOf([] {
                DataFile::open("dial.dir", DataFile::Mode::Write, DataChannel::DialDirectory);
              }),
              HostErrorNumber::BadFileMode);
    struct stat st {};
    ASSERT_EQ(stat("dial.dir", &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    EXPECT_TRUE(temporaries(dir.path()).empty());
  }
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Runs `body` in `count` child processes at once; each must end well.
void inProcesses(int count, const std::function<void(int)>& body) {
  // All children are started before the first is waited for; waiting inside the first loop would
  // run them one after another and test no overlap.
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must not return from here, or it would go on running the test beside its parent.
    // Its test failures are not seen by the parent, so an exception is turned into exit status 1,
    // and _exit leaves without the exit handlers inherited from the parent.
    if (pid == 0) {
      int status = 0;
      try {
        body(i);
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST_F(DialDirectoryChange, ProgramsChangingTheFileAtOnceLoseNothing) {
  constexpr int kPrograms = 4, kEach = 20;
  dir.write("dial.dir", manyEntries(1, kPrograms * kEach));
  // Each adds its own entries and deletes its own share of the old ones.
  inProcesses(kPrograms, [](int program) {
    // The shares do not overlap: program 0 deletes BBS 1 to 20 and program 3 deletes BBS 61 to 80.
    // A delete that is not applied therefore means a line was lost, and the throw reports it
    // through the exit status.
    for (int i = 0; i < kEach; ++i) {
      const std::string n = std::to_string(program) + "-" + std::to_string(i);
      changeDialDirectory("dial.dir", adding({"From " + n, n, ""}));
      const std::string old = std::to_string(program * kEach + i + 1);
      if (!changeDialDirectory("dial.dir", deleting({"BBS " + old, "host" + old, ""}))
               .result.applied)
        throw 1;
    }
  });
  const DialDirectory after = readDialDirectory("dial.dir");
  EXPECT_EQ(after.unshown(), 0) << "a broken line";
  // 80 entries are deleted and 80 added, so 80 distinct names must remain. The set makes a doubled
  // entry show as a smaller count, and the loop below checks that the names are the new ones.
  std::set<Text> names;
  for (const DialEntry& e : after.entries) names.insert(e.name);
  EXPECT_EQ(names.size(), static_cast<size_t>(kPrograms * kEach));
  for (int program = 0; program < kPrograms; ++program)
    for (int i = 0; i < kEach; ++i)
      EXPECT_TRUE(names.count("From " + std::to_string(program) + "-" + std::to_string(i)));
  EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(DialDirectoryChange, ASaveKilledHalfWayLeavesNothingTheNextOneTripsOver) {
  dir.write("dial.dir", fileOf({kA, kB}));
  // The name every save used before, as a folder: no longer in the way.
  fs::create_directory("dial.dir.tmp");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child dies inside the callback, after part of the temporary file is written and before
    // the replacement. SIGKILL cannot be caught, so no cleanup runs.
    DataFile::replaceWhole("dial.dir", [](const Text& temporary) {
      DataFile::open(temporary, DataFile::Mode::Write, 6);
      DataFile::writeBytes(6, "\"Half");
      kill(getpid(), SIGKILL);
      return true;
    });
    // Reached only if the kill did not end the child; the parent then fails at WIFSIGNALED.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Two names end in .tmp: the folder made above and the file of the killed save.
  ASSERT_EQ(temporaries(dir.path()).size(), 2u) << "the killed save's file is left";
  EXPECT_EQ(dir.read("dial.dir"), fileOf({kA, kB}));

  changeDialDirectory("dial.dir", adding(kC));
  EXPECT_EQ(dir.read("dial.dir"), fileOf({kA, kB, kC}));
  // The next save also removes the dead save's file, but must leave the folder, which no save
  // made.
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{"dial.dir.tmp"});
  EXPECT_TRUE(fs::is_directory("dial.dir.tmp"));
}

}  // namespace
