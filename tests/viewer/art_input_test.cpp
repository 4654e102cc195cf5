// The art taken out of an input stream: the end-of-file byte, SAUCE trailers
// and the hold-back that lets a stream of any size be drawn as it is read;
// a capture passed whole.
#include "viewer/art_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/param_names.h"
#include "viewer/sauce.h"

namespace {
using namespace std::string_literals;

std::string record(int commentLines = 0) {
  std::string r = "SAUCE00" + std::string(121, 'r');
  r[104] = static_cast<char>(commentLines);
  return r;
}
std::string comments(int lines) { return "COMNT" + std::string(64 * lines, 'c'); }

struct Case {
  const char* name;
  std::string input;
  std::string art;
};

const std::vector<Case> kCases = {
    {"plain bytes", "\x1b[1;31mAB\r\n", "\x1b[1;31mAB\r\n"},
    {"empty", "", ""},
    {"stops at the end-of-file byte",
     "AB\x1a"
     "CD",
     "AB"},
    {"end-of-file byte last, no record", "AB\x1a", "AB"},
    {"end-of-file byte first",
     "\x1a"
     "AB",
     ""},
    {"record after the end-of-file byte", "AB\x1a" + record(), "AB"},
    {"two end-of-file bytes before the record", "AB\x1a\x1a" + record(), "AB"},
    {"record without an end-of-file byte", "AB" + record(), "AB"},
    {"record and comments", "AB\x1a" + comments(2) + record(2), "AB"},
    {"comments without an end-of-file byte", "AB" + comments(3) + record(3), "AB"},
    {"the most comments a record has", "AB" + comments(255) + record(255), "AB"},
    {"a wrong comment count leaves the block drawn", "AB" + comments(1) + record(2),
     "AB" + comments(1)},
    {"an end-of-file byte inside the record is not an end", "AB" + record().replace(60, 1, "\x1a"),
     "AB"},
    {"a record not at the very end is art", "AB" + record() + "x", "AB" + record() + "x"},
    {"shorter than a record", "SAUCE00", "SAUCE00"},
    {"art far before an end-of-file byte", std::string(100000, 'x') + "\x1a" + "y",
     std::string(100000, 'x')},
    {"a trailer after long art", std::string(100000, 'x') + comments(1) + record(1),
     std::string(100000, 'x')},
};

// The art passed on when the input arrives in pieces of `piece` bytes.
std::string artOf(const std::string& input, size_t piece) {
  std::string art;
  ArtInput reader([&](std::string_view bytes) { art.append(bytes); });
  for (size_t at = 0; at < input.size() && !reader.done(); at += piece)
    reader.take(std::string_view(input).substr(at, piece));
  reader.finish();
  return art;
}

class ArtInputCase : public ::testing::TestWithParam<Case> {};

TEST_P(ArtInputCase, PassesTheArtOnly) {
  const Case& c = GetParam();
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{65536}})
    EXPECT_EQ(artOf(c.input, piece), c.art) << "in pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(Table, ArtInputCase, ::testing::ValuesIn(kCases), ParamNames::FromName());

// A capture is drawn whole, as the terminal drew it when it arrived: an art
// file sent with its end-of-file byte and trailer, and what followed.
TEST(ArtInput, PassesACaptureWhole) {
  const std::string sentArt = "AB\x1a" + comments(1) + record(1);
  for (const std::string& input :
       {sentArt, sentArt + "\r\nMore from the BBS\x1a" + record(), "AB" + record(), "\x1a"s, ""s}) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{65536}}) {
      std::string passed;
      ArtInput reader([&](std::string_view bytes) { passed.append(bytes); },
                      ArtInput::Reading::Capture);
      for (size_t at = 0; at < input.size(); at += piece) {
        reader.take(std::string_view(input).substr(at, piece));
        EXPECT_EQ(passed.size(), at + std::min(piece, input.size() - at)) << "nothing held back";
        EXPECT_FALSE(reader.done());
      }
      reader.finish();
      EXPECT_EQ(passed, input) << "in pieces of " << piece;
    }
  }
}

// Everything but the last trailer's worth goes on as it arrives, so memory
// stays bounded whatever the input's size.
TEST(ArtInput, HoldsBackNoMoreThanATrailer) {
  size_t passed = 0;
  ArtInput reader([&](std::string_view bytes) { passed += bytes.size(); });
  const std::string piece(65536, 'x');
  size_t taken = 0;
  for (int i = 0; i < 64; ++i) {
    reader.take(piece);
    taken += piece.size();
    EXPECT_EQ(passed, taken - Sauce::kMaxTrailer) << "after piece " << i;
  }
  reader.finish();
  EXPECT_EQ(passed, taken);
}

// Once an end-of-file byte is further back than any trailer reaches, the
// input need not be read on: a pipe that never ends is no obstacle.
TEST(ArtInput, IsDoneOnceTheEndOfFileByteIsBehindAnyTrailer) {
  std::string art;
  ArtInput reader([&](std::string_view bytes) { art.append(bytes); });
  reader.take("AB\x1a");
  EXPECT_FALSE(reader.done());
  reader.take(std::string(Sauce::kMaxTrailer - 1, 'y'));
  EXPECT_FALSE(reader.done());
  reader.take("y");
  EXPECT_TRUE(reader.done());
  EXPECT_EQ(art, "AB");
  reader.take("more");
  reader.finish();
  EXPECT_EQ(art, "AB");
}

}  // namespace
