#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The RFC 1123 time text that checkpoints and cloud metadata store ("Thu, 01 Jan 2026 10:00:00 GMT"),
// written and read the same on every machine, whatever its locale.
namespace Rfc1123 {

std::string format(std::chrono::sys_seconds time);
// The exact form only: day and month names in English, two-digit fields, "GMT", and a day name that
// matches the date. Anything else gives no time.
std::optional<std::chrono::sys_seconds> parse(std::string_view text);

} // namespace Rfc1123
