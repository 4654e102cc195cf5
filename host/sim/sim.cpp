/*
 * Simulates the machine under a virtual clock that moves only when told to, so scripted runs
 * repeat exactly. Keys, line bytes and actions are kept sorted by time; `moveTo` advances the
 * clock and `sync` delivers the line bytes and actions now due, while keys wait to be taken.
 * Reaching the stop time throws `SimEnd`. The rest sets up conditions, reads back what was
 * recorded, or inspects video memory, and `TempDir` gives a test its own working directory.
 */
#include "host/sim/sim.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/sim/sim_state.h"
#include "runtime/console.h"
#include "runtime/data_file.h"
#include "runtime/error_trap.h"
#include "runtime/line_capture.h"
#include "runtime/line_log.h"
#include "runtime/video.h"

namespace Sim {

State& state() {
  static State s;
  return s;
}

namespace {
// Searches only from `from`, the first entry not yet consumed, so an item scripted for a past time
// becomes due next instead of being skipped. Equal times keep their scripting order: adding 10 to
// 5, 10, 20 puts it after the existing 10.
template <class T>
void insertByTime(std::vector<T>& list, size_t from, T item) {
  auto pos = std::upper_bound(list.begin() + static_cast<long>(from), list.end(), item.at,
                              [](Micros at, const T& other) { return at < other.at; });
  list.insert(pos, std::move(item));
}
}  // namespace

void sync() {
  State& s = state();
  while (!s.actions.empty() && s.actions.front().first <= s.now) {
    // Taken out of the list before it runs, because an action may schedule others and shift the
    // entries.
    const std::function<void()> action = std::move(s.actions.front().second);
    s.actions.erase(s.actions.begin());
    action();
  }
  // Actions have already run, so bytes due at the very moment of an unplug are lost. The index
  // moves on even for lost bytes; they are not delivered after a reopening.
  while (s.nextIncoming < s.incoming.size() && s.incoming[s.nextIncoming].at <= s.now) {
    const ScriptedBytes& in = s.incoming[s.nextIncoming++];
    if (!s.lineOpen || s.deviceGone) continue;  // nobody listens: the bytes are gone
    if (in.error) {
      s.buffer.recordError(in.error);
    } else {
      s.buffer.pushDropping(reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
    }
  }
}

void checkStop() {
  State& s = state();
  // A negative stop time means no stop.
  if (s.stopTime >= 0 && s.now >= s.stopTime) throw SimEnd{};
}

// The clock never runs backwards, and stops at the stop time. From 3 with a stop at 10, moving to
// 15 sets the clock to 10, delivers what is due by then and throws; moving to exactly 10 throws as
// well.
void moveTo(Micros at) {
  State& s = state();
  if (s.stopTime >= 0 && at >= s.stopTime) {
    s.now = std::max(s.now, s.stopTime);
    sync();
    throw SimEnd{};
  }
  s.now = std::max(s.now, at);
  sync();
}

bool keyDue() {
  State& s = state();
  return s.nextKey < s.keys.size() && s.keys[s.nextKey].at <= s.now;
}

Micros nextKeyTime() {
  State& s = state();
  return s.nextKey < s.keys.size() ? s.keys[s.nextKey].at : -1;
}

Micros nextLineTime() {
  State& s = state();
  return s.nextIncoming < s.incoming.size() ? s.incoming[s.nextIncoming].at : -1;
}

// Returns the earlier of the next key and the next line entry, or -1 when neither remains.
// Scheduled actions are not counted.
Micros nextEventTime() {
  State& s = state();
  Micros t = nextKeyTime();
  if (s.nextIncoming < s.incoming.size()) {
    Micros in = s.incoming[s.nextIncoming].at;
    t = t < 0 ? in : std::min(t, in);
  }
  return t;
}

void reset() {
  State& s = state();
  // Rebuilt in place, so the `State` keeps its address and `state()` goes on returning the same
  // object.
  s.~State();
  new (&s) State();
  Video::configure(Video::Geometry{});
  Console::reset();
  ErrorTrap::reset();
  DataFile::closeAll();
  LineCapture::stop();
  LineLog::stop();
  resetSpeaker();
}

// Restarts the clock at zero, so script times count from this moment; entries already consumed are
// not replayed.
void setTimeOfDay(double seconds) {
  state().baseSeconds = seconds;
  state().now = 0;
}
Micros now() { return state().now; }
// Advancing by 0 still delivers whatever is due now.
void advance(Micros by) { moveTo(state().now + by); }
void stopAt(Micros at) { state().stopTime = at; }

void actionAt(Micros at, std::function<void()> action) {
  auto& actions = state().actions;
  const auto pos = std::upper_bound(
      actions.begin(), actions.end(), at,
      [](Micros t, const std::pair<Micros, std::function<void()>>& a) { return t < a.first; });
  actions.insert(pos, {at, std::move(action)});
}
void setIdlePolls(int polls, Micros costPerPoll) {
  state().idlePolls = polls;
  state().costPerPoll = costPerPoll;
}

void setPassBatch(int bytes) { state().passBatch = bytes; }

void keyAt(Micros at, KeyEvent key) {
  insertByTime(state().keys, state().nextKey, ScriptedKey{at, key});
}
// All keys share one time; the stable insertion keeps them in typed order.
void keysAt(Micros at, const Text& keys) {
  for (unsigned char c : keys) keyAt(at, KeyEvent{c, 0});
}
void functionKeyAt(Micros at, int n) {
  // F1 to F10 have consecutive scan codes, so F3 is F1 + 2; F11 and F12 lie apart and are chosen
  // singly. Any number above 11 gives F12.
  uint8_t scan = n <= 10 ? static_cast<uint8_t>(ScanCode::F1 + n - 1)
                         : (n == 11 ? ScanCode::F11 : ScanCode::F12);
  keyAt(at, KeyEvent{0, scan});
}
void extendedKeyAt(Micros at, uint8_t scan) { keyAt(at, KeyEvent{0, scan}); }
// Counts keys not yet taken, including those whose time has not come.
int keysPending() { return static_cast<int>(state().keys.size() - state().nextKey); }

void lineBytesAt(Micros at, const Text& bytes) {
  insertByTime(state().incoming, state().nextIncoming, ScriptedBytes{at, bytes, 0});
}
// A nonzero number makes `sync` record an error instead of storing bytes.
void lineErrorAt(Micros at, int number) {
  insertByTime(state().incoming, state().nextIncoming, ScriptedBytes{at, Text(), number});
}
void setPortPresent(int port, bool present) { state().portPresent[port] = present; }
void setDsr(bool on) { state().dsr = on; }
void setCts(bool on) { state().cts = on; }
// The port is looked up when the action runs, so it is the one in use at that time. It becomes
// absent even if the line is closed; only an open line loses its buffered bytes and logs the
// event.
void unplugAt(Micros at) {
  actionAt(at, [] {
    State& s = state();
    s.portPresent[s.device.port] = false;
    if (!s.lineOpen || s.deviceGone) return;
    s.deviceGone = true;
    s.buffer.clear();
    s.nextLook = s.now + kSecond / 2;
    s.lineEvents.push_back({s.now, "gone"});
  });
}
void plugInAt(Micros at) {
  actionAt(at, [] { state().portPresent[state().device.port] = true; });
}
void setLineHasBreak(bool has) { state().lineHasBreak = has; }
void setBuiltInModem(bool modem) { state().builtInModem = modem; }
void carrierAt(Micros at, std::optional<bool> up) {
  actionAt(at, [up] { state().carrier = up; });
}
const TerminalTold& terminalTold() { return state().told; }
const std::vector<SentByte>& sent() { return state().sent; }
Text sentText() {
  Text t;
  for (const auto& b : state().sent) t += static_cast<char>(b.byte);
  return t;
}
void clearSent() { state().sent.clear(); }
const std::vector<LineEvent>& lineEvents() { return state().lineEvents; }
size_t receiveBufferCapacity() { return state().buffer.capacity(); }

const std::vector<Command>& commands() { return state().commands; }
int shellsRun() { return state().shells; }
const std::vector<Command>& shells() { return state().shellRuns; }
void failNextCommand(int number) { state().failCommand = number; }
void returnFromNextHandOver(const Text& bytes) { state().handOverReturns = bytes; }
void nextCommandShows(const Text& output) { state().commandOutput = output; }
const std::vector<ToneRecord>& tones() { return state().tones; }
int beeps() { return state().beeps; }
const std::vector<TuneRecord>& tunes() { return state().tunes; }
void failNextTune(int number) { state().failTune = number; }

void setMonochrome(bool mono) {
  state().monochrome = mono;
  Video::Geometry g;
  g.mode = mono ? 7 : 3;
  Video::configure(g);
}
const std::vector<PortWrite>& portWrites() { return state().portWrites; }

int exitCount() { return state().exits; }
const Text& untrappedReport() { return state().report; }

namespace {
// Rows and columns count from 1, pages from 0, and a cell is a character byte followed by its
// attribute. At 80 columns, row 2, column 3 lies (80 + 2) * 2 = 164 bytes into its page.
const uint8_t* cellOf(int page, int row, int column) {
  return Video::memory() + page * Video::pageSize() +
         ((row - 1) * Video::columns() + (column - 1)) * 2;
}
}  // namespace

uint8_t charAt(int page, int row, int column) { return cellOf(page, row, column)[0]; }
uint8_t attrAt(int page, int row, int column) { return cellOf(page, row, column)[1]; }
Text rowText(int page, int row, int from, int to) {
  Text t;
  for (int c = from; c <= to; ++c) t += static_cast<char>(charAt(page, row, c));
  return t;
}
std::string rowUtf8(int page, int row) {
  std::string out;
  for (unsigned char c : rowText(page, row)) appendUtf8(out, cp437ToUnicode(c));
  return out;
}

}  // namespace Sim

// Changes the working directory of the whole process, so relative paths in the code under test
// land here. `mkdtemp` writes the final name into `pattern` itself.
TempDir::TempDir() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempDir::~TempDir() {
  // Leaves the directory before deleting it. A failed return is ignored, as a destructor should
  // not throw; `remove_all` takes an error code for the same reason.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller goes on.
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty one; `exists` tells
// them apart.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}
