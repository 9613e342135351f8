#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Application.h"

namespace engine {

// A process-wide model that lives for one run of the application: the first access after
// Application::init makes a fresh instance, so a restarted engine (every test case) starts clean
// without fixture code.
//
//     Inventory& Inventory::Instance() {
//         static engine::RunScoped<Inventory> instance;
//         return instance.get();
//     }
//
// A model with a private constructor names `friend class engine::RunScoped<Inventory>;`.
template <class T> class RunScoped {
public:
    T& get() {
        const uint64_t run = Application::runCount();
        if (!mValue || mRun != run) {
            mValue.reset();        // the old run's instance goes before the new one is made
            mValue.reset(new T()); // models keep their constructors private to Instance()
            mRun = run;
        }
        return *mValue;
    }
    // Whether this run has made its instance yet (for shutdown paths that must not create one).
    bool exists() const { return mValue && mRun == Application::runCount(); }

private:
    std::unique_ptr<T> mValue;
    uint64_t mRun = 0;
};

// Plain static fields that a run changes (a flag, a list of live objects) go back to their first
// values when the next run starts, as the models above do. A source file names them once:
//
//     ENGINE_RESET_EACH_RUN(TutorialHelper) {
//         TutorialHelper::tutorialRunning = false;
//     }
//
// Application::init calls every reset right after the run count moves on, before anything of the
// new run exists.
using RunReset = void (*)();
bool addRunReset(RunReset reset);

} // namespace engine

#define ENGINE_RESET_EACH_RUN(Name)                                                                          \
    static void engineRunReset_##Name();                                                                     \
    [[maybe_unused]] static const bool engineRunResetAdded_##Name =                                          \
        ::engine::addRunReset(&engineRunReset_##Name);                                                       \
    static void engineRunReset_##Name()
