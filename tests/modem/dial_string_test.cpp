#include "modem/dial_string.h"

#include <gtest/gtest.h>

namespace Modem {
namespace {

TEST(DialString, Forms) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
    const char* kind;
  };
  const Case cases[] = {
      {"Tbbs.example.org", true, "bbs.example.org", 23, "telnet"},
      {"bbs.example.org:2323", true, "bbs.example.org", 2323, "telnet"},
      {"P127.0.0.1:65535", true, "127.0.0.1", 65535, "telnet"},
      {"T=127.0.0.1:5000", true, "127.0.0.1", 5000, "tcp"},
      {"=localhost", true, "localhost", 23, "tcp"},
      {"T[::1]:2323", true, "::1", 2323, "telnet"},
      {"::1", true, "::1", 23, "telnet"},
      {"", false, "", 0, ""},
      {"T", false, "", 0, ""},
      {"T=", false, "", 0, ""},
      {"Thost:", false, "", 0, ""},
      {"Thost:0", false, "", 0, ""},
      {"Thost:65536", false, "", 0, ""},
      {"Thost:23x", false, "", 0, ""},
      {"T[::1", false, "", 0, ""},
      {"T[::1]x", false, "", 0, ""},
      {"Thost;rm", false, "", 0, ""},
      {"T$(reboot)", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    auto target = parseDialString(c.text);
    ASSERT_EQ(target.has_value(), c.valid) << c.text;
    if (!target) continue;
    EXPECT_EQ(target->host, c.host) << c.text;
    EXPECT_EQ(target->port, c.port) << c.text;
    EXPECT_STREQ(target->kind->name, c.kind) << c.text;
  }
  EXPECT_FALSE(parseDialString("T" + std::string(kLongestHostName + 1, 'a')));
}

TEST(DialString, Described) {
  EXPECT_EQ(describeTarget({"bbs.example.org", 23, linkKindNamed("telnet")}), "bbs.example.org:23");
  EXPECT_EQ(describeTarget({"::1", 2323, linkKindNamed("tcp")}), "=[::1]:2323");
}

}  // namespace
}  // namespace Modem
