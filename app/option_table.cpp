// The options of orvane, one line each. Adding an option is a line here and
// the procedure that checks and records its value.
#include "app/options.h"
#include "app/run_options.h"

namespace {
constexpr Option kOptions[] = {
    {"help", 'h', nullptr, "show this help and exit",
     OptionTable::setFlag<Invocation, &Invocation::help>},
    {"version", 'V', nullptr, "show the version and the libraries of this build, and exit",
     OptionTable::setFlag<Invocation, &Invocation::version>},
    {"line", 'l', "PATH",
     "the serial device for this run (/dev/ttyUSB0), or modem for the "
     "built-in modem",
     chooseLine},
    {"speed", 's', "N",
     "the line speed for this run: 75 110 150 300 600 1200 1800 2400 4800 "
     "9600 19200",
     chooseSpeed},
    {"config", 'C', "FILE", "read the settings from FILE and save them there (default qxcfg.dat)",
     chooseConfigFile},
    {"ansi", 0, "MODE",
     "faithful (the default) shows sequences the emulator does not act on as text; quiet drops "
     "them, for today's hosts (shells, editors); also ORVANE_ANSI=MODE",
     chooseAnsiMode},
    {"scrollback", 0, "N",
     "keep the last N lines that scrolled off the screen (default 2000, 0 keeps none; "
     "Alt+/ or Shift+PgUp shows them)",
     chooseScrollback},
    {"capture", 0, "FILE",
     "append every byte received from the line to FILE (also ORVANE_CAPTURE=FILE)", chooseCapture},
};
}  // namespace

std::span<const Option> optionTable() { return kOptions; }
