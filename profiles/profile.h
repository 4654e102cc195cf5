// A profile chooses how Orvane meets the host: the emulator's set of
// sequences, what the keys send, whether the command keys and the modem
// strings go to the line, the rows of the host's page and what the host is
// told about the terminal. The profiles are one table (profile_table.cpp),
// a line and a file each: dos, the DOS program exactly; bbs, BBS software of
// today; vt, Unix hosts and the serial consoles of boards and routers.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "emulator/display_emulator.h"
#include "modem/link.h"
#include "runtime/text.h"

enum class ProfileId : uint8_t { Dos, Bbs, Vt };

struct Profile {
  ProfileId id;
  std::string_view name;      // as --profile, ORVANE_PROFILE and profile= give it
  std::string_view modeWord;  // the status line's display mode while the mode is ANSI
  DisplayEmulator::SequenceSet sequences;
  // The bytes for the line of a key as the console reads it (one byte, or 0
  // and the PC scan code) with the modifiers held (KeyModifier's bits, where
  // the terminal told them); empty for a key that sends nothing.
  Text (*keyBytes)(const Text& key, uint8_t modifiers);
  // F1, F2 and F4 to F8 send their own byte before their command; without,
  // they send nothing and F4 switches the local echo instead of the modem's.
  bool commandKeysSend;
  // The modem strings (the init string and ATE1 at the line's opening, ATE1
  // on leaving the directory) go only to a line known to have a modem.
  bool modemStringsOnlyToModem;
  // The host's page: 25 rows with its row 1 under the status line, or the
  // 24 rows below the status line (the screen's rows 2 to 25).
  int16_t pageRows;
  // The type and window a call tells the far side.
  Modem::TerminalFacts told;
  // An item of the status line that does not fit goes on at the start of
  // row 2; without, it is shortened to the row.
  bool statusLineWraps;

  // The page's first row on the screen: under the status line or below it.
  int16_t pageTop() const { return static_cast<int16_t>(26 - pageRows); }
};

std::span<const Profile> profiles();
const Profile& profile(ProfileId id);
// The profile of that name (any letter case), or nullptr.
const Profile* profileNamed(std::string_view name);
// "dos, bbs or vt", for the messages that refuse another name.
std::string_view profileNames();
