/*
 * Maps action names to type-erased invokers and runs them on a target. A name can hold several
 * invokers, one for each type that registered it, and call tries them until one accepts both the
 * object and the argument.
 */
#include "engine/ui/UIActions.h"

#include <map>
#include <vector>

namespace engine {
namespace {
// A function-local static, so it exists even when a registration in another source file runs first
// during static initialization.
std::map<std::string, std::vector<std::function<bool(Object*, const ActionArg&)>>>& registry() {
    static std::map<std::string, std::vector<std::function<bool(Object*, const ActionArg&)>>> r;
    return r;
}
} // namespace

bool UIActions::addInvoker(const char* name, Invoker invoker) {
    registry()[name].push_back(std::move(invoker));
    return true;
}

bool UIActions::exists(const std::string& name) {
    return registry().count(name) > 0;
}

ActionArg UIActions::fromJson(const Json& j) {
    if (j.is_boolean())
        return j.get<bool>();
    // Must precede is_number, which also accepts integers: 3 becomes an int, which convert can
    // still widen for a float parameter, while 2.5 becomes a float, which an int parameter
    // refuses.
    if (j.is_number_integer())
        return static_cast<int>(j.get<int64_t>());
    if (j.is_number())
        return j.get<float>();
    if (j.is_string())
        return j.get<std::string>();
    return std::monostate{};
}

bool UIActions::call(Object* target, const std::string& name, const ActionArg& arg, std::string& error) {
    if (!target) {
        error = "the target of \"" + name + "\" is missing";
        return false;
    }
    auto it = registry().find(name);
    if (it == registry().end()) {
        error = "no interface action \"" + name + "\" is registered";
        return false;
    }
    std::vector<Ref<Object>> candidates{Ref<Object>(target)};
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (auto& c : go->components())
            candidates.emplace_back(c.get());
    // An invoker that returns false has not run its method, so trying the next is harmless.
    for (auto& cand : candidates)
        for (auto& invoke : it->second)
            if (cand && invoke(cand.get(), arg))
                return true;
    error = "\"" + name + "\" does not fit the target " + target->name() + " or its argument";
    return false;
}

static const bool setActiveRegistered = UIActions::add("setActive", &GameObject::setActive);

} // namespace engine
