// Real servers for the modem's tests, each a program started in a temporary
// folder of its own (socat with TLS, OpenSSH's sshd) and stopped with it.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A folder under /tmp, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/orvane-modem-XXXXXX";
    if (::mkdtemp(name)) path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a shell command to its end, its output into `output`; its status.
int runCommand(const std::string& command, std::string* output = nullptr);

// A program running until the object goes, given its arguments.
class ServerProgram {
 public:
  explicit ServerProgram(const std::vector<std::string>& arguments, const std::string& log = "");
  ~ServerProgram();
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;
  // Started and not ended (a server that cannot bind its port ends at once).
  bool running() const;

 private:
  pid_t pid_ = -1;
};

// A port on 127.0.0.1 nothing listens on just now, outside the range of the
// ports outgoing connections are given.
int freePort();
// Waits until something accepts connections on the port; false after 5 s.
bool listening(int port);
// The program's path, or "" when it is not installed.
std::string installed(const std::string& program);
