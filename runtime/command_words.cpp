/*
 * Joins words with single spaces; nothing is quoted or escaped.
 */
#include "host/host_services.h"

Text joinCommandWords(const std::vector<Text>& words) {
  Text line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) line += ' ';
    line += words[i];
  }
  return line;
}
