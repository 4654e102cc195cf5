#include "libssh_server.h"

// The message calls are the ones libssh's server examples use; newer
// callbacks would do the same at length.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

LibsshServer::LibsshServer(int methods) : methods_(methods) {
  bind_ = ssh_bind_new();
  ssh_key key = nullptr;
  if (!bind_ || ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
    throw std::runtime_error("libssh server");
  ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_IMPORT_KEY, key);
  ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
  ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_BINDPORT_STR, "0");
  if (ssh_bind_listen(bind_) != SSH_OK) throw std::runtime_error(ssh_get_error(bind_));
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(ssh_bind_get_fd(bind_), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

LibsshServer::~LibsshServer() {
  // A connection of no protocol ends an accept that still waits.
  stopping_ = true;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::close(fd);
  thread_.join();
  ssh_bind_free(bind_);
}

LibsshServer::Seen LibsshServer::seen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

bool LibsshServer::waitForTyped(const std::string& text, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return seen_.typed.find(text) != std::string::npos; });
}

bool LibsshServer::waitForCallerGone(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return seen_.callerGone; });
}

bool LibsshServer::waitForBreaks(int count, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return seen_.breaks >= count; });
}

// libssh names a channel request only in its log, which a thread keeps for
// itself: the server's thread logs its packets here.
void LibsshServer::logged(int, const char*, const char* line, void* server) {
  if (!std::strstr(line, "Received a break channel_request")) return;
  auto* self = static_cast<LibsshServer*>(server);
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    ++self->seen_.breaks;
  }
  self->changed_.notify_all();
}

void LibsshServer::run() {
  ssh_set_log_callback(logged);
  ssh_set_log_userdata(this);
  ssh_set_log_level(SSH_LOG_PACKET);
  // A connection that speaks no ssh (a test beside this one calling a port
  // it took for free, which this server was then given) is let go, and the
  // next one awaited. A caller that said it speaks ssh and left during the
  // key exchange (one that gave up at its host question) is the one call.
  for (;;) {
    ssh_session session = ssh_new();
    const bool accepted = ssh_bind_accept(bind_, session) == SSH_OK;
    if (accepted && !stopping_ && ssh_handle_key_exchange(session) == SSH_OK) {
      if (logIn(session)) serve(session);
      ssh_disconnect(session);
      ssh_free(session);
      break;
    }
    const bool spokeSsh = accepted && ssh_get_clientbanner(session) != nullptr;
    ssh_disconnect(session);
    ssh_free(session);
    if (!accepted || stopping_ || spokeSsh) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.callerGone = true;
  }
  changed_.notify_all();
}

bool LibsshServer::logIn(ssh_session session) {
  ssh_set_auth_methods(session, methods_);
  while (ssh_message message = ssh_message_get(session)) {
    bool in = false;
    bool denied = true;
    if (ssh_message_type(message) == SSH_REQUEST_AUTH) {
      if (const char* user = ssh_message_auth_user(message)) {  // none in an answer
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.user = user;
      }
      switch (ssh_message_subtype(message)) {
        case SSH_AUTH_METHOD_PASSWORD:
          if (methods_ & SSH_AUTH_METHOD_PASSWORD) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++seen_.logins;
            const char* password = ssh_message_auth_password(message);
            in = password && std::strcmp(password, "sesame") == 0;
          }
          break;
        case SSH_AUTH_METHOD_INTERACTIVE:
          if (!(methods_ & SSH_AUTH_METHOD_INTERACTIVE)) break;
          if (!ssh_message_auth_kbdint_is_response(message)) {
            const char* prompts[] = {"Code: "};
            char echo[] = {0};
            ssh_message_auth_interactive_request(message, "Orvane test", "Type the code.", 1,
                                                 prompts, echo);
            denied = false;
          } else {
            std::lock_guard<std::mutex> lock(mutex_);
            ++seen_.logins;
            const char* answer = ssh_userauth_kbdint_getnanswers(session) == 1
                                     ? ssh_userauth_kbdint_getanswer(session, 0)
                                     : nullptr;
            in = answer && std::strcmp(answer, "1234") == 0;
          }
          break;
        default:
          break;
      }
    }
    if (in) {
      ssh_message_auth_reply_success(message, 0);
    } else if (denied) {
      ssh_message_auth_set_methods(message, methods_);
      ssh_message_reply_default(message);
    }
    ssh_message_free(message);
    if (in) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.loggedIn = true;
      return true;
    }
  }
  return false;
}

void LibsshServer::serve(ssh_session session) {
  ssh_channel channel = nullptr;
  bool shell = false;
  while (!shell) {
    ssh_message message = ssh_message_get(session);
    if (!message) return;
    const int type = ssh_message_type(message);
    const int subtype = ssh_message_subtype(message);
    if (type == SSH_REQUEST_CHANNEL_OPEN && subtype == SSH_CHANNEL_SESSION && !channel) {
      channel = ssh_message_channel_request_open_reply_accept(message);
    } else if (type == SSH_REQUEST_CHANNEL && subtype == SSH_CHANNEL_REQUEST_PTY) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.term = ssh_message_channel_request_pty_term(message);
        seen_.columns = ssh_message_channel_request_pty_width(message);
        seen_.rows = ssh_message_channel_request_pty_height(message);
      }
      ssh_message_channel_request_reply_success(message);
    } else if (type == SSH_REQUEST_CHANNEL && subtype == SSH_CHANNEL_REQUEST_SHELL) {
      ssh_message_channel_request_reply_success(message);
      shell = true;
    } else {
      ssh_message_reply_default(message);
    }
    ssh_message_free(message);
  }
  if (!channel) return;
  const std::string welcome = "Welcome, " + seen().user + "\r\n";
  ssh_channel_write(channel, welcome.data(), static_cast<uint32_t>(welcome.size()));
  char buffer[1024];
  int n;
  while ((n = ssh_channel_read(channel, buffer, sizeof buffer, 0)) > 0) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.typed.append(buffer, static_cast<size_t>(n));
    }
    changed_.notify_all();
    ssh_channel_write(channel, buffer, static_cast<uint32_t>(n));
  }
  ssh_channel_send_eof(channel);
  ssh_channel_close(channel);
  ssh_channel_free(channel);
}
