/*
 * Reads ids and settings from a JSON file, signs the player in and passes achievements and scores
 * on to the platform's services. The constructor loads the data, then init registers for account
 * changes and starts the silent sign-in. A successful sign-in or an account change leads to
 * OnSignInSucceeded, which lets the one-time work through once per model. Sign-in and both kinds
 * of report go through a reply time-out. The set of completed ids is shared by the achievement
 * read-back and the unlocks, so a known achievement is not sent again.
 */
#include "playerdata/GameServicesModel.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/backend/ReplyTimeout.h"
#include "engine/backend/Services.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/ProgressModel.h"

namespace {

constexpr const char* kDataPath = "data/game-services.json";

engine::backend::IGameServices& services() {
    return engine::backend::Services::gameServices();
}

// A missing member is accepted silently, while one of the wrong type is logged. A single bad entry
// is skipped and the rest of the ids are still taken.
void readIds(const nlohmann::json& doc, const char* member, std::map<std::string, std::string>& out) {
    auto it = doc.find(member);
    if (it == doc.end())
        return;
    if (!it->is_object()) {
        engine::Log::error(std::string("GameServicesModel: ") + kDataPath + ": \"" + member +
                           "\" is not an object; no game-services ids");
        return;
    }
    for (const auto& [key, value] : it->items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else
            engine::Log::error(std::string("GameServicesModel: ") + kDataPath + ": the id of \"" + key +
                               "\" is not a text");
    }
}

// The model of a run, signed in as it is made.
struct Started {
    GameServicesModel model;
    // The member is constructed before this body runs, so the time-out and the ids are loaded by
    // the time init signs in.
    Started() { model.init(); }
};

} // namespace

GameServicesModel& GameServicesModel::Instance() {
    static engine::RunScoped<Started> instance;
    return instance.get().model;
}

GameServicesModel::~GameServicesModel() {
    // The event holds a bare pointer to this object and would call into freed memory if the
    // handler stayed registered.
    GameplayEvents::OnAuthStateChange.remove<&GameServicesModel::accountChanged>(this);
}

void GameServicesModel::accountChanged() {
    // The event also covers a change that leaves nobody signed in, and then there is nothing to
    // do.
    if (isSignedIn())
        OnSignInSucceeded();
}

void GameServicesModel::init() {
    // Once, however often the model is started.
    GameplayEvents::OnAuthStateChange.remove<&GameServicesModel::accountChanged>(this);
    // Registered before the sign-in starts, so an account change raised during it is already
    // heard.
    GameplayEvents::OnAuthStateChange.add<&GameServicesModel::accountChanged>(this);
    services().setDebugLogging(AppModel::isSandbox());
    engine::Log::info("initing game services");
    autoSignIn();
}

const std::string& GameServicesModel::getSaveId() {
    // An empty id means not made yet: updateSaveId with an empty text makes the next call work it
    // out again.
    if (saveId.empty()) {
        if (auto installed = ProgressModel::getInstallationId())
            saveId = *installed;
        else
            saveId = fakeDeviceId();
    }
    return saveId;
}

// Each early return leaves the defaults in place, so the model still works with a 30 second
// time-out and no ids.
GameServicesModel::GameServicesModel() {
    auto text = engine::Assets::readText(kDataPath);
    if (!text) {
        engine::Log::error(std::string("GameServicesModel: ") + kDataPath +
                           " is missing; no game-services ids");
        return;
    }
    // With the last argument false, bad JSON gives a discarded value instead of an exception.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::error(std::string("GameServicesModel: ") + kDataPath + ": not a JSON object");
        return;
    }
    if (auto it = doc.find("replyTimeoutSeconds"); it != doc.end()) {
        // Zero is refused and 600 accepted: 45 is taken, while 0 or 601 is logged and leaves the
        // 30 standing.
        if (it->is_number() && it->get<double>() > 0.0 && it->get<double>() <= 600.0)
            replyTimeoutSeconds = it->get<float>();
        else
            engine::Log::error(
                std::string("GameServicesModel: ") + kDataPath +
                ": \"replyTimeoutSeconds\" is not a number of seconds from 0 to 600; using 30");
    }
    // A missing, empty or non-text value keeps the built-in key. These keys name the stored done
    // marks, so changing one makes its one-time work due again.
    auto readKey = [&](const char* member, std::string& field) {
        if (auto it = doc.find(member); it != doc.end() && it->is_string() && !it->get<std::string>().empty())
            field = it->get<std::string>();
    };
    readKey("achievementReadbackKey", achievementReadbackKey);
    readKey("oldScoresKey", oldScoresKey);
    readIds(doc, "achievements", mAchievementIds);
    readIds(doc, "leaderboards", mLeaderboardIds);
}

// An empty result means no id; unlockAchievement and reportScore complete with false on an empty
// id without calling the service.
std::string GameServicesModel::achievementNativeId(const std::string& id) const {
    auto it = mAchievementIds.find(id);
    return it == mAchievementIds.end() ? std::string() : it->second;
}

std::string GameServicesModel::leaderboardNativeId(const std::string& id) const {
    auto it = mLeaderboardIds.find(id);
    return it == mLeaderboardIds.end() ? std::string() : it->second;
}

