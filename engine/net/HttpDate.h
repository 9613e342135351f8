#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT", also the obsolete RFC 850 and asctime forms that
// servers still send) as a UTC time; none when the text is not one.
std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text);

} // namespace engine
