/*
 * Lets tests run real programs: one helper runs a command to its end and collects its output,
 * another keeps a server process alive for as long as an object exists. A typical start finds the
 * program's path, picks a free port, starts the server with it and then polls until the port
 * accepts a connection. The port is only tested and released, not reserved, so the server should
 * bind it soon.
 */
#include "test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

int runCommand(const std::string& command, std::string* output) {
  // Error output is merged into the same pipe, so a caller that parses the output also gets
  // warnings. The result is the exit status, or -1 when the command could not be started or was
  // ended by a signal.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  // The pipe is drained even when the caller wants no output, since a command writing to a full
  // pipe would otherwise stall.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output) output->append(buffer, n);
  }
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProgram::ServerProgram(const std::vector<std::string>& arguments, const std::string& log) {
  // The pointers refer to the strings in `arguments`, and execv needs the closing null. The list
  // is built before the fork, which leaves the child little to do before it becomes the program.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child moves into a process group of its own, so that the destructor can also reach the
    // processes a server forks. Status 127 means the program could not be executed.
    const int out = ::open(log.empty() ? "/dev/null" : log.c_str(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setpgid(0, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

bool ServerProgram::running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

ServerProgram::~ServerProgram() {
  // Without this guard a failed fork's -1 would be passed to kill, where it means every process
  // that may be signalled. Below, the group is signalled first and then the child itself, in case
  // it has not yet made its group.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

int freePort() {
  // Below the range the system takes the ports of outgoing connections from,
  // so that no connection of a test running beside this one takes the port
  // before the server it is meant for binds it.
  int lowest = 32768;
  // If the file cannot be opened, 32768 stays in place.
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> lowest;
  std::random_device random;
  const int first = 10000;
  // With 32768 the ports tried are 10000 to 32767. The minimum of 1 keeps the remainder below from
  // dividing by zero when the system's range starts at 10000 or lower.
  const int range = std::max(1, lowest - first);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int port = first + static_cast<int>(random() % static_cast<unsigned>(range));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
  // After 100 ports in use the result is 0, which callers have to tell from a real port.
  return 0;
}

bool listening(int port) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The probe is a real connection, closed at once. A server that takes only one call would
    // spend it on this.
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string installed(const std::string& program) {
  // Looks in these folders in order and ignores PATH, so the result is a full path that execv can
  // use.
  for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/", "/usr/local/bin/"}) {
    const std::string path = folder + program;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}
