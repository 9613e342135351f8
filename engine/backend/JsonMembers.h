#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::backend {

// A member of a server's answer, read without trusting its type: absent or of another type, it reads
// as empty (or zero).
inline std::string textMember(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline int64_t integerMember(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

} // namespace engine::backend
