#include "helpers/pcz_plan.h"

#include <algorithm>
#include <cctype>

namespace Pcz {

const char* const kUsage =
    "usage: pcz PORT SPEED d sz|sy|sx|s1 FILE     send FILE (Zmodem, Ymodem, Xmodem, Xmodem 1K)\n"
    "       pcz PORT SPEED d k rz r               receive with Zmodem\n"
    "       pcz PORT SPEED d k ry                 receive with Ymodem\n"
    "       pcz PORT SPEED d k rx|r1 FILE         receive FILE with Xmodem or Xmodem 1K\n";

namespace {

// The speeds the serial line accepts.
bool knownSpeed(const std::string& s) {
  static const char* const speeds[] = {"75",   "110",  "150",  "300",  "600",  "1200",
                                       "1800", "2400", "4800", "9600", "19200"};
  return std::any_of(std::begin(speeds), std::end(speeds), [&](const char* v) { return s == v; });
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every name the sender chooses must land in the current folder: restricted
// twice refuses absolute names, "..", new folders and hidden files. A file
// that is already there is kept; the new one arrives under a new name
// ("name.0").
const std::vector<std::string> kSenderNamesHere = {"-R", "-R", "-E"};

std::optional<Plan> sendPlan(const std::string& letters, const std::string& file) {
  Plan plan;
  plan.upload = true;
  plan.file = file;
  if (letters == "sz") {
    plan.protocol = "Zmodem";
    plan.programs = {"sz", "lsz"};
  } else if (letters == "sy") {
    plan.protocol = "Ymodem";
    plan.programs = {"sb", "lsb"};
    plan.arguments = {"-k"};
  } else if (letters == "sx") {
    plan.protocol = "Xmodem";
    plan.programs = {"sx", "lsx"};
  } else if (letters == "s1") {
    plan.protocol = "Xmodem 1K";
    plan.programs = {"sx", "lsx"};
    plan.arguments = {"-k"};
  } else {
    return std::nullopt;
  }
  plan.arguments.push_back("--");
  plan.arguments.push_back(file);
  return plan;
}

std::optional<Plan> receivePlan(const std::vector<std::string>& rest) {
  Plan plan;
  const std::string& letters = rest[0];
  if (letters == "rz" && rest.size() == 2 && rest[1] == "r") {
    plan.protocol = "Zmodem";
    plan.programs = {"rz", "lrz"};
    plan.arguments = kSenderNamesHere;
  } else if (letters == "ry" && rest.size() == 1) {
    plan.protocol = "Ymodem";
    plan.programs = {"rb", "lrb"};
    plan.arguments = kSenderNamesHere;
  } else if ((letters == "rx" || letters == "r1") && rest.size() == 2) {
    // The user typed this name with the download path in front, so it may
    // name any folder the user can write; rx takes either block size.
    plan.protocol = letters == "rx" ? "Xmodem" : "Xmodem 1K";
    plan.file = rest[1];
    plan.programs = {"rx", "lrx"};
    plan.arguments = {"-U", "-c", "--", plan.file};
  } else {
    return std::nullopt;
  }
  return plan;
}

}  // namespace

std::optional<Plan> makePlan(const std::vector<std::string>& args, const std::string& openPort,
                             std::string& why) {
  why.clear();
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
  if (lower(openPort) != "com" + digit) {
    why = "pcz: port " + digit + " is not the open line (" + openPort + ")";
    return std::nullopt;
  }
  if (!knownSpeed(args[1])) {
    why = "pcz: unknown speed \"" + args[1] + "\"";
    return std::nullopt;
  }
  std::optional<Plan> plan;
  if (args[3] == "k") {
    if (args.size() >= 5) plan = receivePlan({args.begin() + 4, args.end()});
  } else if (args.size() == 5) {
    plan = sendPlan(args[3], args[4]);
  }
  if (!plan) {
    why = "pcz: unknown command line";
    return std::nullopt;
  }
  if (plan->file.empty() && (plan->upload || plan->programs[0] == "rx")) {
    why = "pcz: no file name given";
    return std::nullopt;
  }
  return plan;
}

}  // namespace Pcz
