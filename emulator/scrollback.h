// The lines that scrolled out of sight, with their colours: a ring of whole
// rows of cells (character, attribute) that keeps the newest `capacity`
// lines. Storage is taken in blocks as lines arrive, so a session that never
// scrolls far costs little; once full, the oldest line makes room.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Scrollback {
 public:
  static constexpr int kWidth = 80;  // cells per kept line
  static constexpr size_t kLineBytes = 2 * kWidth;

  // 0 keeps nothing. Changing the capacity forgets what was kept and starts
  // the count of scrolledOff() afresh.
  void setCapacity(size_t lines);
  size_t capacity() const { return capacity_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Every row pushed since the capacity was set, whether kept or not.
  size_t scrolledOff() const { return scrolledOff_; }

  // Keeps one row: `count` cells of character and attribute bytes; a shorter
  // row is filled up with blanks in light grey, a longer one cut at kWidth.
  void push(const uint8_t* cells, int count);
  // The kept line `index` from the oldest (0) to the newest (size() - 1):
  // kLineBytes bytes.
  const uint8_t* line(size_t index) const;

  // Bytes of line storage held now.
  size_t storageBytes() const;

 private:
  static constexpr size_t kBlockLines = 64;
  uint8_t* slot(size_t physical) const;

  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t oldest_ = 0;  // physical slot of line 0
  size_t scrolledOff_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};
