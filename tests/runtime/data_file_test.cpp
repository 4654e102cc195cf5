/*
 * Writes small files and checks the items, numbers and whole lines read back, and for output the
 * exact bytes. A file is addressed by the number given to open, and the tests close that number
 * before using it for the next file. A read goes on from where the last one stopped, so the order
 * of the expectations matters.
 */
#include "runtime/data_file.h"

#include <gtest/gtest.h>

#include "host/sim/sim.h"
#include "runtime/host_error.h"
#include "tests/support/host_error_of.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
  TempDir dir;

  std::vector<Text> readTexts(const std::string& bytes, int count) {
    dir.write("f.dat", bytes);
    DataFile::open("f.dat", DataFile::Mode::Read, 3);
    std::vector<Text> items;
    for (int i = 0; i < count; ++i) items.push_back(DataFile::readText(3));
    DataFile::close(3);
    return items;
  }
};
}  // namespace

// Blanks around an item are dropped unless they stand inside quotes. A closing quote ends the item
// on its own, so "q"rest, gives q and then rest. Quoted text may hold a comma or a line end.
TEST_F(DataFileTest, ItemRules) {
  using V = std::vector<Text>;
  EXPECT_EQ(readTexts("\"a, b\",c\r\n", 2), (V{"a, b", "c"}));
  EXPECT_EQ(readTexts("  plain  ,  \" in \"  ,x", 3), (V{"plain", " in ", "x"}));
  EXPECT_EQ(readTexts("one\r\ntwo\r\n", 2), (V{"one", "two"}));
  EXPECT_EQ(readTexts("a\nb,c", 2), (V{"ab", "c"})) << "line feeds in unquoted text are dropped";
  EXPECT_EQ(readTexts("\"q\"rest,", 2), (V{"q", "rest"})) << "after the quote, x stays unread";
  EXPECT_EQ(readTexts("\"x\",\"\"\r\n", 2), (V{"x", ""}));
  EXPECT_EQ(readTexts("\"multi\r\nline\"", 1), (V{"multi\r\nline"}));
}

// Character 26 ends the data like the end of the file: it closes b, and the c behind it is not
// read. The split literal keeps c out of the hex escape.
TEST_F(DataFileTest, EndOfFileAndCharacter26) {
  dir.write("f.dat",
            "a,b\x1A"
            "c");
  DataFile::open("f.dat", DataFile::Mode::Read, 3);
  EXPECT_EQ(DataFile::readText(3), "a");
  EXPECT_EQ(DataFile::readText(3), "b");
  EXPECT_EQ(errorOf([] { DataFile::readText(3); }), HostErrorNumber::InputPastEnd);
  DataFile::close(3);
}

// Blanks around a number are skipped, and a comma or a line end closes it; 40000 is above 32767,
// the largest signed 16-bit value.
TEST_F(DataFileTest, Numbers) {
  dir.write("f.dat", "1,-2 ,  7\r\n40000");
  DataFile::open("f.dat", DataFile::Mode::Read, 3);
  EXPECT_EQ(DataFile::readNumber(3), 1);
  EXPECT_EQ(DataFile::readNumber(3), -2);
  EXPECT_EQ(DataFile::readNumber(3), 7);
  EXPECT_EQ(errorOf([] { DataFile::readNumber(3); }), HostErrorNumber::Overflow);
  DataFile::close(3);
}

TEST_F(DataFileTest, WritesTheRecordByteForByte) {
  DataFile::open("out.dat", DataFile::Mode::Write, 3);
  DataFile::writeRecord(3, {int16_t{1}, Text("2400"), Text("com1"), Text("N"), Text("8"), Text("1"),
                            Text("C:\\DOWNLOAD\\"), Text("")});
  DataFile::close(3);
  // The number goes without quotes and the texts with them, even the empty one. Backslashes are
  // doubled in the source alone; the file holds single ones, which makes 47 bytes.
  const std::string expected = "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"C:\\DOWNLOAD\\\",\"\"\r\n";
  EXPECT_EQ(expected.size(), 47u);
  EXPECT_EQ(dir.read("out.dat"), expected);
}

TEST_F(DataFileTest, OpenErrors) {
  EXPECT_EQ(errorOf([] { DataFile::open("missing.dat", DataFile::Mode::Read, 3); }),
            HostErrorNumber::FileNotFound);
  EXPECT_EQ(errorOf([] { DataFile::open("no/such/dir.dat", DataFile::Mode::Write, 3); }),
            HostErrorNumber::PathNotFound);
  EXPECT_EQ(errorOf([] { DataFile::open("", DataFile::Mode::Write, 3); }),
            HostErrorNumber::BadFileName);
  EXPECT_EQ(errorOf([] { DataFile::readText(4); }), HostErrorNumber::BadFileNumber);
  // Opening for writing creates the file, so closing it without a record leaves an empty one.
  DataFile::open("w.dat", DataFile::Mode::Write, 6);
  EXPECT_TRUE(dir.exists("w.dat"));
  DataFile::close(6);
  EXPECT_EQ(dir.read("w.dat"), "");
}

// CR LF, LF alone and CR alone end a line, and quotes and commas stay in it. Character 26 ends
// both the last line and the data.
TEST_F(DataFileTest, WholeLines) {
  dir.write("f.dat",
            "\"a, b\",c\r\n\r\nlone\nend\rlast\x1A"
            "after");
  DataFile::open("f.dat", DataFile::Mode::Read, 3);
  for (const char* line : {"\"a, b\",c", "", "lone", "end", "last"})
    EXPECT_EQ(DataFile::readLine(3), line);
  EXPECT_EQ(errorOf([] { DataFile::readLine(3); }), HostErrorNumber::InputPastEnd);
  DataFile::close(3);
  dir.write("g.dat", "no line end");
  DataFile::open("g.dat", DataFile::Mode::Read, 3);
  EXPECT_EQ(DataFile::readLine(3), "no line end");
  EXPECT_EQ(errorOf([] { DataFile::readLine(3); }), HostErrorNumber::InputPastEnd);
  DataFile::close(3);
}
