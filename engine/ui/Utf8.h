#pragma once
#include <string>
#include <string_view>

namespace engine::utf8 {

// Code points of a UTF-8 text; malformed bytes become U+FFFD, so edits never split a character.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
std::string encode(char32_t c);

} // namespace engine::utf8
