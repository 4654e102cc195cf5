// The dial.dir file: one entry a line, written whole or not at all, read
// forgivingly with damaged lines counted, and entries looked up by name.
#include "core/dial_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/sim/sim.h"
#include "runtime/data_file.h"
#include "runtime/host_error.h"
#include "tests/support/host_error_of.h"
#include "tests/support/small_disk.h"

namespace {

// Checks how dial.dir is written, parsed and searched, from single lines up to whole files.
// Entries go in through changeDialDirectory and come back through readDialDirectory, while
// parseDialEntry is tested line by line and also against DataFile::readText, whose rules it must
// share. Reading is lenient: bad lines are counted and good ones kept, whereas a path that cannot
// be read is an error. Each test has its own temporary directory, in which relative names resolve.
class DialDirectoryFile : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
  TempDir dir;
};

// The comma inside the first comment only survives a round trip because fields are quoted; the
// second entry has an empty comment, which is written as "".
const std::vector<DialEntry> kTwo = {
    {"Lighthouse BBS", "bbs.example.org:2323", "telnet, evenings"},
    {"Harbour", "555-0100", ""},
};
const std::string kTwoBytes =
    "\"Lighthouse BBS\",\"bbs.example.org:2323\",\"telnet, evenings\"\r\n"
    "\"Harbour\",\"555-0100\",\"\"\r\n";

DialChange adding(const DialEntry& entry) { return {DialChange::Kind::Add, {}, entry, {}}; }
DialChange clearing(const std::vector<Text>& lines) {
  return {DialChange::Kind::Clear, {}, {}, lines};
}
// Directory lines are held without their line end, so the CR LF of dialEntryLine is dropped before
// comparing.
Text lineOf(const DialEntry& e) {
  const Text line = dialEntryLine(e);
  return line.substr(0, line.size() - 2);
}

