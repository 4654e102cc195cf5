// A virtual Hayes-style modem that dials telnet, ssh, rlogin and TLS BBSes
// over TCP. The serial line uses it as a device with no modem lines: the
// terminal reads and writes one end of a socketpair, and the modem answers AT
// commands on the other.
//
// Dial strings: "ATDT host", "ATDT host:port" (port 23 by default),
// "ATDT [::1]:2323"; a leading "=" ("ATDT=host:port") dials plain TCP with no
// telnet protocol; "ssh://", "rlogin://" and "telnets://" the other kinds
// (dial_string.h). ORVANE_MODEM_PACE=1 in the environment paces received bytes
// at the line speed (bits per second / 10 bytes per second).
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Modem {
// What the terminal's side and a running modem share: what a call tells
// the far side about the terminal (the terminal may change it between
// calls), and whether a call is up.
class Status {
 public:
  void tellTerminal(const std::string& type, int columns, int rows);
  void terminal(std::string& type, int& columns, int& rows) const;
  bool callUp() const { return callUp_.load(); }
  void setCallUp(bool up) { callUp_.store(up); }

 private:
  mutable std::mutex mutex_;
  std::string type_ = "ANSI";
  int columns_ = 80, rows_ = 25;
  std::atomic<bool> callUp_{false};
};

struct Options {
  int lineSpeed = 2400;
  bool pace = false;
  // Seconds on a steady clock for the guard times, S7 and pacing; the
  // system's steady clock unless a test gives one of its own.
  double (*clock)() = nullptr;
  // Shared with the terminal's side; without, calls tell 80 x 25 ANSI.
  std::shared_ptr<Status> status;
};
// Starts a virtual modem and returns the terminal's end of a socketpair
// (AF_UNIX, SOCK_STREAM). The modem runs on its own thread(s) until that end
// is closed, which is the DTR drop: any call is hung up. Raises nothing;
// returns -1 with errno set when no socketpair/thread can be made.
int open(const Options& options);
// A break on the call of the modem whose terminal end is `terminal`, as its
// link sends one; false when no call is on line or its kind has no break.
// Waits for the modem thread's answer, which comes within its next turn.
bool sendBreak(int terminal);

// The DTR drop by the terminal's side: closes the end `open` returned and
// waits, up to 5 seconds, until the modem has hung up any call (an ssh or TLS
// session told goodbye) and ended, so that a program that ends next leaves
// no call half done behind.
void close(int terminal);
// Options with pacing taken from ORVANE_MODEM_PACE ("1" switches it on).
Options optionsFromEnvironment(int lineSpeed);
}  // namespace Modem
