// Saving the configuration on real files: the new file keeps the old one's
// permissions and owner, symbolic links stay and the file they name changes,
// and a full or read-only disk leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/config_file.h"
#include "core_test_support.h"
#include "tests/support/host_error_of.h"
#include "tests/support/small_disk.h"

namespace {

namespace fs = std::filesystem;
using CoreTest::kExampleConfig;

// Real files, links, pipes and small disks are set up under the configuration file's name, then
// saved to, read from or met at start-up, and the system is asked what is there afterwards. A save
// has to either put the whole new record in place or throw and leave the old file alone, with no
// temporary file left in either case. Names such as qxcfg.dat are relative, so the tests depend on
// the working directory being the test's folder. Cases that need a mounted disk are skipped where
// none can be mounted.
const TerminalConfig kChanged{0, "9600", "com2", "E", "7", "1", "/home/me/dl/", "ATZ"};
const std::string kChangedBytes =
    "0,\"9600\",\"com2\",\"E\",\"7\",\"1\",\"/home/me/dl/\",\"ATZ\"\r\n";

class ConfigSave : public CoreTest::Scenario {
 protected:
  // A failed call is recorded as a test failure under the file's name and gives back a zeroed
  // struct, so the caller carries on.
  static struct stat statOf(const std::string& name, bool followLinks = true) {
    struct stat st {};
    EXPECT_EQ(followLinks ? stat(name.c_str(), &st) : lstat(name.c_str(), &st), 0) << name;
    return st;
  }
  // No temporary file is left anywhere in the test's folder.
  void expectNoTemporary() {
    // Subfolders are searched too, because a save through a link may work in the folder of the
    // file the link names.
    for (const auto& entry : fs::recursive_directory_iterator(dir().path()))
      EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  }
};

TEST_F(ConfigSave, TheNewFileHasTheOldOnesModeAndOwner) {
  const bool root = geteuid() == 0;
  // 0444 lets not even the owner write the file, yet the save must succeed and keep that mode.
  for (mode_t mode : {0600, 0640, 0604, 0444}) {
    SCOPED_TRACE(mode);
    dir().write("qxcfg.dat", kExampleConfig);
    ASSERT_EQ(chmod("qxcfg.dat", mode), 0);
    // Only root may give a file away; anyone else keeps their own.
    const uid_t owner = root ? 4321 : geteuid();
    const gid_t group = root ? 4322 : getegid();
    ASSERT_EQ(chown("qxcfg.dat", owner, group), 0);
    saveConfigFile("qxcfg.dat", kChanged);
    EXPECT_EQ(dir().read("qxcfg.dat"), kChangedBytes);
    const struct stat st = statOf("qxcfg.dat");
    // The mask drops the file type but keeps the set-id and sticky bits, so a save that added one
    // would fail here.
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    expectNoTemporary();
  }
}

TEST_F(ConfigSave, ANewFileGetsTheUsualPermissions) {
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  saveConfigFile("qxcfg.dat", kChanged);
  EXPECT_EQ(dir().read("qxcfg.dat"), kChangedBytes);
  // With a mask of 022, for example, the new file gets 0644.
  EXPECT_EQ(statOf("qxcfg.dat").st_mode & 0777, 0666 & ~mask);
}

struct LinkCase {
  const char* name;
  std::function<void(const std::string& folder)> arrange;  // makes qxcfg.dat a link
  const char* file;                                        // the file the links name
};

const LinkCase kLinkCases[] = {
    {"relative link into a folder",
     [](const std::string&) {
       fs::create_directory("conf");
       std::ofstream("conf/orvane.cfg") << kExampleConfig;
       fs::create_symlink("conf/orvane.cfg", "qxcfg.dat");
     },
     "conf/orvane.cfg"},
    {"chain of an absolute and a relative link",
     [](const std::string& folder) {
       fs::create_directories("a/b");
       std::ofstream("a/b/real.cfg") << kExampleConfig;
       // A relative link counts from the folder it lies in, so b/real.cfg here means a/b/real.cfg.
       fs::create_symlink("b/real.cfg", "a/step");
       fs::create_symlink(folder + "/a/step", "qxcfg.dat");
     },
     "a/b/real.cfg"},
    {"link to a file not there yet",
     [](const std::string&) {
       fs::create_directory("conf");
       // The link may be made before its target exists; the save then has to create conf/new.cfg.
       fs::create_symlink("conf/new.cfg", "qxcfg.dat");
     },
     "conf/new.cfg"},
};

TEST_F(ConfigSave, ThroughSymbolicLinksTheFileTheyNameIsReplaced) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    // Clears the links and files of the case before, which would make the next arrange fail or
    // mislead it.
    fs::remove_all(dir().path());
    fs::create_directory(dir().path());
    // The working directory was deleted with the folder, so relative names work again only after
    // entering the new one.
    ASSERT_EQ(chdir(dir().path().c_str()), 0);
    c.arrange(dir().path());
    // Follows the links, so it is false for the link whose target is still missing; there is no
    // old mode to keep then.
    const bool existed = fs::exists(c.file);
    if (existed) {
      // 0600 is stricter than the usual mode of a new file, so a mode that was not carried over
      // shows.
      ASSERT_EQ(chmod(c.file, 0600), 0);
    }
    const fs::path link = fs::read_symlink("qxcfg.dat");
    saveConfigFile("qxcfg.dat", kChanged);
    // Has to hold before the next line, since read_symlink throws on anything that is not a link.
    ASSERT_TRUE(fs::is_symlink("qxcfg.dat"));
    EXPECT_EQ(fs::read_symlink("qxcfg.dat"), link);
    EXPECT_EQ(dir().read(c.file), kChangedBytes);
    if (existed) {
      EXPECT_EQ(statOf(c.file).st_mode & 07777, 0600u);
    }
    expectNoTemporary();
  }
}

