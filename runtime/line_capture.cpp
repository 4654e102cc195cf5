/*
 * Holds the one AppendingFile that the inline LineCapture functions share.
 */
#include "runtime/line_capture.h"

namespace LineCapture::detail {
AppendingFile file;
}  // namespace LineCapture::detail
