#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"

namespace engine {

// An interface event (a click, a changed value): the bindings a document gave it, then the listeners code
// added at run time, in the order added. A binding or listener that throws is logged and the rest still
// run. Copies (instantiated objects) take the bindings only: listeners belong to the code that added them.
template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    std::vector<PersistentCall> persistentCalls;

    UIEvent() = default;
    UIEvent(const UIEvent& o) : persistentCalls(o.persistentCalls) {}
    UIEvent& operator=(const UIEvent& o) {
        persistentCalls = o.persistentCalls;
        return *this;
    }
    ~UIEvent() { *mAlive = false; }

    // Returns an id for removeListener.
    int addListener(Listener listener) {
        int id = mNextId++;
        mListeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void removeListener(int id) {
        std::erase_if(mListeners, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the listeners added at run time; document bindings stay.
    void removeAllListeners() { mListeners.clear(); }
    int listenerCount() const { return static_cast<int>(mListeners.size()); }

    void invoke(Args... args) { invokeFrom(nullptr, args...); }
    // As invoke, naming `source` (the widget) in log lines.
    void invokeFrom(const Component* source, Args... args) {
        auto alive = mAlive;
        ActionArg value = dynamicArg(args...);
        for (size_t i = 0; i < persistentCalls.size() && *alive; ++i) {
            PersistentCall& call = persistentCalls[i];
            ActionArg arg = call.argument.is_null() ? value : UIActions::fromJson(call.argument);
            std::string error;
            bool ok =
                guard(source, [&] { return UIActions::call(call.target.get(), call.method, arg, error); });
            if (*alive && !ok && !error.empty() && !call.reported) {
                call.reported = true;
                Log::error(where(source) + "cannot call the bound action: " + error);
            }
        }
        if (!*alive)
            return;
        // Listeners added while invoking wait for the next invoke; removed ones are skipped.
        std::vector<Entry> snapshot = mListeners;
        for (auto& e : snapshot) {
            if (!*alive)
                return;
            bool present = false;
            for (auto& l : mListeners)
                present |= l.id == e.id;
            if (present)
                guard(source, [&] {
                    (*e.fn)(args...);
                    return true;
                });
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };

    static std::string where(const Component* source) {
        return source && source->gameObject()
                   ? source->gameObject()->path() + " (" + source->typeName() + "): "
                   : "";
    }

    template <class Fn> static bool guard(const Component* source, Fn&& fn) {
        try {
            return fn();
        } catch (const std::exception& e) {
            Log::exception(where(source) + "event listener threw: " + e.what());
        } catch (...) {
            Log::exception(where(source) + "event listener threw an unknown exception");
        }
        return true;
    }

    static ActionArg dynamicArg() { return std::monostate{}; }
    template <class A> static ActionArg dynamicArg(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                      std::is_same_v<A, std::string>)
            return a;
        else
            return std::monostate{};
    }

    std::vector<Entry> mListeners;
    int mNextId = 1;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

template <class... Args> struct FieldTraits<UIEvent<Args...>> {
    static bool read(const Json& j, UIEvent<Args...>& v, ReadContext& ctx) {
        return FieldTraits<std::vector<PersistentCall>>::read(j, v.persistentCalls, ctx);
    }
    static Json write(const UIEvent<Args...>& v) {
        return FieldTraits<std::vector<PersistentCall>>::write(v.persistentCalls);
    }
    static void remap(UIEvent<Args...>& v, const RemapTable& t) {
        FieldTraits<std::vector<PersistentCall>>::remap(v.persistentCalls, t);
    }
};

} // namespace engine
