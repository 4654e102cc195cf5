// The simulated host's state, shared by its service files.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "host/sim/sim.h"
#include "runtime/device_text.h"
#include "runtime/receive_buffer.h"

namespace Sim {

struct ScriptedKey {
  Micros at;
  KeyEvent key;
};
struct ScriptedBytes {
  Micros at;
  Text bytes;
  int error;  // non-zero: a receive error recorded at that time instead
};

struct State {
  Micros now = 0;
  double baseSeconds = 43200.0;
  Micros stopTime = -1;
  // Scripted outside events (another program changing a file), by time.
  std::vector<std::pair<Micros, std::function<void()>>> actions;
  int idlePolls = 2;
  Micros costPerPoll = 0;
  int passBatch = 1;  // waiting bytes a pass of the terminal loop may take
  int idleCount = 0;
  int64_t pollCount = 0;

  std::vector<ScriptedKey> keys;  // in time order
  size_t nextKey = 0;
  std::vector<ScriptedBytes> incoming;  // in time order
  size_t nextIncoming = 0;

  bool lineOpen = false;
  DeviceSpec device;
  ReceiveBuffer buffer;
  bool portPresent[3] = {true, true, true};
  bool dsr = true, cts = true;
  bool builtInModem = true;     // the line is the built-in modem
  std::optional<bool> carrier;  // what the line says of a call; nothing: it cannot tell
  TerminalTold told;
  bool sendStalled = false;  // a send timed out and no byte has gone since
  FlowControl flow = FlowControl::Modem;
  bool lineHasBreak = true;
  // The open line's device went away; the line waits for it, and looks for
  // it again at nextLook.
  bool deviceGone = false;
  Micros nextLook = 0;
  std::vector<SentByte> sent;
  std::vector<LineEvent> lineEvents;

  std::vector<Command> commands;
  int shells = 0;
  std::vector<Command> shellRuns;
  int failCommand = 0;
  Text handOverReturns;
  Text commandOutput;
  std::vector<ToneRecord> tones;
  int beeps = 0;
  std::vector<TuneRecord> tunes;
  int failTune = 0;
  std::vector<NoteRecord> notes;

  bool monochrome = false;
  std::vector<PortWrite> portWrites;
  int exits = 0;
  Text report;
};

State& state();

// The speaker's queue and tune settings back to program start.
void resetSpeaker();
// Delivers every scripted line event that is due by now.
void sync();
// Ends the run when the stop time has come.
void checkStop();
// Moves time on to `at` (never backwards), delivering what arrives meanwhile.
void moveTo(Micros at);
// Whether a scripted key is due by now.
bool keyDue();
// The time of the next scripted key, or -1.
Micros nextKeyTime();
// The time of the next scripted line event, or -1.
Micros nextLineTime();
// The time of the next scripted event of any kind, or -1.
Micros nextEventTime();

}  // namespace Sim
