/*
 * Keeps accepted certificate fingerprints in a text file that is only ever appended to. Reader and
 * writer build the host's name through the same key(), so a pin is found again only under the same
 * spelling and port.
 */
#include "modem/certificate_pins.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "modem/account.h"

namespace Modem {
namespace {

std::string key(const std::string& host, int port) {
  // A colon marks an IPv6 address: "::1" with port 992 becomes "[::1]:992".
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

}  // namespace

std::string certificatePinsFile() { return configFolder() + "/known_certificates"; }

std::optional<std::string> pinnedCertificate(const std::string& file, const std::string& host,
                                             int port) {
  std::ifstream in(file);
  const std::string wanted = key(host, port);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, fingerprint;
    // No early exit: the last matching line wins, so an appended pin replaces an older one.
    if (words >> name >> fingerprint && name == wanted) found = fingerprint;
  }
  return found;
}

bool pinCertificate(const std::string& file, const std::string& host, int port,
                    const std::string& fingerprint) {
  const size_t slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolder(file.substr(0, slash))) return false;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string line = key(host, port) + " " + fingerprint + "\n";
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close() stands first so that it runs even after a failed write.
  written = ::close(fd) == 0 && written;
  return written;
}

}  // namespace Modem
