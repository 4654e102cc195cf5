// The table of link kinds: every line complete, and each kind picked by its
// own prefix in a dial string.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modem/dial_string.h"
#include "modem/link.h"

namespace Modem {
namespace {

TEST(LinkKinds, EveryKindHasEveryProcedureAndItsOwnNameAndPrefix) {
  std::set<std::string> names;
  std::set<std::string> prefixes;
  for (const LinkKind& kind : linkKinds()) {
    SCOPED_TRACE(kind.name);
    // insert gives false in second for a duplicate, so a name or prefix used twice fails at the
    // later entry.
    EXPECT_TRUE(names.insert(kind.name).second);
    EXPECT_TRUE(prefixes.insert(kind.dialPrefix).second);
    EXPECT_TRUE(kind.defaultPort >= 1 && kind.defaultPort <= 65535);
    EXPECT_NE(std::string(kind.usage), "");
    EXPECT_TRUE(kind.route && kind.start && kind.advance && kind.answer && kind.receive &&
                kind.send && kind.flush && kind.sendBreak && kind.end);
    // Compares addresses: the lookup must return the table's own entry, not an equal copy.
    EXPECT_EQ(linkKindNamed(kind.name), &kind);
  }
  // The empty prefix is what lets a dial string without one select the default kind.
  EXPECT_STREQ(defaultLinkKind()->dialPrefix, "");
  EXPECT_EQ(linkKindNamed("nonesuch"), nullptr);
}

TEST(LinkKinds, EachIsDialledByItsPrefixAndDescribedWithIt) {
  for (const LinkKind& kind : linkKinds()) {
    SCOPED_TRACE(kind.name);
    // No port is given, so the kind's default must be filled in. With the prefix "=" the string is
    // "T=bbs.example.org".
    const auto target = parseDialString(std::string("T") + kind.dialPrefix + "bbs.example.org");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, &kind);
    EXPECT_EQ(target->port, kind.defaultPort);
    // The description spells out the port even when it is the default.
    EXPECT_EQ(describeTarget(*target),
              kind.dialPrefix + std::string("bbs.example.org:") + std::to_string(kind.defaultPort));
  }
}

}  // namespace
}  // namespace Modem
