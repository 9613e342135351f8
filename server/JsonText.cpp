#include "server/JsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace server {

namespace {

// One pass over the text, containers kept on a stack of their own so deep nesting needs no deep
// recursion. Optionally keeps the string member wanted of the outermost object.
class Scanner {
public:
    Scanner(std::string_view text, const std::string_view* wanted) : mText(text), mWanted(wanted) {}

    bool run() {
        // A byte order mark is passed over, as the full parser does.
        if (mText.substr(0, 3) == "\xEF\xBB\xBF")
            mAt = 3;
        std::vector<char> open;
        bool takeNext = false;
        for (;;) {
            // A value.
            space();
            if (mAt >= mText.size())
                return false;
            const char c = mText[mAt];
            bool done = true;
            bool takeAfter = false;
            if (c == '{' || c == '[') {
                if (open.empty())
                    mOuterObject = c == '{';
                if (takeNext)
                    mMember.reset();
                if (open.size() >= JsonText::kMaxDepth)
                    return false;
                ++mAt;
                space();
                if (mAt < mText.size() && mText[mAt] == (c == '{' ? '}' : ']')) {
                    ++mAt;
                } else {
                    open.push_back(c);
                    if (c == '{' && !key(open.size() == 1, takeAfter))
                        return false;
                    done = false;
                }
            } else if (c == '"') {
                std::string* into = nullptr;
                if (takeNext) {
                    mMember.emplace();
                    into = &*mMember;
                }
                if (!string(into))
                    return false;
            } else {
                if (takeNext)
                    mMember.reset();
                if (!scalar())
                    return false;
            }
            takeNext = takeAfter;
            if (!done)
                continue;
            // After a value: close containers, or go on to the next element.
            for (;;) {
                space();
                if (open.empty())
                    return mAt == mText.size();
                if (mAt >= mText.size())
                    return false;
                const char next = mText[mAt++];
                if (next == (open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                    continue;
                }
                if (next != ',')
                    return false;
                if (open.back() == '{' && !key(open.size() == 1, takeNext))
                    return false;
                break;
            }
        }
    }

    bool outerObject() const { return mOuterObject; }
    std::optional<std::string>& member() { return mMember; }

private:
    void space() {
        while (mAt < mText.size() &&
               (mText[mAt] == ' ' || mText[mAt] == '\n' || mText[mAt] == '\r' || mText[mAt] == '\t'))
            ++mAt;
    }

    // A member's name and its colon; take tells whether it is the member wanted.
    bool key(bool outer, bool& take) {
        space();
        if (mAt >= mText.size() || mText[mAt] != '"')
            return false;
        std::string name;
        if (!string(outer && mWanted ? &name : nullptr))
            return false;
        take = outer && mWanted && name == *mWanted;
        space();
        if (mAt >= mText.size() || mText[mAt] != ':')
            return false;
        ++mAt;
        return true;
    }

    // A string from its opening quote; its text goes into into unless that is null.
    bool string(std::string* into) {
        ++mAt;
        for (;;) {
            const size_t run = mAt;
            while (mAt < mText.size()) {
                const auto b = static_cast<unsigned char>(mText[mAt]);
                if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80)
                    break;
                ++mAt;
            }
            if (into)
                into->append(mText.data() + run, mAt - run);
            if (mAt >= mText.size())
                return false;
            const auto b = static_cast<unsigned char>(mText[mAt]);
            if (b == '"') {
                ++mAt;
                return true;
            }
            if (b < 0x20)
                return false;
            if (b == '\\') {
                if (!escape(into))
                    return false;
            } else if (!multibyte(into)) {
                return false;
            }
        }
    }

    bool escape(std::string* into) {
        if (++mAt >= mText.size())
            return false;
        const char e = mText[mAt++];
        char plain = 0;
        switch (e) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u':
            break;
        default:
            return false;
        }
        if (e != 'u') {
            if (into)
                into->push_back(plain);
            return true;
        }
        uint32_t code = 0;
        if (!hex4(code))
            return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Only with its low half.
            uint32_t low = 0;
            if (mText.substr(mAt, 2) != "\\u")
                return false;
            mAt += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (into)
            utf8(code, *into);
        return true;
    }

    bool hex4(uint32_t& code) {
        if (mAt + 4 > mText.size())
            return false;
        for (int i = 0; i < 4; ++i) {
            const char h = mText[mAt++];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            code = code << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    }

    static void utf8(uint32_t code, std::string& out) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | code >> 6));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | code >> 12));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | code >> 18));
            out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // One UTF-8 sequence of two to four bytes: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    bool multibyte(std::string* into) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(mText[mAt + i]); };
        const unsigned char lead = byte(0);
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (mAt + length > mText.size() || byte(1) < low || byte(1) > high)
            return false;
        for (size_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return false;
        if (into)
            into->append(mText.data() + mAt, length);
        mAt += length;
        return true;
    }

    // A number, true, false or null.
    bool scalar() {
        for (const std::string_view word : {"true", "false", "null"})
            if (mText.substr(mAt, word.size()) == word) {
                mAt += word.size();
                return true;
            }
        const auto digit = [&] { return mAt < mText.size() && mText[mAt] >= '0' && mText[mAt] <= '9'; };
        const auto digits = [&] {
            if (!digit())
                return false;
            while (digit())
                ++mAt;
            return true;
        };
        const size_t start = mAt;
        if (mAt < mText.size() && mText[mAt] == '-')
            ++mAt;
        if (mAt < mText.size() && mText[mAt] == '0')
            ++mAt;
        else if (!digits())
            return false;
        if (mAt < mText.size() && mText[mAt] == '.') {
            ++mAt;
            if (!digits())
                return false;
        }
        if (mAt < mText.size() && (mText[mAt] == 'e' || mText[mAt] == 'E')) {
            ++mAt;
            if (mAt < mText.size() && (mText[mAt] == '+' || mText[mAt] == '-'))
                ++mAt;
            if (!digits())
                return false;
        }
        // What does not fit a 64-bit integer is read as a double, and must fit that.
        const std::string_view number = mText.substr(start, mAt - start);
        if (number.size() > 18 || number.find_first_of(".eE") != std::string_view::npos)
            return std::isfinite(std::strtod(std::string(number).c_str(), nullptr));
        return true;
    }

    std::string_view mText;
    const std::string_view* mWanted;
    size_t mAt = 0;
    bool mOuterObject = false;
    std::optional<std::string> mMember;
};

} // namespace

bool JsonText::valid(std::string_view text) {
    return Scanner(text, nullptr).run();
}

JsonText::Member JsonText::stringMember(std::string_view text, std::string_view key) {
    Scanner scanner(text, &key);
    Member out;
    if (!scanner.run() || !scanner.outerObject())
        return out;
    out.object = true;
    out.text = std::move(scanner.member());
    return out;
}

} // namespace server
