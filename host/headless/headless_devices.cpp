// The devices of a host that only draws into its video memory: no serial
// port, a speaker that sounds nothing and a keyboard that never has a key.
// The video memory, the console and the error trap are the shared ones.
#include <cstdio>

#include "host/keyboard.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "runtime/error_trap.h"
#include "runtime/host_error.h"
#include "runtime/video.h"

namespace SerialLine {
void open(const Text&) { raiseHostError(HostErrorNumber::DeviceUnavailable); }
bool dataWaiting() { raiseHostError(HostErrorNumber::BadFileNumber); }
Text read(int) { raiseHostError(HostErrorNumber::BadFileNumber); }
void send(const Text&, bool) { raiseHostError(HostErrorNumber::BadFileNumber); }
void close() {}
bool isOpen() { return false; }
bool peek(uint8_t&) { return false; }
int passBatch() { return 1; }
bool take(uint8_t&) { raiseHostError(HostErrorNumber::BadFileNumber); }
void setFlowControl(FlowControl) {}
bool sendBreak() { return false; }
bool setSpeed(int) { return false; }
bool waiting() { return false; }
bool reopenIfBack() { return false; }
Text deviceName() { return {}; }
Text openProblem() { return {}; }
bool isBuiltInModem() { return false; }
std::optional<bool> carrier() { return std::nullopt; }
void tellTerminal(const Text&, int, int) {}
}  // namespace SerialLine

namespace Speaker {
void beep() {}
void tone(double, double) {}
void playTune(const Text&) {}
}  // namespace Speaker

namespace Keyboard {
std::optional<KeyEvent> poll() { return std::nullopt; }
bool keyWaiting() { return false; }
// No key will ever come: waiting for one ends the program.
KeyEvent wait() { throw ProgramExit{1}; }
}  // namespace Keyboard

namespace Video {
// There is no display controller to tell where the cursor is.
void portWrite(uint16_t, uint8_t) {}
}  // namespace Video

namespace ErrorTrap {
// Nobody looks at the screen in memory: the report goes to standard error.
void reportShown(const Text& report) { std::fprintf(stderr, "%s\n", report.c_str()); }
}  // namespace ErrorTrap