struct DiskCase {
  const char* name;
  // Run once the old file is in place, as nothing could be written to the disk afterwards.
  std::function<void(const SmallDisk&)> spoil;
  int error;
};

const DiskCase kDiskCases[] = {
    {"full disk", [](const SmallDisk& disk) { disk.fill(); }, HostErrorNumber::DiskFull},
    {"read-only disk", [](const SmallDisk& disk) { disk.makeReadOnly(); },
     HostErrorNumber::PermissionDenied},
};

TEST_F(ConfigSave, AFullOrReadOnlyDiskKeepsTheOldFile) {
  for (const DiskCase& c : kDiskCases) {
    SCOPED_TRACE(c.name);
    SmallDisk disk("disk");
    // The skip leaves the whole test, not just this case.
    if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kNeedsRoot;
    const std::string name = disk.path() + "/qxcfg.dat";
    dir().write(name, kExampleConfig);
    c.spoil(disk);
    EXPECT_EQ(errorOf([&] { saveConfigFile(name, kChanged); }), c.error);
    EXPECT_EQ(dir().read(name), kExampleConfig);
    expectNoTemporary();
  }
}

TEST_F(ConfigSave, AFolderNoOneMayWriteKeepsTheOldFile) {
  // Root writes anywhere; for root the folder is on a disk mounted read-only.
  std::unique_ptr<SmallDisk> disk;
  std::string folder = "locked";
  if (geteuid() == 0) {
    disk = std::make_unique<SmallDisk>("locked");
    if (!disk->mounted()) GTEST_SKIP() << SmallDisk::kNeedsRoot;
  } else {
    fs::create_directory(folder);
  }
  dir().write(folder + "/qxcfg.dat", kExampleConfig);
  if (disk) {
    disk->makeReadOnly();
  } else {
    // Creating or renaming a file needs write permission on its folder, so this blocks a
    // replacement whatever the file's own mode.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  }
  EXPECT_EQ(errorOf([&] { saveConfigFile(folder + "/qxcfg.dat", kChanged); }),
            HostErrorNumber::PermissionDenied);
  EXPECT_EQ(dir().read(folder + "/qxcfg.dat"), kExampleConfig);
  // Gives the owner write permission back, without which the file inside could not be removed in
  // the clean-up.
  if (!disk) chmod(folder.c_str(), 0755);
}

}  // namespace

