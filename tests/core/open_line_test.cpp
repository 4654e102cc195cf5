// Opening the line: the device text, the modem strings with their timing,
// the banner, and a terminal whose line could not be opened.
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "emulator/display_emulator.h"
#include "host/serial_line.h"
#include "runtime/console.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::kFirstPauseEnd;
using CoreTest::kLoopStart;
using CoreTest::kSecondPauseEnd;
using CoreTest::Scenario;

class OpenLine : public Scenario {};

const std::string kWithInit = "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"AT&F,S0=0\"\r\n";

TEST_F(OpenLine, SendsTheModemStringsAfterTheirPauses) {
  normalStart(kWithInit);
  run();
  ASSERT_EQ(Sim::lineEvents().size(), 1u);
  EXPECT_EQ(Sim::lineEvents()[0].what, "open com1:2400,N,8,1,RB3072");
  EXPECT_EQ(Sim::lineEvents()[0].at, 0);
  EXPECT_EQ(Sim::receiveBufferCapacity(), 3072u);
  EXPECT_EQ(Sim::sentText(), "AT&F,S0=0\r\rATE1\r\rate1\r\r");
  const auto& sent = Sim::sent();
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].at, i < 11 ? kFirstPauseEnd : kSecondPauseEnd) << "byte " << i;
  }
}

TEST_F(OpenLine, EmptyInitStringSendsTwoCarriageReturns) {
  normalStart();
  run();
  EXPECT_EQ(Sim::sentText(), "\r\rATE1\r\rate1\r\r");
  EXPECT_EQ(Sim::sent()[0].at, kFirstPauseEnd);
  EXPECT_EQ(Sim::sent()[2].at, kSecondPauseEnd);
}

TEST_F(OpenLine, BannerOnPage0) {
  normalStart();
  run();
  EXPECT_EQ(Sim::rowText(0, 2), Text(80, ' '));
  EXPECT_TRUE(cellsAre(0, 3, 1, "Orvane v0.95 (c) 1994 OVS Inc.", 0x0B));
  EXPECT_TRUE(cellsAre(0, 4, 1, "Lighthouse BBS 555-0199", 0x0B));
  EXPECT_EQ(Sim::rowText(0, 5), Text(80, ' '));
  EXPECT_EQ(Sim::rowText(0, 6), Text(80, ' '));
  EXPECT_EQ(Console::cursorRow(), 7);
  EXPECT_EQ(Console::cursorColumn(), 1);
}

TEST_F(OpenLine, WhatArrivedBeforeTheOpeningIsThrownAway) {
  normalStart();
  Sim::lineBytesAt(0, "\r\nNOISE");
  Sim::lineBytesAt(kFirstPauseEnd / 2, "\r\n\r\nOK");  // the modem's answer, kept for the loop
  run();
  // In the emulator's attribute as the splash screen left it, over the banner.
  EXPECT_TRUE(cellsAre(0, 3, 1, "OK", 0x05));
  EXPECT_TRUE(cellsAre(0, 3, 3, "vane", 0x0B));
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Sim::rowText(0, row).find("NOISE"), Text::npos) << row;
}

TEST_F(OpenLine, KeysEndThePausesAndWaitForTheLoop) {
  normalStart();
  Sim::keysAt(Sim::kSecond / 2, "x");
  run();
  EXPECT_EQ(Sim::sentText(), "\r\rATE1\r\rate1\r\rx");
  for (const Sim::SentByte& b : Sim::sent()) EXPECT_EQ(b.at, Sim::kSecond / 2);
}

TEST_F(OpenLine, SendTimeoutLosesThatStringOnly) {
  normalStart();
  Sim::setCts(false);
  run();
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
  // The first send waited its second for clear-to-send; the two behind it
  // were not waited for.
  EXPECT_TRUE(cellsAre(0, 3, 1, "Orvane v0.95 (c) 1994 OVS Inc."));
}

struct FailedOpen {
  const char* name;
  std::string config;
  void (*prepare)();
  std::string notice;
};

const FailedOpen kFailedOpens[] = {
    {"no such port", CoreTest::kExampleConfig, [] { Sim::setPortPresent(1, false); },
     "com1:2400,N,8,1: Device unavailable"},
    {"modem not ready", CoreTest::kExampleConfig, [] { Sim::setDsr(false); },
     "com1:2400,N,8,1: Device timeout"},
    {"settings refused", "1,\"2400\",\"com1\",\"E\",\"8\",\"1\",\"\",\"ATZ\"\r\n", [] {},
     "com1:2400,E,8,1: Bad file name"},
};

class OpenLineFails : public Scenario, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(OpenLineFails, NoticeInsteadOfBannerAndTheLineIsLeftAlone) {
  const FailedOpen& c = GetParam();
  normalStart(c.config);
  c.prepare();
  Sim::keysAt(20 * Sim::kSecond, "atdt");
  Sim::lineBytesAt(20 * Sim::kSecond, "lost");
  run();
  EXPECT_FALSE(SerialLine::isOpen());
  EXPECT_TRUE(cellsAre(0, 3, 1, c.notice, 0x0E));
  EXPECT_EQ(Sim::rowText(0, 4), Text(80, ' '));
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
  EXPECT_EQ(Sim::keysPending(), 0);  // the keys were read, not sent
  // No pauses: the terminal came up as soon as the open gave up.
  EXPECT_LT(Sim::now(), 21 * Sim::kSecond);
  // The notice is shown once, not again by the loop.
  EXPECT_EQ(DisplayEmulator::view().cursorRow, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenLineFails, ::testing::ValuesIn(kFailedOpens),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST_F(OpenLine, WithoutALineFunctionKeysStillWork) {
  normalStart();
  Sim::setPortPresent(1, false);
  Sim::functionKeyAt(Sim::kSecond, 1);
  Sim::stopAt(Sim::kSecond + Sim::kSecond);  // in the directory, waiting for a key
  run();
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory"));
}

TEST_F(OpenLine, DirectoryScreenSendsNothingWithoutALine) {
  normalStart();
  Sim::setPortPresent(1, false);
  Sim::functionKeyAt(Sim::kSecond, 1);
  Sim::keysAt(2 * Sim::kSecond, "x");  // back out, which sends ATE1 on a line
  run();
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::DialingDirectory), 1);
}

}  // namespace
