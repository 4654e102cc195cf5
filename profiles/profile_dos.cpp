// The dos profile: the DOS program exactly. Keys go as the PC sends them
// (one byte, or 0 and the scan code), the command keys first send their own
// byte, row 1 is the status line over the host's 25-row page, and the
// sequences are the faithful set (--ansi quiet takes the quiet one).
#include "profiles/profile_keys.h"

Text dosKeyBytes(const Text& key, uint8_t) { return key; }
