#include "runtime/line_log.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/appending_file.h"

namespace LineLog {
namespace {

constexpr int64_t kPartialAfter = 1000000;  // microseconds without a line end
constexpr size_t kMostCells = 4096;         // a line longer than this is cut
constexpr size_t kMostMusic = 256;          // an ANSI tune runs at most this long
constexpr int kBusyPassesPerLook = 64;

int64_t systemMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// "2026-12-25 14:30:01.123 " in local time.
std::string stamp(int64_t micros) {
  const time_t seconds = static_cast<time_t>(micros / 1000000);
  tm local{};
  localtime_r(&seconds, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(micros / 1000 % 1000));
  return text;
}

// One line being drawn: a cell per character (its UTF-8), and the column.
struct Line {
  std::vector<std::string> cells;
  size_t column = 0;
  int64_t since = -1;  // when it began; negative while nothing has come

  bool begun() const { return since >= 0; }
  void begin(int64_t now) {
    if (since < 0) since = now;
  }
  void put(std::string character) {
    if (column >= kMostCells) return;
    if (column >= cells.size()) cells.resize(column + 1, " ");
    cells[column++] = std::move(character);
  }
  void moveRight(size_t count) {
    column = std::min(kMostCells, column + count);
    if (column > cells.size()) cells.resize(column, " ");
  }
  std::string text() const {
    std::string all;
    for (const std::string& cell : cells) all += cell;
    return all;
  }
  void clear() {
    cells.clear();
    column = 0;
    since = -1;
  }
};

enum class Parse {
  Text,
  Escape,     // after ESC
  Sequence,   // ESC [ ... up to its final byte
  Music,      // ESC [ M ... up to character 14
  String,     // ESC ] P X ^ _ ... up to BEL or ESC backslash
  StringEnd,  // ESC inside a string
};

AppendingFile file;
WallClock wallClock = systemMicros;
bool logTyped = false;
int busyPasses = 0;

Line receivedLine;
Parse parse = Parse::Text;
std::string parameters;
size_t musicLength = 0;
std::string utf8Pending;  // the bytes of a UTF-8 character so far
size_t utf8Needed = 0;

Line typedLine;

void write(Line& line, const char* mark) {
  file.append(stamp(line.since) + mark + line.text() + "\n");
  line.clear();
}

void putCp437(uint8_t byte) {
  std::string character;
  appendUtf8(character, cp437ToUnicode(byte));
  receivedLine.put(std::move(character));
}

// A UTF-8 character that did not complete: its bytes as CP437.
void dropPendingUtf8() {
  for (unsigned char byte : utf8Pending) putCp437(byte);
  utf8Pending.clear();
  utf8Needed = 0;
}

size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool validUtf8(const std::string& bytes) {
  const auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
  if (b0 == 0xE0 && b1 < 0xA0) return false;  // overlong
  if (b0 == 0xED && b1 > 0x9F) return false;  // a surrogate
  if (b0 == 0xF0 && b1 < 0x90) return false;  // overlong
  if (b0 == 0xF4 && b1 > 0x8F) return false;  // past U+10FFFF
  return true;
}

void character(uint8_t byte, bool utf8) {
  if (!utf8) {
    putCp437(byte);
    return;
  }
  if (utf8Needed > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8Pending.push_back(static_cast<char>(byte));
      if (utf8Pending.size() == utf8Needed) {
        if (validUtf8(utf8Pending)) {
          receivedLine.put(utf8Pending);
          utf8Pending.clear();
          utf8Needed = 0;
        } else {
          dropPendingUtf8();
        }
      }
      return;
    }
    dropPendingUtf8();
  }
  if (byte < 0x80) {
    receivedLine.put(std::string(1, static_cast<char>(byte)));
  } else if (const size_t length = utf8Length(byte)) {
    utf8Pending.assign(1, static_cast<char>(byte));
    utf8Needed = length;
  } else {
    putCp437(byte);
  }
}

// A control byte in the text: only those that move the drawing count.
void control(uint8_t byte, int64_t now) {
  switch (byte) {
    case '\n':
      receivedLine.begin(now);
      write(receivedLine, "");
      break;
    case '\r':
      receivedLine.column = 0;
      break;
    case '\b':
      if (receivedLine.column > 0) --receivedLine.column;
      break;
    case '\t':
      receivedLine.begin(now);
      receivedLine.moveRight(8 - receivedLine.column % 8);
      break;
    default:
      break;
  }
}

// The end of ESC [ ...: a move right leaves blanks, ESC [ M starts a tune
// (outside the vt profile), everything else is taken out.
void sequenceEnd(uint8_t final, bool utf8, int64_t now) {
  if (final == 'C') {
    const int count = parameters.empty() ? 1 : std::atoi(parameters.c_str());
    receivedLine.begin(now);
    receivedLine.moveRight(static_cast<size_t>(count > 0 ? count : 1));
  }
  parse = final == 'M' && parameters.empty() && !utf8 ? Parse::Music : Parse::Text;
  musicLength = 0;
}

void take(uint8_t byte, bool utf8, int64_t now) {
  switch (parse) {
    case Parse::Text:
      if (byte == 27) {
        if (!utf8Pending.empty()) dropPendingUtf8();
        parse = Parse::Escape;
      } else if (byte < 32 || byte == 127) {
        if (!utf8Pending.empty()) dropPendingUtf8();
        control(byte, now);
      } else {
        receivedLine.begin(now);
        character(byte, utf8);
      }
      return;
    case Parse::Escape:
      if (byte == '[') {
        parse = Parse::Sequence;
        parameters.clear();
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
        parse = Parse::String;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        // An intermediate (ESC ( 0): the byte after it ends the sequence.
      } else {
        parse = Parse::Text;
      }
      return;
    case Parse::Sequence:
      if (byte >= 0x40 && byte <= 0x7E) {
        sequenceEnd(byte, utf8, now);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (parameters.size() < 32) parameters.push_back(static_cast<char>(byte));
      } else if (byte == 27) {
        parse = Parse::Escape;
      } else if (byte < 0x20) {
        control(byte, now);  // acted on inside a sequence too
      } else {
        parse = Parse::Text;
      }
      return;
    case Parse::Music:
      if (byte == 14 || ++musicLength > kMostMusic) parse = Parse::Text;
      return;
    case Parse::String:
      if (byte == 7 || byte == 0x9C) parse = Parse::Text;
      if (byte == 27) parse = Parse::StringEnd;
      return;
    case Parse::StringEnd:
      parse = byte == '\\' ? Parse::Text : Parse::String;
      return;
  }
}

void writeOld(Line& line, const char* mark, int64_t now) {
  if (line.begun() && now - line.since >= kPartialAfter) write(line, mark);
}

void reset() {
  receivedLine.clear();
  typedLine.clear();
  parse = Parse::Text;
  parameters.clear();
  utf8Pending.clear();
  utf8Needed = 0;
  busyPasses = 0;
}
}  // namespace

