// The dialing-directory screen: the frame with the entries of dial.dir and
// its highlight bar and pages, the keys that change the file, the dialling,
// the way back to the terminal, and the visits that leave the stack flat.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/dial_directory.h"
#include "emulator/display_emulator.h"
#include "host/keyboard.h"
#include "menus_test_support.h"
#include "tests/support/small_disk.h"

namespace {

using namespace MenusTest;

constexpr int kMagenta = 0x05;
// Colours of an ordinary row, of the row under the highlight bar and of the page count.
constexpr int kEntry = attr(7, 0), kBar = attr(15, 5), kPage = attr(11, 0);
constexpr int kMessage = attr(14, 0);
// The character that F1 itself sends to the line before the screen opens. The tests expect it
// first in what was sent since kKey.
const Text kF1 = byteText(254);
// Extended keys in a script of typed keys.
const std::string kDownKey("\0P", 2), kEndKey("\0O", 2), kF1Key("\0;", 2), kF3Key("\0=", 2),
    kF7Key("\0A", 2);

// Makes a row 80 columns wide from two corners and 78 strokes. Its size() is larger, since each of
// these characters takes three bytes.
std::string line(const char* left, const char* right) {
  std::string s = left;
  for (int i = 0; i < 78; ++i) s += "─";
  return s + right;
}

// A row of the list with no entry on it: the frame's bars around blanks.
std::string emptyRow() {
  std::string s = "│";
  s.append(78, ' ');
  return s + "│";
}

// Writes the records as the program does: three quoted fields and CR LF. Nothing is escaped, so a
// field with a double quote in it would not make a valid record.
std::string fileOf(const std::vector<DialEntry>& entries) {
  std::string bytes;
  for (const DialEntry& e : entries)
    bytes += "\"" + e.name + "\",\"" + e.number + "\",\"" + e.comments + "\"\r\n";
  return bytes;
}

// Each entry carries its own number in all three fields, as in BBS 2, host2.example.org:232 and
// comment 2, so a row that shows the wrong entry or mixes two is noticed.
std::vector<DialEntry> numbered(int count) {
  std::vector<DialEntry> entries;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    entries.push_back({"BBS " + n, "host" + n + ".example.org:23" + n, "comment " + n});
  }
  return entries;
}

// An entry's row from column 2 to 79: its number right-aligned in columns 2
// to 4, a blank, the name from 6 (under its head), the number from 31 (its
// start, up to column 50) and the comments from 52 (up to column 79).
std::string rowOf(size_t index, const DialEntry& e) {
  std::string row(78, ' ');
  const auto put = [&](int column, const std::string& text) {
    // The row starts at screen column 2, hence the shift by 2. As many characters are replaced as
    // are put in, so the row stays 78 long provided the text fits.
    row.replace(static_cast<size_t>(column - 2), text.size(), text);
  };
  const std::string number = std::to_string(index + 1);
  // The last digit always falls in column 4: 7 starts at column 4, 12 at column 3 and 999 at
  // column 2.
  put(5 - static_cast<int>(number.size()), number);
  put(6, e.name);
  // A number may hold more than is shown: the columns 31 to 50 take its first 20 characters, and
  // the comments are cut to 28 in the same way.
  put(31, e.number.substr(0, 20));
  put(52, e.comments.substr(0, 28));
  return row;
}

// A test writes dial.dir, lets enter() open the screen with F1 and adds keys to the script. After
// the run it compares three things: the list on page 0, the bytes of the file and what was sent on
// the line since F1.
class DirectoryScreen : public Scenario {
 protected:
  // A new run in a new folder, for the next case of a table.
  void fresh() {
    // In this order, because the fixture is already set up when a test begins. The set-up left at
    // the end is taken down by gtest.
    TearDown();
    SetUp();
  }
  // A normal start with this dial.dir (none when nullopt), F1, and the keys
  // of the script one second apart after it.
  Script enter(const std::optional<std::string>& file) {
    // With nullopt nothing is written, so whatever the test put under that name, such as a folder,
    // stays in place.
    if (file) dir().write("dial.dir", *file);
    normalStart();
    Sim::functionKeyAt(kKey, 1);
    return Script(kKey + Sim::kSecond);
  }
  // The run stops in the screen, waiting for the next key.
  void runUntil(const Script& script) {
    Sim::stopAt(script.at());
    run();
  }