bool GameServicesModel::isSignedIn() const {
    return services().isAuthenticated();
}

void GameServicesModel::autoSignIn() {
    DebugConsoleView::writeLine("Game Services: autoSignIn");
    if (isSignedIn()) {
        engine::Log::info("autoSignIn: already signed in");
        return;
    }
    authenticate();
}

void GameServicesModel::signIn(Completion onDone) {
    DebugConsoleView::writeLine("Game Services: signIn");
    if (isSignedIn()) {
        engine::Log::info("signIn: already signed in");
        if (onDone)
            onDone(true);
        return;
    }
    engine::Log::info("calling authenticate");
    authenticate(std::move(onDone));
}

void GameServicesModel::authenticate(Completion onDone) {
    // The time-out answers in the service's place; whether the service itself answered tells a
    // refusal from silence.
    auto answered = std::make_shared<bool>(false);
    auto guarded =
        engine::backend::ReplyTimeout::guard(replyTimeoutSeconds, [this, answered, onDone](bool success) {
            lastAuthenticateResult = success ? "Success" : "Failed";
            // A refusal arrives through the service, so the flag is already true and this stays
            // false. On a time-out nobody has set the flag, and this becomes true. Both result
            // fields are set before onDone runs, so it can read them.
            lastSignInUnanswered = !success && !*answered;
            if (success)
                OnSignInSucceeded();
            else
                OnSignInFailed();
            if (onDone)
                onDone(success);
        });
    services().authenticate([answered, guarded](bool success) {
        *answered = true;
        guarded(success);
    });
}

void GameServicesModel::OnSignInFailed() {
    // The lock of OnSignInSucceeded stays open here, so a later successful attempt still does the
    // first sign-in's work.
    hasTriedSignIn = true;
    DebugConsoleView::writeLine("Game Services: sign in failed");
}

void GameServicesModel::OnSignInSucceeded() {
    if (_signInCallbackLock)
        return;
    // Taken before the work starts, so a second success arriving meanwhile, from the sign-in or
    // from the account event, returns above.
    _signInCallbackLock = true;
    hasTriedSignIn = true;
    DebugConsoleView::writeLine("Game Services: sign in succeeded");
    signedIn();
}

void GameServicesModel::signedIn() {
    // The two jobs have separate marks, so one can be finished while the other is tried again in
    // the next run. The old scores are marked only when reportOldScores returns true, and it isn't
    // called once the mark is set.
    if (engine::Preferences::getInt(achievementReadbackKey) <= 0)
        readBackAchievements();
    if (engine::Preferences::getInt(oldScoresKey) <= 0 && LeaderboardModel::Instance().reportOldScores())
        engine::Preferences::setInt(oldScoresKey, 1);
}

void GameServicesModel::readBackAchievements() {
    services().loadAchievements([this](bool success, const auto& list) {
        if (!success) {
            engine::Log::warning("Could not read the achievements back from the game services");
            return;
        }
        for (const auto& a : list)
            if (a.completed) {
                completedNativeIds.insert(a.id);
                AchievementsModel::Instance().syncAchievementComplete(a.id);
            }
        // Written after the whole list has been applied; a failed request returns before this and
        // leaves the read-back due.
        engine::Preferences::setInt(achievementReadbackKey, 1);
    });
}

void GameServicesModel::unlockAchievement(const AchievementsModel::Def& def, Completion onComplete) {
    // An empty function would throw when called, so a do-nothing one stands in and the paths below
    // can call it without a test.
    if (!onComplete)
        onComplete = [](bool) {};
    if (!isSignedIn()) {
        engine::Log::warning("Not signed in, can't post achievement");
        onComplete(false);
        return;
    }
    const std::string id = def.nativeId();
    if (id.empty()) {
        onComplete(false);
        return;
    }
    if (completedNativeIds.count(id)) {
        onComplete(true);
        return;
    }
    // The id and the definition are captured by copy, because the answer can come after the
    // caller's definition is gone.
    services().reportProgress(
        id, 100.0,
        engine::backend::ReplyTimeout::guard(replyTimeoutSeconds, [this, id, def, onComplete](bool success) {
            // With two reports of one achievement under way, the first success inserts the id and
            // shows the notice. The second finds it there and shows none, yet both complete with
            // true.
            if (success && completedNativeIds.insert(id).second && unlockNotice)
                unlockNotice(def);
            onComplete(success);
        }));
}

// The name serves only the log line; the service is addressed by the native id.
void GameServicesModel::reportScore(const std::string& leaderboardName, const std::string& nativeId,
                                    int64_t score, Completion onComplete) {
    if (!onComplete)
        onComplete = [](bool) {};
    if (!isSignedIn()) {
        engine::Log::warning("Not signed in, can't post leaderboard score");
        onComplete(false);
        return;
    }
    if (nativeId.empty()) {
        onComplete(false);
        return;
    }
    engine::Log::debug("Posting " + std::to_string(score) + " to " + leaderboardName);
    services().reportScore(nativeId, score,
                           engine::backend::ReplyTimeout::guard(replyTimeoutSeconds, std::move(onComplete)));
}
