// A file that bytes are appended to without ever making the program wait:
// what the capture (--capture) and the log (--log) write. Bytes gather in
// memory and go to the file in batches: at least once a second, when asked
// (another screen takes over), and as the program ends however it ends. A
// write that fails stops the file; the failure waits to be told once. A
// pipe, a FIFO or a terminal takes what it can and the rest waits in
// memory; a reader that takes nothing for five seconds, or falls 1 MB
// behind, stops the file like a failed write, and as the program ends the
// reader has a second to take what waits.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class AppendingFile {
 public:
  // Opens the file for appending, creating it when it does not exist.
  // Returns what went wrong (the system's text, or that a FIFO has no
  // reader), or "" when it is open.
  std::string start(const std::string& path);
  bool active() const { return open_; }
  // Open, or its failure has not been told yet.
  bool busy() const { return open_ || failed_; }
  const std::string& path() const { return file_; }

  void append(std::string_view bytes);
  void append(char byte) {
    if (!open_) return;
    waiting_.push_back(byte);
    if (waiting_.size() % kBatch == 0) batchFull();
  }
  // Writes what waits once its first byte is a second old. `busy` (called
  // from every pass that took a byte) makes it look at the clock only now
  // and then, as such passes follow each other closely.
  void keepUp(bool busy);
  // Writes what waits now.
  void flush();
  // Writes what waits and closes the file. Harmless when not open.
  void stop();
  // Why the file stopped, once; "" when it has not failed or was told.
  std::string takeFailure();

 private:
  // Written at once when this much waits, so memory stays small in a flood.
  static constexpr size_t kBatch = 64 * 1024;

  void batchFull();
  void fail(const std::string& why);
  void write();
  bool blocked() const { return blockedSince_ >= 0; }
  void offerAgain(float now);
  void writeTheRest();

  bool open_ = false;
  bool failed_ = false;
  int fd_ = -1;
  std::string file_;
  std::string waiting_;
  // Seconds since midnight when the first byte now waiting was seen;
  // negative while nothing waits.
  float waitingSince_ = -1;
  // Since when the file has taken nothing, and when it was last offered
  // bytes; negative while it takes what it is given.
  float blockedSince_ = -1;
  float lastOffer_ = -1;
  int busyPasses_ = 0;
  std::string failure_;
};
