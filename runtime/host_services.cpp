// What the host services of every host share.
#include "host/host_services.h"

#include "host/serial_line.h"
#include "runtime/data_file.h"
#include "runtime/line_capture.h"
#include "runtime/line_log.h"

Text joinCommandWords(const std::vector<Text>& words) {
  Text line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) line += ' ';
    line += words[i];
  }
  return line;
}

namespace Host {

void closeAll() {
  LineCapture::stop();
  LineLog::stop();
  DataFile::closeAll();
  SerialLine::close();
}

}  // namespace Host