  // The list shows the page of entry `chosen` with the bar on it.
  static void expectList(const std::vector<DialEntry>& entries, size_t chosen) {
    // Integer division finds the first entry of the page: for entry 33 it is 33 / 16 * 16 = 32,
    // and the bar then stands in the second row, screen row 6.
    const size_t first = chosen / 16 * 16;
    for (size_t i = 0; i < 16; ++i) {
      const int row = 5 + static_cast<int>(i);
      const size_t index = first + i;
      // Rows past the last entry must be blank, so entries left from a fuller page are caught.
      const std::string text =
          index < entries.size() ? rowOf(index, entries[index]) : std::string(78, ' ');
      EXPECT_TRUE(cellsAre(0, row, 1, "│", kMagenta)) << row;
      EXPECT_TRUE(cellsAre(0, row, 2, text, index == chosen ? kBar : kEntry)) << row;
      EXPECT_TRUE(cellsAre(0, row, 80, "│", kMagenta)) << row;
    }
    // Rounds up: 16 entries make one page, 17 make two and 40 make three. One page shows no count
    // at all.
    const size_t pages = entries.empty() ? 1 : (entries.size() + 15) / 16;
    std::string count =
        pages > 1 ? "page " + std::to_string(first / 16 + 1) + " of " + std::to_string(pages) : "";
    // The count ends at column 78 with a blank after it: "page 2 of 3" has 11 characters, so 9
    // blanks go before it.
    EXPECT_TRUE(cellsAre(0, 2, 59, std::string(20 - count.size(), ' ') + count + " ", kPage));
  }
};

