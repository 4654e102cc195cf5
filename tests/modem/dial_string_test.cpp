#include "host/modem/dial_string.h"

#include <gtest/gtest.h>

namespace Modem {
namespace {

TEST(DialString, Forms) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
    bool raw;
  };
  const Case cases[] = {
      {"Tbbs.example.org", true, "bbs.example.org", 23, false},
      {"bbs.example.org:2323", true, "bbs.example.org", 2323, false},
      {"P127.0.0.1:65535", true, "127.0.0.1", 65535, false},
      {"T=127.0.0.1:5000", true, "127.0.0.1", 5000, true},
      {"=localhost", true, "localhost", 23, true},
      {"T[::1]:2323", true, "::1", 2323, false},
      {"::1", true, "::1", 23, false},
      {"", false, "", 0, false},
      {"T", false, "", 0, false},
      {"T=", false, "", 0, false},
      {"Thost:", false, "", 0, false},
      {"Thost:0", false, "", 0, false},
      {"Thost:65536", false, "", 0, false},
      {"Thost:23x", false, "", 0, false},
      {"T[::1", false, "", 0, false},
      {"T[::1]x", false, "", 0, false},
      {"Thost;rm", false, "", 0, false},
      {"T$(reboot)", false, "", 0, false},
  };
  for (const Case& c : cases) {
    auto target = parseDialString(c.text);
    ASSERT_EQ(target.has_value(), c.valid) << c.text;
    if (!target) continue;
    EXPECT_EQ(target->host, c.host) << c.text;
    EXPECT_EQ(target->port, c.port) << c.text;
    EXPECT_EQ(target->raw, c.raw) << c.text;
  }
  EXPECT_FALSE(parseDialString("T" + std::string(kLongestHostName + 1, 'a')));
}

TEST(DialString, Described) {
  EXPECT_EQ(describeTarget({"bbs.example.org", 23, false}), "bbs.example.org:23");
  EXPECT_EQ(describeTarget({"::1", 2323, true}), "=[::1]:2323");
}

}  // namespace
}  // namespace Modem
