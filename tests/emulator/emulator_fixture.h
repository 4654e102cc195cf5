// A fresh simulated host and a freshly initialised emulator for every test,
// and small helpers for reading the terminal's page.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "emulator/display_emulator.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"
#include "runtime/video.h"

class EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // Back to program start; `monochrome` picks video mode 7 first.
  static void fresh(bool monochrome = false) {
    Sim::reset();
    if (monochrome) Sim::setMonochrome(true);
    DisplayEmulator::init();
    DisplayEmulator::setQuietMode(false);  // the mode outlives init
  }

  static const DisplayEmulator::Screen& emu() { return DisplayEmulator::screen(); }
  static bool idle() {
    return DisplayEmulator::parserState() == DisplayEmulator::ParserState::Ground;
  }
  static void feed(const std::string& bytes) { DisplayEmulator::putString(bytes); }
  static void window(int left, int top, int right, int bottom, int page = -1) {
    DisplayEmulator::setWindow(static_cast<int16_t>(page), static_cast<int16_t>(left),
                               static_cast<int16_t>(top), static_cast<int16_t>(right),
                               static_cast<int16_t>(bottom));
  }
  // Every cell of the shown page set to `ch` in attribute 0x07, so blanking
  // and scrolling show.
  static void fillPage(char ch) {
    uint8_t* page = Video::memory() + Video::shownPageStart();
    for (int i = 0; i < Video::columns() * Video::rows(); ++i) page[2 * i] = ch;
  }
  static uint8_t ch(int row, int col) { return Sim::charAt(0, row, col); }
  static uint8_t attr(int row, int col) { return Sim::attrAt(0, row, col); }
  static std::string text(int row, int from, int to) { return Sim::rowText(0, row, from, to); }
};

// Cursor as (column, row), for readable expectations.
inline std::pair<int, int> cursorOf(const DisplayEmulator::View& s) {
  return {s.cursorCol, s.cursorRow};
}
