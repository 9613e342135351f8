#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Every document the game reads (scenes, templates, shapes, clips, data, saves kept as JSON) nests at
// most this deep: the readers behind the parser recurse, so deeper text is refused before they run.
constexpr int kMaxDocumentDepth = 256;

// How deep the arrays and objects of a JSON text nest; stops counting just past the limit.
int documentDepth(std::string_view text);

// The parsed document, or a discarded value for text that is not JSON or nests too deeply (the
// latter logged with `name`).
nlohmann::json parseDocument(std::string_view text, std::string_view name);

} // namespace engine