TEST_F(DirectoryScreen, FrameEntriesBarAndPages) {
  struct Case {
    int entries;
    std::vector<uint8_t> moves;  // scan codes pressed before looking
    size_t chosen;
  };
  // Sixteen entries just fill a page and the seventeenth opens a second one, so both sides of that
  // edge are tried.
  const Case cases[] = {
      {0, {}, 0}, {1, {}, 0}, {16, {ScanCode::End}, 15}, {17, {}, 0}, {17, {ScanCode::End}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries");
    fresh();
    std::vector<DialEntry> entries = numbered(c.entries);
    if (!entries.empty()) {
      // A long number shows its start; long comments are cut at the frame.
      entries[0].number = std::string(60, '7');
      entries[0].comments = std::string(40, 'c');
      entries[0].name = std::string(24, 'N');
    }
    Script script = enter(fileOf(entries));
    for (uint8_t scan : c.moves) script.extendedKey(scan);
    runUntil(script);

    EXPECT_TRUE(cellsAre(0, 1, 1, line("┌", "┐"), kMagenta));
    EXPECT_TRUE(cellsAre(0, 2, 1, "│ ", kMagenta));
    EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory", 0x0B));
    EXPECT_TRUE(cellsAre(0, 2, 80, "│", kMagenta));
    EXPECT_TRUE(cellsAre(0, 3, 1, line("├", "┤"), kMagenta));
    EXPECT_TRUE(cellsAre(0, 4, 3, "#", 0x09));
    EXPECT_TRUE(cellsAre(0, 4, 6, "System Name", 0x09));
    EXPECT_TRUE(cellsAre(0, 4, 31, "Phone Number", 0x09));
    EXPECT_TRUE(cellsAre(0, 4, 52, "Comments", 0x09));
    EXPECT_TRUE(cellsAre(0, 21, 1, line("├", "┤"), kMagenta));
    EXPECT_TRUE(cellsAre(0, 22, 1, "│     ", kMagenta));
    EXPECT_TRUE(cellsAre(
        0, 22, 7, "A=Add  E=Edit  D=Delete  C=Clear List  #/Enter=Dial  X=Exit to Terminal  ",
        0x0D));
    EXPECT_TRUE(cellsAre(0, 22, 80, "│", kMagenta));
    EXPECT_TRUE(cellsAre(0, 23, 1, line("└", "┘"), kMagenta));
    EXPECT_TRUE(cellsAre(0, 24, 1, std::string(80, ' '), kMessage));
    if (c.entries == 0) {
      // The hint has 32 characters and 46 blanks fill the row up to the frame.
      EXPECT_TRUE(
          cellsAre(0, 5, 2, " No entries: press A to add one." + std::string(46, ' '), kEntry));
      for (int row = 6; row <= 20; ++row) EXPECT_TRUE(cellsAre(0, row, 1, emptyRow())) << row;
    } else {
      expectList(entries, c.chosen);
    }
    EXPECT_EQ(Sim::beeps(), 0);
    // Opening the screen and moving in it sends nothing beyond F1's own character.
    EXPECT_EQ(sentSince(kKey), kF1);
  }
}

TEST_F(DirectoryScreen, KeysMoveTheBarAndTurnThePages) {
  const std::vector<DialEntry> entries = numbered(40);
  struct Case {
    std::vector<uint8_t> moves;
    size_t chosen;
    int beeps;
  };
  using namespace ScanCode;
  // With 40 entries the last page holds the indexes 32 to 39. Four times PgDn goes 0, 16, 32 and
  // 39, and the fourth press has nowhere to go and beeps. PgUp from 39 gives 39 - 16 = 23.
  const Case cases[] = {
      {{Down, Down}, 2, 0},
      {{Down, Up}, 0, 0},
      {{Up}, 0, 1},     // nowhere above the first
      {{PgDn}, 16, 0},  // same row, next page
      {{Down, PgDn, PgDn}, 33, 0},
      {{PgDn, PgDn, PgDn, PgDn}, 39, 1},  // the last page ends at the last entry
      {{End}, 39, 0},
      {{End, Down}, 39, 1},
      {{End, PgUp}, 23, 0},
      {{End, Home}, 0, 0},
      {{Down, Down, Left, Right, Ins, Del, F9}, 2, 5},  // other keys only beep
  };
  for (const Case& c : cases) {
    fresh();
    Script script = enter(fileOf(entries));
    for (uint8_t scan : c.moves) script.extendedKey(scan);
    runUntil(script);
    SCOPED_TRACE(testing::PrintToString(c.moves));
    expectList(entries, c.chosen);
    EXPECT_EQ(Sim::beeps(), c.beeps);
  }
}

// Keys typed in the screen and the file they leave, byte for byte.
TEST_F(DirectoryScreen, AddEditDeleteAndClearSaveTheFile) {
  const std::vector<DialEntry> two = {{"Lighthouse", "bbs.example.org:2323", "telnet"},
                                      {"Harbour", "555-0100", "evenings"}};
  const std::string esc = "\x1b", bs = "\b";
  // A missing file and an empty one are different results: a cancelled add must not create
  // dial.dir, while clearing the list leaves it there with no bytes.
  struct Case {
    const char* what;
    std::optional<std::vector<DialEntry>> before;  // nullopt: no dial.dir
    std::vector<std::string> keys;                 // one second apart
    std::optional<std::vector<DialEntry>> after;   // nullopt: no dial.dir
    int beeps;
    size_t chosen = 0;  // where the bar stands afterwards
  };
  // A refused answer stays in the field, so the script first rubs it out: 10 backspaces for Bad
  // "name" and 8 for say "hi". An edit starts from the old text in the same way, so four
  // backspaces and 0199 turn 555-0100 into 555-0199. The limits are 24 characters for the name, 60
  // for the number and 40 for the comments.
  const Case cases[] = {
      {"add to a missing file",
       std::nullopt,
       {"A", "Lighthouse\r", "bbs.example.org:2323\r", "telnet\r"},
       std::vector<DialEntry>{two[0]},
       0},
      {"add with a lower-case key, blanks trimmed, commas kept",
       std::vector<DialEntry>{two[0]},
       {"a", "  Harbour, Inc. \r", "555-0100\r", "\r"},
       std::vector<DialEntry>{two[0], {"Harbour, Inc.", "555-0100", ""}},
       0,
       1},
      {"an empty name cancels", std::nullopt, {"A", "\r"}, std::nullopt, 0},
      {"an empty number cancels", two, {"A", "New\r", "\r"}, two, 0},
      {"a double quote is refused and asked again",
       std::nullopt,
       {"A", "Bad \"name\"\r", std::string(10, '\b') + "Good\r", "1\r", "say \"hi\"\r",
        std::string(8, '\b') + "hi\r"},
       std::vector<DialEntry>{{"Good", "1", "hi"}},
       2},
      {"longer fields are cut at their limits",
       std::nullopt,
       {"A", std::string(30, 'n') + "\r", std::string(70, '9') + "\r", std::string(50, 'c') + "\r"},
       std::vector<DialEntry>{{std::string(24, 'n'), std::string(60, '9'), std::string(40, 'c')}},
       0},
      {"edit starts from the entry's fields",
       two,
       {kDownKey, "e", "\r", bs + bs + bs + bs + "0199\r", std::string(8, '\b') + "late\r"},
       std::vector<DialEntry>{two[0], {"Harbour", "555-0199", "late"}},
       0,
       1},
      {"delete after Y", two, {"D", "y"}, std::vector<DialEntry>{two[1]}, 0},
      {"delete the second after Down",
       two,
       {kDownKey, "D", "Y"},
       std::vector<DialEntry>{two[0]},
       0},
      {"delete refused with N", two, {"d", "n"}, two, 0},
      {"other keys at the question beep", two, {"D", "q", "\x1b"}, two, 1},
      {"clear after Y", two, {"C", "Y"}, std::vector<DialEntry>{}, 0},
      {"clear refused with N", two, {"c", "N"}, two, 0},
      {"Esc in the name cancels the add", two, {"A", "New" + esc}, two, 0},
      {"Esc in the comments cancels the add", two, {"A", "New\r", "1\r", esc}, two, 0},
      {"Esc cancels an edit", two, {"E", "\r", "999\r", esc}, two, 0},
      {"function keys are not taken into a field",
       std::nullopt,
       {"A", "N", kF1Key, "e", kF7Key, "w\r", kF3Key, "1\r", "\r"},
       std::vector<DialEntry>{{"New", "1", ""}},
       0},
      {"nothing to edit, delete or clear",
       std::vector<DialEntry>{},
       {"E", "D", "C"},
       std::vector<DialEntry>{},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Script script = enter(c.before ? std::optional(fileOf(*c.before)) : std::nullopt);
    for (const std::string& k : c.keys) {
      // An extended key is written as a zero byte and its scan code. The length is tested too, as
      // other strings, such as an answer with its Enter, are typed as they stand.
      if (k.size() == 2 && k[0] == '\0')
        script.extendedKey(static_cast<uint8_t>(k[1]));
      else
        script.keys(k);
    }
    runUntil(script);
    // Stops the test here when the file's presence is wrong, before the lines below try to read
    // it.
    ASSERT_EQ(dir().exists("dial.dir"), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(dir().read("dial.dir"), fileOf(*c.after));
      // The list shows what the file holds.
      if (!c.after->empty()) expectList(*c.after, c.chosen);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
      EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
    EXPECT_EQ(Sim::beeps(), c.beeps);
    EXPECT_EQ(sentSince(kKey), kF1);  // nothing reaches the line
  }
}

TEST_F(DirectoryScreen, QuestionsStandInABoxOverTheList) {
  Script script = enter(fileOf(numbered(3)));
  // The name is answered and the number is not, so both lines of the box can be seen at once.
  script.keys("A").keys("Name\r");
  runUntil(script);
  // 72 strokes of three bytes each are cut from a longer row. With its corners the box covers the
  // columns 4 to 77.
  EXPECT_TRUE(cellsAre(0, 10, 4, "┌" + line("─", "─").substr(0, 72 * 3) + "┐", attr(13, 5)));
  EXPECT_TRUE(cellsAre(0, 11, 4, "│" + std::string(72, ' ') + "│", attr(13, 5)));
  EXPECT_TRUE(cellsAre(0, 12, 6, "System name: Name", attr(15, 5)));
  EXPECT_TRUE(cellsAre(0, 13, 6, "Number: ", attr(15, 5)));
  EXPECT_TRUE(cellsAre(0, 16, 4, "└", attr(13, 5)));
  // The list around the box stays.
  EXPECT_TRUE(cellsAre(0, 5, 2, rowOf(0, numbered(3)[0]), kBar));
  // Row 10 would hold the sixth entry and there are three, so the two columns left of the box are
  // blank in the list's colour.
  EXPECT_TRUE(cellsAre(0, 10, 2, "  ", kEntry));

  fresh();
  script = enter(fileOf(numbered(3)));
  script.keys("D");
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 13, 6, "Delete BBS 1? (Y/N)", attr(15, 5)));
  fresh();
  script = enter(fileOf(numbered(3)));
  script.keys("C");
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 13, 6, "Clear the whole list? (Y/N)", attr(15, 5)));
  fresh();
  script = enter(fileOf(numbered(3)));
  // A digit opens the question for the entry's number with that digit already typed.
  script.keys("3");
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 13, 6, "Dial entry: 3", attr(15, 5)));
}

