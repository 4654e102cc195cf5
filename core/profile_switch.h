// The profile in force, and the switch to another for a call and back.
#pragma once
#include "profiles/profile.h"

const Profile& activeProfile();
// The profile for what follows: its sequences in the emulator, its page
// under the status line and what the next call tells the far side.
void switchProfile(ProfileId id);
