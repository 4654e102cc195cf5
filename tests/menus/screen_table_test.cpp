// The program's table of screens: each screen once, the driver refusing a
// table that leaves one out or lists one twice, and what each key typed in
// the terminal opens.
#include "menus/screen_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/screens.h"

namespace {

TEST(ScreenTable, ListsEveryScreenOnceWithItsProcedure) {
  const ScreenTable table = programScreens();
  // The right size alone would allow one screen twice and another left out. useScreens accepting
  // the table rules that out.
  EXPECT_EQ(table.size(), static_cast<size_t>(Screen::Count));
  EXPECT_NO_THROW(useScreens(table));
  for (const ScreenEntry& entry : table) {
    EXPECT_NE(entry.run, nullptr);
    // A key slot is either wholly unused, with no text and KeyUse::None, or has both a text and a
    // use.
    for (const ScreenKey& key : entry.keys) EXPECT_EQ(key.text.empty(), key.use == KeyUse::None);
  }
}

TEST(ScreenTable, ATableMissingAScreenOrListingOneTwiceIsRefused) {
  const ScreenTable full = programScreens();
  std::vector<ScreenEntry> missing(full.begin() + 1, full.end());
  EXPECT_THROW(useScreens(missing), std::logic_error);
  std::vector<ScreenEntry> twice(full.begin(), full.end());
  // Every screen is still present here, so only the repeated first entry can cause the refusal.
  twice.push_back(full.front());
  EXPECT_THROW(useScreens(twice), std::logic_error);
}

struct KeyCase {
  const char* what;
  Text key;
  bool shiftHeld;
  // Empty when the key belongs to the terminal and opens nothing. The use is then not compared and
  // can keep its default.
  std::optional<Screen> opens;
  KeyUse use = KeyUse::None;
};

TEST(ScreenTable, EachKeyOpensItsScreenAsTheTerminalTreatsIt) {
  // Puts the program's table in force first, so the lookups do not depend on which test ran
  // before.
  useScreens(programScreens());
  // F1 is 254 and F8 is 247, one byte each.
  const auto fKey = [](int n) { return Text(1, static_cast<char>(255 - n)); };
  // Extended keys are a zero byte and a scan code. Their length of 2 is given because the zero
  // would otherwise end the string at once. PgUp is listed with and without Shift, as only the
  // shifted one opens the scrollback.
  const KeyCase cases[] = {
      {"F1", fKey(1), false, Screen::DialingDirectory, KeyUse::SentThenOpens},
      {"F2", fKey(2), false, Screen::Help, KeyUse::SentThenOpens},
      {"F3", fKey(3), false, Screen::CommsMenu, KeyUse::OpensOnly},
      {"F4", fKey(4), false, Screen::EchoToggle, KeyUse::SentThenOpens},
      {"F5", fKey(5), true, Screen::HangUp, KeyUse::SentThenOpens},
      {"F6", fKey(6), false, Screen::DisplayModeSwitch, KeyUse::SentThenOpens},
      {"F7", fKey(7), false, Screen::Quit, KeyUse::SentThenOpens},
      {"F8", fKey(8), false, Screen::DosShell, KeyUse::SentThenOpens},
      {"Alt+/", Text("\0\x35", 2), false, Screen::Scrollback, KeyUse::OpensOnly},
      {"Shift+PgUp", Text("\0\x49", 2), true, Screen::Scrollback, KeyUse::SentThenOpens},
      {"PgUp", Text("\0\x49", 2), false, std::nullopt},
      {"a letter", "a", false, std::nullopt},
      {"a letter with Shift", "A", true, std::nullopt},
      {"Alt+/'s scan code alone", "\x35", false, std::nullopt},
      {"nothing", "", true, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const std::optional<KeyCommand> command = commandForKey(c.key, c.shiftHeld);
    // Must be an ASSERT: the lines below dereference both optionals, which is valid only when both
    // hold a value.
    ASSERT_EQ(command.has_value(), c.opens.has_value()) << c.what;
    if (!command) continue;
    EXPECT_EQ(command->screen, *c.opens) << c.what;
    EXPECT_EQ(command->use, c.use) << c.what;
  }
}

}  // namespace
