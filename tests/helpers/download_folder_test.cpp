// Where pcz puts a download, from the configured download path.
#include "helpers/download_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Each test gets its own new folder under /tmp holding "dl", an empty folder, and "plain", a
// regular file, so the cases for a good path, a missing one and a non-folder can all be built from
// root_.
class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the final name in place of the X's.
    char name[] = "/tmp/orvane-dl-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ASSERT_EQ(mkdir((root_ + "/dl").c_str(), 0700), 0);
    FILE* f = fopen((root_ + "/plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  void TearDown() override {
    // rmdir removes just empty folders, so the file and "dl" have to go before root_.
    unlink((root_ + "/plain").c_str());
    rmdir((root_ + "/dl").c_str());
    rmdir(root_.c_str());
  }
  std::string root_;
};

TEST(DosPath, BackslashOrDriveLetter) {
  // "dl\\x" counts by its backslash and "c:" by a letter with a colon right after it.
  for (const char* dos : {"C:\\DOWNLOAD\\", "C:\\DL", "c:", "D:FILES", "\\DL\\", "dl\\x"})
    EXPECT_TRUE(Pcz::isDosPath(dos)) << dos;
  // "1:x/" starts with a digit, and the colon of "/a:b/" is not the second character.
  for (const char* here : {"", "/home/me/dl/", "dl/", "dl", "1:x/", "/a:b/"})
    EXPECT_FALSE(Pcz::isDosPath(here)) << here;
}

TEST_F(DownloadFolder, AFolderHereReceives) {
  for (const std::string& path : {root_ + "/dl", root_ + "/dl/"}) {
    const Pcz::DownloadFolder into = Pcz::downloadFolder(path);
    EXPECT_EQ(into.folder, path);
    EXPECT_EQ(into.problem, "");
  }
}

TEST_F(DownloadFolder, NoPathOrADosPathIsTheCurrentFolder) {
  for (const char* path : {"", "C:\\DOWNLOAD\\", "C:\\NO\\SUCH\\"}) {
    const Pcz::DownloadFolder into = Pcz::downloadFolder(path);
    EXPECT_EQ(into.folder, "") << path;
    EXPECT_EQ(into.problem, "") << path;
  }
}

TEST_F(DownloadFolder, APathThatNamesNoFolderIsAProblem) {
  EXPECT_EQ(Pcz::downloadFolder(root_ + "/missing/").problem, "does not exist");
  // Here a regular file stands in the middle of the path, yet the answer is the same as for a
  // missing folder.
  EXPECT_EQ(Pcz::downloadFolder(root_ + "/plain/x/").problem, "does not exist");
  EXPECT_EQ(Pcz::downloadFolder(root_ + "/plain").problem, "is not a folder");
  EXPECT_EQ(Pcz::downloadFolder(root_ + "/plain").folder, "");
}

TEST(NamedDownloadFile, InsideTheFolderWhateverItsEnd) {
  EXPECT_EQ(Pcz::namedDownloadFile("/home/me/dl/B.ZIP", "/home/me/dl/"), "/home/me/dl/B.ZIP");
  // The word is folder and name run together, so the folder's text is what tells where "B.ZIP"
  // starts, and the slash is put in between.
  EXPECT_EQ(Pcz::namedDownloadFile("/home/me/dlB.ZIP", "/home/me/dl"), "/home/me/dl/B.ZIP");
  EXPECT_EQ(Pcz::namedDownloadFile("dlB.ZIP", "dl"), "dl/B.ZIP");
  // No folder (a DOS path, or none): the word as it stands.
  EXPECT_EQ(Pcz::namedDownloadFile("C:\\DLB.ZIP", ""), "C:\\DLB.ZIP");
  EXPECT_EQ(Pcz::namedDownloadFile("B.ZIP", ""), "B.ZIP");
}

}  // namespace
