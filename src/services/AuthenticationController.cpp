/*
 * Keeps the game's record of the signed-in user in step with the backend's account service. Two
 * paths write that record: the service's state listener, which ends in AuthStateChanged, and the
 * result callbacks of CreateUser and SighIn. mUser is the copy that changes are measured against,
 * while the public fields repeat it for other code. Account requests attach first, so the listener
 * is in place before the service is asked for anything.
 */
#include "services/AuthenticationController.h"

#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(AuthenticationController);

using engine::backend::AccountResult;
using engine::backend::RequestOutcome;

namespace {

engine::backend::IAccountService& accounts() {
    return engine::backend::Services::accountService();
}

} // namespace

void AuthenticationController::awake() {
    // One per game: a later copy (a scene loaded again) removes itself.
    if (instance && instance.get() != this) {
        engine::destroy(this);
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void AuthenticationController::onEnable() {
    GameplayEvents::OnBackendCheckComplete.add<&AuthenticationController::InitializeBackend>(this);
    GameplayEvents::OnUserAccountDelete.add<&AuthenticationController::DeleteAccount>(this);
}

void AuthenticationController::onDisable() {
    GameplayEvents::OnBackendCheckComplete.remove<&AuthenticationController::InitializeBackend>(this);
    GameplayEvents::OnUserAccountDelete.remove<&AuthenticationController::DeleteAccount>(this);
}

void AuthenticationController::onDestroy() {
    // A surplus copy is not the instance, so its destruction leaves the shared reference and the
    // service's listener as they are.
    if (instance.get() == this) {
        if (mAttached)
            accounts().setStateListener(nullptr);
        instance = nullptr;
    }
}

// Reached from the backend event and from attach(), so it can run many times; mAttached lets the
// first call through and keeps later ones from setting the listener again.
void AuthenticationController::InitializeBackend() {
    if (mAttached)
        return;
    mAttached = true;
    engine::Ref<AuthenticationController> self = this;
    accounts().setStateListener([self] {
        if (self)
            self->AuthStateChanged();
    });
    // A player still signed in from an earlier run is picked up at once.
    AuthStateChanged();
}

// A request before the backend check finished attaches first, so sign-in works whenever the view
// offers it.
void AuthenticationController::attach() {
    InitializeBackend();
}

// Leaves mUser and the event to the caller, who has to set mUser too, or the next AuthStateChanged
// compares with an old user.
void AuthenticationController::copyUser(const engine::backend::AccountUser& user) {
    authenticated = true;
    userID = user.id;
    displayName = user.displayName;
    emailAddress = user.email;
}

void AuthenticationController::AuthStateChanged() {
    const auto current = accounts().currentUser();
    // Compares by id, and reads the ids just when both sides hold a user. None to none and A to A
    // return here; none to A, A to B and A to none go on. A changed name under the same id is not
    // copied on this path.
    const bool same = current.has_value() == mUser.has_value() && (!current || current->id == mUser->id);
    if (same)
        return;
    if (!current && mUser) {
        // A sign-out the service reports (a deleted account, an expired session) clears the fields
        // too, so no later upload or support link names an account that is gone.
        authenticated = false;
        userID.clear();
        displayName.clear();
        emailAddress.clear();
        engine::Log::info("Signed out " + mUser->id);
    }
    // Replaced after the sign-out message has read the old id, and before the event, so listeners
    // find the new user in the fields.
    mUser = current;
    if (current) {
        copyUser(*current);
        engine::Log::info("Signed in " + current->id);
    }
    GameplayEvents::OnAuthStateChange.raise();
}

void AuthenticationController::CreateUser(const std::string& email, const std::string& password,
                                          MessageCallback callback) {
    attach();
    engine::Ref<AuthenticationController> self = this;
    accounts().createUser(email, password, [self, callback](const AccountResult& result) {
        if (result.outcome == RequestOutcome::Cancelled) {
            engine::Log::info("CreateUser was canceled.");
            if (callback)
                callback("Canceled", "Registration canceled.");
            return;
        }
        if (result.outcome == RequestOutcome::Failed) {
            engine::Log::warning("CreateUser failed: " + result.message);
            if (callback)
                callback("Failed", "Registration failed due to an error: \n" + result.message);
            return;
        }
        engine::Log::info("User created: " + result.user.displayName + " (" + result.user.id + ")");
        // Setting mUser along with the fields makes a later notification for the same user compare
        // equal and raise nothing more. The callback and the event run even if the controller is
        // gone by then.
        if (self) {
            self->mUser = result.user;
            self->copyUser(result.user);
        }
        if (callback)
            callback("", "Registered");
        GameplayEvents::OnAuthStateChange.raise();
    });
}

void AuthenticationController::SighIn(const std::string& email, const std::string& password,
                                      MessageCallback callback) {
    attach();
    engine::Ref<AuthenticationController> self = this;
    accounts().signIn(email, password, [self, callback](const AccountResult& result) {
        if (result.outcome == RequestOutcome::Cancelled) {
            engine::Log::info("SignIn was canceled.");
            if (callback)
                callback("", "Canceled");
            return;
        }
        if (result.outcome == RequestOutcome::Failed) {
            engine::Log::warning("SignIn failed: " + result.message);
            if (callback)
                callback("Failed", "Operation failed: \n" + result.message);
            return;
        }
        // The fields are set here as well: the service's own notification may have come first and
        // found this user already held.
        if (self) {
            self->mUser = result.user;
            self->copyUser(result.user);
        }
        engine::Log::info("User signed in successfully: " + result.user.displayName + " (" + result.user.id +
                          ")");
        if (callback)
            callback("", "Authenticated!");
        GameplayEvents::OnAuthStateChange.raise();
    });
}

void AuthenticationController::SignOut(MessageCallback callback) {
    attach();
    accounts().signOut();
    // mUser is left as it is: when the service reports the sign-out, AuthStateChanged still sees a
    // difference and raises OnAuthStateChange. Clearing it here would make that report look like
    // no change.
    authenticated = false;
    emailAddress.clear();
    displayName.clear();
    userID.clear();
    if (callback)
        callback("", "Signed out");
}

void AuthenticationController::DeleteAccount(const std::string&, const std::string&,
                                             const GameplayEvents::AccountDeleteCompletion& callback) {
    engine::Log::info("Auth controller.DeleteAccount");
    attach();
    // Captures the callback alone, so the answer is passed on even after the controller is
    // destroyed. The user fields are not touched here; AuthStateChanged clears them when the
    // service reports the sign-out.
    accounts().deleteUser([callback](const AccountResult& result) {
        BackgroundTask task;
        task.isFaulted = result.outcome == RequestOutcome::Failed;
        task.isCanceled = result.outcome == RequestOutcome::Cancelled;
        task.error = result.message;
        if (callback)
            callback(task);
    });
}
