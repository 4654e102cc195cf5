// The program's one handler of host errors: every error is dropped and the
// procedure goes on with the step after the failed one. (A missing
// configuration file never reaches it: start-up sees that itself.)
#pragma once

void mainErrorTrap();
