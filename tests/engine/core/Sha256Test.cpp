/*
 * Compares the SHA-256 digests of four texts, written as lowercase hex, with known values. The
 * lengths run from empty to many 64-byte blocks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Sha256.h"

namespace {

std::string hex(std::string_view text) {
    std::string out;
    for (uint8_t b : engine::sha256(text)) {
        // Room for two digits and the closing zero. The %02x keeps a leading zero, so byte 5 gives
        // "05" and the digest keeps its 64 digits.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

TEST(Sha256Test, StandardVectorsAcrossThePaddingBoundaries) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(c.text), c.digest) << c.text.size();
}

} // namespace
