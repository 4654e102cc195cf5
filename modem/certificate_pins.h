// The certificates of telnet-over-TLS hosts the user has accepted although
// no authority vouches for them: one line a host, "host:port fingerprint",
// the fingerprint the certificate's SHA-256 in hexadecimal, in the file
// "known_certificates" of the configuration folder (account.h).
#pragma once
#include <optional>
#include <string>

namespace Modem {

std::string certificatePinsFile();

// The fingerprint accepted for `host` and `port`, if any. A file that cannot
// be read holds none.
std::optional<std::string> pinnedCertificate(const std::string& file, const std::string& host,
                                             int port);
// Remembers `fingerprint` for `host` and `port`, making the folder when it is
// missing; false when it cannot be written.
bool pinCertificate(const std::string& file, const std::string& host, int port,
                    const std::string& fingerprint);

}  // namespace Modem
