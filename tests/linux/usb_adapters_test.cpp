// The adapters --line auto chooses from, in a folder of the test's own:
// only ttyUSB* and ttyACM* character devices count, the newest wins.
#include "host/linux/usb_adapters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Adapters : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/orvane-adapters-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    setenv("ORVANE_DEVICE_FOLDER", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORVANE_DEVICE_FOLDER");
    std::filesystem::remove_all(folder_);
    if (master_ >= 0) close(master_);
  }
  std::string link(const std::string& name, const std::string& target) {
    const std::string path = folder_ + "/" + name;
    std::filesystem::create_symlink(target, path);
    return path;
  }
  // A device made now: a new pty's slave, whose change time is now.
  std::string freshDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    return ptsname(master_);
  }

  std::string folder_;
  int master_ = -1;
};

TEST_F(Adapters, OnlyUsbSerialDevicesCountAndTheNewestWins) {
  EXPECT_EQ(UsbAdapters::newest(), "");
  link("ttyS0", "/dev/null");                             // not a USB adapter's name
  std::ofstream(folder_ + "/ttyUSB7") << "not a device";  // not a device
  link("ttyUSB9", folder_ + "/gone");                     // names nothing
  EXPECT_EQ(UsbAdapters::newest(), "");
  const std::string only = link("ttyUSB0", "/dev/null");
  EXPECT_EQ(UsbAdapters::newest(), only);
  const std::string newer = link("ttyACM0", freshDevice());
  EXPECT_EQ(UsbAdapters::newest(), newer);
  setenv("ORVANE_DEVICE_FOLDER", (folder_ + "/none").c_str(), 1);
  EXPECT_EQ(UsbAdapters::newest(), "");
}

}  // namespace
