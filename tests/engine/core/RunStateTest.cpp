#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/RunScoped.h"

namespace {

struct Streak {
    static inline int length = 0;
    static inline std::vector<uint64_t> resetInRuns;
};

struct Tally {
    int count = 0;
};

Tally& tally() {
    static engine::RunScoped<Tally> t;
    return t.get();
}

} // namespace

ENGINE_RESET_EACH_RUN(Streak) {
    Streak::length = 0;
    Streak::resetInRuns.push_back(engine::Application::runCount());
}

// What one run leaves in static state is gone when the next run starts, whether the state is a
// run-scoped model or a plain static field with a reset, and a reset already sees the new run.
TEST(RunStateTest, EveryRunStartsFromTheFirstValues) {
    engine::Application::init({});
    const uint64_t first = engine::Application::runCount();
    ASSERT_FALSE(Streak::resetInRuns.empty());
    EXPECT_EQ(Streak::resetInRuns.back(), first);
    Streak::length = 7;
    tally().count = 3;

    engine::Application::init({}); // a restart without a shutdown first
    EXPECT_EQ(Streak::resetInRuns.back(), first + 1);
    EXPECT_EQ(Streak::length, 0);
    EXPECT_EQ(tally().count, 0);
    Streak::length = 2;
    engine::Application::shutdown();

    engine::Application::init({});
    EXPECT_EQ(Streak::length, 0);
    EXPECT_EQ(Streak::resetInRuns.back(), first + 2);
    engine::Application::shutdown();
}
