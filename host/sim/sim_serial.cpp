// The simulated serial line: scripted incoming bytes, every sent byte
// recorded with its virtual time. A device that goes away (Sim::unplugAt)
// is waited for as the Linux host waits for it.
#include "host/serial_line.h"
#include "host/sim/sim_state.h"
#include "runtime/host_error.h"

namespace {
// A line whose device has gone still passes here, because it stays open while it waits. Callers
// that need the device itself look at deviceGone as well.
Sim::State& openLine() {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) raiseHostError(HostErrorNumber::BadFileNumber);
  return s;
}

bool lineUsable(const Sim::State& s) { return s.lineOpen && !s.deviceGone; }

Text deviceTextOf(const DeviceSpec& d) {
  static const char* const stops[] = {"", "", "1", "1.5", "2"};
  // Indexed by twice the number of stop bits, which keeps 1.5 a whole number: 2 gives "1", 3 gives
  // "1.5", 4 gives "2".
  return "com" + std::to_string(d.port) + ":" + std::to_string(d.speed) + "," + Text(1, d.parity) +
         "," + std::to_string(d.dataBits) + "," + stops[d.stopBits2x] + ",RB" +
         std::to_string(d.receiveBuffer);
}
}  // namespace

namespace SerialLine {

void open(const Text& deviceText) {
  Sim::State& s = Sim::state();
  // A line that is waiting for its lost device may be opened afresh without a close. Both flags
  // are cleared before the text is parsed, so any failure further down leaves the line closed.
  if (s.lineOpen && !s.deviceGone) raiseHostError(HostErrorNumber::FileAlreadyOpen);
  s.lineOpen = false;
  s.deviceGone = false;
  DeviceSpec lineSpec = parseDeviceText(deviceText);
  lineSpec.flow = s.flow;
  if (!s.portPresent[lineSpec.port]) raiseHostError(HostErrorNumber::DeviceUnavailable);
  if (flowRules(s.flow).openWaitsForDsr && !s.dsr) {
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
  // Blocks in virtual time: with the buffer empty, the clock jumps to the next scripted line event
  // and the loop tries again. Bytes received before the device went are still handed out; only
  // then does the loss raise DeviceIoError. With no event left to wait for, the run ends.
  while (static_cast<int>(out.size()) < count) {
    uint8_t byte;
    if (s.buffer.pop(byte)) {
      out += static_cast<char>(byte);
      continue;
    }
    if (s.deviceGone) raiseHostError(HostErrorNumber::DeviceIoError);
    const Sim::Micros next = Sim::nextLineTime();
    if (next < 0) throw SimEnd{};
    Sim::moveTo(next);
  }
  return out;
}

bool take(uint8_t& byte) {
  Sim::State& s = openLine();
  Sim::sync();
  if (int error = s.buffer.takeError()) raiseHostError(error);
  return s.buffer.pop(byte);
}

void send(const Text& text, bool lineEnd) {
  Sim::State& s = openLine();
  if (s.deviceGone) raiseHostError(HostErrorNumber::DeviceIoError);
  const FlowRules rules = flowRules(s.device.flow);
  Text bytes = lineEnd ? text + "\r" : text;
  for (unsigned char b : bytes) {
    if ((rules.byteWaitsForCts && !s.cts) || (rules.byteWaitsForDsr && !s.dsr)) {
      // Only the first timeout costs the second. With CTS off under modem flow from time 0, two
      // sends both raise at 1000000; a byte that goes, or the line opening again, restores the
      // full wait.
      if (!s.sendStalled) Sim::moveTo(s.now + Sim::kSecond);
      s.sendStalled = true;
      raiseHostError(HostErrorNumber::DeviceTimeout);
    }
    s.sendStalled = false;
    // Recorded byte by byte, so what went before a timeout stays in the record. Time does not move
    // between them: the bytes of one send share one time.
    s.sent.push_back({s.now, b});
  }
}

void close() {
  Sim::State& s = Sim::state();
  if (!s.lineOpen) return;
  s.lineOpen = false;
  s.deviceGone = false;
  s.buffer.clear();
  s.lineEvents.push_back({s.now, "close"});
}

bool isOpen() { return lineUsable(Sim::state()); }

bool peek(uint8_t& byte) {
  Sim::State& s = Sim::state();
  if (!lineUsable(s)) return false;
  Sim::sync();
  return s.buffer.peek(byte);
}

int passBatch() { return Sim::state().passBatch; }

void setFlowControl(FlowControl flow) {
  Sim::State& s = Sim::state();
  s.flow = flow;
  // The setting is kept for the next open, and an open line follows it from its next byte.
  if (s.lineOpen) s.device.flow = flow;
}

bool setSpeed(int bitsPerSecond) {
  Sim::State& s = Sim::state();
  if (!lineUsable(s)) return false;
  s.device.speed = bitsPerSecond;
  s.lineEvents.push_back({s.now, "speed " + std::to_string(bitsPerSecond)});
  return true;
}

bool sendBreak() {
  Sim::State& s = Sim::state();
  if (!lineUsable(s) || !s.lineHasBreak) return false;
  s.lineEvents.push_back({s.now, "break"});
  return true;
}

bool waiting() { return Sim::state().lineOpen && Sim::state().deviceGone; }

bool reopenIfBack() {
  Sim::State& s = Sim::state();
  if (!waiting() || s.now < s.nextLook) return false;
  // Set before the port is looked at, so a look that finds nothing also uses up its turn: after
  // one at 3000000 the next comes no earlier than 3500000.
  s.nextLook = s.now + Sim::kSecond / 2;
  if (!s.portPresent[s.device.port]) return false;
  s.deviceGone = false;
  s.sendStalled = false;
  s.buffer.clear();
  s.lineEvents.push_back({s.now, "reopen " + deviceTextOf(s.device)});
  return true;
}

Text deviceName() { return "/dev/ttyUSB" + std::to_string(Sim::state().device.port - 1); }

Text openProblem() { return {}; }

// Unlike isOpen, this stays true while the line waits for a lost device.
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
