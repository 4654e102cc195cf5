// Programs and the shell are recorded, not run.
#include "host/host_services.h"
#include "host/serial_line.h"
#include "host/sim/sim.h"
#include "host/sim/sim_state.h"
#include "runtime/data_file.h"
#include "runtime/error_trap.h"
#include "runtime/host_error.h"
#include "runtime/line_capture.h"
#include "runtime/video.h"

namespace {
// What the user sees as a program or the shell starts.
Sim::Command snapshot(const std::vector<Text>& words) {
  Sim::Command run;
  run.at = Sim::state().now;
  run.words = words;
  run.shownPage = Video::shownPage();
  // The rows are joined without separators, 2000 characters in all, so row r starts at offset (r -
  // 1) * 80: row 3 at 160.
  for (int row = 1; row <= 25; ++row) run.screen += Sim::rowText(run.shownPage, row);
  return run;
}

void failIfAsked() {
  Sim::State& s = Sim::state();
  if (int number = s.failCommand) {
    // Cleared before the raise, which leaves the function, so that one request fails one run and
    // the run after it goes through.
    s.failCommand = 0;
    raiseHostError(number);
  }
}
}  // namespace

namespace Host {

void runCommand(const std::vector<Text>& words, const std::vector<Text>& settings) {
  // Checked ahead of failIfAsked, so a refused command line is not recorded and leaves a requested
  // failure armed for the next run.
  if (words.empty() || joinCommandWords(words).size() > kMaxCommandLine)
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  failIfAsked();
  Sim::state().commands.push_back(snapshot(words));
  Sim::state().commands.back().settings = settings;
}

void runShell() {
  // Comes before the count and the snapshot: a shell made to fail shows up in neither.
  failIfAsked();
  ++Sim::state().shells;
  Sim::state().shellRuns.push_back(snapshot({}));
}

void exit() {
  closeAll();
  ++Sim::state().exits;
  throw ProgramExit{0};
}

}  // namespace Host

namespace Video {
void portWrite(uint16_t port, uint8_t value) { Sim::state().portWrites.push_back({port, value}); }
}  // namespace Video

namespace ErrorTrap {
void reportShown(const Text& report) { Sim::state().report = report; }
}  // namespace ErrorTrap
