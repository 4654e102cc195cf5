#include "runtime/data_items.h"

namespace DataFile {
namespace {
constexpr char kEndOfFile = 26;
}  // namespace

bool ItemReader::atEnd() const { return at_ >= bytes_.size() || bytes_[at_] == kEndOfFile; }

char ItemReader::peek() const { return atEnd() ? kEndOfFile : bytes_[at_]; }

void ItemReader::skipBlanks() {
  while (!atEnd() && bytes_[at_] == ' ') ++at_;
}

// A carriage return ends an item, and takes a line feed right after it along.
void ItemReader::takeLineEnd() {
  ++at_;
  if (peek() == '\n') ++at_;
}

// Blanks after an item, then the comma or line end that closes it.
void ItemReader::endItem() {
  skipBlanks();
  if (peek() == ',')
    ++at_;
  else if (peek() == '\r')
    takeLineEnd();
}

bool ItemReader::nothingLeft() {
  skipBlanks();
  return atEnd();
}

Text ItemReader::unquoted(bool number) {
  Text item;
  while (!atEnd()) {
    const char c = bytes_[at_];
    if (c == ',') {
      ++at_;
      return item;
    }
    if (c == '\r') {
      takeLineEnd();
      return item;
    }
    if (number && c == ' ') {
      endItem();
      return item;
    }
    if (c != '\n') item += c;
    ++at_;
  }
  return item;
}

Text ItemReader::number() {
  skipBlanks();
  return unquoted(true);
}

Text ItemReader::text() {
  skipBlanks();
  if (peek() != '"') {
    Text item = unquoted(false);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    return item;
  }
  ++at_;
  Text item;
  while (!atEnd() && bytes_[at_] != '"') item += bytes_[at_++];
  if (!atEnd()) ++at_;  // the closing quote
  endItem();
  return item;
}

Text ItemReader::line() {
  Text line;
  while (!atEnd()) {
    const char c = bytes_[at_];
    if (c == '\r') {
      takeLineEnd();
      break;
    }
    ++at_;
    if (c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace DataFile
