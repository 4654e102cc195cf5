#include "viewer/sauce.h"

#include <cstddef>

namespace Sauce {
namespace {
constexpr size_t kRecordSize = 128;
constexpr size_t kCommentsField = 104;  // number of comment lines
constexpr size_t kCommentLine = 64;
constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
static_assert(kMaxTrailer == kRecordSize + kCommentId.size() + 255 * kCommentLine);
}  // namespace

std::string_view stripTrailer(std::string_view bytes) {
  if (bytes.size() < kRecordSize) return bytes;
  const std::string_view record = bytes.substr(bytes.size() - kRecordSize);
  if (!record.starts_with(kRecordId)) return bytes;
  std::string_view art = bytes.substr(0, bytes.size() - kRecordSize);

  // The comment block is only taken when it is really there: the count in
  // the record may be wrong.
  const size_t lines = static_cast<unsigned char>(record[kCommentsField]);
  const size_t block = kCommentId.size() + lines * kCommentLine;
  if (lines > 0 && art.size() >= block && art.substr(art.size() - block).starts_with(kCommentId))
    art.remove_suffix(block);

  if (!art.empty() && art.back() == kEndOfFile) art.remove_suffix(1);
  return art;
}
}  // namespace Sauce
