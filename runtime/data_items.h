// The items of the data-file form, read one after another from bytes held in
// memory: the one reading of them for the configuration file (through
// DataFile's channels) and for each line of the dialing directory.
//  - Blanks before an item are skipped.
//  - A quoted text runs to the next double quote, or to the end when none
//    comes; commas, blanks and line ends in it are its own. After the closing
//    quote blanks are skipped, and a comma, or a carriage return with the line
//    feed right after it, ends the item; anything else begins the next item.
//  - An unquoted text runs to the next comma or carriage return, which is
//    taken along (the carriage return with a line feed right after it); line
//    feeds in it are dropped and blanks at its end removed. A number's item
//    ends at a blank too, and the blanks and the comma after it are taken.
//  - Character 26 ends the bytes.
// Implemented in runtime/data_items.cpp.
#pragma once
#include <cstddef>
#include <string_view>

#include "runtime/text.h"

namespace DataFile {

class ItemReader {
 public:
  // Reads `bytes` from `at` on, and leaves `at` where reading stopped.
  ItemReader(std::string_view bytes, size_t& at) : bytes_(bytes), at_(at) {}

  // At the end of the bytes or at character 26.
  bool atEnd() const;
  // Nothing left but blanks: they are skipped, and no item follows.
  bool nothingLeft();
  // The next text item. Call only when something is left.
  Text text();
  // The characters of the next number item, for the caller to convert.
  Text number();
  // One line as it stands, items and quotes untouched, up to a carriage
  // return (with a line feed right after it) or a line feed, which are taken.
  Text line();

 private:
  char peek() const;
  void skipBlanks();
  void takeLineEnd();
  void endItem();
  Text unquoted(bool number);

  std::string_view bytes_;
  size_t& at_;
};

}  // namespace DataFile
