// How the serial line paces what it sends, chosen for a run (--flow) or a
// call: the rules every host follows.
#pragma once
#include <optional>
#include <string_view>

enum class FlowControl {
  Modem,    // the DOS program's: DSR waited for at opening, CTS and DSR before each byte
  None,     // three-wire cables: the modem lines are not looked at
  RtsCts,   // the device's hardware flow control: it holds bytes back while CTS is low
  XonXoff,  // software flow control: XOFF and XON from the far side stop and start it
};

struct FlowRules {
  bool openWaitsForDsr;    // the opening waits up to 10 s for DSR
  bool byteWaitsForDsr;    // a byte waits up to 1 s for DSR
  bool byteWaitsForCts;    // a byte waits up to 1 s for CTS
  bool deviceWaitsForCts;  // the device itself does that waiting (RTS/CTS)
  bool xonXoff;            // the device stops and starts on XOFF and XON
};

constexpr FlowRules flowRules(FlowControl flow) {
  switch (flow) {
    case FlowControl::None:
      return {false, false, false, false, false};
    case FlowControl::RtsCts:
      return {false, false, true, true, false};
    case FlowControl::XonXoff:
      return {false, false, false, false, true};
    case FlowControl::Modem:
      break;
  }
  return {true, true, true, false, false};
}

// "modem", "none", "rtscts", "xonxoff".
constexpr const char* flowControlName(FlowControl flow) {
  switch (flow) {
    case FlowControl::None:
      return "none";
    case FlowControl::RtsCts:
      return "rtscts";
    case FlowControl::XonXoff:
      return "xonxoff";
    case FlowControl::Modem:
      break;
  }
  return "modem";
}

inline std::optional<FlowControl> flowControlNamed(std::string_view name) {
  for (FlowControl flow :
       {FlowControl::Modem, FlowControl::None, FlowControl::RtsCts, FlowControl::XonXoff})
    if (name == flowControlName(flow)) return flow;
  return std::nullopt;
}
