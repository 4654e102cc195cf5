// pcz: the terminal's file-transfer program. It runs the command lines the
// communications menu builds with lrzsz over the serial line the terminal
// hands it, shows lrzsz's progress and ends with a line that says whether
// the transfer succeeded.
//
// The line is file descriptor ORVANE_LINE_FD (3 when unset); the terminal
// names the open port in ORVANE_LINE_PORT ("com1" or "com2").
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helpers/line_relay.h"
#include "helpers/pcz_plan.h"
#include "helpers/received_files.h"

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// Output goes to the terminal's screen as teletype text: every line ends in
// CR LF so it starts in column 1 whatever the receiver does with a bare LF.
void say(const std::string& line) {
  const std::string text = line + "\r\n";
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

// A transfer that cannot begin: the reason, then the final line every
// failure ends with.
int failBeforeStart(const std::string& reason) {
  say("pcz: " + reason);
  say("pcz: transfer failed.");
  return kStatusFailed;
}

int usage(const std::string& why) {
  say(why);
  std::string text = Pcz::usage();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.replace(at, 1, "\r\n");
  }
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
  return kStatusUsage;
}

// The line's descriptor, or -1 when the text names none that is open.
int lineDescriptor() {
  const char* text = std::getenv("ORVANE_LINE_FD");
  std::string digits = text && *text ? text : "3";
  if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  int fd = std::stoi(digits);
  return fcntl(fd, F_GETFD) < 0 ? -1 : fd;
}

// Only absolute folders of PATH: a file downloaded into the current folder
// must never stand in for the transfer program.
std::string findProgram(const std::vector<std::string>& names) {
  const char* env = std::getenv("PATH");
  const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& name : names) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      const std::string dir = path.substr(start, end - start);
      start = end + 1;
      if (dir.empty() || dir[0] != '/') continue;
      const std::string candidate = dir + "/" + name;
      struct stat st {};
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
  }
  return "";
}

// A file to send must be one the sender can read; lrzsz would say so too,
// but only after waking the far end.
bool readableFile(const std::string& name, std::string& why) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) why = "not a file";
  return regular;
}

void ignoreSignal(int) {}

// Ctrl-C reaches pcz and lrzsz together: lrzsz cancels the transfer with the
// far end, and pcz stays to pass the cancel on and report.
void keepRunningOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

std::string failure(int status, const std::string& program) {
  if (status == -1) return "the transfer program could not be started";
  if (WIFSIGNALED(status)) {
    return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return program + " ended with status " + std::to_string(WEXITSTATUS(status));
  }
  return "";
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// An Xmodem file arrives under a name of its own beside the one the user
// gave and takes that name only when the transfer succeeded: a failed
// download never cuts short a file that was already there.
std::string partName(const std::string& file, std::string& why) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  std::string name = folder + (slash == std::string::npos ? "/" : "") + ".pcz-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return "";
  }
  // The permissions a newly written file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const char* portText = std::getenv("ORVANE_LINE_PORT");
  const std::string port = portText ? portText : "";
  std::string why;
  const std::optional<Pcz::Plan> plan = Pcz::makePlan(args, port, why);
  if (!plan) return usage(why);

  const int lineFd = lineDescriptor();
  if (lineFd < 0) {
    say("pcz: the serial line is not available");
    return kStatusUsage;
  }
  if (plan->upload && !readableFile(plan->file, why)) {
    return failBeforeStart("cannot send " + plan->file + ": " + why);
  }
  const std::string program = findProgram(plan->programs);
  if (program.empty()) {
    return failBeforeStart(plan->programs[0] + " is not installed (the lrzsz package)");
  }

  // Xmodem's receiver is told the file's name; it is received under a part
  // name first.
  const bool namedReceive = plan->userNamesFile;
  std::string part;
  if (namedReceive) {
    part = partName(plan->file, why);
    if (part.empty()) {
      return failBeforeStart("cannot write " + plan->file + ": " + why);
    }
  }

  const std::string what = plan->protocol + (plan->upload ? " upload" : " download");
  const std::string ofFile = plan->file.empty() ? "" : " of " + plan->file;
  say("pcz: " + what + ofFile + " on " + port + " at " + args[1] + " bps");
  keepRunningOnInterrupt();
  // Zmodem and Ymodem senders name the files; they land in the current folder.
  const bool senderNames = !plan->upload && plan->file.empty();
  const std::set<std::string> before =
      senderNames ? Pcz::folderNames(".") : std::set<std::string>{};
  std::vector<std::string> programArgs = {plan->programs[0]};
  programArgs.insert(programArgs.end(), plan->arguments.begin(), plan->arguments.end());
  if (namedReceive) programArgs.back() = part;
  const int status = Pcz::runOnLine(program, programArgs, lineFd);

  std::string problem = failure(status, plan->programs[0]);
  std::string received;
  if (senderNames) {
    received = joined(Pcz::newNames(before, Pcz::folderNames(".")));
    if (received.empty() && problem.empty()) problem = "no file was received";
  } else if (namedReceive) {
    // rx truncates and rewrites the part file it was given.
    if (problem.empty() && std::rename(part.c_str(), plan->file.c_str()) != 0) {
      problem = "cannot write " + plan->file + ": " + std::strerror(errno);
    }
    if (!problem.empty()) unlink(part.c_str());
  }
  say("");
  if (problem.empty()) {
    say("pcz: " + what + ofFile + " succeeded." +
        (received.empty() ? "" : " Received: " + received));
    return 0;
  }
  say("pcz: " + what + ofFile + " failed: " + problem + "." +
      (received.empty() ? "" : " Received: " + received));
  return kStatusFailed;
}
