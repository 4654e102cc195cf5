// The parts of a path: the folder a file lies in and the file's own name.
#include "runtime/file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, FolderAndNameOfAPath) {
  struct Case {
    const char* path;
    const char* folderPart;
    const char* namePart;
    const char* folderOf;
  };
  const Case cases[] = {
      {"qxcfg.dat", "", "qxcfg.dat", "."},
      {"conf/qxcfg.dat", "conf/", "qxcfg.dat", "conf"},
      {"/home/u/.orvane/my.cfg", "/home/u/.orvane/", "my.cfg", "/home/u/.orvane"},
      {"/qxcfg.dat", "/", "qxcfg.dat", "/"},
      {"//qxcfg.dat", "/", "qxcfg.dat", "/"},
      {"conf//qxcfg.dat", "conf/", "qxcfg.dat", "conf"},  // repeated slashes count as one
      {"a///b/q", "a///b/", "q", "a///b"},
      {"./q", "./", "q", "."},
      {"conf/", "conf/", "", "conf"},
      {"", "", "", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderPart(c.path), c.folderPart) << c.path;
    EXPECT_EQ(namePart(c.path), c.namePart) << c.path;
    EXPECT_EQ(folderOf(c.path), c.folderOf) << c.path;
  }
}

}  // namespace
