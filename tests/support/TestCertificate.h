#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A throw-away certificate for 127.0.0.1 and its key (cert.pem, key.pem in the folder), made with
// the openssl tool; false when it could not be made.
inline bool makeCertificate(const std::filesystem::path& folder) {
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace testsupport
