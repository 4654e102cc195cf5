// The Vt set's terminal type against the terminfo entry a host's curses
// reads for it: every string the entry gives (padding taken out, parameters
// filled in) is a whole sequence to the Vt set, so none leaves a character
// of its own on the screen or the interpreter inside a sequence.
#include <gtest/gtest.h>

#include <string>

#include "emulator/display_emulator.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"

// After the program's own headers: term.h defines names such as `columns`
// and `rows` as macros.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

std::string collected;
int collect(int ch) {
  collected += static_cast<char>(ch);
  return ch;
}

// What the capability sends, as a curses program would send it.
std::string sent(const char* name) {
  char* capability = tigetstr(name);
  if (capability == nullptr || capability == reinterpret_cast<char*>(-1)) return "";
  char* filled = tiparm(capability, 2, 3, 4, 5, 6, 7, 8, 9, 1);
  collected.clear();
  tputs(filled != nullptr ? filled : capability, 1, collect);
  return collected;
}

void dropError() { ErrorTrap::resumeNext(); }

TEST(VtTerminalType, EveryStringOfTheEntryIsASequenceTheVtSetReadsWhole) {
  int error = 0;
  ASSERT_EQ(setupterm(DisplayEmulator::kVtTerminalType, fileno(stdout), &error), OK)
      << "no terminfo entry " << DisplayEmulator::kVtTerminalType;
  int checked = 0;
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const std::string name = strnames[i];
    // Keys are what the keyboard sends; acsc is a table; u6 and u8 are the
    // forms of the answers; rep prints its character and the status line's
    // strings frame text.
    if (name[0] == 'k' || name == "acsc" || name == "u6" || name == "u8" || name == "rep" ||
        name == "tsl" || name == "dsl" || name == "fsl")
      continue;
    const std::string bytes = sent(name.c_str());
    if (bytes.empty()) continue;
    Sim::reset();
    ErrorTrap::setHandler(dropError);
    DisplayEmulator::init();
    DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Vt);
    DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, 2, 80, 25);
    DisplayEmulator::putString(bytes);
    EXPECT_EQ(DisplayEmulator::parserState(), DisplayEmulator::ParserState::Ground) << name;
    for (int row = 2; row <= 25; ++row) {
      const std::string text = Sim::rowText(0, row);
      EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << name << " row " << row;
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
  del_curterm(cur_term);
}

}  // namespace
