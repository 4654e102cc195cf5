// Turns the raw bytes a terminal sends for key presses into PC keys: ordinary
// keys as their CP437 byte, extended keys as character 0 and the PC scan
// code. Escape sequences of xterm, tmux, screen, rxvt and the Linux console
// are decoded from a table; an Esc that no sequence follows within a short
// delay is the Esc key itself, Esc and a letter is Alt and that letter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/keyboard.h"

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence, in microseconds.
  static constexpr int64_t kEscapeDelay = 35000;

  // utf8: the terminal sends UTF-8; otherwise bytes of 128 and up are taken
  // as Latin-1.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}
  void setUtf8(bool utf8) { utf8_ = utf8; }

  // Bytes read from the terminal at time `now` (microseconds, any origin).
  void feed(const uint8_t* data, size_t length, int64_t now);
  void feed(const std::string& bytes, int64_t now) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now);
  }
  // Decides what still waits for more bytes once its delay has run out.
  void expire(int64_t now);
  // When the bytes still undecided must be decided (nothing when none wait).
  std::optional<int64_t> deadline() const;

  bool hasKey() const { return !keys_.empty(); }
  std::optional<KeyEvent> take();
  void clear();

 private:
  void decode(bool force);
  bool decodeEscape(bool force);
  // An Esc that starts no sequence: Alt and the next key where the PC has
  // that combination, else the Esc key alone.
  void escOrAlt();
  bool decodeUtf8(bool force);
  void emit(KeyEvent key) { keys_.push_back(key); }

  bool utf8_;
  std::string pending_;
  int64_t pendingSince_ = 0;
  std::deque<KeyEvent> keys_;
};
