/*
 * Hashes a text with fixed 32-bit arithmetic over its UTF-16 units. Both overloads feed the same
 * hasher until the text ends or a unit of 0 comes. The UTF-8 one first decodes each code point, so
 * valid UTF-8 gives the same number as the same text in UTF-16.
 */
#include "framework/StableStringHash.h"

namespace {

// Two accumulators over alternate units, each step h = h * 33 ^ unit, all with 32-bit wrap-around.
class PairHasher {
public:
    // False once a 0 unit has ended the hashing.
    bool add(uint32_t unit) {
        if (unit == 0)
            return false;
        uint32_t& h = mFirst ? mH1 : mH2;
        // For the text "a" mH1 becomes 5381 * 33 ^ 97 = 177604, and mH2 keeps its start value.
        h = (h * 33u) ^ unit;
        mFirst = !mFirst;
        return true;
    }
    int32_t result() const { return static_cast<int32_t>(mH1 + mH2 * 1566083941u); }

private:
    uint32_t mH1 = 5381;
    uint32_t mH2 = 5381;
    bool mFirst = true;
};

// Decodes one code point from UTF-8 at i (advancing i); malformed input gives U+FFFD for one byte.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size())
            return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            return ((b0 & 0x1Fu) << 6) | static_cast<uint32_t>(c1);
        }
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            uint32_t cp = ((b0 & 0x0Fu) << 12) | (static_cast<uint32_t>(c1) << 6) | static_cast<uint32_t>(c2);
            // Refuses overlong forms and encoded surrogates, which then fall through to the
            // malformed case.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                i += 3;
                return cp;
            }
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            uint32_t cp = ((b0 & 0x07u) << 18) | (static_cast<uint32_t>(c1) << 12) |
                          (static_cast<uint32_t>(c2) << 6) | static_cast<uint32_t>(c3);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                i += 4;
                return cp;
            }
        }
    }
    // The bytes after a bad one are decoded afresh: E2 82 at the end of a text gives U+FFFD twice.
    i += 1;
    return 0xFFFD;
}

} // namespace

int32_t StableStringHash(std::u16string_view text) {
    PairHasher h;
    for (char16_t unit : text)
        if (!h.add(unit))
            break;
    return h.result();
}

int32_t StableStringHash(std::string_view utf8) {
    PairHasher h;
    size_t i = 0;
    while (i < utf8.size()) {
        const uint32_t cp = decodeUtf8(utf8, i);
        if (cp < 0x10000) {
            if (!h.add(cp))
                break;
        } else {
            // Splits into a surrogate pair: U+1F600 leaves v = 0xF600, giving D83D and DE00.
            // Neither half can be 0, so a pair never ends the hashing.
            const uint32_t v = cp - 0x10000;
            if (!h.add(0xD800 + (v >> 10)) || !h.add(0xDC00 + (v & 0x3FF)))
                break;
        }
    }
    return h.result();
}
