/*
 * Runs an ssh call as a state machine over non-blocking libssh calls. startSshLink puts an SshCall
 * in link.state, and advanceSsh then moves its stage from key exchange through host key, login,
 * channel and pty to the shell, stopping wherever the server or the user must answer. Questions go
 * out through ask, and answerSsh brings back what was typed for the next advanceSsh. Once the
 * stage is Up, receiveSsh reads the channel, while sendSsh only queues bytes that flushSsh writes.
 * endSshLink closes the channel and the connection, and the SshCall destructor frees what is left.
 */
#include "modem/ssh_link.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "modem/account.h"
#include "modem/dial_string.h"
#include "modem/ssh_call.h"

namespace Modem {
namespace {

constexpr uint32_t kBreakMilliseconds = 1000;

std::string sshFolder() { return homeFolder() + "/.ssh"; }

// A session with the address's host, port and user and what ~/.ssh/config
// says for that host, libssh reading nothing else of its own accord.
ssh_session configuredSession(const DialTarget& target) {
  // The caller owns the session and must ssh_free it. The host has to be set before the
  // configuration is parsed, because Host entries are matched against it.
  ssh_session session = ssh_new();
  if (!session) return nullptr;
  const int quiet = SSH_LOG_NOLOG;
  const bool no = false;
  ssh_options_set(session, SSH_OPTIONS_LOG_VERBOSITY, &quiet);
  // libssh would otherwise read its default configuration files by itself when connecting.
  ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &no);
  ssh_options_set(session, SSH_OPTIONS_HOST, target.host.c_str());
  if (!target.user.empty()) ssh_options_set(session, SSH_OPTIONS_USER, target.user.c_str());
  ssh_options_set(session, SSH_OPTIONS_SSH_DIR, sshFolder().c_str());
  ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, (sshFolder() + "/known_hosts").c_str());
  const std::string config = sshFolder() + "/config";
  if (::access(config.c_str(), R_OK) == 0) ssh_options_parse_config(session, config.c_str());
  // The configuration's Port would win over the address's: the address's
  // goes in again.
  if (target.portGiven) {
    const unsigned int port = static_cast<unsigned int>(target.port);
    ssh_options_set(session, SSH_OPTIONS_PORT, &port);
  }
  return session;
}

// An option that is unset or cannot be read comes back as "", so callers test for empty. libssh
// allocates the value, which is why it is copied and freed here.
std::string option(ssh_session session, ssh_options_e which) {
  char* value = nullptr;
  if (ssh_options_get(session, which, &value) != SSH_OK || !value) return "";
  std::string text = value;
  ssh_string_free_char(value);
  return text;
}

// "~/x" and "%d/x" as libssh writes its key files, in the home folder.
std::string expanded(const std::string& path) {
  // "%d" stands for the .ssh folder here, "~" for the home folder: "%d/id_rsa" becomes the home
  // folder plus "/.ssh/id_rsa". Each substr keeps the slash.
  if (path.starts_with("%d/")) return sshFolder() + path.substr(2);
  if (path.starts_with("~/")) return homeFolder() + path.substr(1);
  return path;
}

// The key files to try: the one ~/.ssh/config names for the host (libssh
// gives the last IdentityFile of several), then the usual ones in ~/.ssh.
std::vector<std::string> keyFiles(ssh_session session) {
  // The order is the order of trying, and a file is listed once: if the configuration names
  // ~/.ssh/id_rsa, the list is id_rsa, id_ed25519, id_ecdsa. Whether a file exists is left to the
  // login.
  std::vector<std::string> files;
  auto add = [&](const std::string& file) {
    if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  };
  add(expanded(option(session, SSH_OPTIONS_IDENTITY)));
  for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) add(sshFolder() + "/" + name);
  return files;
}

// Needs link.state to hold the SshCall from startSshLink; the cast checks nothing.
SshCall& sshOf(Link& link) { return *static_cast<SshCall*>(link.state.get()); }

// Adds libssh's last error in brackets when there is one, as in "the session was refused
// (reason)". It passes through printable because the text may carry words from the server.
std::string sessionError(const SshCall& call, const std::string& what) {
  const char* error = call.session ? ssh_get_error(call.session) : "";
  return error && *error ? what + " (" + printable(error) + ")" : what;
}

