// Telling the escape "+++" from data while a call is on line. The three
// escape characters (S2) must stand between two stretches of silence of at
// least the guard time (S12) and follow one another closer than it. Silence
// counts when it lasts the guard time less one clock tick of 1/18.2 s, so a
// terminal that pauses 18 ticks for a one-second guard still escapes.
// Times are seconds on any steady clock.
#pragma once

namespace Modem {

constexpr double kClockTick = 1.0 / 18.2;

struct EscapeDetector {
  double guard = 1.0;    // seconds
  int escapeChar = '+';  // above 127: no escape
  double lastByte = 0;   // when the terminal last sent a byte
  int plusCount = 0;     // escape characters seen in a row
  double lastPlus = 0;
};

// Starts watching at `now` (the call comes on line): the guard time before
// the first "+" runs from here.
void startEscapeWatch(EscapeDetector& detector, double guard, int escapeChar, double now);

enum class EscapeStep {
  Data,     // the byte goes to the far side
  Escaped,  // the escape happened before this byte: the byte is a command
};

// One byte from the terminal at time `now`. The escape characters themselves
// are data as well.
EscapeStep escapeByte(EscapeDetector& detector, unsigned char byte, double now);

// True once the guard time after a third escape character has passed with
// nothing typed: the modem goes to command mode.
bool escapeDue(EscapeDetector& detector, double now);

// When escapeDue will next become true, or a negative number when no escape
// is pending.
double escapeDeadline(const EscapeDetector& detector);

}  // namespace Modem
