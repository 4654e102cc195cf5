// The simulated host: deterministic, virtual-time implementations of every
// host service, for tests and benchmarks. Nothing here sleeps or touches a
// real device; data files live in the current directory (tests chdir into a
// temporary one, see TempDir).
//
// Virtual time runs in microseconds from the moment set with setTimeOfDay.
// Keys and line bytes are scripted at virtual times. When the program polls
// the keyboard and nothing is due, time moves on to the next scripted event;
// once nothing more is scripted the run ends by throwing SimEnd (or at the
// stop time, if one is set).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/keyboard.h"
#include "runtime/text.h"

struct SimEnd {};

namespace Sim {

using Micros = int64_t;
constexpr Micros kSecond = 1000000;
// One clock tick of 1/18.2 s in microseconds (rounded).
constexpr Micros ticks(double n) { return static_cast<Micros>(n * 1000000.0 / 18.2 + 0.5); }

// Everything back to program start: video 80 x 25 colour, console, trap,
// clock at 12:00:00.00, no scripts, no records, devices present and ready.
void reset();

// Virtual time.
void setTimeOfDay(double secondsSinceMidnight);  // sets now() = 0 at that time
Micros now();
void advance(Micros by);
// The run ends (SimEnd) at the first poll, pause or wait at or after `at`.
void stopAt(Micros at);
// Runs `action` once time has reached `at`: what happens outside the
// program meanwhile, such as another program changing a file.
void actionAt(Micros at, std::function<void()> action);
// Consecutive empty key polls with nothing due before time jumps to the next
// scripted event (each empty poll costs `costPerPoll` of virtual time).
void setIdlePolls(int polls, Micros costPerPoll);
// How many waiting line bytes one pass of the terminal loop may take (1,
// one a pass, unless a test asks for more).
void setPassBatch(int bytes);

// Keyboard script.
void keyAt(Micros at, KeyEvent key);
void keysAt(Micros at, const Text& cp437Keys);  // ordinary keys, one per byte
void functionKeyAt(Micros at, int n);           // F1..F12
void extendedKeyAt(Micros at, uint8_t scan);
int keysPending();

// Serial line script and state.
void lineBytesAt(Micros at, const Text& bytes);  // arrive at that time
void lineErrorAt(Micros at, int number);      // DeviceIoError or CommBufferOverflow recorded then
void setPortPresent(int port, bool present);  // absent: open raises DeviceUnavailable
void setDsr(bool on);                         // off: open waits 10 s, raises DeviceTimeout
// The line is the built-in modem (true, the default) or a serial device.
void setBuiltInModem(bool modem);
// What the line says of a call from `at` on (nothing: it cannot tell, the
// default).
void carrierAt(Micros at, std::optional<bool> up);
// What the program last told the line about the terminal for its calls.
struct TerminalTold {
  Text type;
  int columns = 0, rows = 0;
  bool operator==(const TerminalTold&) const = default;
};
const TerminalTold& terminalTold();
void setCts(bool on);  // off: send waits 1 s, raises DeviceTimeout (at once after a send that did)
// The DSR and CTS rules above are flow control modem's; the others follow
// runtime/flow_control.h (none looks at neither, rtscts at CTS alone).
// The open line's device goes away at `at` (the line then waits for it), and
// is back at `at` (the line's next look, twice a second, opens it again).
void unplugAt(Micros at);
void plugInAt(Micros at);
// Whether the line has a break (a link without one: false).
void setLineHasBreak(bool has);
struct SentByte {
  Micros at;
  uint8_t byte;
};
const std::vector<SentByte>& sent();
Text sentText();  // the bytes alone
void clearSent();
struct LineEvent {
  Micros at;
  // "open <device text>", "close", "break", "gone", "reopen <device text>",
  // "speed <bits per second>"
  std::string what;
};
const std::vector<LineEvent>& lineEvents();
size_t receiveBufferCapacity();

// Commands, shells, sound.
struct Command {
  Micros at;
  std::vector<Text> words;
  std::vector<Text> settings;  // for the program's environment
  int shownPage = 0;
  Text screen;  // the shown page's 25 rows of 80 characters as the run began
  // A run that took over the line with bytes read already: they, and the
  // bytes that waited in the receive buffer, as the program got them.
  bool handedOver = false;
  Text ahead;
};
const std::vector<Command>& commands();
int shellsRun();
const std::vector<Command>& shells();       // as commands, with no words
void failNextCommand(int hostErrorNumber);  // next runCommand/runShell raises it
// The next run that takes over the line gives these bytes back unused.
void returnFromNextHandOver(const Text& bytes);
// The next program run writes this on the console as its output.
void nextCommandShows(const Text& output);
struct ToneRecord {
  Micros at;
  double hertz;
  double ticks;
};
const std::vector<ToneRecord>& tones();
int beeps();
struct TuneRecord {
  Micros at;
  Text tune;
};
const std::vector<TuneRecord>& tunes();
void failNextTune(int hostErrorNumber);
// Every note the speaker sounded (tones, beeps and the notes of tunes), with
// its virtual start time; a rest or pause has hertz 0. Foreground sound takes
// its virtual time; background notes (MB) queue behind each other.
struct NoteRecord {
  Micros at;
  double hertz;
  Micros sound;
  Micros silent;
  bool background;
};
const std::vector<NoteRecord>& notes();

// Video.
void setMonochrome(bool mono);  // video mode 7 before start-up
struct PortWrite {
  uint16_t port;
  uint8_t value;
};
const std::vector<PortWrite>& portWrites();

// Program end.
int exitCount();
// The report shown for an untrapped error, empty when none.
const Text& untrappedReport();

// Reading the screen: the cell of a page (1-based row and column).
uint8_t charAt(int page, int row, int column);
uint8_t attrAt(int page, int row, int column);
// The characters of a row as CP437 text, columns from..to inclusive.
Text rowText(int page, int row, int from = 1, int to = 80);
// The row converted to UTF-8, handy in test failure messages.
std::string rowUtf8(int page, int row);

}  // namespace Sim

// A temporary working directory for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};
