/*
 * Parses JSON text after a cheap scan of its nesting, so that text which is too deep never reaches
 * the parser. Both failures come back as a discarded value, so callers need one test.
 */
#include "engine/core/Document.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

int documentDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside strings don't count, and an escaped quote doesn't end one: ["[["] has
        // depth 1.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest)
                deepest = depth;
            // The answer is already known here, so the result is at most 257.
            if (deepest > kMaxDocumentDepth)
                break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json parseDocument(std::string_view text, std::string_view name) {
    if (documentDepth(text) > kMaxDocumentDepth) {
        Log::error(std::string(name) + ": nested deeper than " + std::to_string(kMaxDocumentDepth) +
                   " levels; not read");
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The false turns exceptions off; bad text gives a discarded value instead.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace engine