// The server's key, as OpenSSH names it: its type and SHA256 fingerprint.
std::string describeServerKey(ssh_session session) {
  // Gives "" when there is no server key, and the key type alone when the hash cannot be made.
  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session, &key) != SSH_OK) return "";
  unsigned char* hash = nullptr;
  size_t length = 0;
  std::string text = ssh_key_type_to_char(ssh_key_type(key));
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == 0) {
    char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    if (fingerprint) text += std::string(" ") + fingerprint;
    ssh_string_free_char(fingerprint);
    ssh_clean_pubkey_hash(&hash);
  }
  ssh_key_free(key);
  return text;
}

// Leaves the HostKey stage in every case handled: on to Login, to AskHost with a question open, or
// to Failed. A host recorded with another type of key (OTHER) is refused just like a changed key.
void checkHostKey(SshCall& call, Link& link) {
  const std::string key = describeServerKey(call.session);
  switch (ssh_session_is_known_server(call.session)) {
    case SSH_KNOWN_HOSTS_OK:
      call.stage = SshStage::Login;
      return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
      return failSsh(call, "WARNING: the host key of " + call.place +
                               " has CHANGED since it was recorded in ~/.ssh/known_hosts, "
                               "now " +
                               key +
                               ". Someone may be listening in: refused. If the host's key "
                               "was changed, remove its old line from that file.");
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
      call.stage = SshStage::AskHost;
      return ask(call, link,
                 "\r\nThe host " + call.place + " is not known. Its key is\r\n" + key + "\r\n" +
                     kRememberQuestion,
                 false);
    case SSH_KNOWN_HOSTS_ERROR:
      return failSsh(call, sessionError(call, "~/.ssh/known_hosts cannot be read"));
  }
}

void answerHost(SshCall& call) {
  switch (yesOrNo(call.answer)) {
    case YesNo::Yes:
      // A key that cannot be recorded does not stop the call: the user has accepted it, so the
      // login goes on after the message.
      if (ssh_session_update_known_hosts(call.session) != SSH_OK)
        call.say = "The key cannot be recorded in ~/.ssh/known_hosts.\r\n";
      call.stage = SshStage::Login;
      break;
    case YesNo::No:
      failSsh(call, "the host key was not accepted");
      break;
    case YesNo::Unclear:
      // The stage stays AskHost, which advanceSsh takes as the sign to open the question again.
      call.say = "Please type yes or no: ";
      break;
  }
}

// One call of a non-blocking libssh step: true when it is done, false when
// it waits for the server; a failure ends the call with `what`.
bool stepDone(SshCall& call, int rc, const std::string& what) {
  // On SSH_AGAIN the stage is left alone, so the next advanceSsh makes the same libssh call again,
  // which is how libssh carries on a pending request.
  if (rc == SSH_OK) return true;
  if (rc != SSH_AGAIN) failSsh(call, sessionError(call, what));
  return false;
}

void openChannel(SshCall& call) {
  switch (call.stage) {
    case SshStage::Channel:
      // Made once and kept in the call, since opening may take several passes and each must
      // continue with the same channel.
      if (!call.channel) call.channel = ssh_channel_new(call.session);
      if (!call.channel) return failSsh(call, "no channel can be made");
      if (stepDone(call, ssh_channel_open_session(call.channel), "the session was refused"))
        call.stage = SshStage::Pty;
      break;
    case SshStage::Pty: {
      Text type = call.terminal.type;
      // Terminal type names are conventionally lower case on the server's side, so "VT100" is sent
      // as "vt100".
      for (char& c : type) c = lowerCase(c);
      if (stepDone(call,
                   ssh_channel_request_pty_size(call.channel, type.c_str(), call.terminal.columns,
                                                call.terminal.rows),
                   "no pty was given"))
        call.stage = SshStage::Shell;
      break;
    }
    case SshStage::Shell:
      if (stepDone(call, ssh_channel_request_shell(call.channel), "no shell was given"))
        call.stage = SshStage::Up;
      break;
    default:
      break;
  }
}

}  // namespace

