/*
 * Turns a tune into a list of timed notes by recursive-free, single-pass reading: parseTune takes
 * one command at a time through Reader, which hides blanks and letter case. Commands either change
 * the caller's settings or add a note computed from the settings of that moment, so their order
 * matters. The first fault stops the reading, but notes and settings from before it stand.
 */
#include "music/music_macro.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Music {

namespace {

// A note longer than the PC's longest sound (65535 clock ticks) is refused,
// so a run of dots cannot hold the speaker for hours.
constexpr double kLongestNoteSeconds = 65535 / 18.2;

// A cursor over the tune, which it only refers to: the text must outlive it.
struct Reader {
  const Text& tune;
  size_t at = 0;

  // Also moves past blanks, so after a false result `at` is on the next character that counts.
  bool atEnd() {
    while (at < tune.size() && tune[at] == ' ') ++at;
    return at >= tune.size();
  }
  char peek() { return atEnd() ? '\0' : upperCase(tune[at]); }
  char take() {
    char c = peek();
    if (c != '\0') ++at;
    return c;
  }
  // A decimal number, if one follows; large ones saturate (they are refused
  // by the range checks anyway).
  bool number(int& out) {
    if (atEnd() || !std::isdigit(static_cast<unsigned char>(tune[at]))) return false;
    long value = 0;
    // Blanks end a number: "L1 6" reads as L1, and the 6 is then taken for a command and is a
    // fault.
    while (at < tune.size() && std::isdigit(static_cast<unsigned char>(tune[at]))) {
      // Further digits are still consumed, while the cap keeps the product from overflowing.
      value = std::min(value * 10 + (tune[at] - '0'), 100000L);
      ++at;
    }
    out = static_cast<int>(value);
    return true;
  }
  // A missing number fails too. `out` may be changed even on failure, so callers store it in the
  // settings only after success.
  bool numberIn(int low, int high, int& out) { return number(out) && out >= low && out <= high; }
  double dots() {
    double factor = 1;
    while (peek() == '.') {
      take();
      factor *= 1.5;
    }
    return factor;
  }
};

double soundingShare(Articulation articulation) {
  switch (articulation) {
    case Articulation::Legato:
      return 1.0;
    case Articulation::Staccato:
      return 0.75;
    case Articulation::Normal:
      break;
  }
  return 0.875;
}

// The semitone of each letter A-G above C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

}  // namespace

// Twelve notes up double the pitch: 46 gives 440 Hz, 58 gives 880 Hz.
double noteHertz(int noteNumber) { return 440.0 * std::pow(2.0, (noteNumber - 46) / 12.0); }

ParsedTune parseTune(const Text& tune, Settings& settings) {
  ParsedTune result;
  Reader in{tune};
  size_t commandAt = 0;

  auto seconds = [&](int length, double dotFactor) {
    // 240 / tempo is a whole note, four quarters of 60 / tempo seconds. At tempo 120 it lasts 2 s,
    // a quarter 0.5 s and a dotted quarter 0.75 s.
    return 240.0 / settings.tempo / length * dotFactor;
  };
  // false when the note is too long to play
  auto addNote = [&](int noteNumber, double total) {
    // At T32 a whole note lasts 7.5 s; 15 dots make it about 3284 s, and a 16th takes it past the
    // limit of about 3601 s.
    if (total > kLongestNoteSeconds) return false;
    Note note;
    note.background = settings.background;
    if (noteNumber == 0) {
      note.silentSeconds = total;
    } else {
      note.hertz = noteHertz(noteNumber);
      // The articulation divides the total without changing it: a normal 0.5 s note sounds for
      // 0.4375 s and is silent for 0.0625 s.
      note.soundSeconds = total * soundingShare(settings.articulation);
      note.silentSeconds = total - note.soundSeconds;
    }
    result.notes.push_back(note);
    return true;
  };
  // One command; false when it breaks the language.
  auto command = [&]() {
    char c = in.take();
    int n = 0;
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        // A in octave 3 is 3 * 12 + 9 + 1 = 46; B in octave 6 is 84, the highest.
        int noteNumber = settings.octave * 12 + kLetterSemitone[c - 'A'] + 1;
        char accidental = in.peek();
        if (accidental == '#' || accidental == '+' || accidental == '-') {
          in.take();
          noteNumber += accidental == '-' ? -1 : 1;
        }
        // C flat in octave 0 would come out as 0, which addNote takes for a rest, and B sharp in
        // octave 6 as 85. Elsewhere an accidental may cross into the next octave.
        if (noteNumber < 1 || noteNumber > kHighestNote) return false;
        int length = settings.length;
        // Without a number `length` keeps the value from the settings; a number given here holds
        // for this note alone.
        if (in.number(length) && (length < 1 || length > 64)) return false;
        return addNote(noteNumber, seconds(length, in.dots()));
      }
      case 'N':
        if (!in.numberIn(0, kHighestNote, n)) return false;
        return addNote(n, seconds(settings.length, in.dots()));
      case 'P':
        if (!in.numberIn(1, 64, n)) return false;
        return addNote(0, seconds(n, in.dots()));
      case 'O':
        if (!in.numberIn(0, 6, n)) return false;
        settings.octave = n;
        return true;
      case '<':
        settings.octave = std::max(settings.octave - 1, 0);
        return true;
      case '>':
        settings.octave = std::min(settings.octave + 1, 6);
        return true;
      case 'L':
        if (!in.numberIn(1, 64, n)) return false;
        settings.length = n;
        return true;
      case 'T':
        if (!in.numberIn(32, 255, n)) return false;
        settings.tempo = n;
        return true;
      case 'M':
        // At the end of the tune take() gives '\0', so a lone M is a fault.
        switch (in.take()) {
          case 'N':
            settings.articulation = Articulation::Normal;
            return true;
          case 'L':
            settings.articulation = Articulation::Legato;
            return true;
          case 'S':
            settings.articulation = Articulation::Staccato;
            return true;
          case 'F':
            settings.background = false;
            return true;
          case 'B':
            settings.background = true;
            return true;
          default:
            return false;
        }
      default:  // X (a string variable) and everything outside the language
        return false;
    }
  };

  while (!in.atEnd()) {
    // atEnd() has just skipped the blanks, so this is the command's own letter: in "O3 T300" the
    // fault is at 3, not at the number.
    commandAt = in.at;
    if (!command()) {
      result.faulty = true;
      result.faultAt = commandAt;
      break;
    }
  }
  return result;
}

}  // namespace Music
