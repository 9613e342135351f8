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

// The server's own answers, told from a page of anything else in the way (a proxy, a captive portal,
// another server on the port): a refusal is a JSON object naming its reason, and a document write is
// confirmed with the version it wrote.
inline bool isServerRefusal(const std::string& body) {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    return answer.is_object() && !textMember(answer, "error").empty();
}

inline bool confirmsWrite(const nlohmann::json& answer) {
    return answer.is_object() && integerMember(answer, "version") > 0;
}

} // namespace engine::backend
