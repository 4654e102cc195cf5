// The art in a stream of bytes, taken piece by piece as it is read: what
// comes before the first end-of-file byte 26, as DOS TYPE shows a file, and
// never a SAUCE trailer at the end. Only the last Sauce::kMaxTrailer bytes are
// held back (they may turn out to be a trailer); the rest goes on at once.
// A capture of a session is different: the terminal drew every byte that
// came, an art file's 26 and trailer included, so all of it goes on.
#pragma once
#include <functional>
#include <string>
#include <string_view>

class ArtInput {
 public:
  using Sink = std::function<void(std::string_view art)>;
  enum class Reading { ArtFile, Capture };
  explicit ArtInput(Sink sink, Reading reading = Reading::ArtFile)
      : sink_(std::move(sink)), reading_(reading) {}

  // The next bytes of the input. Nothing more is needed once done().
  void take(std::string_view piece);
  // The input has ended: what was held back goes on, less any trailer.
  void finish();
  // The end of the art has been passed: further input changes nothing.
  bool done() const { return done_; }

 private:
  void pass(std::string_view art);

  Sink sink_;
  Reading reading_;
  std::string held_;
  bool done_ = false;
};
