// The simulated serial line: scripted incoming bytes, every sent byte
// recorded with its virtual time.
#include "host/serial_line.h"
#include "host/sim/sim_state.h"
#include "runtime/host_error.h"

namespace {
Sim::State& openLine() {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) raiseHostError(HostErrorNumber::BadFileNumber);
  return s;
}
}  // namespace

namespace SerialLine {

void open(const Text& deviceText) {
  Sim::State& s = Sim::state();
  if (s.lineOpen) raiseHostError(HostErrorNumber::FileAlreadyOpen);
  DeviceSpec lineSpec = parseDeviceText(deviceText);
  if (!s.portPresent[lineSpec.port]) raiseHostError(HostErrorNumber::DeviceUnavailable);
  if (!s.dsr) {
    Sim::moveTo(s.now + 10 * Sim::kSecond);
    raiseHostError(HostErrorNumber::DeviceTimeout);
  }
  s.device = lineSpec;
  s.sendStalled = false;
  s.buffer.reset(static_cast<size_t>(lineSpec.receiveBuffer));
  s.lineOpen = true;
  s.lineEvents.push_back({s.now, "open " + deviceText});
}

bool dataWaiting() {
  Sim::State& s = openLine();
  Sim::sync();
  return !s.buffer.empty();
}

Text read(int count) {
  Sim::State& s = openLine();
  Sim::sync();
  if (int error = s.buffer.takeError()) raiseHostError(error);
  Text out;
  while (static_cast<int>(out.size()) < count) {
    uint8_t byte;
    if (s.buffer.pop(byte)) {
      out += static_cast<char>(byte);
      continue;
    }
    const Sim::Micros next = Sim::nextLineTime();
    if (next < 0) throw SimEnd{};
    Sim::moveTo(next);
  }
  return out;
}

void send(const Text& text, bool lineEnd) {
  Sim::State& s = openLine();
  Text bytes = lineEnd ? text + "\r" : text;
  for (unsigned char b : bytes) {
    if (!s.cts || !s.dsr) {
      if (!s.sendStalled) Sim::moveTo(s.now + Sim::kSecond);
      s.sendStalled = true;
      raiseHostError(HostErrorNumber::DeviceTimeout);
    }
    s.sendStalled = false;
    s.sent.push_back({s.now, b});
  }
}

void close() {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) return;
  s.lineOpen = false;
  s.buffer.clear();
  s.lineEvents.push_back({s.now, "close"});
}

bool isOpen() { return Sim::state().lineOpen; }

bool peek(uint8_t& byte) {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) return false;
  Sim::sync();
  return s.buffer.peek(byte);
}

int passBatch() { return Sim::state().passBatch; }

bool isBuiltInModem() { return Sim::state().lineOpen && Sim::state().builtInModem; }

std::optional<bool> carrier() {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) return std::nullopt;
  Sim::sync();
  return s.carrier;
}

void tellTerminal(const Text& type, int columns, int rows) {
  Sim::state().told = Sim::TerminalTold{type, columns, rows};
}

}  // namespace SerialLine
