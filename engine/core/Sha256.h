#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// The SHA-256 digest of a byte string, for picks that must come out the same on every device.
std::array<uint8_t, 32> sha256(std::string_view bytes);

} // namespace engine
