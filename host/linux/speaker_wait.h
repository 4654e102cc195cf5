// Hands the speaker a wait that keeps the screen drawn during long tunes.
#pragma once

void installSpeakerWait();
