#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/backend/AccountService.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/GameplayEvents.h"

// The persistent sign-in controller: the single owner of who is signed in to the backend's account
// service. It attaches to the service once the backend is ready (or at the first account request),
// and raises OnAuthStateChange whenever the signed-in user changes.
class AuthenticationController : public engine::Behaviour {
public:
    // Header and body of the popup that reports a sign-up or sign-in.
    using MessageCallback = std::function<void(const std::string& header, const std::string& body)>;

    // The controller of the running game; none before it is created.
    static inline engine::Ref<AuthenticationController> instance;

    // The signed-in user's identifier; empty when nobody is signed in.
    std::string userID;
    std::string displayName;
    std::string emailAddress;
    bool authenticated = false;

    void CreateUser(const std::string& email, const std::string& password, MessageCallback callback);
    void SighIn(const std::string& email, const std::string& password, MessageCallback callback);
    void SignOut(MessageCallback callback);
    // Reached through OnUserAccountDelete; email and userId are not needed by the service.
    void DeleteAccount(const std::string& email, const std::string& userId,
                       const GameplayEvents::AccountDeleteCompletion& callback);
    // Attaches to the account service; reached through OnBackendCheckComplete.
    void InitializeBackend();
    void AuthStateChanged();
    bool attached() const { return mAttached; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void attach();
    void copyUser(const engine::backend::AccountUser& user);

    bool mAttached = false;
    std::optional<engine::backend::AccountUser> mUser;
};
