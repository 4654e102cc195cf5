// The options of orvane, one line each: the option, its help, the
// environment variable that stands in for it, and the field of the run it
// sets with the reader of its values (run_options.h). Adding an option is a
// line here and its field; a new kind of value, a reader.
#include "app/options.h"
#include "app/run_options.h"

namespace {
using OptionTable::flag;
using OptionTable::sets;

// Each row gives the long name, the letter (0 for none), the placeholder of the value (nullptr for
// a bare switch, whose reader is flag), the help, the variable (nullptr for none) and the setter.
// The member pointers after the reader lead from Invocation to the field: speed goes through
// choices to RunChoices::speed, while line is a field of Invocation itself. The reader's second
// parameter has to fit that field's type. A default named in the help is only text, as no column
// sets it, so it must be changed together with the field's initial value.
constexpr Option kOptions[] = {
    {"help", 'h', nullptr, "show this help and exit", nullptr, sets<flag, &Invocation::help>},
    {"version", 'V', nullptr, "show the version and the libraries of this build, and exit", nullptr,
     sets<flag, &Invocation::version>},
    {"line", 'l', "PATH",
     "the serial device for this run (/dev/ttyUSB0, /dev/serial/by-id/...), auto for the USB "
     "adapter plugged in last (waited for when there is none), or modem for the built-in modem",
     nullptr, sets<serialDevice, &Invocation::line>},
    {"speed", 's', "N",
     "the line speed for this run in bits per second, 50 to 4000000 (115200 for most boards)",
     nullptr, sets<lineSpeed, &Invocation::choices, &RunChoices::speed>},
    {"flow", 0, "MODE",
     "the line's flow control: modem (the default: waits for CTS and DSR), none (three-wire "
     "cables), rtscts or xonxoff",
     nullptr, sets<flowControl, &Invocation::choices, &RunChoices::flow>},
    {"config", 'C', "FILE", "read the settings from FILE and save them there (default qxcfg.dat)",
     nullptr, sets<settingsFile, &Invocation::choices, &RunChoices::configFile>},
    {"ansi", 0, "MODE",
     "faithful (the default) shows sequences the emulator does not act on as text; quiet drops "
     "them, for today's hosts (shells, editors); also ORVANE_ANSI=MODE",
     "ORVANE_ANSI", sets<ansiMode, &Invocation::quietAnsi>},
    {"profile", 0, "NAME",
     "how Orvane meets the host: dos (the default) the DOS program exactly; bbs for BBS "
     "software of today (ANSI-BBS keys, iCE colours); vt for Unix hosts and serial consoles "
     "(xterm's keys, the VT sequences, UTF-8); also ORVANE_PROFILE=NAME",
     "ORVANE_PROFILE", sets<profileName, &Invocation::choices, &RunChoices::profile>},
    {"modem", 0, nullptr,
     "the serial device has a modem: in the bbs and vt profiles the modem strings go to it",
     nullptr, sets<flag, &Invocation::choices, &RunChoices::modem>},
    {"scrollback", 0, "N",
     "keep the last N lines that scrolled off the screen (default 2000, 0 keeps none; "
     "Alt+/ or Shift+PgUp shows them)",
     nullptr, sets<lineCount, &Invocation::choices, &RunChoices::scrollbackLines>},
    {"zmodem-auto", 0, "on|off",
     "on (the default): a Zmodem download the host starts runs by itself, and a host waiting "
     "for an upload opens its file-name prompt; off leaves both to F3",
     nullptr, sets<onOff, &Invocation::choices, &RunChoices::zmodemAuto>},
    {"capture", 0, "FILE",
     "append every byte received from the line to FILE (also ORVANE_CAPTURE=FILE)",
     "ORVANE_CAPTURE", sets<fileToAppend, &Invocation::capture>},
    {"log", 0, "FILE",
     "append the text received to FILE as UTF-8, each line with its local time to the "
     "millisecond, sequences and control bytes taken out",
     nullptr, sets<fileToAppend, &Invocation::log>},
    {"log-typed", 0, nullptr, "keep what was typed in the log too, as lines marked >", nullptr,
     sets<flag, &Invocation::logTyped>},
};
}  // namespace

// The span looks at the static array without copying it, so it stays valid for the whole run. The
// help text, the reading of arguments and the reading of variables all go through it and so see
// the same rows. Its length comes from the array's type, and a new row needs no count changed.
std::span<const Option> optionTable() { return kOptions; }