TEST_F(DirectoryScreen, AFailedSaveBeepsSaysWhyAndKeepsTheFile) {
  // A local object, so the disk is gone before the fixture removes the folder it lies in.
  SmallDisk disk("disk");
  if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kNeedsRoot;
  const std::string before = fileOf(numbered(2));
  dir().write("disk/qxcfg.dat", CoreTest::kExampleConfig);
  dir().write("disk/dial.dir", before);
  // Filled after the two files are written, which would otherwise fail themselves.
  disk.fill();
  session.choices.configFile = "disk/qxcfg.dat";
  // The start is scripted by hand, because enter() would put dial.dir in the test's own folder and
  // not on the disk.
  Sim::keysAt(0, " ");
  Sim::functionKeyAt(kKey, 1);
  Script script(kKey + Sim::kSecond);
  // The last Enter leaves the comments empty and completes the entry, which is when the save is
  // tried.
  script.keys("A").keys("New\r").keys("1\r").keys("\r");
  runUntil(script);
  // Put back so that the path on the disk does not stay in the session after this test.
  session.choices = {};
  EXPECT_EQ(dir().read("disk/dial.dir"), before);
  EXPECT_EQ(Sim::beeps(), 1);
  EXPECT_TRUE(cellsAre(0, 24, 1, " dial.dir not saved: the disk is full; the file is as it was.",
                       kMessage));
  expectList(numbered(2), 0);  // the list is what the file holds
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

// Another Orvane changed the file after this screen read it.
TEST_F(DirectoryScreen, ChangesMadeMeanwhileByAnotherProgramAreKeptOrReported) {
  const std::vector<DialEntry> entries = numbered(3);
  const DialEntry other{"FromB", "555", ""};
  struct Case {
    const char* what;
    std::vector<DialEntry> meanwhile;  // the file when the keys come
    std::vector<std::string> keys;
    std::vector<DialEntry> after;
    const char* message;
  };
  // An entry is known by its content and not by its place. The edit and the delete find BBS 1 gone
  // or different and change nothing, and the clear removes the three entries the screen had read
  // but keeps FromB.
  const Case cases[] = {
      {"an add keeps the other's entry",
       {entries[0], entries[1], entries[2], other},
       {"A", "FromA\r", "1\r", "\r"},
       {entries[0], entries[1], entries[2], other, {"FromA", "1", ""}},
       ""},
      {"an edit of an entry deleted meanwhile",
       {entries[1], entries[2]},
       {"E", "\r", "\b9\r", "\r"},
       {entries[1], entries[2]},
       " BBS 1 was changed or deleted by another program meanwhile: not saved."},
      {"a delete of an entry edited meanwhile",
       {{"BBS 1", "elsewhere", ""}, entries[1], entries[2]},
       {"D", "Y"},
       {{"BBS 1", "elsewhere", ""}, entries[1], entries[2]},
       " BBS 1 was changed or deleted by another program meanwhile: not saved."},
      {"a clear keeps the entry added meanwhile",
       {entries[0], entries[1], entries[2], other},
       {"C", "Y"},
       {other},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Script script = enter(fileOf(entries));
    // After the screen has read the file, before the first key.
    Sim::actionAt(script.at() - Sim::kSecond / 2,
                  [&] { dir().write("dial.dir", fileOf(c.meanwhile)); });
    for (const std::string& k : c.keys) script.keys(k);
    runUntil(script);
    EXPECT_EQ(dir().read("dial.dir"), fileOf(c.after));
    EXPECT_TRUE(cellsAre(0, 24, 1, std::string(c.message), kMessage));
    // An added entry gets the bar, here at index 4, and in the other cases it stands on the first
    // entry. The minimum keeps the index inside the list and needs a list that is not empty.
    expectList(c.after, std::min<size_t>(c.after.size() - 1, c.keys[0] == "A" ? 4 : 0));
  }
}

TEST_F(DirectoryScreen, F7QuitsTheProgram) {
  Script script = enter(fileOf(numbered(2)));
  // F7 is typed here as the character it stands for. The run is bounded one second later and must
  // end with exit code 0.
  script.keys(byteText(248));
  Sim::stopAt(script.at() + Sim::kSecond);
  EXPECT_EQ(run(), 0);
}

TEST_F(DirectoryScreen, DamagedAndUnreadableFilesAreToldAbout) {
  // One line has an unclosed quote and the other is 10000 characters long without a quote. Both
  // count as damaged, while the two good entries before them are still listed.
  Script script =
      enter(fileOf(numbered(2)) + "\"broken,\"x\"\r\n" + std::string(10000, 'z') + "\r\n");
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 24, 1, " Kept, not shown: 2 damaged lines.", kMessage));
  expectList(numbered(2), 0);

  // Entries beyond 999 and lines after a Ctrl-Z are told apart.
  fresh();
  // 1003 entries are 4 more than the 999 that can be shown. The broken line comes before the
  // Ctrl-Z and counts as damaged, and the two records behind it are counted separately.
  std::string big = fileOf(numbered(1003)) + "\"broken\r\n\x1a" + fileOf(numbered(2));
  script = enter(big);
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 24, 1,
                       " Kept, not shown: 4 entries beyond 999, 1 damaged line, 2 after Ctrl-Z.",
                       kMessage));
  // A change keeps them all.
  fresh();
  script = enter(big);
  script.keys("D").keys("Y");
  runUntil(script);
  // Deleting the first entry must take out just its own bytes. The hidden entries, the broken line
  // and the part after Ctrl-Z follow unchanged.
  EXPECT_EQ(dir().read("dial.dir"), big.substr(fileOf(numbered(1)).size()));
  // The entry that moved up from beyond 999 is shown now.
  EXPECT_TRUE(cellsAre(0, 24, 1,
                       " Kept, not shown: 3 entries beyond 999, 1 damaged line, 2 after Ctrl-Z.",
                       kMessage));

  // A file that cannot be read is never written over.
  fresh();
  // A folder under the file's name is a simple way to make the file unreadable, whatever rights
  // the test runs with.
  std::filesystem::create_directory(dir().path() + "/dial.dir");
  script = enter(std::nullopt);
  runUntil(script);
  EXPECT_TRUE(cellsAre(0, 24, 1,
                       " dial.dir cannot be read: it is not a regular file; it is left as it is.",
                       kMessage));
  EXPECT_TRUE(cellsAre(0, 5, 3, "No entries: press A to add one."));
  fresh();
  std::filesystem::create_directory(dir().path() + "/dial.dir");
  script = enter(std::nullopt);
  script.keys("A").keys("New\r").keys("1\r").keys("\r");
  runUntil(script);
  // The add was typed to its end, so the one beep is the refused save. The folder must still be
  // there, with no temporary file beside it.
  EXPECT_EQ(Sim::beeps(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir().path() + "/dial.dir"));
  for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

