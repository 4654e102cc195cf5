// Scenario tests of the terminal core on the simulated host: the whole
// program runs under runProgram() in a temporary directory, with keys, line
// bytes and time scripted, until the script runs out (SimEnd) or the program
// ends.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/screens.h"
#include "core/session.h"
#include "host/sim/sim.h"
#include "menus/screen_table.h"
#include "runtime/error_trap.h"

// Shown by GoogleTest when two records differ.
inline void PrintTo(const TerminalConfig& c, std::ostream* out) {
  *out << c.music << ",[" << c.speed << "],[" << c.port << "],[" << c.parity << "],[" << c.dataBits
       << "],[" << c.stopBits << "],[" << c.downloadPath << "],[" << c.initString << "]";
}

namespace CoreTest {

// The screens the driver ran, and the spread of the stack depth it ran them
// at: a screen that called another instead of returning it would make the
// depth grow.
struct ScreenLog {
  static inline std::vector<Screen> screens;
  static inline uintptr_t lowest = 0, highest = 0;

  static void note(Screen screen) {
    const auto at = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (screens.empty() || at < lowest) lowest = at;
    if (screens.empty() || at > highest) highest = at;
    screens.push_back(screen);
  }
  static void reset() { screens.clear(), lowest = highest = 0; }
  static long count(Screen screen) { return std::count(screens.begin(), screens.end(), screen); }
  static uintptr_t spread() { return highest - lowest; }
};

// The 47-byte example record.
inline const std::string kExampleConfig =
    "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"C:\\DOWNLOAD\\\",\"\"\r\n";

// Virtual times of the two one-second pauses of openLine (18 clock ticks each).
inline const Sim::Micros kFirstPauseEnd = Sim::ticks(18);
inline const Sim::Micros kSecondPauseEnd = Sim::ticks(18) * 2;

// The time the terminal loop starts after a normal opening at time 0.
inline const Sim::Micros kLoopStart = kSecondPauseEnd;

inline Text byteText(int byte) { return Text(1, static_cast<char>(byte)); }

// Checks that `text` (UTF-8) stands on a page from (row, column) on, every
// cell with `attribute` (or any attribute when it is negative).
inline ::testing::AssertionResult cellsAre(int page, int row, int column, const std::string& text,
                                           int attribute = -1) {
  const Text expected = cp437(text);
  const Text actual =
      Sim::rowText(page, row, column, column + static_cast<int>(expected.size()) - 1);
  if (actual != expected)
    return ::testing::AssertionFailure()
           << "row " << row << " from column " << column << " is \"" << Sim::rowUtf8(page, row)
           << "\", expected \"" << text << "\" there";
  for (size_t i = 0; attribute >= 0 && i < expected.size(); ++i) {
    const int at = Sim::attrAt(page, row, column + static_cast<int>(i));
    if (at != attribute)
      return ::testing::AssertionFailure() << "row " << row << " column " << column + i
                                           << " has attribute " << at << ", expected " << attribute;
  }
  return ::testing::AssertionSuccess();
}

// A copy of a page's cells, to show what an operation left alone.
inline std::string pageCells(int page) {
  std::string out;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      out += static_cast<char>(Sim::charAt(page, row, column));
      out += static_cast<char>(Sim::attrAt(page, row, column));
    }
  return out;
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::reset();
    session.reset(RunChoices{});
    ScreenLog::reset();
    setScreenObserver(ScreenLog::note);
    useScreens(programScreens());
    dir_ = std::make_unique<TempDir>();
  }
  void TearDown() override {
    setScreenObserver(nullptr);
    dir_.reset();
  }

  TempDir& dir() { return *dir_; }
  void writeConfig(const std::string& bytes) { dir_->write("qxcfg.dat", bytes); }

  // A start with the example configuration and a key at time 0 that ends the
  // splash screen's wait.
  void normalStart(const std::string& config = kExampleConfig) {
    writeConfig(config);
    Sim::keysAt(0, " ");
  }

  // Runs the program; the exit status, or nothing when the script ran out.
  std::optional<int> run() {
    try {
      return runProgram(programScreens());
    } catch (const SimEnd&) {
      return std::nullopt;
    }
  }

  // The bytes sent at or after `from`.
  static Text sentSince(Sim::Micros from) {
    Text out;
    for (const Sim::SentByte& b : Sim::sent())
      if (b.at >= from) out += static_cast<char>(b.byte);
    return out;
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

}  // namespace CoreTest
