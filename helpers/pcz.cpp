// pcz: the terminal's file-transfer program. It runs the command lines the
// communications menu builds with lrzsz over the serial line the terminal
// hands it, shows lrzsz's progress and ends with a line that says whether
// the transfer succeeded.
//
// The line is file descriptor ORVANE_LINE_FD (3 when unset); the terminal
// names the open port in ORVANE_LINE_PORT ("com1" or "com2").
//
// Downloads land in the folder the terminal names in ORVANE_DOWNLOAD_PATH
// (helpers/download_folder.h). A download that received no new file data
// for ORVANE_PCZ_SILENCE seconds (25 when unset) has lost its sender, even
// when the line still talks, and ends; what arrived of the file is kept as
// "name.part". An upload whose file has gone out to its end but has no
// answer for ORVANE_PCZ_CONFIRM seconds (30 when unset) ends unconfirmed.
// On SIGTERM or SIGHUP (the terminal is ending) pcz ends lrzsz and itself at
// once.
//
// Bytes the terminal had already read from the line come on descriptor
// ORVANE_LINE_AHEAD_FD, a file read from its start, and go to lrzsz first.
// A Zmodem download the terminal started by itself, on a sender's header in
// the line's text, has ORVANE_LINE_RETURN_FD too: when no sender answers
// the receiver within ORVANE_ZMODEM_ANSWER seconds (10 when unset) it was no
// start, and pcz writes every byte the line sent (the ahead ones first)
// there, for the terminal to show.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "helpers/download_folder.h"
#include "helpers/line_relay.h"
#include "helpers/pcz_plan.h"
#include "helpers/pcz_signals.h"
#include "helpers/received_files.h"
#include "runtime/file_names.h"

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
// Seconds; the limits on a transfer's progress (helpers/line_relay.h).
constexpr int kDefaultStall = 25;  // lrzsz then ends well within 30
constexpr int kDefaultConfirm = 30;
constexpr int kDefaultAnswer = 10;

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

// The number `digits` writes with one to four decimal digits; nothing for
// any other text.
std::optional<int> fourDigitNumber(const std::string& digits) {
  if (digits.empty() || digits.size() > 4 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(digits);
}

// The line's descriptor, or -1 when the text names none that is open.
int lineDescriptor() {
  const char* text = std::getenv("ORVANE_LINE_FD");
  const std::optional<int> fd = fourDigitNumber(text && *text ? text : "3");
  return !fd || fcntl(*fd, F_GETFD) < 0 ? -1 : *fd;
}

// A descriptor the terminal names in `variable`, or -1 for none.
int givenDescriptor(const char* variable) {
  const char* text = std::getenv(variable);
  const std::optional<int> fd = fourDigitNumber(text ? text : "");
  return !fd || fcntl(*fd, F_GETFD) < 0 ? -1 : *fd;
}

// The whole of a file from its start.
std::string wholeFile(int fd) {
  std::string bytes;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
  return bytes;
}

void writeWhole(int fd, const std::string& bytes) {
  size_t from = 0;
  while (from < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + from, bytes.size() - from);
    if (n > 0)
      from += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      return;
  }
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
// Its size when it is; -1 otherwise.
int64_t readableFileSize(const std::string& name, std::string& why) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) why = "not a file";
  return regular ? st.st_size : -1;
}

// A limit in seconds: the variable's value when it is a number from 1 to
// 3600, otherwise the default, which a slow line raises to the time one
// 1 KiB block with its framing takes (37 s at 300 bit/s): lrzsz reports
// progress a block at a time.
int secondsLimit(const char* variable, int fallback, int speed) {
  const char* text = std::getenv(variable);
  const std::optional<int> seconds = fourDigitNumber(text ? text : "");
  if (seconds && *seconds >= 1 && *seconds <= 3600) return *seconds;
  constexpr int kBlockBits = 1100 * 10;
  return std::max(fallback, (kBlockBits + speed - 1) / speed);
}

