// The data-file channels the program's own files are opened on, one each, so
// that no file is ever opened on a channel another holds.
#pragma once

namespace DataChannel {
enum : int {
  Config = 3,         // the configuration file
  DialDirectory = 6,  // the dialing directory's file and its replacement
};
}  // namespace DataChannel
