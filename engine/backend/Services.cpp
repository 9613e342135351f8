/*
 * Holds one set of services per engine run and picks which object answers each interface. For most
 * interfaces a null pointer means the built-in local object and a setter swaps in another;
 * accounts and cloud documents come straight from the web client. The other web variants are built
 * with the set but answer the general getters only once installed, for example by
 * setGameServices(&webGameServices()). The getters of concrete types ignore installs and return
 * the built-in objects.
 */
#include "engine/backend/Services.h"

#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/LocalGameServices.h"
#include "engine/backend/WebBackend.h"
#include "engine/backend/WebGameServices.h"
#include "engine/core/RunScoped.h"

namespace engine::backend {
namespace {

// The pointers are not owned. web must stay declared before webGame, webDependencies and
// webRemote: they are built with a reference to it, and members are destroyed in reverse order, so
// it outlives them. Sharing one client also means sharing one session: the account signed in
// through accountService() is the one webGame works for.
struct Installed {
    LocalAnalytics local;
    IBackendAnalytics* backend = nullptr;
    IEngineAnalytics* engine = nullptr;
    IAttribution* attribution = nullptr;
    LocalGameServices localGame;
    IGameServices* game = nullptr;
    LocalAdMediation localAds;
    IAdMediation* ads = nullptr;
    LocalBackendDependencies localDependencies;
    IBackendDependencies* dependencies = nullptr;
    LocalRemoteConfig localRemote;
    IRemoteConfig* remote = nullptr;
    LocalShareSheet localShare;
    IShareSheet* share = nullptr;
    WebBackend web;
    WebGameServices webGame{web};
    WebBackendDependencies webDependencies{web};
    WebRemoteConfig webRemote{web};
};

Installed& installed() {
    // The static holds the RunScoped wrapper, and state.get() is asked on each call, so the
    // getters and setters here keep no set from an earlier run.
    static RunScoped<Installed> state;
    return state.get();
}

} // namespace

IBackendAnalytics& Services::backendAnalytics() {
    auto& s = installed();
    // One LocalAnalytics stands in for all three analytics interfaces, so with nothing installed
    // their calls land in the same object.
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

IAccountService& Services::accountService() {
    return installed().web;
}

ICloudDocuments& Services::cloudDocuments() {
    return installed().web;
}

WebBackend& Services::webBackend() {
    return installed().web;
}

LocalAnalytics& Services::localAnalytics() {
    return installed().local;
}

IGameServices& Services::gameServices() {
    auto& s = installed();
    return s.game ? *s.game : s.localGame;
}

LocalGameServices& Services::localGameServices() {
    return installed().localGame;
}

WebGameServices& Services::webGameServices() {
    return installed().webGame;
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

void Services::setGameServices(IGameServices* service) {
    installed().game = service;
}

IAdMediation& Services::adMediation() {
    auto& s = installed();
    return s.ads ? *s.ads : s.localAds;
}

LocalAdMediation& Services::localAdMediation() {
    return installed().localAds;
}

void Services::setAdMediation(IAdMediation* service) {
    installed().ads = service;
}

IBackendDependencies& Services::backendDependencies() {
    auto& s = installed();
    return s.dependencies ? *s.dependencies : s.localDependencies;
}

LocalBackendDependencies& Services::localBackendDependencies() {
    return installed().localDependencies;
}

WebBackendDependencies& Services::webBackendDependencies() {
    return installed().webDependencies;
}

WebRemoteConfig& Services::webRemoteConfig() {
    return installed().webRemote;
}

void Services::setBackendDependencies(IBackendDependencies* service) {
    installed().dependencies = service;
}

IRemoteConfig& Services::remoteConfig() {
    auto& s = installed();
    // localRemote and webRemote are separate objects: a document served to localRemoteConfig() is
    // not read here once webRemote is installed.
    return s.remote ? *s.remote : s.localRemote;
}

LocalRemoteConfig& Services::localRemoteConfig() {
    return installed().localRemote;
}

void Services::setRemoteConfig(IRemoteConfig* service) {
    installed().remote = service;
}

IShareSheet& Services::shareSheet() {
    auto& s = installed();
    return s.share ? *s.share : s.localShare;
}

LocalShareSheet& Services::localShareSheet() {
    return installed().localShare;
}

void Services::setShareSheet(IShareSheet* service) {
    installed().share = service;
}

} // namespace engine::backend
