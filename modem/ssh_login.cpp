// The ssh login, in the order OpenSSH tries it: the agent, the key files
// (a passphrase typed at the terminal when one is locked), keyboard-
// interactive and the password, both typed at the terminal. What is typed
// is handed to libssh and wiped; it is never shown, kept or logged.
#include <unistd.h>

#include <cstdlib>

#include "modem/ssh_call.h"

namespace Modem {
namespace {

// Passwords sent in one call; questions about a passphrase for one key file; and rounds of server
// prompts in one call.
constexpr int kPasswordTries = 3;
constexpr int kPassphraseTries = 3;
constexpr int kInteractiveRounds = 8;

// Lists the methods for the "permission denied" line, as in "publickey,password". Methods the
// login does not handle are left out, and "none" stands for an empty list.
std::string methodNames(unsigned methods) {
  std::string names;
  auto add = [&](unsigned method, const char* name) {
    if (!(methods & method)) return;
    if (!names.empty()) names += ",";
    names += name;
  };
  add(SSH_AUTH_METHOD_PUBLICKEY, "publickey");
  add(SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive");
  add(SSH_AUTH_METHOD_PASSWORD, "password");
  return names.empty() ? "none" : names;
}

// libssh asks this for the passphrase of a locked key: the modem never has
// one at hand, it notes that one was wanted and asks the user itself.
int noPassphrase(const char*, char*, size_t, int, int, void* wanted) {
  *static_cast<bool*>(wanted) = true;
  // A negative result makes libssh give up on the key; loadKey then sees `wanted` set and asks the
  // user.
  return -1;
}

void loggedIn(SshCall& call) { call.stage = SshStage::Channel; }

// A failure of the session itself ends the call; any other, the method.
bool sessionLost(SshCall& call) {
  // For use after a method has failed. True means the call is already in the Failed stage, so the
  // caller must not pick another method.
  if (ssh_is_connected(call.session)) return false;
  const char* error = ssh_get_error(call.session);
  failSsh(call, std::string("the server closed the connection") +
                    (error && *error ? " (" + printable(error) + ")" : ""));
  return true;
}

// The null pointers matter beyond avoiding a second free: KeyOffer and loadKey tell from them
// which half is at hand.
void dropKeys(SshCall& call) {
  if (call.publicKey) ssh_key_free(call.publicKey);
  if (call.privateKey) ssh_key_free(call.privateKey);
  call.publicKey = nullptr;
  call.privateKey = nullptr;
}

bool nextKey(SshCall& call) {
  dropKeys(call);
  if (!(call.methods & SSH_AUTH_METHOD_PUBLICKEY) || call.nextKey >= call.keyFiles.size()) {
    call.login = LoginStep::Interactive;
    return true;
  }
  // The index moves on before the file is looked at, so each file is tried once. An unreadable one
  // leaves the step at Key, and the next pass takes the following file.
  call.keyFile = call.keyFiles[call.nextKey++];
  if (::access(call.keyFile.c_str(), R_OK) != 0) return true;
  call.passphraseTries = 0;
  const std::string publicFile = call.keyFile + ".pub";
  // With a .pub file the server is asked about the key before any passphrase is needed: KeyOffer,
  // KeyLoad, KeySign. Without one the order is KeyLoad, KeyOffer, KeySign.
  if (ssh_pki_import_pubkey_file(publicFile.c_str(), &call.publicKey) == SSH_OK) {
    call.login = LoginStep::KeyOffer;
  } else {
    call.publicKey = nullptr;
    call.login = LoginStep::KeyLoad;  // the private half gives the public one
  }
  return true;
}

// Runs first without a passphrase, which is enough for an unlocked key, and again after each
// answer. It returns true even after asking, since the open question is what stops advanceSsh.
bool loadKey(SshCall& call, Link& link) {
  Text passphrase;
  if (call.answered) {
    call.answered = false;
    // The swap takes the secret out of the call, so the one wipe below clears it whatever the
    // import gave.
    passphrase.swap(call.answer);
    if (passphrase.empty()) {  // an empty answer passes the key over
      call.login = LoginStep::Key;
      return true;
    }
  }
  bool wanted = false;
  const int rc = ssh_pki_import_privkey_file(call.keyFile.c_str(),
                                             passphrase.empty() ? nullptr : passphrase.c_str(),
                                             noPassphrase, &wanted, &call.privateKey);
  const bool hadPassphrase = !passphrase.empty();
  wipe(passphrase);
  if (rc == SSH_OK) {
    // A public half already present was accepted by the server at KeyOffer, so signing comes next.
    // One derived here has not been offered yet.
    if (call.publicKey) {
      call.login = LoginStep::KeySign;
    } else if (ssh_pki_export_privkey_to_pubkey(call.privateKey, &call.publicKey) == SSH_OK) {
      call.login = LoginStep::KeyOffer;
    } else {
      call.login = LoginStep::Key;
    }
    return true;
  }
  call.privateKey = nullptr;
  // A wrong passphrase may fail without the callback being asked, so having given one counts as
  // well. A file that fails with neither is passed over. Tries are counted as questions: after the
  // third wrong answer the next key's turn comes.
  if ((wanted || hadPassphrase) && call.passphraseTries < kPassphraseTries) {
    ++call.passphraseTries;
    ask(call, link,
        Text(hadPassphrase ? "Wrong passphrase.\r\n" : "") + "Passphrase for key " +
            printable(call.keyFile) + ": ",
        true);
    return true;
  }
  call.login = LoginStep::Key;
  return true;
}

bool interactive(SshCall& call, Link& link) {
  // A positive count means answers are being collected, one for each pass. With two prompts,
  // answer 0 is stored and prompt 1 asked; after answer 1 the count drops to 0 and the call below
  // sends both.
  if (call.prompts > 0) {
    if (!call.answered) return false;
    call.answered = false;
    ssh_userauth_kbdint_setanswer(call.session, static_cast<unsigned>(call.prompt),
                                  call.answer.c_str());
    wipe(call.answer);
    if (++call.prompt < call.prompts) {
      char echo = 0;
      const char* prompt =
          ssh_userauth_kbdint_getprompt(call.session, static_cast<unsigned>(call.prompt), &echo);
      ask(call, link, printable(prompt ? prompt : ""), !echo);
      return true;
    }
    call.prompts = 0;
  }
  // The limit also ends a server that keeps sending rounds without prompts, which would otherwise
  // go round without the user.
  if (!(call.methods & SSH_AUTH_METHOD_INTERACTIVE) ||
      call.interactiveRounds >= kInteractiveRounds) {
    call.login = LoginStep::Password;
    return true;
  }
  switch (ssh_userauth_kbdint(call.session, nullptr, nullptr)) {
    case SSH_AUTH_AGAIN:
      return false;
    case SSH_AUTH_SUCCESS:
      loggedIn(call);
      return true;
    case SSH_AUTH_INFO: {
      ++call.interactiveRounds;
      const char* nameText = ssh_userauth_kbdint_getname(call.session);
      const char* instructionText = ssh_userauth_kbdint_getinstruction(call.session);
      const std::string name = printable(nameText ? nameText : "");
      const std::string instruction = printable(instructionText ? instructionText : "");
      if (!name.empty()) call.say += name + "\r\n";
      if (!instruction.empty()) call.say += instruction + "\r\n";
      call.prompts = ssh_userauth_kbdint_getnprompts(call.session);
      call.prompt = 0;
      if (call.prompts > 0) {
        char echo = 0;
        const char* prompt = ssh_userauth_kbdint_getprompt(call.session, 0, &echo);
        // The server says for each prompt whether typing may be shown; no echo makes the question
        // a secret one.
        ask(call, link, printable(prompt ? prompt : ""), !echo);
      }
      return true;
    }
    case SSH_AUTH_ERROR:
      if (!sessionLost(call)) call.login = LoginStep::Password;
      return true;
    default:  // denied: the password may still do
      call.login = LoginStep::Password;
      return true;
  }
}

// What became of the password: in, refused (typed again), or still going,
// libssh holding it (then it is asked again with any text, which it ignores).
bool passwordSent(SshCall& call, int rc) {
  // Set first so that a refusal leads back to password(), which asks again or, after the third
  // refusal, ends the call.
  call.login = LoginStep::Password;
  switch (rc) {
    case SSH_AUTH_AGAIN:
      call.login = LoginStep::Sending;
      return false;
    case SSH_AUTH_SUCCESS:
      loggedIn(call);
      return true;
    case SSH_AUTH_ERROR:
      if (!sessionLost(call)) failSsh(call, "the password cannot be sent");
      return true;
    default:
      call.say += "Permission denied, please try again.\r\n";
      return true;
  }
}

// Takes two passes for each try: the first asks, the second sends the answer. As the last method,
// it fails the call when it is not offered or its tries are used up.
bool password(SshCall& call, Link& link) {
  if (!(call.methods & SSH_AUTH_METHOD_PASSWORD) || call.passwordTries >= kPasswordTries) {
    failSsh(call, "permission denied (" + methodNames(call.methods) + ")");
    return true;
  }
  if (!call.answered) {
    ask(call, link, printable(call.user + "@" + call.host) + "'s password: ", true);
    return true;
  }
  call.answered = false;
  if (call.answer.empty()) {
    failSsh(call, "no password was given");
    return true;
  }
  // Counted when sent, not when asked; the repeats made in the Sending step do not count again.
  ++call.passwordTries;
  const int rc = ssh_userauth_password(call.session, nullptr, call.answer.c_str());
  wipe(call.answer);
  return passwordSent(call, rc);
}

}  // namespace

// True means something moved and advanceSsh may call again at once, so a step that waits must
// return false or the loop would spin. On SSH_AUTH_AGAIN call.login stays put, and the same
// request is made again next time.
bool advanceLogin(SshCall& call, Link& link) {
  switch (call.login) {
    case LoginStep::None:
      switch (ssh_userauth_none(call.session, nullptr)) {
        case SSH_AUTH_AGAIN:
          return false;
        case SSH_AUTH_SUCCESS:
          loggedIn(call);
          return true;
        case SSH_AUTH_ERROR:
          failSsh(call, "the login cannot start (" + printable(ssh_get_error(call.session)) + ")");
          return true;
        default:
          // libssh knows the server's methods only after a "none" request has been answered, so
          // this cannot come earlier.
          call.methods = static_cast<unsigned>(ssh_userauth_list(call.session, nullptr));
          call.login = LoginStep::Agent;
          return true;
      }
    case LoginStep::Agent: {
      const char* agent = std::getenv("SSH_AUTH_SOCK");
      // SSH_AUTH_SOCK names the agent's socket; without it, or without publickey on offer, the key
      // files are next.
      if (!(call.methods & SSH_AUTH_METHOD_PUBLICKEY) || !agent || !*agent) {
        call.login = LoginStep::Key;
        return true;
      }
      switch (ssh_userauth_agent(call.session, nullptr)) {
        case SSH_AUTH_AGAIN:
          return false;
        case SSH_AUTH_SUCCESS:
          loggedIn(call);
          return true;
        default:
          if (!sessionLost(call)) call.login = LoginStep::Key;
          return true;
      }
    }
    case LoginStep::Key:
      return nextKey(call);
    case LoginStep::KeyOffer:
      switch (ssh_userauth_try_publickey(call.session, nullptr, call.publicKey)) {
        case SSH_AUTH_AGAIN:
          return false;
        case SSH_AUTH_SUCCESS:
          // The private half is already loaded if the public one was derived from it; otherwise it
          // is read only now that the server takes the key.
          call.login = call.privateKey ? LoginStep::KeySign : LoginStep::KeyLoad;
          return true;
        default:
          if (!sessionLost(call)) call.login = LoginStep::Key;
          return true;
      }
    case LoginStep::KeyLoad:
      return loadKey(call, link);
    case LoginStep::KeySign:
      switch (ssh_userauth_publickey(call.session, nullptr, call.privateKey)) {
        case SSH_AUTH_AGAIN:
          return false;
        case SSH_AUTH_SUCCESS:
          // Frees the private key as soon as it has served, not at the end of the call.
          dropKeys(call);
          loggedIn(call);
          return true;
        default:
          if (!sessionLost(call)) call.login = LoginStep::Key;
          return true;
      }
    case LoginStep::Interactive:
      return interactive(call, link);
    case LoginStep::Password:
      return password(call, link);
    case LoginStep::Sending:
      return passwordSent(call, ssh_userauth_password(call.session, nullptr, ""));
  }
  return false;
}

}  // namespace Modem
