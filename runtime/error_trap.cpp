#include "runtime/error_trap.h"

#include "host/keyboard.h"
#include "runtime/console.h"

namespace ErrorTrap {
namespace {
Handler handler = nullptr;
bool isBusy = false;
int number = 0;
const char* place = "";

// Untrapped: the error's text and place, then the key that ends it all.
[[noreturn]] void report(int errorNumber, const char* procedure) {
  handler = nullptr;
  try {
    Console::print(Text(hostErrorText(errorNumber)) + " in " + procedure, true);
    Console::print("Hit any key to return to system", true);
  } catch (const HostError&) {
    // The console itself refused; the report still ends the program.
  }
  reportShown(Text(hostErrorText(errorNumber)) + " in " + procedure);
  Keyboard::wait();
  throw ProgramExit{1};
}
}  // namespace

void setHandler(Handler h) { handler = h; }

void clearHandler() {
  handler = nullptr;
  if (isBusy) report(number, place);
}

bool handlerSet() { return handler != nullptr; }
int errorNumber() { return number; }
void resumeNext() { isBusy = false; }
bool busy() { return isBusy; }

void reset() {
  handler = nullptr;
  isBusy = false;
  number = 0;
  place = "";
}

void dispatch(const HostError& error, const char* procedure) {
  if (!handler || isBusy) report(error.number, procedure);
  isBusy = true;
  number = error.number;
  place = procedure;
  handler();
}

}  // namespace ErrorTrap