// The keys are still set if the call ended in the middle of a login. The channel belongs to the
// session and so is freed before it; endSshLink may already have freed it and set it to null.
SshCall::~SshCall() {
  if (publicKey) ssh_key_free(publicKey);
  if (privateKey) ssh_key_free(privateKey);
  wipe(answer);
  if (channel) ssh_channel_free(channel);
  if (session) ssh_free(session);
}

// The text is only added to call.say, which advanceSsh hands to the terminal when it returns.
// Clearing `answered` keeps an earlier answer from being taken for this one, and the open question
// ends advanceSsh's loop.
void ask(SshCall& call, Link& link, const Text& text, bool secret) {
  call.say += text;
  call.answered = false;
  link.question = Question{.open = true, .secret = secret};
}

void failSsh(SshCall& call, const std::string& why) {
  call.stage = SshStage::Failed;
  call.why = why;
}

// Replaces the target's host and port with what the configuration makes of them, using a session
// that never connects: "box" with a HostName entry becomes that name. Whatever cannot be found out
// leaves the target as it was.
void routeSsh(DialTarget& target) {
  ssh_session session = configuredSession(target);
  if (!session) return;
  const std::string host = option(session, SSH_OPTIONS_HOST);
  unsigned int port = 0;
  if (!host.empty()) target.host = host;
  if (ssh_options_get_port(session, &port) == SSH_OK && port >= 1 && port <= 65535)
    target.port = static_cast<int>(port);
  ssh_free(session);
}

void startSshLink(Link& link, const DialTarget& target, const TerminalFacts& terminal) {
  auto call = std::make_shared<SshCall>();
  // Stored before anything can fail, so that advanceSsh finds the Failed stage and its reason.
  link.state = call;
  call->terminal = terminal;
  call->session = configuredSession(target);
  if (!call->session) return failSsh(*call, "ssh cannot be set up");
  call->host = option(call->session, SSH_OPTIONS_HOST);
  call->user = option(call->session, SSH_OPTIONS_USER);
  // Stands if libssh gives no port. For port 2222 the place becomes "[host]:2222"; for 22 it is
  // the bare host.
  unsigned int port = 22;
  ssh_options_get_port(call->session, &port);
  call->place = port == 22 ? call->host : "[" + call->host + "]:" + std::to_string(port);
  if (call->user.empty()) {
    call->user = loginName();
    ssh_options_set(call->session, SSH_OPTIONS_USER, call->user.c_str());
  }
  call->keyFiles = keyFiles(call->session);
  // libssh leaves the descriptor it is given open; hangUpLink closes it.
  const int fd = link.socket;
  ssh_options_set(call->session, SSH_OPTIONS_FD, &fd);
  // From here on libssh returns SSH_AGAIN or SSH_AUTH_AGAIN instead of waiting, which stepDone and
  // advanceLogin rely on.
  ssh_set_blocking(call->session, 0);
}

LinkStep advanceSsh(Link& link, Text& toTerminal) {
  SshCall& call = sshOf(link);
  // Each pass takes as many steps as go without waiting for the server or
  // the user.
  for (bool moved = true; moved && !link.question.open;) {
    const SshStage before = call.stage;
    moved = false;
    switch (call.stage) {
      case SshStage::Connect:
        if (stepDone(call, ssh_connect(call.session), "the ssh handshake failed"))
          call.stage = SshStage::HostKey;
        break;
      case SshStage::HostKey:
        checkHostKey(call, link);
        break;
      case SshStage::AskHost:
        if (!call.answered) break;
        answerHost(call);
        // The answer is used up and wiped before the question is opened again, or the same reply
        // would be read twice.
        call.answered = false;
        wipe(call.answer);
        if (call.stage == SshStage::AskHost) ask(call, link, "", false);
        break;
      case SshStage::Login:
        moved = advanceLogin(call, link);
        break;
      case SshStage::Channel:
      case SshStage::Pty:
      case SshStage::Shell:
        openChannel(call);
        break;
      case SshStage::Up:
      case SshStage::Failed:
        break;
    }
    // A change of stage counts as progress. A login step can also move within the Login stage, so
    // advanceLogin reports that itself.
    moved = moved || call.stage != before;
  }
  // Goes out before the result, so that pending messages stand ahead of the failure line.
  toTerminal += call.say;
  call.say.clear();
  switch (call.stage) {
    case SshStage::Up:
      // libssh may already have taken bytes off the socket into its own buffers, where waiting on
      // the socket would not show them. Streams 0 and 1 are the channel's stdout and stderr.
      link.holding = ssh_channel_poll(call.channel, 0) > 0 || ssh_channel_poll(call.channel, 1) > 0;
      return LinkStep::Up;
    case SshStage::Failed:
      toTerminal += "\r\nssh: " + call.why + "\r\n";
      return LinkStep::Failed;
    default:
      return LinkStep::Connecting;
  }
}

