// What an ssh call holds while it is set up and while it lasts, shared by the
// ssh kind of link (ssh_link.cpp) and its login (ssh_login.cpp).
#pragma once
#include <libssh/libssh.h>

#include <string>
#include <vector>

#include "modem/link.h"

namespace Modem {

enum class SshStage {
  Connect,  // key exchange
  HostKey,  // known_hosts decides, or the user
  AskHost,  // the user is asked about an unknown host key
  Login,    // ssh_login.cpp
  Channel,  // the session channel is opened
  Pty,      // a pty of the terminal's type and size
  Shell,    // the shell
  Up,
  Failed,
};

enum class LoginStep {
  None,         // "none": the methods the server takes, or in at once
  Agent,        // the keys the agent holds
  Key,          // the next key file: its public half
  KeyOffer,     // the server is asked whether it takes that key
  KeyLoad,      // the private half, with a passphrase when it needs one
  KeySign,      // signed in with it
  Interactive,  // keyboard-interactive, its prompts typed at the terminal
  Password,     // a password typed at the terminal
  Sending,      // the password goes
};

struct SshCall {
  SshCall() = default;
  ~SshCall();
  SshCall(const SshCall&) = delete;
  SshCall& operator=(const SshCall&) = delete;

  ssh_session session = nullptr;
  ssh_channel channel = nullptr;
  SshStage stage = SshStage::Connect;
  TerminalFacts terminal;
  std::string host;   // as the prompts name it
  std::string place;  // as known_hosts names it: the host, "[host]:port" off port 22
  std::string user;
  std::string why;  // of a failure, one line
  Text say;         // for the terminal at the next step

  // The login.
  LoginStep login = LoginStep::None;
  unsigned methods = 0;  // the server's, as ssh_userauth_list gives them
  std::vector<std::string> keyFiles;
  size_t nextKey = 0;
  std::string keyFile;  // the one being tried
  ssh_key publicKey = nullptr;
  ssh_key privateKey = nullptr;
  int passphraseTries = 0;
  int passwordTries = 0;
  int interactiveRounds = 0;
  int prompt = 0;  // the keyboard-interactive prompt being answered
  int prompts = 0;
  Text answer;  // the last answer typed, wiped once used
  bool answered = false;
};

// Asks `text` at the terminal; the answer comes back in call.answer.
void ask(SshCall& call, Link& link, const Text& text, bool secret);
void failSsh(SshCall& call, const std::string& why);

// The login's next step; moves call.stage on to Channel when logged in, to
// Failed when no way is left. False when it waits for the server or the user.
bool advanceLogin(SshCall& call, Link& link);

}  // namespace Modem
