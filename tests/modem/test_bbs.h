// A small telnet BBS on 127.0.0.1 for the modem's tests: it takes one call,
// negotiates options with libtelnet, draws an ANSI welcome screen and echoes
// what the caller types. Everything it sees is recorded for the test to check.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct telnet_t;

struct BbsOptions {
  bool telnet = true;  // false: plain TCP, nothing added or taken
  bool binary = true;  // false: refuses binary mode both ways
  bool echo = true;    // echoes received data back
  std::string greeting = "\x1b[2J\x1b[1;33mWelcome to the Test BBS\x1b[0m\r\n";
};

class TestBbs {
 public:
  explicit TestBbs(BbsOptions options = {});
  ~TestBbs();
  TestBbs(const TestBbs&) = delete;
  TestBbs& operator=(const TestBbs&) = delete;

  int port() const { return port_; }
  // Sends data to the caller (IAC doubled in telnet mode), or raw protocol
  // bytes as they are.
  void send(const std::string& data);
  void sendRaw(const std::string& bytes);
  // The telnet Synch as a server sends it: IAC as TCP urgent data and DM
  // right after it, queued together so that no reply of the BBS's own
  // negotiation lands between them.
  void sendSynch();
  // Ends the call from the BBS side.
  void hangUp();

  // Waits until the condition on the recorded state holds; false on timeout.
  bool waitUntil(const std::function<bool()>& condition, double seconds);
  bool waitForData(const std::string& needle, double seconds);

  std::string received();  // data the caller sent, decoded
  std::string terminalType();
  int windowColumns();
  int windowRows();
  int breaks();  // telnet BREAK commands received
  bool connected();
  bool callerClosed();
  long long bytesSent();  // raw bytes written to the caller

 private:
  void run();
  void onTelnet(void* event);
  void queue(const std::string& bytes);
  static void eventThunk(telnet_t*, void* event, void* self);

  BbsOptions options_;
  int listener_ = -1;
  int port_ = 0;
  int wake_ = -1;  // eventfd: something queued or hang-up asked
  std::atomic<bool> stop_{false};
  std::thread thread_;

  std::recursive_mutex mutex_;  // libtelnet calls back into onTelnet from onTelnet
  std::condition_variable_any changed_;
  std::string outgoing_;          // raw bytes waiting for the connection
  std::vector<size_t> urgentAt_;  // offsets in outgoing_ of bytes sent as urgent data
  bool hangUpAsked_ = false;
  std::string received_;
  std::string terminalType_;
  int columns_ = 0;
  int rows_ = 0;
  int breaks_ = 0;
  bool connected_ = false;
  bool callerClosed_ = false;
  long long bytesSent_ = 0;
  telnet_t* telnet_ = nullptr;  // only touched on the BBS thread
  std::string replies_;         // telnet output gathered on the BBS thread
};

// A TCP port on 127.0.0.1 that refuses connections (nothing listens there).
int refusedPort();

// A listener that never accepts, its backlog filled, so a connect to it waits
// unanswered. Closes on destruction.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};
