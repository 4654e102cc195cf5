/*
 * Cuts the art out of a byte stream: input gathers in a tail buffer, bytes too far from the end to
 * be a trailer are searched for byte 26 and sent to the sink, and the end of input settles the
 * rest.
 */
#include "viewer/art_input.h"

#include "viewer/sauce.h"

void ArtInput::pass(std::string_view art) {
  const size_t end = art.find(Sauce::kEndOfFile);
  if (end != std::string_view::npos) {
    art = art.substr(0, end);
    done_ = true;
  }
  if (!art.empty()) sink_(art);
}

void ArtInput::take(std::string_view piece) {
  if (done_) return;
  if (reading_ == Reading::Capture) {
    if (!piece.empty()) sink_(piece);
    return;
  }
  held_.append(piece);
  if (held_.size() <= Sauce::kMaxTrailer) return;
  // Bytes this far from the end cannot belong to a trailer.
  const size_t safe = held_.size() - Sauce::kMaxTrailer;
  pass(std::string_view(held_).substr(0, safe));
  if (done_) {
    // The 26 was in the released part, so the held bytes come after the art.
    held_.clear();
  } else {
    held_.erase(0, safe);
  }
}

void ArtInput::finish() {
  if (!done_ && reading_ == Reading::ArtFile) pass(Sauce::stripTrailer(held_));
  held_.clear();
  done_ = true;
}
