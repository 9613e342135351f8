#pragma once
#include "engine/backend/AnalyticsServices.h"

namespace engine::backend {

class LocalAnalytics;

// Where the game finds the online services. Each answers with its local stand-in unless a test (or
// a platform build) installs another; installs last for one run of the application.
class Services {
public:
    static IBackendAnalytics& backendAnalytics();
    static IEngineAnalytics& engineAnalytics();
    static IAttribution& attribution();
    // The stand-in of the three analytics receivers, for reading back what they were told.
    static LocalAnalytics& localAnalytics();

    // nullptr goes back to the stand-in. The service must outlive the run.
    static void setBackendAnalytics(IBackendAnalytics* service);
    static void setEngineAnalytics(IEngineAnalytics* service);
    static void setAttribution(IAttribution* service);
};

} // namespace engine::backend
