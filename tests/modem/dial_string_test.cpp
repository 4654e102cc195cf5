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
      {"Ttelnet://bbs.example.org", true, "bbs.example.org", 23, "telnet"},
      {"TTELNET://bbs:2323", true, "bbs", 2323, "telnet"},
      {"Tssh://host", true, "host", 22, "ssh"},
      {"TSSH://me@[::1]:2222", true, "::1", 2222, "ssh"},
      {"Trlogin://bbs.example.org", true, "bbs.example.org", 513, "rlogin"},
      {"Trlogin://me:guest@bbs:5130", true, "bbs", 5130, "rlogin"},
      {"Ttelnets://bbs.example.org", true, "bbs.example.org", 992, "telnets"},
      {"Ttelnets://bbs:8023", true, "bbs", 8023, "telnets"},
      {"Tme@bbs", false, "", 0, ""},   // telnet takes no user
      {"T=me@bbs", false, "", 0, ""},  // nor does plain TCP
      {"Ttelnets://me@bbs", false, "", 0, ""},
      {"Tssh://me:you@host", false, "", 0, ""},  // ssh takes one user
      {"Tssh://@host", false, "", 0, ""},
      {"Trlogin://me:@bbs", false, "", 0, ""},
      {"Tssh://host/path", false, "", 0, ""},
      {"Tgopher://host", false, "", 0, ""},
      {"Trlogin://a@b@bbs", false, "", 0, ""},  // '@' is no part of a user
      {"Trlogin://a@b@bbs", false, "", 0, ""},  // '@' is no part of a user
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

TEST(DialString, UsersAsTheAddressNamesThem) {
  struct Case {
    const char* text;
    const char* user;
    const char* remoteUser;
    bool portGiven;
  };
  const Case cases[] = {
      {"Tssh://host", "", "", false},
      {"Tssh://Me.Too_1@host:22", "Me.Too_1", "", true},
      {"Trlogin://me@bbs", "me", "", false},
      {"Trlogin://me:guest@bbs", "me", "guest", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto target = parseDialString(c.text);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->user, c.user);
    EXPECT_EQ(target->remoteUser, c.remoteUser);
    EXPECT_EQ(target->portGiven, c.portGiven);
  }
}

TEST(DialString, Described) {
  EXPECT_EQ(describeTarget({"bbs.example.org", 23, linkKindNamed("telnet")}), "bbs.example.org:23");
  EXPECT_EQ(describeTarget({"::1", 2323, linkKindNamed("tcp")}), "=[::1]:2323");
  EXPECT_EQ(describeTarget(*parseDialString("Tssh://me@host")), "ssh://me@host:22");
  EXPECT_EQ(describeTarget(*parseDialString("Trlogin://me:guest@bbs")),
            "rlogin://me:guest@bbs:513");
  EXPECT_EQ(describeTarget(*parseDialString("Ttelnet://bbs")), "bbs:23");
}

}  // namespace
}  // namespace Modem
