/*
 * Steps the configuration menu's fields through their rows of values and gives the music setting
 * its label. The menu passes in the session's own record, so a step changes the settings in place,
 * and the menu shows them at its next redraw.
 */
#include "menus/config_cycles.h"

#include <algorithm>
#include <span>

namespace {

const char* const kSpeeds[] = {"75",   "110",  "150",  "300",  "600",
                               "1200", "1800", "2400", "9600", "19200"};
const char* const kPorts[] = {"com1", "com2"};
const char* const kParities[] = {"N", "E", "O", "S", "M"};
const char* const kDataBits[] = {"5", "6", "7", "8"};
const char* const kStopBits[] = {"1", "1.5", "2"};

void next(Text& field, std::span<const char* const> cycle) {
  auto at = std::find_if(cycle.begin(), cycle.end(), [&](const char* v) { return field == v; });
  if (at == cycle.end()) return;
  ++at;
  // Past the last value it wraps to the first: "9600" becomes "19200", and "19200" becomes "75".
  field = at == cycle.end() ? cycle.front() : *at;
}

}  // namespace

void stepConfigCycle(int item, TerminalConfig& config) {
  switch (item) {
    case 1:
      // The guard keeps any other number, such as 2, unchanged; musicLabel shows it as blank.
      if (config.music == 1 || config.music == 0) config.music = 1 - config.music;
      break;
    case 2:
      next(config.speed, kSpeeds);
      break;
    case 3:
      next(config.port, kPorts);
      break;
    case 4:
      next(config.parity, kParities);
      break;
    case 5:
      next(config.dataBits, kDataBits);
      break;
    case 6:
      next(config.stopBits, kStopBits);
      break;
    default:
      break;
  }
}

Text musicLabel(int16_t music) {
  if (music == 1) return "ON";
  if (music == 0) return "OFF";
  return "";
}