// No temporary file of a save is left in the folder.
void expectNoTemporary(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

TEST_F(DialDirectoryFile, SavesEachEntryAsOneLineAndReadsItBack) {
  // The file does not exist at first, so the first add also has to create it; the second must
  // append after it.
  for (const DialEntry& e : kTwo) changeDialDirectory("dial.dir", adding(e));
  EXPECT_EQ(dir.read("dial.dir"), kTwoBytes);
  const DialDirectory back = readDialDirectory("dial.dir");
  EXPECT_EQ(back.entries, kTwo);
  EXPECT_EQ(back.unshown(), 0);
  EXPECT_EQ(back.lines, (std::vector<Text>{lineOf(kTwo[0]), lineOf(kTwo[1])}));
  expectNoTemporary(dir);
  // Clearing with the lines just read removes both entries and leaves no bytes behind.
  changeDialDirectory("dial.dir", clearing(back.lines));
  EXPECT_EQ(dir.read("dial.dir"), "");
}

TEST_F(DialDirectoryFile, OneLineAsAnEntry) {
  // These are the longest fields accepted: 24, 60 and 40 characters. The table takes each at its
  // limit and refuses it with one character more.
  const std::string name24(24, 'n'), number60(60, '9'), comments40(40, 'c');
  struct Case {
    std::string line;
    std::optional<DialEntry> entry;
  };
  // Blanks around an unquoted item are dropped, but those inside quotes are kept, so " 1 " stays
  // as it is. Two items make an entry with an empty comment. A fourth item would be the entry's
  // settings, which must be words key=value; this is why "A"x,"1","c", split into A, x, 1 and c,
  // is refused.
  const Case cases[] = {
      {"\"A\",\"1\",\"c\"", DialEntry{"A", "1", "c"}},
      {"  \"A, B\" , \" 1 \",  \"\"  ", DialEntry{"A, B", " 1 ", ""}},
      {"Plain BBS, 555-0100 ,note", DialEntry{"Plain BBS", "555-0100", "note"}},
      {"BBS one,555-0100", DialEntry{"BBS one", "555-0100", ""}},
      {"\"" + name24 + "\",\"" + number60 + "\",\"" + comments40 + "\"",
       DialEntry{name24, number60, comments40}},
      {"\"" + name24 + "n\",\"1\",\"\"", std::nullopt},
      {"\"A\",\"" + number60 + "9\",\"\"", std::nullopt},
      {"\"A\",\"1\",\"" + comments40 + "c\"", std::nullopt},
      {"\"A\",\"1\",\"c", std::nullopt},  // a quote never closed takes in the line end
      {"\"A\",\"1, 2 ", std::nullopt},
      // What follows a closing quote, but for blanks and a comma, is the next item.
      {"\"A\"1", DialEntry{"A", "1", ""}},
      {"\"A\"  1  ,c", DialEntry{"A", "1", "c"}},
      {"\"A\"x,\"1\",\"c\"", std::nullopt},  // so four items
      {"\"A\",\"1\",\"c\",", std::nullopt},  // a comma before the line end begins an item
      {"\"A\"", std::nullopt},
      {"\"\",\"1\",\"c\"", std::nullopt},  // no name
      {"\"   \",\"1\",\"c\"", std::nullopt},
      {"\"A\",\"\",\"c\"", std::nullopt},     // nothing to dial
      {"A\"B,1,c", std::nullopt},             // a quote inside a field
      {"\"A\tB\",\"1\",\"\"", std::nullopt},  // a control character
      {std::string("\"A\",\"1\x1b[2J\",\"\""), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDialEntry(c.line), c.entry) << c.line;
}

// The directory reads a line's items as the configuration file reads its
// own from a file of that line and CR LF.
TEST_F(DialDirectoryFile, ALineIsReadAsTheConfigurationFileReadsItsItems) {
  const std::string lines[] = {
      "\"A\",\"1\",\"c\"",
      "  \"A, B\" , \" 1 \",  \"\"  ",
      "Plain BBS, 555-0100 ,note",
      "\"A\",\"1\",\"c",
      "\"A\",\"1, 2 ",
      "\"A\"1",
      "\"A\"  ,1 ,  \"c\"",
      "\"A\",\"1\",\"c\",  ",
      "\"A\"x,\"1\",\"c\"",
      "\"Open\",\"5550100",
      "A",
      "\"\",\"1\"",
  };
  // The same text goes two ways: through a file read item by item, and through parseDialEntry. An
  // unclosed quote takes in the CR LF added here, and the control characters then make the entry
  // invalid.
  for (const std::string& line : lines) {
    dir.write("items", line + "\r\n");
    std::vector<Text> items;
    DataFile::open("items", DataFile::Mode::Read, 3);
    DataFile::closingAfter(3, [&] {
      // readText is called until it fails at the end of the file or four items are there. Four are
      // enough to tell that a line has more than name, number and comment; the limit also bounds
      // the loop.
      while (items.size() < 4 && errorOf([&] { items.push_back(DataFile::readText(3)); }) == 0) {
      }
    });
    std::optional<DialEntry> entry;
    // None of these lines carries settings, so two or three items are the only counts that can
    // make an entry. Fewer or more leave it empty, which must match a refusal by parseDialEntry.
    if (items.size() == 2 || items.size() == 3)
      entry = DialEntry{items[0], items[1], items.size() == 3 ? items[2] : ""};
    // Splitting alone does not judge content: "","1" gives two items but no name, and is refused
    // only here.
    if (entry && !validDialEntry(*entry)) entry.reset();
    EXPECT_EQ(parseDialEntry(line), entry) << line;
  }
}

std::string manyEntries(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i)
    bytes += "\"BBS " + std::to_string(i) + "\",\"host" + std::to_string(i) + "\",\"\"\r\n";
  return bytes;
}

TEST_F(DialDirectoryFile, DamagedFilesAreReadWithTheBadLinesCounted) {
  // The formula gives the same bytes on every run, so a failure can be repeated. Character 26 is
  // taken out because it would end what is shown and hide the good line that follows the garbage.
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  garbage.erase(std::remove(garbage.begin(), garbage.end(), '\x1a'), garbage.end());
  const std::string good = "\"Good\",\"555-0100\",\"\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    size_t entries;
    int skipped;  // damaged lines; negative: at least that many
  };
  // Damage means a line that holds text but no valid entry. Blank lines, the three entries past
  // 999 and what follows character 26 are not damage, so those cases expect 0. "After" 1 counts as
  // an entry, since text after a closing quote is the next item.
  const Case cases[] = {
      {"missing quote", good + "\"Bad,\"1\",\"\"\r\n" + good, 2, 1},
      {"a quote never closed on the last line", good + good + "\"Open\",\"1", 2, 1},
      {"text after a closing quote", good + "\"After\" 1\r\n", 2, 0},
      {"a line of 10,000 characters", good + std::string(10000, 'x') + "\r\n" + good, 2, 1},
      {"a quoted line of 10,000 characters", "\"" + std::string(10000, 'y') + "\",\"1\",\"\"\n", 0,
       1},
      {"binary garbage", garbage, 0, -1},
      {"garbage around good lines", good + garbage + "\r\n" + good, 2, -1},
      {"300 entries", manyEntries(300), 300, 0},
      {"more than 999 entries", manyEntries(1002), 999, 0},
      {"blank lines and bare line feeds", "\r\n  \r\n" + good + "\n\n" + good, 2, 0},
      {"a last line without its line end", good + "\"Last\",\"1\",\"x\"", 2, 0},
      {"character 26 ends what is shown", good + "\x1a" + good, 1, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    dir.write("dial.dir", c.bytes);
    const DialDirectory d = readDialDirectory("dial.dir");
    EXPECT_EQ(d.entries.size(), c.entries) << c.what;
    // For garbage the exact count is left open: -1 asks for at least one damaged line.
    if (c.skipped >= 0)
      EXPECT_EQ(d.damaged, c.skipped) << c.what;
    else
      EXPECT_GE(d.damaged, -c.skipped) << c.what;
    for (const DialEntry& e : d.entries) EXPECT_TRUE(validDialEntry(e)) << c.what;
  }
  // The channel is free after every read.
  EXPECT_NO_THROW(DataFile::open("other", DataFile::Mode::Write, DataChannel::DialDirectory));
  DataFile::close(DataChannel::DialDirectory);
}

TEST_F(DialDirectoryFile, MissingFileIsEmptyAndAnUnreadableOneIsAnError) {
  const DialDirectory none = readDialDirectory("dial.dir");
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.unshown(), 0);
  // A folder in the file's place fails to read even for root, whom file permissions would not
  // stop.
  std::filesystem::create_directory(dir.path() + "/dial.dir");
  EXPECT_NE(errorOf([] { readDialDirectory("dial.dir"); }), 0);
}

