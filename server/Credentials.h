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
// A keyless BLAKE2b digest as hex: session tokens (random, so not guessable) are kept only as this.
std::string digest(const std::string& text);
// A BLAKE2b digest keyed with the server's secret, as hex: for texts that could be guessed (e-mail
// addresses), so that the digest cannot be checked against guesses without the secret.
std::string keyedDigest(const std::string& secret, const std::string& text);
// 32 random bytes: the secret of a server started without one.
std::string newSecret();

} // namespace credentials
} // namespace server
