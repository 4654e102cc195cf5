// The music macro language of the PC's BASIC, as the speaker plays it:
//   A-G     a note, then # or + (sharp) or - (flat), a length 1-64, dots
//   N0-84   a note by number (N1 = the C of octave 0; N0 rests), dots
//   O0-6    octave; < and > one down or up (never past 0 or 6)
//   L1-64   length of later notes (4 = quarter note)
//   T32-255 tempo in quarter notes a minute
//   P1-64   pause of that length, dots
//   MN ML MS  notes sound 7/8, all, 3/4 of their length
//   MF MB     later notes in the foreground / background
//   X       plays a string variable: there are none here, so it is an error
// Octave 3 starts at middle C (261.63 Hz), so A of octave 3 is 440 Hz.
// Each dot multiplies the length by 3/2. Blanks are skipped, letters may be
// in either case.
#pragma once
#include <cstddef>
#include <vector>

#include "music/music_note.h"
#include "runtime/text.h"

namespace Music {

enum class Articulation { Normal, Legato, Staccato };

// What the language remembers from one tune to the next, as on the PC.
struct Settings {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  Articulation articulation = Articulation::Normal;
  bool background = false;
};

struct ParsedTune {
  std::vector<Note> notes;  // everything before the fault
  bool faulty = false;
  size_t faultAt = 0;  // offset of the command that broke the language
};

// Reads a tune, updating `settings` as its commands go (up to a fault).
ParsedTune parseTune(const Text& tune, Settings& settings);

// Equal temperament; note 1 is the C of octave 0, 46 is A 440 Hz.
double noteHertz(int noteNumber);

constexpr int kHighestNote = 84;

}  // namespace Music
