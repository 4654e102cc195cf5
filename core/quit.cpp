// F7: the program ends at once with status 0; no question, nothing to the
// modem. Closing the line on the way out drops DTR and RTS.
#include "core/core_screens.h"
#include "host/host_services.h"
#include "runtime/host_error.h"
#include "runtime/procedure.h"

void quit() {
  Procedure{"quit"}.call(Host::exit);
  // Host::exit ends the program even when closing a file or the line failed
  // on the way; the trap resumed after it, and the program still ends.
  throw ProgramExit{0};
}
