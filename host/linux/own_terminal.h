// The terminal the program runs in can never be its serial line: keys and
// screen would be the line's bytes. It goes by many names (/dev/tty, the
// device's own path, /proc/self/fd/0, ...), all one character device.
#pragma once
#include <sys/types.h>

#include <string>

// The device is the program's controlling terminal or the terminal on its
// standard input, output or error.
bool isOwnTerminal(dev_t device);
// The same for a path; false when it names no character device.
bool namesOwnTerminal(const std::string& path);
