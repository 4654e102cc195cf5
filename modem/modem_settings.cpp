/*
 * Keeps register numbers inside the stored array, whatever number a command names, and turns S12
 * into seconds: the default 50 gives a guard of 1.0.
 */
#include "modem/modem_settings.h"

namespace Modem {

Settings factorySettings() { return Settings{}; }

int readRegister(const Settings& settings, int n) {
  if (n < 0 || n >= kKeptRegisters) return 0;
  return settings.s[n];
}

bool writeRegister(Settings& settings, int n, int value) {
  if (n < 0 || n > kHighestRegister || value < 0 || value > 255) return false;
  if (n < kKeptRegisters) settings.s[n] = static_cast<uint8_t>(value);
  return true;
}

double guardSeconds(const Settings& settings) { return settings.s[Register::GuardTime] / 50.0; }

}  // namespace Modem