// What reaches the line, and the terminal that follows.
TEST_F(DirectoryScreen, DiallingAndLeaving) {
  const std::vector<DialEntry> entries = {{"Lighthouse", "bbs.example.org:2323", ""},
                                          {"Harbour", "555-0100", ""},
                                          {"Third", "10.0.0.3", ""}};
  struct Case {
    std::vector<std::string> keys;
    std::string sent;  // after F1's character
    int beeps;
  };
  // Dialling sends ATDT, the number and CR. Every way out without dialling sends ATE1 and CR
  // instead, so the two endings can be told apart by the text alone. A wrong number beeps and
  // keeps the screen open, which is why that case still needs the X.
  const Case cases[] = {
      {{"\r"}, "ATDTbbs.example.org:2323\r", 0},
      {{kDownKey, "\r"}, "ATDT555-0100\r", 0},
      {{kEndKey, "\r"}, "ATDT10.0.0.3\r", 0},
      {{"#", "2\r"}, "ATDT555-0100\r", 0},
      {{"3", "\r"}, "ATDT10.0.0.3\r", 0},
      {{"#", "\r", "x"}, "ATE1\r", 0},               // an empty number cancels
      {{"4", "\r", "#", "x1\r", "X"}, "ATE1\r", 2},  // no such entry, not a number
      {{"X"}, "ATE1\r", 0},
      {{"x"}, "ATE1\r", 0},
      {{"\x1b"}, "ATE1\r", 0},
      {{"q", kF1Key, "\r"}, "ATDTbbs.example.org:2323\r", 2},  // other keys, F1 itself, beep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    fresh();
    Script script = enter(fileOf(entries));
    for (const std::string& k : c.keys) {
      if (k.size() == 2 && k[0] == '\0')
        script.extendedKey(static_cast<uint8_t>(k[1]));
      else
        script.keys(k);
    }
    // One second more than the last key needs, so that the terminal is back on the screen when it
    // is checked.
    Sim::stopAt(script.at() + Sim::kSecond);
    run();
    EXPECT_EQ(sentSince(kKey), kF1 + c.sent);
    EXPECT_EQ(Sim::beeps(), c.beeps);
    // Back in the terminal, on a cleared page.
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
    EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |"));
    EXPECT_EQ(DisplayEmulator::view().cursorRow, 1);
    EXPECT_EQ(DisplayEmulator::view().cursorCol, 1);
  }
}

