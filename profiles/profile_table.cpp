// The profiles, one line each. Adding one: its line, its file with its keys,
// and its name in ProfileId.
#include <iterator>

#include "profiles/profile.h"
#include "profiles/profile_keys.h"

namespace {
using DisplayEmulator::kVtTerminalType;
using DisplayEmulator::SequenceSet;

constexpr Profile kProfiles[] = {
    // id, name, mode word, sequences, keys, command keys send, modem strings only to a modem,
    // page rows, told, status line wraps
    {ProfileId::Dos,
     "dos",
     "ANSI",
     SequenceSet::Faithful,
     dosKeyBytes,
     true,
     false,
     25,
     {"ANSI", 80, 25},
     true},
    {ProfileId::Bbs,
     "bbs",
     "BBS",
     SequenceSet::Bbs,
     bbsKeyBytes,
     false,
     true,
     24,
     {"ANSI", 80, 24},
     false},
    {ProfileId::Vt,
     "vt",
     "VT",
     SequenceSet::Vt,
     vtKeyBytes,
     false,
     true,
     24,
     {kVtTerminalType, 80, 24},
     false},
};

constexpr bool inIdOrder() {
  for (size_t i = 0; i < std::size(kProfiles); ++i)
    if (static_cast<size_t>(kProfiles[i].id) != i) return false;
  return true;
}
static_assert(inIdOrder(), "one line a profile, in the order of ProfileId");
}  // namespace

std::span<const Profile> profiles() { return kProfiles; }

const Profile& profile(ProfileId id) { return kProfiles[static_cast<size_t>(id)]; }

const Profile* profileNamed(std::string_view name) {
  for (const Profile& p : kProfiles)
    if (equalIgnoringCase(name, p.name)) return &p;
  return nullptr;
}

std::string_view profileNames() { return "dos, bbs or vt"; }
