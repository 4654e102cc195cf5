#include "core/main_error_trap.h"

#include "host/error_trap.h"

void mainErrorTrap() { ErrorTrap::resumeNext(); }
