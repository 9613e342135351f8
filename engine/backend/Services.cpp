#include "engine/backend/Services.h"

#include "engine/backend/LocalAnalytics.h"
#include "engine/core/RunScoped.h"

namespace engine::backend {
namespace {

struct Installed {
    LocalAnalytics local;
    IBackendAnalytics* backend = nullptr;
    IEngineAnalytics* engine = nullptr;
    IAttribution* attribution = nullptr;
};

Installed& installed() {
    static RunScoped<Installed> state;
    return state.get();
}

} // namespace

IBackendAnalytics& Services::backendAnalytics() {
    auto& s = installed();
    return s.backend ? *s.backend : s.local;
}

IEngineAnalytics& Services::engineAnalytics() {
    auto& s = installed();
    return s.engine ? *s.engine : s.local;
}

IAttribution& Services::attribution() {
    auto& s = installed();
    return s.attribution ? *s.attribution : s.local;
}

LocalAnalytics& Services::localAnalytics() {
    return installed().local;
}

void Services::setBackendAnalytics(IBackendAnalytics* service) {
    installed().backend = service;
}

void Services::setEngineAnalytics(IEngineAnalytics* service) {
    installed().engine = service;
}

void Services::setAttribution(IAttribution* service) {
    installed().attribution = service;
}

} // namespace engine::backend
