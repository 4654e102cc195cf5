/*
 * Turns the program's arguments into either a run to start or a text to print with an exit status.
 * readCommandLine fills the run through the option table, then settles help and version, the
 * default settings file and the address in that order, and the first problem ends it.
 * readEnvironment is a later step on the same CommandLine: it relies on the options recorded in
 * given.
 */
#include "app/options.h"

#include "app/address.h"
#include "app/run_options.h"
#include "app/version.h"
#include "core/config_file.h"
#include "core/dial_directory.h"

namespace {
// Starts from a fresh CommandLine, so options read before the error do not reach the caller.
CommandLine failed(const Problem& problem) {
  CommandLine result;
  result.then = CommandLine::Then::Exit;
  result.status = 2;
  result.err = problemText(problem);
  return result;
}

bool helpOrVersion(const Invocation& run) { return run.help || run.version; }
}  // namespace

std::string problemText(const Problem& problem) {
  return "orvane: " + problem.message + "\n" + problem.hint + "\n";
}

std::string helpText() {
  std::string text =
      "Usage: orvane [options] [ADDRESS]\n"
      "A serial-line and BBS terminal: an 80x25 PC screen with ANSI graphics and\n"
      "music, file transfer and a built-in modem for telnet, ssh, rlogin and TLS\n"
      "BBSes.\n"
      "\n"
      "ADDRESS is dialled (ATDT and the address) once the line is open:\n"
      "  telnet://host[:port]  a telnet BBS through the built-in modem (port 23)\n"
      "  host:port             the same\n"
      "  ssh://[user@]host[:port]                         ssh (port 22)\n"
      "  rlogin://[local-user[:remote-user]@]host[:port]  rlogin (port 513)\n"
      "  telnets://host[:port]                            telnet over TLS (port 992)\n"
      "  NAME                  the number of the dialing-directory entry NAME\n"
      "\n"
      "Options:\n";
  // A new table row shows up here by itself; the ADDRESS forms above are written by hand and must
  // be kept in step with resolveAddress.
  text += OptionTable::help(optionTable());
  text +=
      "\n"
      "Settings come from qxcfg.dat in the current folder (F3, 4 edits and saves\n"
      "them); options change this run only. Keys: F1 dialing directory, F2 help,\n"
      "F3 transfers and settings (F3 B sends a break), F4 modem echo, F5 hang up,\n"
      "F6 display mode, F7 quit, F8 shell. See orvane(1).\n";
  return text;
}

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  std::vector<std::string> operands;
  if (auto problem = OptionTable::read(optionTable(), arguments, result.run, operands,
                                       helpOrVersion, kSeeHelp, &result.given))
    return failed(*problem);
  // Settled before the files are looked at, so --help still works beside an unusable settings
  // file.
  if (helpOrVersion(result.run)) {
    result.then = CommandLine::Then::Exit;
    result.out = result.run.help ? helpText() : versionText();
    return result;
  }
  // An empty name means no --config, since settingsFile refuses an empty value. A file given there
  // has been checked already; the default one is checked here.
  if (result.run.choices.configFile.empty()) {
    if (auto why = unusableSettingsFile(kConfigFileName))
      return failed({Text(kConfigFileName) + ": " + *why,
                     "Give the path of a configuration file with --config."});
  }
  // The message names the first surplus address: for "a b c" it counts 3 and shows b.
  if (operands.size() > 1)
    return failed(
        {"one address at most, not " + std::to_string(operands.size()) + " (" + operands[1] + ")",
         kAddressForms});
  if (!operands.empty()) {
    const Text directory = dialDirectoryPathBeside(result.run.choices.configFile);
    if (auto problem = resolveAddress(operands[0], directory, result.run.choices.dial,
                                      &result.run.choices.dialSettings))
      return failed(*problem);
  }
  return result;
}

std::optional<Problem> readEnvironment(CommandLine& commandLine, OptionTable::Lookup lookup) {
  return OptionTable::readVariables(optionTable(), commandLine.given, commandLine.run, lookup);
}
