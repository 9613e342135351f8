#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Starts the attribution service once per run, with the app's token from "data/attribution.json",
// the environment of the build and the scene's log level, and writes its reports to the log.
class AttributionController : public engine::Behaviour {
public:
    static inline engine::Ref<AttributionController> Instance;
    std::string _logLevel = "verbose";

    template <class F> static void fields(F& f) { f("_logLevel", &AttributionController::_logLevel); }

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The token from the data file; empty when it is missing or not one.
    static std::string appToken();
};
