// orvane: the terminal program on the user's terminal. The command line is
// read before the screen starts; whatever way the program ends, the line is
// closed and the terminal left as it was found.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/options.h"
#include "app/run_options.h"
#include "core/screens.h"
#include "emulator/display_emulator.h"
#include "host/linux/linux_host.h"
#include "host/linux/own_terminal.h"
#include "menus/screen_table.h"
#include "runtime/host_error.h"
#include "runtime/line_capture.h"
#include "runtime/line_log.h"

namespace {
[[noreturn]] void onTerminate() {
  LinuxHost::stop();
  std::fputs("orvane: ended by an unexpected fault\n", stderr);
  std::abort();
}

void applyInvocation(const Invocation& run) {
  session.choices = run.choices;
  session.choices.quietAnsi = run.quietAnsi;
  DisplayEmulator::setQuietMode(run.quietAnsi);
}

constexpr const char* kCaptureHint = "Give a file the session can be appended to.";

// Only the Linux host knows which terminal the program runs in: it is never
// the line nor the capture, whatever name it goes by.
std::optional<Problem> refuseOwnTerminal(const std::string& source, const std::string& path,
                                         const std::string& notWhat, const std::string& hint) {
  if (!namesOwnTerminal(path)) return std::nullopt;
  return Problem{source + ": the terminal Orvane runs in, not " + notWhat, hint};
}

// The capture file is opened before the screen starts, so a file that cannot
// be written to is a command-line error, named as it was given.
std::optional<Problem> startCapture(const Invocation& run) {
  if (run.capture.text.empty()) return std::nullopt;
  const std::string source = run.capture.shown();
  if (auto problem = refuseOwnTerminal(source, run.capture.text, "a file", kCaptureHint))
    return problem;
  const std::string failure = LineCapture::start(run.capture.text);
  if (failure.empty()) return std::nullopt;
  return Problem{source + ": " + failure, kCaptureHint};
}

// The log likewise, opened before the screen starts.
std::optional<Problem> startLog(const Invocation& run) {
  constexpr const char* kLogHint = "Give a file the log can be appended to.";
  if (run.log.text.empty()) return std::nullopt;
  const std::string source = run.log.shown();
  if (auto problem = refuseOwnTerminal(source, run.log.text, "a file", kLogHint)) return problem;
  const std::string failure = LineLog::start(run.log.text, run.logTyped);
  if (failure.empty()) return std::nullopt;
  return Problem{source + ": " + failure, kLogHint};
}

// A capture or a log whose last write failed as the program ended has had
// no notice on the screen; it is told once the screen is gone.
void reportCaptureFailure() {
  const std::string failure = LineCapture::takeFailure();
  if (!failure.empty())
    std::fprintf(stderr, "orvane: capture stopped: %s (%s)\n", failure.c_str(),
                 LineCapture::path().c_str());
  const std::string logFailure = LineLog::takeFailure();
  if (!logFailure.empty())
    std::fprintf(stderr, "orvane: log stopped: %s (%s)\n", logFailure.c_str(),
                 LineLog::path().c_str());
}
}  // namespace

int main(int argc, char** argv) {
  CommandLine commandLine = readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.then == CommandLine::Then::Exit) {
    std::fputs(commandLine.out.c_str(), stdout);
    std::fputs(commandLine.err.c_str(), stderr);
    return commandLine.status;
  }
  const std::string& line = commandLine.run.line;
  if (const auto problem = refuseOwnTerminal("--line " + line, line, "a serial line", kLineHint)) {
    std::fputs(problemText(*problem).c_str(), stderr);
    return 2;
  }
  if (const auto problem = readEnvironment(commandLine)) {
    std::fputs(problemText(*problem).c_str(), stderr);
    return 2;
  }
  const Invocation& run = commandLine.run;
  applyInvocation(run);
  if (const auto problem = startCapture(run)) {
    std::fputs(problemText(*problem).c_str(), stderr);
    return 2;
  }
  if (const auto problem = startLog(run)) {
    std::fputs(problemText(*problem).c_str(), stderr);
    return 2;
  }
  // The line for this run stands for whichever port the settings name.
  const std::string problem = LinuxHost::start({run.line});
  if (!problem.empty()) {
    std::fprintf(stderr, "orvane: %s\n", problem.c_str());
    return 1;
  }
  std::set_terminate(onTerminate);
  int status = 0;
  try {
    status = runProgram(programScreens());
  } catch (const ProgramExit& end) {
    status = end.status;
  } catch (const std::exception& fault) {
    LinuxHost::stop();
    std::fprintf(stderr, "orvane: %s\n", fault.what());
    reportCaptureFailure();
    return 70;
  }
  LinuxHost::stop();
  if (!LinuxHost::report().empty())
    std::fprintf(stderr, "orvane: %s\n", LinuxHost::report().c_str());
  reportCaptureFailure();
  return status;
}