TEST_F(DialDirectoryFile, AFailedSaveLeavesTheOldFile) {
  SmallDisk disk("disk");
  if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kNeedsRoot;
  // The old file has to be written before the disk is filled, as there is no room for it
  // afterwards.
  dir.write("disk/dial.dir", kTwoBytes);
  disk.fill();
  // A save writes a new file beside the old one before replacing it, so a full disk stops it while
  // the old bytes are still in place.
  EXPECT_EQ(errorOf([] {
              changeDialDirectory("disk/dial.dir", adding({"New", "1", ""}));
            }),
            HostErrorNumber::DiskFull);
  EXPECT_EQ(dir.read("disk/dial.dir"), kTwoBytes);
  // The search is in the mounted folder itself, because expectNoTemporary looks at the top folder
  // and does not descend.
  for (const auto& entry : std::filesystem::directory_iterator("disk"))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

TEST_F(DialDirectoryFile, EntriesAreFoundByNameWhateverTheCase) {
  // Case and outer blanks are ignored, but the whole name must match: " HARBOUR  " finds Harbour
  // and "Harbou" finds nothing.
  EXPECT_EQ(findDialEntry(kTwo, "lighthouse bbs"), kTwo[0]);
  EXPECT_EQ(findDialEntry(kTwo, " HARBOUR  "), kTwo[1]);
  EXPECT_EQ(findDialEntry(kTwo, "Harbou"), std::nullopt);
  EXPECT_EQ(findDialEntry({}, "x"), std::nullopt);
  dir.write("dial.dir", kTwoBytes);
  EXPECT_EQ(lookUpDialEntry("dial.dir", "harbour"), kTwo[1]);
  std::filesystem::remove(dir.path() + "/dial.dir");
  EXPECT_EQ(lookUpDialEntry("dial.dir", "harbour"), std::nullopt);
  std::filesystem::create_directory(dir.path() + "/dial.dir");
  // Unlike readDialDirectory, which reports an error for a folder, the lookup answers that there
  // is no such entry, so a caller needs no error handling.
  EXPECT_EQ(lookUpDialEntry("dial.dir", "harbour"), std::nullopt);
}

TEST_F(DialDirectoryFile, LivesInTheFolderOfTheConfigurationFile) {
  // The last part of the configuration path is replaced, whatever its name, and the folder is
  // kept. A path without a folder gives the bare name.
  EXPECT_EQ(dialDirectoryPathBeside("qxcfg.dat"), "dial.dir");
  EXPECT_EQ(dialDirectoryPathBeside("conf/qxcfg.dat"), "conf/dial.dir");
  EXPECT_EQ(dialDirectoryPathBeside("/home/u/.orvane/my.cfg"), "/home/u/.orvane/dial.dir");
  EXPECT_EQ(dialDirectoryPath(), "dial.dir");
}

}  // namespace
