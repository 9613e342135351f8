// The precompiled header (CMake option PRISMHOP_PCH): the standard library and JSON headers that most
// translation units of the engine and the game include. Sources still include what they use, so a build
// without it is the same.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
