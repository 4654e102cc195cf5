/*
 * Turns pcz's command-line words into a Plan by matching them against the table
 * Transfer::protocols(), and prints the usage from that same table, so both follow one list.
 * makePlan() checks the fixed words, port and speed first, then hands the rest to receivePlan() or
 * sendPlan(), and checks the file name last. Nothing here touches the line or the disk, and a
 * refusal comes back as an empty optional with the reason in `why`.
 */
#include "helpers/pcz_plan.h"

#include <algorithm>

#include "runtime/line_speed.h"
#include "runtime/text.h"

namespace Pcz {

namespace {

// The speeds the serial line accepts.
bool knownSpeed(const std::string& s) { return lineSpeedOf(s).has_value(); }

std::optional<Plan> sendPlan(const std::string& word, const std::string& file) {
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    if (protocol.sendWord != word) continue;
    Plan plan;
    plan.protocol = protocol.name;
    plan.upload = true;
    plan.file = file;
    plan.programs = protocol.send.programs;
    plan.arguments = protocol.send.arguments;
    // Ends the options, so a file named "-k" is sent as a file and not read as a switch.
    plan.arguments.push_back("--");
    plan.arguments.push_back(file);
    return plan;
  }
  return std::nullopt;
}

std::optional<Plan> receivePlan(const std::vector<std::string>& rest) {
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    const std::vector<std::string>& words = protocol.receiveWords;
    const size_t size = words.size() + (protocol.userNamesReceivedFile ? 1 : 0);
    // The size test must come first: std::equal reads as many elements of `rest` as there are
    // words, and would run past the end of a shorter list.
    if (rest.size() != size || !std::equal(words.begin(), words.end(), rest.begin())) continue;
    Plan plan;
    plan.protocol = protocol.name;
    plan.programs = protocol.receive.programs;
    plan.arguments = protocol.receive.arguments;
    if (protocol.userNamesReceivedFile) {
      plan.file = rest.back();
      plan.userNamesFile = true;
      plan.arguments.push_back("--");
      // The name must stay the last argument: pcz.cpp overwrites that one with the temporary name
      // it receives under.
      plan.arguments.push_back(plan.file);
    }
    return plan;
  }
  return std::nullopt;
}

}  // namespace

std::string joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

std::string usage() {
  std::vector<std::string> sendWords, names;
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    sendWords.push_back(protocol.sendWord);
    names.push_back(protocol.name);
  }
  auto line = [](const std::string& start, const std::string& words, const std::string& what) {
    std::string text = start + "PORT SPEED d " + words;
    // Pads to column 45, or by one space when the text is longer: 30 characters gain 15 spaces, 50
    // gain one.
    text.resize(std::max<size_t>(text.size() + 1, 45), ' ');
    return text + what + "\n";
  };
  std::string text = line("usage: pcz ", joined(sendWords, "|") + " FILE",
                          "send FILE (" + joined(names, ", ") + ")");
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    const bool named = protocol.userNamesReceivedFile;
    text += line("       pcz ", "k " + joined(protocol.receiveWords, " ") + (named ? " FILE" : ""),
                 (named ? "receive FILE with " : "receive with ") + protocol.name);
  }
  return text;
}

std::optional<Plan> makePlan(const std::vector<std::string>& args, const std::string& openPort,
                             std::string& why) {
  why.clear();
  // Every later index up to args[3] relies on this size check.
  if (args.size() < 4 || args[2] != "d") {
    why = "pcz: unknown command line";
    return std::nullopt;
  }
  const std::string& digit = args[0];
  if (digit != "1" && digit != "2") {
    why = "pcz: unknown port \"" + digit + "\"";
    return std::nullopt;
  }
  if (openPort.empty()) {
    why = "pcz: no serial line is open";
    return std::nullopt;
  }
  if (!equalIgnoringCase(openPort, "com" + digit)) {
    why = "pcz: port " + digit + " is not the open line (" + openPort + ")";
    return std::nullopt;
  }
  // pcz.cpp runs std::stoi on this word and divides by the result, so it relies on unknown speeds
  // stopping here.
  if (!knownSpeed(args[1])) {
    why = "pcz: unknown speed \"" + args[1] + "\"";
    return std::nullopt;
  }
  std::optional<Plan> plan;
  if (args[3] == "k") {
    plan = receivePlan({args.begin() + 4, args.end()});
  } else if (args.size() == 5) {
    plan = sendPlan(args[3], args[4]);
  }
  if (!plan) {
    why = "pcz: unknown command line";
    return std::nullopt;
  }
  // An empty name is legal only for a download whose sender names the files.
  if (plan->file.empty() && (plan->upload || plan->userNamesFile)) {
    why = "pcz: no file name given";
    return std::nullopt;
  }
  return plan;
}

}  // namespace Pcz
