/*
 * Assigns the device to a weighted cohort of a named experiment. Experiments::getCohort finds the
 * experiment by its whole label and asks it for its cohort, which is drawn from a seeded random
 * value and then kept in the run's list.
 */
#include "services/Experiments.h"

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/DeviceInfo.h"
#include "framework/Formatter.h"
#include "framework/RandomModel.h"
#include "framework/StableStringHash.h"
#include "services/Analytics.h"

Experiments::Experiment::Experiment(std::string label_, int cohorts, int size) : label(std::move(label_)) {
    if (cohorts > 0 && size > 0) {
        // Three cohorts of 20 give the weights {40, 20, 20, 20}. Six of 20 take 120, so cohort 0
        // gets 0 and maxWeight becomes 120.
        const long long taken = static_cast<long long>(cohorts) * size;
        cohortWeights.push_back(taken <= 100 ? static_cast<int>(100 - taken) : 0);
        cohortWeights.insert(cohortWeights.end(), static_cast<size_t>(cohorts), size);
    } else {
        engine::Log::info("Incorrect definition of experiment cohorts for " + label + " with cohorts " +
                          std::to_string(cohorts) + " / sz " + std::to_string(size));
        cohortWeights = {100};
    }
    for (int w : cohortWeights)
        maxWeight += w;
}

int Experiments::Experiment::cohortFor(float v) const {
    // With weights {40, 20, 20, 20}, v = 0.5 gives n = 50; the running sums are 40, then 60, so
    // cohort 1 is picked.
    const int n = static_cast<int>(v * static_cast<float>(maxWeight));
    int sum = 0;
    for (size_t i = 0; i < cohortWeights.size(); ++i) {
        sum += cohortWeights[i];
        if (sum > n)
            return static_cast<int>(i);
    }
    return -1;
}

int Experiments::Experiment::getCohort() {
    if (savedCohort >= 0)
        return savedCohort;
    // The random state is put back after the draw; otherwise asking for a cohort would change the
    // random numbers that follow elsewhere.
    const RandomState previous = RandomModel::GetState();
    RandomModel::SetSeed(StableStringHash("Prismhop" + label + DeviceInfo::uniqueIdentifier()));
    const float v = RandomModel::SeededValue();
    RandomModel::RestoreState(previous);
    const int cohort = cohortFor(v);
    if (cohort >= 0)
        savedCohort = cohort;
    return cohort;
}

std::vector<Experiments::Experiment>& Experiments::activeExperiments() {
    struct Registry {
        std::vector<Experiment> list{Experiment("Experiment_ftue>Endless|Level|Home", 3, 20)};
    };
    static engine::RunScoped<Registry> registry;
    return registry.get().list;
}

int Experiments::getCohort(const std::string& label, bool setUserProperty) {
    for (auto& e : activeExperiments()) {
        if (e.label != label)
            continue;
        const int cohort = e.getCohort();
        if (setUserProperty)
            Analytics::setUserProperty(label, cohort);
        return cohort;
    }
    engine::Log::info("ERROR: Unable to find experiment named " + label);
    return -1;
}