// Why the transfer failed, as the user would put it; "" when it did not.
std::string failure(const Pcz::RunOutcome& run, const Pcz::RunLimits& limits) {
  if (run.terminalEnded) return "the terminal was closed";
  if (run.status == -1) return "the transfer program could not be started";
  if (run.lineLost) return "the line was lost";
  if (run.stalled) {
    return "the far end stopped sending (no new data for " + std::to_string(limits.stallSeconds) +
           " s)";
  }
  if (run.unconfirmed) {
    return "the whole file was sent; the receiver did not confirm (no answer for " +
           std::to_string(limits.confirmSeconds) + " s)";
  }
  const int status = run.status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  // lrzsz catches the signals that stop it and ends with 128 + the signal.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : code > 128 ? code - 128 : 0;
  if (Pcz::Signals::interrupted() || sig == SIGINT || sig == SIGQUIT) return "stopped by Ctrl-C";
  if (sig) return std::string("the transfer program was stopped (") + strsignal(sig) + ")";
  if (code == 128) return "the far end cancelled it, or it broke off";
  return "the transfer program reported an error";
}

// An Xmodem file arrives under a name of its own beside the one the user
// gave and takes that name only when the transfer succeeded: a failed
// download never cuts short a file that was already there.
std::string incomingName(const std::string& file, std::string& why) {
  std::string name = folderPart(file) + ".pcz-XXXXXX";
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
  if (port.empty()) {
    say("pcz: no serial line is open; transfers need the line open");
    return kStatusUsage;
  }
  std::string why;
  std::optional<Pcz::Plan> plan = Pcz::makePlan(args, port, why);
  if (!plan) return usage(why);

  const int lineFd = lineDescriptor();
  if (lineFd < 0) {
    say("pcz: the serial line is not available");
    return kStatusUsage;
  }
  int64_t uploadSize = 0;
  if (plan->upload && (uploadSize = readableFileSize(plan->file, why)) < 0) {
    return failBeforeStart("cannot send " + Pcz::safeName(plan->file) + ": " + why);
  }
  Pcz::DownloadFolder into;
  if (!plan->upload) {
    const char* pathText = std::getenv("ORVANE_DOWNLOAD_PATH");
    const std::string path = pathText ? pathText : "";
    into = Pcz::downloadFolder(path);
    if (!into.problem.empty()) {
      return failBeforeStart("the download folder " + Pcz::safeName(path) + " " + into.problem +
                             " (the download path of the configuration menu)");
    }
    if (plan->userNamesFile) plan->file = Pcz::namedDownloadFile(plan->file, into.folder);
  }
  const std::string shownFile = Pcz::safeName(plan->file);
  const std::string program = findProgram(plan->programs);
  if (program.empty()) {
    return failBeforeStart(plan->programs[0] + " is not installed (the lrzsz package)");
  }

  // From here on the terminal ending ends the transfer, and pcz after it.
  Pcz::Signals::catchAll();
  // Xmodem's receiver is told the file's name; it is received under a name
  // of its own first.
  const bool namedReceive = plan->userNamesFile;
  std::string incoming;
  if (namedReceive) {
    incoming = incomingName(plan->file, why);
    if (incoming.empty()) {
      return failBeforeStart("cannot write " + shownFile + ": " + why);
    }
  }

  // Zmodem and Ymodem senders name the files; they land in the download
  // folder, or in the current one.
  const bool senderNames = !plan->upload && plan->file.empty();
  if (senderNames && !into.folder.empty() && chdir(into.folder.c_str()) != 0) {
    return failBeforeStart("cannot use the download folder " + Pcz::safeName(into.folder) + ": " +
                           std::strerror(errno));
  }
  const std::string what = plan->protocol + (plan->upload ? " upload" : " download");
  const std::string ofFile = plan->file.empty() ? "" : " of " + shownFile;
  const std::string intoFolder =
      senderNames && !into.folder.empty() ? " into " + Pcz::safeName(into.folder) : "";
  say("pcz: " + what + ofFile + " on " + port + " at " + args[1] + " bps" + intoFolder);
  const std::set<std::string> before =
      senderNames ? Pcz::folderNames(".") : std::set<std::string>{};
  std::vector<std::string> programArgs = {plan->programs[0]};
  programArgs.insert(programArgs.end(), plan->arguments.begin(), plan->arguments.end());
  if (namedReceive) programArgs.back() = incoming;
  // A sender that has gone leaves a receiver waiting for ever; a receiver
  // may rightly stay silent while a file streams to it, but not once the
  // file is through.
  Pcz::RunLimits limits;
  const int speed = std::stoi(args[1]);
  if (plan->upload) {
    limits.confirmSeconds = secondsLimit("ORVANE_PCZ_CONFIRM", kDefaultConfirm, speed);
    limits.uploadSize = uploadSize;
    const bool kilobyteBlocks =
        std::find(plan->arguments.begin(), plan->arguments.end(), "-k") != plan->arguments.end();
    limits.blockLength = kilobyteBlocks ? 1024 : 128;
  } else {
    limits.stallSeconds = secondsLimit("ORVANE_PCZ_SILENCE", kDefaultStall, speed);
  }
  if (const int aheadFd = givenDescriptor("ORVANE_LINE_AHEAD_FD"); aheadFd >= 0)
    limits.ahead = wholeFile(aheadFd);
  const int returnFd = senderNames ? givenDescriptor("ORVANE_LINE_RETURN_FD") : -1;
  if (returnFd >= 0) {
    const char* text = std::getenv("ORVANE_ZMODEM_ANSWER");
    const std::optional<int> seconds = fourDigitNumber(text ? text : "");
    limits.answerSeconds = seconds && *seconds >= 1 && *seconds <= 3600 ? *seconds : kDefaultAnswer;
  }
  const Pcz::RunOutcome run = Pcz::runOnLine(program, programArgs, lineFd, limits);

  if (run.noAnswer && !run.terminalEnded) {
    // Not a transfer after all: the terminal shows what came meanwhile.
    writeWhole(returnFd, run.heard);
    say("");
    say("pcz: no Zmodem sender answered within " + std::to_string(limits.answerSeconds) +
        " s; no transfer.");
    return kStatusFailed;
  }
  std::string problem = failure(run, limits);
  std::vector<std::string> received;
  std::string kept;  // what arrived of the file a failed download was writing
  if (senderNames) {
    for (const std::string& name : Pcz::newNames(before, Pcz::folderNames("."))) {
      const std::string safe = Pcz::safeName(name);
      const std::string stored = safe == name ? name : Pcz::renameToFree(name, safe);
      received.push_back(stored.empty() ? safe : stored);
    }
    if (!problem.empty()) {
      const std::string last = Pcz::lastWritten(received);
      if (!last.empty()) {
        kept = Pcz::renameToFree(last, last + ".part");
        std::erase(received, last);
      }
    }
    if (received.empty() && kept.empty() && problem.empty()) problem = "no file was received";
  } else if (namedReceive) {
    // rx truncates and rewrites the file it was given.
    if (problem.empty() && std::rename(incoming.c_str(), plan->file.c_str()) != 0) {
      problem = "cannot write " + shownFile + ": " + std::strerror(errno);
    }
    struct stat st {};
    if (!problem.empty() && stat(incoming.c_str(), &st) == 0 && st.st_size > 0) {
      kept = Pcz::renameToFree(incoming, plan->file + ".part");
    }
    if (!problem.empty() && kept.empty()) unlink(incoming.c_str());
  }
  const std::string list = Pcz::joined(received, ", ");
  say("");
  if (problem.empty()) {
    say("pcz: " + what + ofFile + " succeeded." + (list.empty() ? "" : " Received: " + list));
    return 0;
  }
  // Whether the receiver has the file is not known.
  const char* verdict = run.unconfirmed ? " not confirmed: " : " failed: ";
  say("pcz: " + what + ofFile + verdict + problem + "." +
      (list.empty() ? "" : " Received: " + list + ".") +
      (kept.empty() ? "" : " What arrived is kept as " + Pcz::safeName(kept) + "."));
  return kStatusFailed;
}
