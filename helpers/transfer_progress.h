// lrzsz's own progress messages: how far a transfer has come, as they tell
// it, and how pcz shows them.
//
// pcz measures a transfer's progress by these messages, not by the line or
// the disk. The line is no measure: a far end whose program has died may go
// on talking (a shell answers each of the receiver's retries with "command
// not found" and a prompt). The disk is none either: lrzsz buffers a file it
// receives (32 KiB at a time, or the whole file), so a file can stay empty
// for minutes at 2400 bit/s while its data arrives. lrzsz counts only data
// that arrived whole at the right place, and says so on its stderr:
//   receivers  "Bytes received: N/M" (Zmodem), "Blocks received: N" (Ymodem,
//              Xmodem), "Receiving: NAME" as each file of a batch begins
//   senders    "Bytes Sent: N/M" while a Zmodem file goes out, "Bytes Sent: N"
//              once the receiver has taken a whole file, "Xmodem (or Ymodem)
//              sectors/kbytes sent: N/Kk" as each block goes out: N 128-byte
//              sectors before it (Ymodem's first, block 0, holds the name)
// Each message is one write of lrzsz's, as pcz receives it.
#pragma once
#include <cstdint>
#include <string>

namespace Pcz {

// A receiver's messages: has new file data arrived?
class ReceiveProgress {
 public:
  // True when `message` reports more of the current file than before.
  bool newData(const std::string& message);

 private:
  int64_t reported_ = 0;
};

// A sender's messages: has the file's last block gone out?
class SendProgress {
 public:
  // `blockLength`: the sender's Xmodem or Ymodem blocks, 128 or 1024 bytes
  // (a short end of the file goes in 128-byte ones).
  SendProgress(int64_t fileSize, int64_t blockLength)
      : fileSize_(fileSize), blockLength_(blockLength) {}
  // True once the messages so far show the last of the file gone out: the
  // block going out holds it, or the receiver has taken the whole file.
  bool onLastBlock(const std::string& message);

 private:
  int64_t fileSize_;
  int64_t blockLength_;
  bool last_ = false;
};

// lrzsz's progress as pcz shows it. The sender picks the names lrzsz prints
// ("Receiving: NAME"), and a name may hold any byte but '/' and 0: control
// characters in it, a line end among them, are shown as '_', as the file is
// stored. Elsewhere only CR, LF, tab and backspace pass; any other control
// character shows as '_' too.
// `message` is what lrzsz wrote in one go (one write on its stderr).
std::string shownProgress(const std::string& message);

}  // namespace Pcz
