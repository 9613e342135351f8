#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A fixed cohort per cohort key for every device, derived from the device identifier, reported as
// a user property; also decides whether the install's analytics are thinned.
class Cohort {
public:
    struct CohortEntry {
        int value = 0;
        std::string label;
        float fraction = 0.0f;
        bool operator==(const CohortEntry&) const = default;
    };

    static constexpr float thinningFactor = 0.2f;

    static std::optional<CohortEntry> getCohort(const std::string& key);
    static bool isThinned();
    static uint32_t cohortBits();

    // The rules behind both, on given bits: thinned when the low 16 bits over 65536 pass the factor;
    // an entry by walking the fractions with the bits 8 to 23 of the key hash mixed with the bits.
    static bool thinnedFor(uint32_t bits);
    static std::optional<CohortEntry> pick(const std::vector<CohortEntry>& entries, uint32_t x16);
};
