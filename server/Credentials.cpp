/*
 * Wraps libsodium for the sign-in code: passwords become salted hashes, and random bytes and
 * digests become lower-case hex texts through one shared helper. initialise() has to succeed
 * before the other functions are used. None of them keeps state of its own.
 */
#include "server/Credentials.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace server::credentials {

namespace {

std::string hex(const unsigned char* bytes, size_t size) {
    // sodium_bin2hex also writes a terminating null, so there is room for one more character,
    // dropped afterwards: 16 bytes take 33 characters and return 32.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::string randomHex(size_t size) {
    std::vector<unsigned char> bytes(size);
    randombytes_buf(bytes.data(), bytes.size());
    return hex(bytes.data(), bytes.size());
}

} // namespace

void initialise() {
    // A repeated call returns 1, which is no failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string hashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The library ends the text with a null, so the array converts directly.
    return out;
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    // Salt and cost are read from the hash itself, so hashes made with other limits still verify;
    // a malformed one gives false.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newToken() {
    return randomHex(32);
}

std::string newId() {
    return randomHex(16);
}

std::string digest(const std::string& text) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return hex(out, sizeof out);
}

std::string keyedDigest(const std::string& secret, const std::string& text) {
    // The secret, whatever its length, reduced to a key of the size the digest takes.
    unsigned char key[crypto_generichash_KEYBYTES];
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key,
                       sizeof key);
    // Unlike a plain memset, this is not optimised away.
    sodium_memzero(key, sizeof key);
    return hex(out, sizeof out);
}

std::string newSecret() {
    // Raw bytes, not hex: zeros may occur, so the length must travel with them.
    std::string out(32, '\0');
    randombytes_buf(out.data(), out.size());
    return out;
}

} // namespace server::credentials
