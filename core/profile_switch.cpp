#include "core/profile_switch.h"

#include "core/session.h"
#include "emulator/display_emulator.h"

const Profile& activeProfile() { return profile(session.profile); }

void switchProfile(ProfileId id) {
  session.profile = id;
  const Profile& p = profile(id);
  using DisplayEmulator::SequenceSet;
  const bool quietDos = id == ProfileId::Dos && session.choices.quietAnsi;
  DisplayEmulator::setSequenceSet(quietDos ? SequenceSet::Quiet : p.sequences);
}
