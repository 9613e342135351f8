#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// Counts the stars the player earns while the device cannot reach the internet, keeps the count in
// the preferences, and reports it as one analytics event once a web request gets through. After the
// first request that succeeds the run counts no more.
class TestCurrencyTracker : public engine::Behaviour {
public:
    static constexpr const char* PREFS_KEY = "OFFLINE_STARS";
    static inline engine::Ref<TestCurrencyTracker> _instance;

    bool _checkIsActive = false;
    bool _trackStars = false;
    float _initDelay = 1.0f;
    float _onlineCheckDelay = 5.0f;
    float _offlineCheckDelay = 10.0f;
    // Failed requests are tried again after _onlineCheckDelay, then twice as long each time up to this.
    float _maxCheckDelay = 300.0f;
    // An always-available public page: only whether it answers matters.
    std::string _probeUrl = "https://www.example.com/";

    template <class F> static void fields(F& f) {
        f("_initDelay", &TestCurrencyTracker::_initDelay);
        f("_onlineCheckDelay", &TestCurrencyTracker::_onlineCheckDelay);
        f("_offlineCheckDelay", &TestCurrencyTracker::_offlineCheckDelay);
        f("_maxCheckDelay", &TestCurrencyTracker::_maxCheckDelay);
        f("_probeUrl", &TestCurrencyTracker::_probeUrl);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void CheckConnection();
    void EarnCurrency(int32_t amount);
    void ReportOfflineProgress();

private:
    engine::Routine checkSequence();

    engine::RoutineHandle _baseCheckRoutine;
};
