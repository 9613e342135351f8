#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RunScoped.h"

// The live instances of one kind of level object, in the order they joined; each run of the engine
// starts with an empty set. Walks go over a copy, so a member may leave while it is visited.
template <class T> class LiveSet {
public:
    static std::vector<engine::Ref<T>>& items() {
        static engine::RunScoped<std::vector<engine::Ref<T>>> set;
        return set.get();
    }
    static void join(T* item) {
        auto& set = items();
        if (std::none_of(set.begin(), set.end(), [item](const engine::Ref<T>& r) { return r.get() == item; }))
            set.emplace_back(item);
    }
    static void leave(T* item) {
        std::erase_if(items(), [item](const engine::Ref<T>& r) { return !r || r.get() == item; });
    }
    template <class F> static void forEach(F&& f) {
        const auto all = items();
        for (const auto& r : all)
            if (r)
                f(r.get());
    }
};
