/*
 * Tests the telnet protocol without a socket: bytes go in through telnetReceive and telnetSend,
 * and the results are read from the link's toTerminal and toNetwork. The fixture starts a link for
 * each test and moves its opening offers aside, so that replies() shows only what came later.
 * receive() and replies() each empty the buffer they return, and a reply not fetched after one
 * step turns up in the next.
 */
#include "modem/telnet_link.h"

#include <gtest/gtest.h>
#include <libtelnet.h>

namespace Modem {
namespace {

// Builds strings from numbers, so a 0 is kept where a literal would end: iac({IAC, DO, 31}) is FF
// FD 1F.
Text iac(std::initializer_list<int> bytes) {
  Text out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

constexpr int IAC = TELNET_IAC, WILL = TELNET_WILL, WONT = TELNET_WONT, DO = TELNET_DO,
              DONT = TELNET_DONT, SB = TELNET_SB, SE = TELNET_SE;

class TelnetLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startTelnet(link);
    opening = link.toNetwork;
    link.toNetwork.clear();
  }
  void TearDown() override { endTelnet(link); }
  // Returns what the terminal would show and leaves toNetwork alone; a test that does not care for
  // the answers calls replies() to drop them.
  Text receive(const Text& bytes) {
    telnetReceive(link, bytes.data(), bytes.size());
    Text data = link.toTerminal;
    link.toTerminal.clear();
    return data;
  }
  Text replies() {
    Text out = link.toNetwork;
    link.toNetwork.clear();
    return out;
  }
  TelnetLink link;
  Text opening;
};

TEST_F(TelnetLinkTest, OffersBinarySuppressGoAheadTerminalTypeAndWindowSize) {
  // Binary (0) and suppress go-ahead (3) are offered in both directions, terminal type (24) and
  // window size (31) only for our side.
  EXPECT_EQ(opening, iac({IAC, WILL, 0, IAC, DO, 0, IAC, DO, 3, IAC, WILL, 3, IAC, WILL, 24, IAC,
                          WILL, 31}));
}

TEST_F(TelnetLinkTest, AnswersWindowSizeAndTerminalType) {
  receive(iac({IAC, DO, 31}));
  // The size follows the DO at once, width before height, two bytes each. No second WILL is sent,
  // because the opening offered it.
  EXPECT_EQ(replies(), iac({IAC, SB, 31, 0, 80, 0, 25, IAC, SE}));
  // The type needs a request of its own: SB 24 1 asks, and the reply carries 0 before the name.
  receive(iac({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE}));
  EXPECT_EQ(replies(), iac({IAC, SB, 24, 0}) + "ANSI" + iac({IAC, SE}));
}

TEST(TelnetLink, TellsTheTerminalItWasStartedWith) {
  TelnetLink link;
  // 300 columns need the high byte: 1 * 256 + 44.
  startTelnet(link, TerminalFacts{"VT100", 300, 50});
  link.toNetwork.clear();
  const Text ask = iac({IAC, DO, 31, IAC, DO, 24, IAC, SB, 24, 1, IAC, SE});
  telnetReceive(link, ask.data(), ask.size());
  EXPECT_EQ(link.toNetwork,
            iac({IAC, SB, 31, 1, 44, 0, 50, IAC, SE, IAC, SB, 24, 0}) + "VT100" + iac({IAC, SE}));
}

TEST_F(TelnetLinkTest, BreakIsIacBreak) {
  telnetBreak(link);
  EXPECT_EQ(replies(), iac({IAC, 243}));
}

TEST_F(TelnetLinkTest, AcceptsTheServersEchoAndRefusesTheRest) {
  receive(iac({IAC, WILL, 1}));
  EXPECT_EQ(replies(), iac({IAC, DO, 1}));
  receive(iac({IAC, DO, 1}));  // we do not echo
  EXPECT_EQ(replies(), iac({IAC, WONT, 1}));
  // A DO is refused with WONT and a WILL with DONT, also for an option number the link does not
  // know.
  receive(iac({IAC, DO, 39, IAC, WILL, 86, IAC, DO, 200}));
  EXPECT_EQ(replies(), iac({IAC, WONT, 39, IAC, DONT, 86, IAC, WONT, 200}));
}

TEST_F(TelnetLinkTest, DataPassesWithIacUndoubled) {
  // Binary is agreed both ways first, since only then does the NUL after a CR count as data.
  receive(iac({IAC, WILL, 0, IAC, DO, 0}));
  replies();
  EXPECT_EQ(receive("A" + iac({IAC, IAC}) + "B\r" + Text(1, '\0') + "C"),
            "A\xff"
            "B\r" +
                Text(1, '\0') + "C");
  Text all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  telnetSend(link, all.data(), all.size());
  // 255 is the one byte that is doubled, so 256 bytes become 257, and the CR among them gains no
  // NUL.
  Text expected = all.substr(0, 255) + "\xff\xff";
  EXPECT_EQ(replies(), expected);
}

TEST_F(TelnetLinkTest, WithoutBinaryModeCrNulIsCr) {
  receive(iac({IAC, WONT, 0, IAC, DONT, 0}));
  replies();
  EXPECT_EQ(receive("A\r" + Text(1, '\0') + "B\r\nC"), "A\rB\r\nC");
  // The CR is passed on at once, not held back until the next read. The link must still remember
  // it, to drop the NUL that comes first there; the NUL after "E" follows no CR and stays.
  EXPECT_EQ(receive("D\r"), "D\r");  // split between two reads
  EXPECT_EQ(receive(Text(1, '\0') + "E" + Text(1, '\0')), "E" + Text(1, '\0'));
  telnetSend(link, "ATH\r", 4);
  EXPECT_EQ(replies(), "ATH\r" + Text(1, '\0'));
}

TEST_F(TelnetLinkTest, MalformedStreamsShowNothingAndDoNotStopTheData) {
  const Text cases[] = {
      iac({IAC, SB, 24}) + Text(10000, 'x') + iac({IAC, SE}),  // long sub-negotiation
      iac({IAC, SB, 24}) + Text(17000, 'x') + iac({IAC, SE}),  // longer than libtelnet holds
      iac({IAC, SB, 24}) + Text(9000, 'y') + iac({IAC, IAC, IAC, IAC}) + "yy" + iac({IAC, SE}),
      iac({IAC, SB, 31}) + Text(9000, 'z') + iac({IAC, DO, 31}),  // cut off by a command
      iac({IAC, SB, 24, 0, IAC, 'q'}),                            // sub-negotiation cut short
      iac({IAC, SB, 39, 0, 1, 2, 3, IAC, SE}),                    // environment nobody asked for
      iac({IAC, SB, 93, 'a', IAC, SE}),                           // unterminated ZMP
      iac({IAC, SB, 86, IAC, SE}),                                // compression nobody agreed to
      iac({IAC, SB, 86}) + Text(9000, 'c') + iac({IAC, SE}),      // ... and long
      iac({IAC, 241, IAC, 249, IAC, 246}),                        // NOP, GA, AYT
      iac({IAC, DO, 0, IAC, DONT, 0, IAC, DO, 0, IAC, DONT, 0}),
  };
  // Whole, and in pieces that split every pair somewhere.
  for (size_t piece : {size_t(0), size_t(1), size_t(7)}) {
    for (const Text& bad : cases) {
      SCOPED_TRACE(testing::Message() << "piece " << piece << ", case of " << bad.size());
      Text shown;
      // Piece 0 stands for the whole case, and the step is then its full size, as a step of 0
      // would never end.
      for (size_t at = 0; at < bad.size(); at += piece ? piece : bad.size()) {
        shown += receive(bad.substr(at, piece ? piece : bad.size()));
      }
      EXPECT_EQ(shown, "");
      replies();
      // The link is shared by all cases, so each must leave it ready for plain data or spoil the
      // next.
      EXPECT_EQ(receive("after"), "after");
    }
  }
}

TEST_F(TelnetLinkTest, AfterACutSubnegotiationTheNextIsAnswered) {
  // The option is agreed first, so that the requests below are ones the link would answer.
  receive(iac({IAC, DO, 24}));
  replies();
  // The cut one would ask for the terminal type too; it is dropped unanswered.
  EXPECT_EQ(receive(iac({IAC, SB, 24, 1}) + Text(20000, 'x') + iac({IAC, SE}) + "A"), "A");
  EXPECT_EQ(replies(), "");
  // A complete request after the dropped one is answered, so nothing of the cut one is left over.
  EXPECT_EQ(receive(iac({IAC, SB, 24, 1, IAC, SE}) + "B"), "B");
  EXPECT_EQ(replies(), iac({IAC, SB, 24, 0}) + "ANSI" + iac({IAC, SE}));
}

}  // namespace
}  // namespace Modem
