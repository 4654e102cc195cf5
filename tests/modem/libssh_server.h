// A small ssh server on 127.0.0.1 built on libssh's server side, for the
// logins a real sshd would need a system account with a known password for:
// it takes one call, logs the user in by password ("sesame") or by
// keyboard-interactive (the prompt "Code: ", answer "1234"), grants a pty and
// a shell, greets the user and echoes what is typed; it counts the break
// requests (RFC 4335) that come.
#pragma once
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class LibsshServer {
 public:
  // `methods`: SSH_AUTH_METHOD_PASSWORD and/or SSH_AUTH_METHOD_INTERACTIVE.
  explicit LibsshServer(int methods);
  ~LibsshServer();
  LibsshServer(const LibsshServer&) = delete;
  LibsshServer& operator=(const LibsshServer&) = delete;

  int port() const { return port_; }

  struct Seen {
    std::string user, term, typed;
    int columns = 0, rows = 0, logins = 0, breaks = 0;
    bool loggedIn = false;
    bool callerGone = false;  // the call has ended and the server let it go
  };
  Seen seen();
  bool waitForTyped(const std::string& text, double seconds);
  bool waitForCallerGone(double seconds);
  bool waitForBreaks(int count, double seconds);

 private:
  void run();
  bool logIn(ssh_session session);
  void serve(ssh_session session);
  static void logged(int priority, const char* function, const char* line, void* server);

  int methods_;
  ssh_bind bind_ = nullptr;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Seen seen_;
};
