// The modem's settings: the S registers and the switches set by E, Q, V, X,
// &C and &D. Plain data, so the command parser stays a pure function of it.
#pragma once
#include <array>
#include <cstdint>

namespace Modem {

// Registers S0 to S12 are kept; S13 to S99 are accepted and ignored.
constexpr int kKeptRegisters = 13;
constexpr int kHighestRegister = 99;

namespace Register {
constexpr int RingsToAnswer = 0;
constexpr int RingCount = 1;
constexpr int EscapeChar = 2;
constexpr int LineEnd = 3;
constexpr int LineFeed = 4;
constexpr int Backspace = 5;
constexpr int DialToneWait = 6;
constexpr int CarrierWait = 7;
constexpr int CommaPause = 8;
constexpr int CarrierDetectTime = 9;
constexpr int CarrierLossTime = 10;
constexpr int ToneDuration = 11;
constexpr int GuardTime = 12;
}  // namespace Register

struct Settings {
  std::array<uint8_t, kKeptRegisters> s{0, 0, '+', 13, 10, 8, 2, 30, 2, 6, 14, 95, 50};
  bool echo = true;          // E1: command mode echoes what the terminal types
  bool quiet = false;        // Q1: no result codes
  bool verbose = true;       // V1: result codes in words
  int resultSet = 4;         // X0..X4
  int dcdMode = 1;           // &C
  int dtrMode = 2;           // &D
  int selectedRegister = 0;  // the register a bare "S?" or "S=v" refers to
};

// The settings a reset (Z, &F) brings back: those of a default Settings.
Settings factorySettings();

// S register n (0..99); registers above S12 read 0.
int readRegister(const Settings& settings, int n);
// False when n > 99 or the value is above 255; S13..S99 change nothing.
bool writeRegister(Settings& settings, int n, int value);

// The escape guard time (S12, in fiftieths of a second) in seconds.
double guardSeconds(const Settings& settings);

}  // namespace Modem
