#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"

// A named object template of a catalogue: the name level files and the layout look up.
struct CatalogEntry {
    std::string name;
    engine::Ref<engine::GameObject> prefab;
    // Designer ordering for the editor; nothing in play reads it.
    int32_t sortOrder = 0;

    template <class F> static void fields(F& f) {
        f("name", &CatalogEntry::name);
        f("prefab", &CatalogEntry::prefab);
        f("sortOrder", &CatalogEntry::sortOrder);
    }

    // A special entry a catalogue leaves out has neither a name nor a template.
    bool isMissing() const { return name.empty() && !prefab; }
};
