#pragma once
#include "engine/backend/AccountService.h"
#include "engine/backend/AdMediation.h"
#include "engine/backend/AnalyticsServices.h"
#include "engine/backend/BackendDependencies.h"
#include "engine/backend/GameServices.h"
#include "engine/backend/RemoteConfig.h"
#include "engine/backend/ShareSheet.h"

namespace engine::backend {

class LocalAdMediation;
class LocalAnalytics;
class LocalGameServices;
class WebBackend;
class WebGameServices;

// Where the game finds the online services. Each answers with its local stand-in unless a test (or
// a platform build) installs another; installs last for one run of the application.
class Services {
public:
    static IBackendAnalytics& backendAnalytics();
    static IEngineAnalytics& engineAnalytics();
    static IAttribution& attribution();
    // The stand-in of the three analytics receivers, for reading back what they were told.
    static LocalAnalytics& localAnalytics();
    static IGameServices& gameServices();
    // The stand-in of the game services, for scripting its answers and reading what it was asked.
    static LocalGameServices& localGameServices();
    // The game services on the backend server, for the signed-in account of webBackend(); the game
    // program installs them at its start.
    static WebGameServices& webGameServices();
    static IBackendDependencies& backendDependencies();
    // The check and the remote configuration on the backend server of webBackend(); the game program
    // installs them at its start.
    static WebBackendDependencies& webBackendDependencies();
    static WebRemoteConfig& webRemoteConfig();
    // The stand-in of the dependency check, for scripting its answer.
    static LocalBackendDependencies& localBackendDependencies();
    static IAdMediation& adMediation();
    // The stand-in of the advert mediation service, for scripting its answers.
    static LocalAdMediation& localAdMediation();
    static IRemoteConfig& remoteConfig();
    // The stand-in of the remote configuration, for serving a document and scripting its answers.
    static LocalRemoteConfig& localRemoteConfig();
    // Accounts and the cloud document: the game's backend server, through its web client.
    static IAccountService& accountService();
    static ICloudDocuments& cloudDocuments();
    // The web client itself, for pointing it at a server (tests start their own).
    static WebBackend& webBackend();
    static IShareSheet& shareSheet();
    static LocalShareSheet& localShareSheet();

    // nullptr goes back to the stand-in. The service must outlive the run.
    static void setBackendAnalytics(IBackendAnalytics* service);
    static void setEngineAnalytics(IEngineAnalytics* service);
    static void setAttribution(IAttribution* service);
    static void setGameServices(IGameServices* service);
    static void setAdMediation(IAdMediation* service);
    static void setBackendDependencies(IBackendDependencies* service);
    static void setRemoteConfig(IRemoteConfig* service);
    static void setShareSheet(IShareSheet* service);
};

} // namespace engine::backend
