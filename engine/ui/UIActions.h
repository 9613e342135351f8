#pragma once
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"

namespace engine {

// A value handed to an action: nothing, or one bool, whole number, number or text.
using ActionArg = std::variant<std::monostate, bool, int, float, std::string>;

// Operations that documents may bind to interface events by name ("the scene binds the panel's buttons
// to the view's operations"). Types register them once, from their own source file:
//   ENGINE_REGISTER_UI_ACTION(GameSummaryView, restartGame);
// An action takes no argument or one bool, int, float or std::string. Every object also has "setActive".
class UIActions {
public:
    // Calls an action on a target: the target itself, or (for a game object) the object and then each
    // of its components in order, the first that has the action. False with a reason when none could.
    static bool call(Object* target, const std::string& name, const ActionArg& arg, std::string& error);
    static bool exists(const std::string& name);

    template <class T, class R, class... A> static bool add(const char* name, R (T::*method)(A...)) {
        return addInvoker(name, makeInvoker<T, A...>([method](T* t, auto&&... a) { (t->*method)(a...); }));
    }
    template <class T, class R, class... A> static bool add(const char* name, R (T::*method)(A...) const) {
        return addInvoker(name, makeInvoker<T, A...>([method](T* t, auto&&... a) { (t->*method)(a...); }));
    }

    template <class P> static std::optional<P> convert(const ActionArg& arg);
    static ActionArg fromJson(const Json& j);

private:
    // False when the object is not of the action's type or the argument does not fit.
    using Invoker = std::function<bool(Object*, const ActionArg&)>;
    static bool addInvoker(const char* name, Invoker invoker);

    template <class T, class... A, class Fn> static Invoker makeInvoker(Fn fn) {
        static_assert(sizeof...(A) <= 1, "interface actions take at most one argument");
        return [fn](Object* o, const ActionArg& arg) -> bool {
            T* t = dynamic_cast<T*>(o);
            if (!t)
                return false;
            if constexpr (sizeof...(A) == 0) {
                fn(t);
                return true;
            } else {
                using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                std::optional<P> v = convert<P>(arg);
                if (!v)
                    return false;
                fn(t, *v);
                return true;
            }
        };
    }
};

template <class P> std::optional<P> UIActions::convert(const ActionArg& arg) {
    if constexpr (std::is_same_v<P, bool>) {
        if (auto* b = std::get_if<bool>(&arg))
            return *b;
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg))
            return *s;
    } else if constexpr (std::is_integral_v<P>) {
        if (auto* i = std::get_if<int>(&arg))
            return static_cast<P>(*i);
    } else if constexpr (std::is_floating_point_v<P>) {
        if (auto* f = std::get_if<float>(&arg))
            return static_cast<P>(*f);
        if (auto* i = std::get_if<int>(&arg))
            return static_cast<P>(*i);
    } else if constexpr (std::is_enum_v<P>) {
        if (auto* i = std::get_if<int>(&arg))
            return static_cast<P>(*i);
    }
    return std::nullopt;
}

// One binding of an event to an action, as documents give it:
//   {"target": {"ref": "summary"}, "method": "exitGame", "argument": true}
// Without an argument the event's own value is passed (a slider's value, a toggle's state), if any.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    Json argument;
    // Set once a failing binding has been reported, so a broken button logs once.
    bool reported = false;

    template <class F> static void fields(F& f) {
        f("target", &PersistentCall::target);
        f("method", &PersistentCall::method);
        f("argument", &PersistentCall::argument);
    }
};

template <> struct FieldTraits<Json> {
    static bool read(const Json& j, Json& v, ReadContext&) {
        v = j;
        return true;
    }
    static Json write(const Json& v) { return v; }
    static void remap(Json&, const RemapTable&) {}
};

} // namespace engine

#define ENGINE_REGISTER_UI_ACTION(Type, method)                                                              \
    [[maybe_unused]] static const bool engineUIAction_##Type##_##method =                                    \
        ::engine::UIActions::add(#method, &Type::method)
