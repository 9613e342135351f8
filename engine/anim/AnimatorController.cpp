/*
 * Turns a JSON document into the list of states an animator picks from by name, and answers
 * lookups on that list. Reading goes in two steps: readState fills one state at a time, and when
 * the list is complete the names held in next and defaultState are checked against it. Problems
 * are reported through the context, and the offending piece is dropped while the rest stays
 * usable. The registration at the end sends controller files through the same read as inline
 * controllers.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/JsonAsset.h"

namespace engine {

// The pointer leads into the states vector, so adding or removing states can invalidate it.
const AnimatorState* AnimatorController::find(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

// An empty or unknown defaultState falls back to the first state; null comes back only when there
// are no states.
const AnimatorState* AnimatorController::defaultStateInfo() const {
    if (const AnimatorState* s = find(defaultState))
        return s;
    return states.empty() ? nullptr : &states.front();
}

namespace {
bool readState(const Json& j, AnimatorState& s, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty()) {
        ctx.error("a state needs a \"name\"");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        if (key == "name") {
            s.name = val.get<std::string>();
        } else if (key == "clip") {
            // A state whose clip cannot be read stays, holding still.
            FieldTraits<std::shared_ptr<AnimationClip>>::read(val, s.clip, ctx);
        } else if (key == "speed") {
            // The result is ignored, so a bad value here does not cost the whole state.
            FieldTraits<float>::read(val, s.speed, ctx);
        } else if (key == "speedParameter") {
            FieldTraits<std::string>::read(val, s.speedParameter, ctx);
        } else if (key == "next") {
            FieldTraits<std::string>::read(val, s.next, ctx);
        } else {
            ctx.error("unknown state field \"" + key + "\"");
        }
    }
    return true;
}
} // namespace

bool AnimatorController::read(const Json& j, AnimatorController& c, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a controller expects an object {\"states\": [...]}");
        return false;
    }
    c.source = j;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        if (key == "defaultState") {
            FieldTraits<std::string>::read(val, c.defaultState, ctx);
        } else if (key == "states") {
            if (!val.is_array()) {
                ctx.error("\"states\" expects a list");
                continue;
            }
            for (const Json& sj : val) {
                AnimatorState s;
                if (!readState(sj, s, ctx))
                    continue;
                // Checked before the push, so the first of two equal names wins and find has one
                // answer.
                if (c.find(s.name)) {
                    ctx.error("two states named \"" + s.name + "\"; the later one is left out");
                    continue;
                }
                c.states.push_back(std::move(s));
            }
        } else {
            ctx.error("unknown controller field \"" + key + "\"");
        }
    }
    // Runs after all states are read because a state may name one listed further down, as when
    // "Open" goes on to a later "Opened".
    for (auto& s : c.states) {
        if (!s.next.empty() && !c.find(s.next)) {
            ctx.error("state \"" + s.name + "\" goes on to \"" + s.next + "\", which does not exist");
            s.next.clear();
        }
    }
    // Clearing the name makes defaultStateInfo fall back to the first state.
    if (!c.defaultState.empty() && !c.find(c.defaultState)) {
        ctx.error("the default state \"" + c.defaultState + "\" does not exist");
        c.defaultState.clear();
    }
    return true;
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation.
const bool controllerLoaderRegistered =
    registerJsonAssetLoader<AnimatorController>([](const Json& j, AnimatorController& c, ReadContext& ctx) {
        return AnimatorController::read(j, c, ctx);
    });
} // namespace

} // namespace engine
