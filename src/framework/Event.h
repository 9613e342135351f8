#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A multicast notification: handlers are called in the order they were added, after the event's
// built-in default handler. A raise works on the handler list as it stood when the raise began, so
// handlers may add or remove handlers (their own included) while being called; the change counts
// from the next raise.
//
// Handlers are member functions bound to an object (add<&Listener::onGameStart>(this)), free
// functions (add<&onGameStart>()) or callables (add(lambda), which returns a handle for remove).
// Main thread only: nothing is locked.
template <class... Args> class Event {
public:
    using DefaultHandler = void (*)(Args...);

    // Identifies one callable added with add(std::function); pass it to remove. Unique for the life
    // of the event, so a stale handle never removes a later handler.
    class Handle {
    public:
        Handle() = default;
        explicit operator bool() const { return mId != 0; }

    private:
        friend class Event;
        explicit Handle(uint64_t id) : mId(id) {}
        uint64_t mId = 0;
    };

    constexpr Event() = default;
    constexpr explicit Event(DefaultHandler defaultHandler) : mDefault(defaultHandler) {}
    ~Event() { release(mCurrent); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <auto Method, class T> void add(T* object) {
        append({object, &memberThunk<Method, T>, nullptr});
    }
    template <auto Method, class T> void remove(T* object) { erase(object, &memberThunk<Method, T>); }
    template <auto Function> void add() { append({nullptr, &freeThunk<Function>, nullptr}); }
    template <auto Function> void remove() { erase(nullptr, &freeThunk<Function>); }
    Handle add(std::function<void(Args...)> fn) {
        const uint64_t id = ++mLastHandle;
        auto keep = std::make_shared<Callable>(Callable{std::move(fn), id});
        void* target = keep.get();
        append({target, &callableThunk, std::move(keep)});
        return Handle(id);
    }
    void remove(Handle handle) {
        if (!handle || !mCurrent)
            return;
        const auto& current = mCurrent->entries;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].invoke == &callableThunk &&
                static_cast<const Callable*>(current[i].target)->id == handle.mId) {
                auto& entries = writable().entries;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Calls the default handler, then every handler of the list as it stands now.
    void raise(Args... args) const {
        if (mDefault)
            mDefault(args...);
        List* list = mCurrent;
        if (!list || list->entries.empty())
            return;
        Pin pin{this, list};
        const Entry* e = list->entries.data();
        const size_t n = list->entries.size();
        for (size_t i = 0; i < n; ++i)
            e[i].invoke(e[i].target, args...);
    }
    void operator()(Args... args) const { raise(std::forward<Args>(args)...); }

    // Handlers added by listeners (the default handler not counted).
    size_t handlerCount() const { return mCurrent ? mCurrent->entries.size() : 0; }

private:
    using Invoke = void (*)(void*, Args...);
    struct Callable {
        std::function<void(Args...)> fn;
        uint64_t id;
    };
    struct Entry {
        void* target;
        Invoke invoke;
        std::shared_ptr<void> keep; // owns the callable of add(std::function)
    };
    // A raise pins the list it walks; a change during a raise writes a fresh copy instead, and the
    // last raise to let go of a replaced list deletes it.
    struct List {
        std::vector<Entry> entries;
        int pins = 0;
    };
    struct Pin {
        const Event* event;
        List* list;
        Pin(const Event* ev, List* l) : event(ev), list(l) { ++list->pins; }
        ~Pin() {
            if (--list->pins == 0 && list != event->mCurrent)
                delete list;
        }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
    };

    template <auto Method, class T> static void memberThunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }
    template <auto Function> static void freeThunk(void*, Args... args) { Function(args...); }
    static void callableThunk(void* target, Args... args) { static_cast<Callable*>(target)->fn(args...); }

    List& writable() {
        if (!mCurrent) {
            mCurrent = new List();
        } else if (mCurrent->pins > 0) {
            List* copy = new List();
            copy->entries = mCurrent->entries;
            mCurrent = copy; // the pinned list is deleted by its last raise
        }
        return *mCurrent;
    }
    void append(Entry e) { writable().entries.push_back(std::move(e)); }
    // Removes the most recently added matching handler; nothing when there is none.
    void erase(void* target, Invoke invoke) {
        if (!mCurrent)
            return;
        const auto& current = mCurrent->entries;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].target == target && current[i].invoke == invoke) {
                auto& entries = writable().entries;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    static void release(List* list) {
        if (list && list->pins == 0)
            delete list;
    }

    DefaultHandler mDefault = nullptr;
    List* mCurrent = nullptr;
    uint64_t mLastHandle = 0;
};
