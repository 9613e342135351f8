/*
 * Sorts the device into cohorts once per run and keeps the answers. The first call to getCohort,
 * isThinned or cohortBits hashes the device identifier into 32 bits, takes the thinning decision
 * from them and draws an entry for the built-in key; later calls read the stored state.
 */
#include "services/Cohort.h"

#include "engine/core/RunScoped.h"
#include "framework/DeviceInfo.h"
#include "framework/StableStringHash.h"
#include "services/Analytics.h"

namespace {

struct State {
    bool initialized = false;
    uint32_t cohortBits = 0;
    bool thinned = false;
    std::map<std::string, std::optional<Cohort::CohortEntry>> cohortResult;
};

State& state() {
    static engine::RunScoped<State> s;
    return s.get();
}

void define(State& s, const std::string& key, const std::vector<Cohort::CohortEntry>& entries) {
    if (s.cohortResult.count(key))
        return;
    const auto h = static_cast<uint32_t>(StableStringHash(key));
    const uint32_t x = ((h ^ s.cohortBits) >> 8) & 0xFFFFu;
    const auto chosen = Cohort::pick(entries, x);
    s.cohortResult[key] = chosen;
    Analytics::setUserProperty("Cohort_" + key, chosen ? chosen->label : std::string("null"));
}

State& initialized() {
    auto& s = state();
    if (s.initialized)
        return s;
    // Set before define() reports to Analytics, so a query made from there gets this state instead
    // of starting over.
    s.initialized = true;
    s.cohortBits = static_cast<uint32_t>(StableStringHash("Prismhop" + DeviceInfo::uniqueIdentifier()));
    s.thinned = Cohort::thinnedFor(s.cohortBits);
    define(s, "ftue",
           {{0, "classic1", 0.1f},
            {1, "run1", 0.1f},
            {2, "control1", 0.1f},
            {3, "ski1", 0.1f},
            {4, "endless", 100.0f}});
    return s;
}

} // namespace

bool Cohort::thinnedFor(uint32_t bits) {
    return static_cast<float>(bits & 0xFFFFu) / 65536.0f > thinningFactor;
}

std::optional<Cohort::CohortEntry> Cohort::pick(const std::vector<CohortEntry>& entries, uint32_t x16) {
    float b = static_cast<float>(x16 & 0xFFFFu) / 65536.0f;
    // With the ftue table, x16 = 0x4000 gives 0.25: 0.1 comes off twice, and the remaining 0.05
    // falls under the third fraction, so control1 is chosen. The 100.0 of the last entry takes
    // whatever is left.
    for (const auto& e : entries) {
        if (b < e.fraction)
            return e;
        b -= e.fraction;
    }
    return std::nullopt;
}

std::optional<Cohort::CohortEntry> Cohort::getCohort(const std::string& key) {
    auto& s = initialized();
    auto it = s.cohortResult.find(key);
    return it == s.cohortResult.end() ? std::nullopt : it->second;
}

bool Cohort::isThinned() {
    return initialized().thinned;
}

uint32_t Cohort::cohortBits() {
    return initialized().cohortBits;
}