std::string start(const std::string& path, bool typedToo, WallClock clock) {
  stop();
  reset();
  wallClock = clock ? clock : systemMicros;
  logTyped = typedToo;
  return file.start(path);
}

bool active() { return file.active(); }
bool typedToo() { return logTyped; }
bool busy() { return file.busy(); }
const std::string& path() { return file.path(); }

void received(uint8_t byte, bool utf8) {
  if (!file.active()) return;
  const bool wanted = parse == Parse::Text && byte >= 32 && byte != 127;
  // The clock is read for what begins a line or ends one.
  const int64_t now = (wanted && !receivedLine.begun()) || byte == '\n' || byte == '\t' ||
                              (parse == Parse::Sequence && byte == 'C')
                          ? wallClock()
                          : 0;
  take(byte, utf8, now);
}

void typed(const Text& key) {
  // An extended key (0 and its scan code) or one sent as a sequence (ESC
  // first) is no text.
  if (!file.active() || !logTyped || key.empty() || key[0] == 0 || key[0] == 27) return;
  for (unsigned char byte : key) {
    if (byte == '\r') {
      typedLine.begin(wallClock());
      write(typedLine, "> ");
    } else if (byte == '\b') {
      if (typedLine.column > 0) typedLine.cells.resize(--typedLine.column);
    } else if (byte >= 32 && byte != 127) {
      typedLine.begin(wallClock());
      std::string character;
      appendUtf8(character, cp437ToUnicode(byte));
      typedLine.put(std::move(character));
    }
  }
}

void keepUp(bool busy) {
  if (!file.active()) {
    file.keepUp(busy);
    return;
  }
  if (!busy || ++busyPasses >= kBusyPassesPerLook) {
    busyPasses = 0;
    const int64_t now = wallClock();
    writeOld(receivedLine, "", now);
    writeOld(typedLine, "> ", now);
  }
  file.keepUp(busy);
}

void flush() { file.flush(); }

void stop() {
  if (file.active()) {
    if (!utf8Pending.empty()) dropPendingUtf8();
    if (receivedLine.begun()) write(receivedLine, "");
    if (typedLine.begun()) write(typedLine, "> ");
  }
  file.stop();
}

std::string takeFailure() { return file.takeFailure(); }

}  // namespace LineLog
