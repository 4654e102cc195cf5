// ADDRESS on the command line: what the program dials once the line is open.
#pragma once
#include <optional>
#include <string>

#include "app/options.h"

inline constexpr const char* kAddressForms =
    "Give telnet://host[:port], ssh://[user@]host[:port], rlogin://host, telnets://host,\n"
    "host:port or the name of a dialing-directory entry.";

// `address` as typed (UTF-8) to the text that follows ATDT:
//   telnet://host[:port]          host[:port]
//   ssh://, rlogin://, telnets:// itself, the prefix in small letters
//   NAME                          the number of the directory entry NAME (any letter case)
//   host:port                     itself
// For a directory entry, `settings` (when given) gets the entry's settings.
std::optional<Problem> resolveAddress(const std::string& address, const Text& directoryFile,
                                      Text& dial, Text* settings = nullptr);
