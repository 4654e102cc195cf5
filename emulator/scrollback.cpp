/*
 * Rows sit in blocks allocated as they are first needed. Pushes fill the slots in order, then
 * overwrite the oldest, and reads count forward from that one.
 */
#include "emulator/scrollback.h"

#include <algorithm>
#include <cstring>

// Frees every block, so pointers from line() dangle afterwards.
void Scrollback::setCapacity(size_t lines) {
  capacity_ = lines;
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
  oldest_ = 0;
  scrolledOff_ = 0;
}

uint8_t* Scrollback::slot(size_t physical) const {
  return blocks_[physical / kBlockLines].get() + (physical % kBlockLines) * kLineBytes;
}

void Scrollback::push(const uint8_t* cells, int count) {
  ++scrolledOff_;
  if (capacity_ == 0) return;
  size_t physical;
  if (size_ < capacity_) {
    physical = size_++;  // the ring has not wrapped yet: oldest_ is 0
    if (physical / kBlockLines >= blocks_.size()) {
      // The last block takes only what the capacity leaves: at 100 lines, slot 64 opens a block of
      // 36.
      const size_t lines = std::min(kBlockLines, capacity_ - physical);
      blocks_.push_back(std::make_unique<uint8_t[]>(lines * kLineBytes));
    }
  } else {
    physical = oldest_;
    oldest_ = (oldest_ + 1) % capacity_;
  }
  uint8_t* out = slot(physical);
  const int kept = std::clamp(count, 0, kWidth);
  std::memcpy(out, cells, static_cast<size_t>(kept) * 2);
  for (int i = kept; i < kWidth; ++i) {
    out[2 * i] = ' ';
    out[2 * i + 1] = 7;
  }
}

// Needs index < size(); with capacity 100 and oldest_ 30, index 80 is slot 10.
const uint8_t* Scrollback::line(size_t index) const { return slot((oldest_ + index) % capacity_); }

size_t Scrollback::storageBytes() const {
  size_t lines = 0;
  for (size_t i = 0; i < blocks_.size(); ++i)
    lines += std::min(kBlockLines, capacity_ - i * kBlockLines);
  return lines * kLineBytes;
}
