/*
 * Turns polled keys into menu choices: waitForChoice takes each key from waitForKey and tries its
 * numericValue before the letters.
 */
#include "menus/menu_keys.h"

#include "host/speaker.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace MenuKeys {

int numericValue(const Text& key) {
  size_t i = 0;
  while (i < key.size() && (key[i] == ' ' || key[i] == '\t' || key[i] == '\n')) ++i;
  bool negative = false;
  if (i < key.size() && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
  int value = 0;
  // Digits stop counting once value reaches 100000, so it peaks at 99999 * 10 + 9 = 999999 and
  // fits a 32-bit int.
  for (; i < key.size() && key[i] >= '0' && key[i] <= '9' && value < 100000; ++i) {
    value = value * 10 + (key[i] - '0');
  }
  return negative ? -value : value;
}

void discardWaiting(const Procedure& procedure) {
  for (;;) {
    const Text key = procedure.pollKey();
    if (key.empty()) return;
  }
}

Text waitForKey(const Procedure& procedure) {
  for (;;) {
    const Text key = procedure.pollKey();
    if (!key.empty()) return key;
  }
}

Text waitForChoice(const Procedure& procedure, int choices, std::string_view letters) {
  for (;;) {
    const Text key = waitForKey(procedure);
    const int value = numericValue(key);
    if (value >= 1 && value <= choices) return key;
    // Only the key is raised to upper case, so `letters` must hold capitals; longer key texts
    // never match a letter.
    if (key.size() == 1 && letters.find(upperCase(key[0])) != std::string_view::npos) return key;
    procedure.beep();
  }
}

}  // namespace MenuKeys
