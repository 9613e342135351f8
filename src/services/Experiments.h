#pragma once
#include <string>
#include <vector>

// A/B experiments with weighted cohorts; a device's cohort is picked from a seed of the device
// identifier, so it is the same in every run.
class Experiments {
public:
    struct Experiment {
        std::string label;
        std::vector<int> cohortWeights;
        int savedCohort = -1;
        int maxWeight = 0;

        // Weight 100 - cohorts x size for cohort 0 (0 when that is negative), then size for each.
        Experiment(std::string label, int cohorts, int size);
        int getCohort();
        // The pick for a draw v in [0, 1]; -1 when no running sum passes v x maxWeight.
        int cohortFor(float v) const;
    };

    // The cohort of a registered experiment (reported as a user property when asked), else -1.
    static int getCohort(const std::string& label, bool setUserProperty);
    static std::vector<Experiment>& activeExperiments();
};
