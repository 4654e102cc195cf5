// The USB serial adapters present (ttyUSB*, ttyACM*), for --line auto: in
// /dev, or in the folder ORVANE_DEVICE_FOLDER names (tests make their own).
#pragma once
#include <string>

namespace UsbAdapters {
// The only adapter, or the one plugged in last (the newest change time) of
// several; "" when there is none.
std::string newest();
}  // namespace UsbAdapters
