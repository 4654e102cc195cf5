/*
 * Leaves the whole decision to the runtime's trap, keeping no state.
 */
#include "core/main_error_trap.h"

#include "runtime/error_trap.h"

void mainErrorTrap() { ErrorTrap::resumeNext(); }
