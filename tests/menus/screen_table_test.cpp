// The program's table of screens: each screen once, and the driver refusing a
// table that leaves one out or lists one twice.
#include "menus/screen_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/screens.h"

namespace {

TEST(ScreenTable, ListsEveryScreenOnceWithItsProcedure) {
  const ScreenTable table = programScreens();
  EXPECT_EQ(table.size(), static_cast<size_t>(Screen::Count));
  EXPECT_NO_THROW(useScreens(table));
  for (const ScreenEntry& entry : table) {
    EXPECT_NE(entry.run, nullptr);
    EXPECT_EQ(entry.key.empty(), entry.keyUse == KeyUse::None);
  }
}

TEST(ScreenTable, ATableMissingAScreenOrListingOneTwiceIsRefused) {
  const ScreenTable full = programScreens();
  std::vector<ScreenEntry> missing(full.begin() + 1, full.end());
  EXPECT_THROW(useScreens(missing), std::logic_error);
  std::vector<ScreenEntry> twice(full.begin(), full.end());
  twice.push_back(full.front());
  EXPECT_THROW(useScreens(twice), std::logic_error);
}

}  // namespace