void answerSsh(Link& link, Text& typed) {
  SshCall& call = sshOf(link);
  // The old answer is wiped before the swap, so `typed` gets no earlier secret back. No step is
  // taken here: the stage or login step that asked reads the answer at the next advanceSsh.
  wipe(call.answer);
  call.answer.swap(typed);
  wipe(typed);
  call.answered = true;
}

Received receiveSsh(Link& link, size_t most, Text& toTerminal) {
  SshCall& call = sshOf(link);
  Received received;
  char buffer[kLinkChunk];
  // Both streams go to the terminal and share `most`: with most at 100 and 60 bytes from stdout,
  // stderr may add 40.
  for (int stream : {0, 1}) {
    const size_t room = std::min(most - received.bytes, sizeof buffer);
    if (room == 0) break;
    const int n =
        ssh_channel_read_nonblocking(call.channel, buffer, static_cast<uint32_t>(room), stream);
    if (n > 0) {
      toTerminal.append(buffer, static_cast<size_t>(n));
      received.bytes += static_cast<size_t>(n);
    } else if (n == SSH_ERROR || (n == SSH_EOF && stream == 0)) {
      received.ended = true;
    }
  }
  // A read that found nothing need not mean the end. End of file counts in this test only when
  // neither stream has bytes left; poll turns negative at the end, hence the <= 0.
  if (!received.ended &&
      (ssh_channel_is_closed(call.channel) ||
       (ssh_channel_is_eof(call.channel) && ssh_channel_poll(call.channel, 0) <= 0 &&
        ssh_channel_poll(call.channel, 1) <= 0)))
    received.ended = true;
  link.holding = !received.ended &&
                 (ssh_channel_poll(call.channel, 0) > 0 || ssh_channel_poll(call.channel, 1) > 0);
  return received;
}

void sendSsh(Link& link, const char* data, size_t length) { link.toNetwork.append(data, length); }

Io flushSsh(Link& link) {
  SshCall& call = sshOf(link);
  // Bytes sent before the shell is up stay queued in link.toNetwork.
  if (call.stage != SshStage::Up) return Io::Blocked;
  while (!link.toNetwork.empty()) {
    // Offers at most 32768 bytes at a time, so 40000 queued bytes take at least two writes. Only
    // what libssh accepted is erased; 0 means it takes no more for now.
    const int n =
        ssh_channel_write(call.channel, link.toNetwork.data(),
                          static_cast<uint32_t>(std::min<size_t>(link.toNetwork.size(), 1 << 15)));
    if (n < 0) return Io::Failed;
    if (n == 0) break;
    link.toNetwork.erase(0, static_cast<size_t>(n));
  }
  // A timeout of 0 pushes out what can go without waiting. SSH_AGAIN is no failure, as libssh
  // keeps the rest.
  if (ssh_blocking_flush(call.session, 0) == SSH_ERROR) return Io::Failed;
  return link.toNetwork.empty() ? Io::Ok : Io::Blocked;
}

bool sendSshBreak(Link& link) {
  SshCall& call = sshOf(link);
  if (call.stage != SshStage::Up) return false;
  return ssh_channel_request_send_break(call.channel, kBreakMilliseconds) == SSH_OK;
}

// May be called again, or without a started call: the channel is null after the first time, and a
// session no longer connected is left alone. The session itself is freed with the SshCall.
void endSshLink(Link& link) {
  if (!link.state) return;
  SshCall& call = sshOf(link);
  if (call.channel) {
    ssh_channel_close(call.channel);
    ssh_channel_free(call.channel);
    call.channel = nullptr;
  }
  if (call.session && ssh_is_connected(call.session)) ssh_disconnect(call.session);
}

}  // namespace Modem
