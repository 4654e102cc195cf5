// A small tmpfs of its own, for what a full or a read-only disk does to a
// save. Mounting needs root (CAP_SYS_ADMIN): mounted() says whether there is
// one, and a test that needs it skips with that reason.
#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

class SmallDisk {
 public:
  // Mounted on a new folder `name` in the current folder.
  explicit SmallDisk(const std::string& name) : path_(name) {
    mkdir(path_.c_str(), 0755);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    rmdir(path_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  static constexpr const char* kNeedsRoot = "mounting a small tmpfs needs root";

  // Fills the disk to its last byte.
  void fill() const {
    const int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
  }
  void makeReadOnly() const {
    mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
  }

 private:
  std::string path_;
  bool mounted_ = false;
};
