#pragma once
#include <string>
#include <vector>

namespace engine {

// The named sorting layers, drawn in list order (renderers on a later layer draw over earlier ones).
// The list comes from "data/sorting-layers.json" (a JSON list of names) when the assets have one, else
// the built-in one; "Default" is always on it.
class SortingLayer {
public:
    static const std::vector<std::string>& layers();
    static void setLayers(std::vector<std::string> names);
    // Draw rank of a layer; an unknown name is logged once and ranks as "Default".
    static int value(const std::string& name);
    static bool exists(const std::string& name);
    // Bumped whenever the list changes, so renderers can cache their rank.
    static int version();
};

} // namespace engine