TEST_F(DirectoryScreen, ANumberWithNoEntrySaysSo) {
  for (const char* typed : {"99\r", "x1\r", "0\r"}) {
    SCOPED_TRACE(typed);
    fresh();
    Script script = enter(fileOf(numbered(3)));
    script.keys("#").keys(typed);
    runUntil(script);
    // Text that is not a number is reported as entry 0, like a typed 0. Entries count from 1, so 0
    // can never name one.
    const std::string number = typed[0] == '9' ? "99" : "0";
    EXPECT_TRUE(cellsAre(0, 24, 1, " There is no entry " + number + ".", kMessage));
    EXPECT_EQ(Sim::beeps(), 1);
    expectList(numbered(3), 0);
  }
}

TEST_F(DirectoryScreen, WithoutALineNothingIsDialled) {
  Script script = enter(fileOf(numbered(1)));
  // enter() has merely queued keys so far, so the port is already missing when the program starts.
  // That is why not even F1's character is sent.
  Sim::setPortPresent(1, false);
  script.keys("\r");
  runUntil(script);
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_EQ(Sim::beeps(), 1);
  EXPECT_TRUE(cellsAre(0, 24, 1, " The line is not open: there is nothing to dial on.", kMessage));
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory"));  // still in the screen
}

// With another configuration file the directory is the one in its folder.
TEST_F(DirectoryScreen, LivesInTheFolderOfTheConfigurationFile) {
  // The start file and its dial.dir lie together in a subfolder, and the top folder has no
  // dial.dir, so a program that looked in the wrong place would create one there.
  std::filesystem::create_directory(dir().path() + "/sub");
  dir().write("sub/other.dat", CoreTest::kExampleConfig);
  dir().write("sub/dial.dir", fileOf(numbered(1)));
  session.choices.configFile = "sub/other.dat";
  Sim::keysAt(0, " ");
  Sim::functionKeyAt(kKey, 1);
  Script script(kKey + Sim::kSecond);
  script.keys("A").keys("Second\r").keys("2\r").keys("\r");
  runUntil(script);
  session.choices = {};
  // The old entry in front shows that the file in the subfolder was read as well as written.
  EXPECT_EQ(dir().read("sub/dial.dir"), fileOf({numbered(1)[0], {"Second", "2", ""}}));
  EXPECT_FALSE(dir().exists("dial.dir"));
}

TEST_F(DirectoryScreen, TenThousandVisitsLeaveTheStackAsItWas) {
  normalStart();
  constexpr int kVisits = 10000;
  for (int i = 0; i < kVisits; ++i) {
    // Each visit takes two seconds, F1 and then x one second later, so the keys of different
    // visits never overlap.
    Sim::functionKeyAt(kKey + i * 2 * Sim::kSecond, 1);
    Sim::keysAt(kKey + i * 2 * Sim::kSecond + Sim::kSecond, "x");
  }
  run();
  // The count proves that the visits really took place; without it an unchanged stack would say
  // little.
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::DialingDirectory), kVisits);
  // A screen that called the next one instead of returning to it would go deeper with each visit,
  // and the spread would not be 0.
  EXPECT_EQ(CoreTest::ScreenLog::spread(), 0u);
  EXPECT_EQ(Sim::keysPending(), 0);
}

}  // namespace
