#pragma once
#include <string>

namespace server {

// Password hashing, session tokens and digests, all through libsodium.
namespace credentials {

// Throws when libsodium cannot start.
void initialise();
// A salted argon2id hash in the library's self-describing text form.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);
// 32 random bytes as hex: what the client sends back as its bearer token.
std::string newToken();
// 16 random bytes as hex: an account id.
std::string newId();
// A keyless BLAKE2b digest as hex: tokens and deleted e-mail addresses are kept only as this.
std::string digest(const std::string& text);

} // namespace credentials
} // namespace server
