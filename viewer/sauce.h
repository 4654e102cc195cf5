// SAUCE, the trailer that art files carry for their editors: a 128-byte
// record starting with "SAUCE00" at the very end, an optional comment block
// ("COMNT" and 64 bytes a line) before it, and the end-of-file byte 26 before
// both. None of it is part of the picture.
#pragma once
#include <string_view>

namespace Sauce {
// The art without its SAUCE trailer; the bytes unchanged when there is none.
std::string_view stripTrailer(std::string_view bytes);
}  // namespace Sauce
