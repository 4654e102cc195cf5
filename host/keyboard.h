// The keyboard as the host delivers it, below the console's soft keys.
// Implemented by host/linux/keyboard.cpp (the user's terminal),
// host/sim/sim_keyboard.cpp (scripted keys) and host/headless/ (no keys).
#pragma once
#include <cstdint>
#include <optional>

// ch != 0: an ordinary key giving that CP437 byte (Enter 13, Backspace 8,
// Tab 9, Esc 27). ch == 0: an extended key with its PC scan code
// (F1-F10 59-68, F11 133, F12 134, Up 72, Down 80, Left 75, Right 77, Home 71,
// End 79, PgUp 73, PgDn 81, Ins 82, Del 83, Alt+letter the letter's code).
// shift: Shift was held, as the PC's keyboard flags tell, where the host
// knows it (an extended key from a terminal that reports modifiers).
// modifiers: what the terminal told of Shift, Alt and Ctrl, as xterm counts
// them (1 Shift, 2 Alt, 4 Ctrl), where the host knows it; the scan code
// carries only one of them, as a PC's does.
struct KeyEvent {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool shift = false;
  uint8_t modifiers = 0;
};
namespace KeyModifier {
constexpr uint8_t Shift = 1, Alt = 2, Ctrl = 4;
}

namespace ScanCode {
constexpr uint8_t F1 = 59, F7 = 65, F8 = 66, F9 = 67, F10 = 68, F11 = 133, F12 = 134;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
constexpr uint8_t AltSlash = 53;
}  // namespace ScanCode

// Implemented by each host.
namespace Keyboard {
// Never waits (the host may refresh its screen here).
std::optional<KeyEvent> poll();
// True when a key is waiting; does not take it.
bool keyWaiting();
// Waits for a key and takes it.
KeyEvent wait();
}  // namespace Keyboard
