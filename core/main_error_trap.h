// The program's one handler of host errors.
#pragma once

// "File not found" (which only the reading of the configuration file at
// start-up can raise): the "Directory Empty!!!" notice when the directory
// has no entries, an empty "dial.dir" when there is none, and on to the
// dialing-directory screen by throwing GoTo. Every other error:
// resume with the step after the failed one.
void mainErrorTrap();