namespace {

// Follows links, and answers false when the name cannot be looked up at all.
bool isCharacterDevice(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A device, a pipe or a folder under the configuration file's name: read and
// save are refused at once, and it is left as it is.
TEST_F(ConfigSave, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"a link to /dev/null", [] { fs::create_symlink("/dev/null", "qxcfg.dat"); }},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "qxcfg.dat"); }},
      {"a pipe", [] { ASSERT_EQ(mkfifo("qxcfg.dat", 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link itself, never the device it points to.
    fs::remove("qxcfg.dat");
    c.arrange();
    // Taken through the link, so for the first two cases this is the type of the device.
    const fs::file_type type = fs::status("qxcfg.dat").type();
    TerminalConfig read;
    // The refusal has to come before any waiting or long reading: a pipe without a writer can
    // block the open, and /dev/zero never ends.
    EXPECT_EQ(errorOf([&] { readConfigFile("qxcfg.dat", read); }), HostErrorNumber::BadFileMode);
    EXPECT_EQ(errorOf([] { saveConfigFile("qxcfg.dat", kChanged); }), HostErrorNumber::BadFileMode);
    EXPECT_EQ(fs::status("qxcfg.dat").type(), type);
    expectNoTemporary();
  }
  // Run as root, a save that replaced the link's target would have turned the device into a plain
  // file.
  EXPECT_TRUE(isCharacterDevice("/dev/null"));
  EXPECT_TRUE(isCharacterDevice("/dev/zero"));
}

TEST_F(ConfigSave, ASettingsFileOver64KbIsRefused) {
  // The record plus 65536 blanks is over the limit; with 61440 blanks below it stays under 65536
  // bytes, and the blanks after the last field do no harm.
  dir().write("qxcfg.dat", kExampleConfig + std::string(64 * 1024, ' '));
  TerminalConfig read;
  EXPECT_EQ(errorOf([&] { readConfigFile("qxcfg.dat", read); }), HostErrorNumber::OutOfMemory);
  dir().write("qxcfg.dat", kExampleConfig + std::string(60 * 1024, ' '));
  readConfigFile("qxcfg.dat", read);
  EXPECT_EQ(read.speed, "2400");
}

// A pipe as the configuration file: start-up goes on at once.
TEST_F(ConfigSave, StartUpDoesNotWaitOnAPipe) {
  // Nothing opens the other end, so a start-up that waited for a writer would never return from
  // run().
  ASSERT_EQ(mkfifo("qxcfg.dat", 0600), 0);
  Sim::keysAt(0, " ");
  Sim::stopAt(5 * Sim::kSecond);
  run();
  // The virtual clock got as far as the planned stop, so the program went on running after it met
  // the pipe.
  EXPECT_GE(Sim::now(), 5 * Sim::kSecond);
  EXPECT_EQ(fs::status("qxcfg.dat").type(), fs::file_type::fifo);
}

// Saves from several programs at once: the file always holds one whole
// record, and no save's temporary file gets in another's way.
TEST_F(ConfigSave, ProgramsSavingAtOnceLeaveOneWholeRecord) {
  constexpr int kPrograms = 4, kEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TerminalConfig mine = kChanged;
      // Becomes the exit status, which holds 8 bits; at most 25 failures fit.
      int failures = 0;
      for (int i = 0; i < kEach; ++i) {
        // Marks each record with its program and round, such as AT2-24 for the last save of
        // program 2.
        mine.initString = "AT" + std::to_string(p) + "-" + std::to_string(i);
        try {
          saveConfigFile("qxcfg.dat", mine);
        } catch (const HostError&) {
          ++failures;
        }
      }
      // Ends the child on the spot; a return would run the fixture's clean-up and the remaining
      // tests in the child as well.
      _exit(failures);
    }
    children.push_back(pid);
  }
  // All children must be done before the file is read, or a save could still be under way.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TerminalConfig read;
  readConfigFile("qxcfg.dat", read);
  EXPECT_EQ(read.speed, kChanged.speed);
  // Whichever program saved last, it was that program's final round, so the string ends in -24
  // whoever won.
  EXPECT_TRUE(read.initString.ends_with("-" + std::to_string(kEach - 1))) << read.initString;
  expectNoTemporary();
}

}  // namespace
