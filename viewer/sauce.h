// SAUCE, the trailer that art files carry for their editors: a 128-byte
// record starting with "SAUCE00" at the very end, an optional comment block
// ("COMNT" and 64 bytes a line, up to 255 lines) before it, and the
// end-of-file byte 26 before both. None of it is part of the picture.
#pragma once
#include <cstddef>
#include <string_view>

namespace Sauce {
// DOS's end-of-file byte, which ends the art before a trailer.
constexpr char kEndOfFile = 26;
// The most bytes a trailer can take at the end of a file (without its 26).
constexpr size_t kMaxTrailer = 128 + 5 + 255 * 64;
// The art without its SAUCE trailer; the bytes unchanged when there is none.
std::string_view stripTrailer(std::string_view bytes);
}  // namespace Sauce
