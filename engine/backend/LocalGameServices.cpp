#include "engine/backend/LocalGameServices.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace engine::backend {
namespace {

const char* requestName(LocalGameServices::Request r) {
    switch (r) {
    case LocalGameServices::Request::Authenticate:
        return "authenticate";
    case LocalGameServices::Request::ReportProgress:
        return "reportProgress";
    case LocalGameServices::Request::ReportScore:
        return "reportScore";
    case LocalGameServices::Request::LoadAchievements:
        return "loadAchievements";
    }
    return "";
}

const char* answerName(LocalGameServices::Answer a) {
    switch (a) {
    case LocalGameServices::Answer::Succeed:
        return "succeed";
    case LocalGameServices::Answer::Fail:
        return "fail";
    case LocalGameServices::Answer::Never:
        return "no answer";
    }
    return "";
}

constexpr const char* kAchievementsKey = "gameservices.achievements";

// The unlocked achievement ids, one a line.
std::vector<std::string> unlockedIds() {
    std::vector<std::string> ids;
    const std::string text = Preferences::getString(kAchievementsKey);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

} // namespace

LocalGameServices::Answer LocalGameServices::answerFor(Request request) const {
    auto it = mAnswers.find(request);
    return it == mAnswers.end() ? Answer::Succeed : it->second;
}

void LocalGameServices::handle(Record record, std::function<void(bool)> answer) {
    record.answer = answerFor(record.request);
    Log::info(std::string("LocalGameServices: ") + requestName(record.request) +
              (record.id.empty() ? "" : " " + record.id) +
              (record.request == Request::ReportProgress || record.request == Request::ReportScore
                   ? " " + std::to_string(static_cast<int64_t>(record.value))
                   : "") +
              " (" + answerName(record.answer) + ")");
    const Answer a = record.answer;
    mRecords.push_back(std::move(record));
    if (a == Answer::Never) {
        mHeld.push_back(std::move(answer));
        return;
    }
    const bool success = a == Answer::Succeed;
    Application::runOnMainThread([answer = std::move(answer), success] { answer(success); });
}

void LocalGameServices::answerHeld(bool success) {
    while (!mHeld.empty()) {
        auto answer = std::move(mHeld.front());
        mHeld.pop_front();
        Application::runOnMainThread([answer = std::move(answer), success] { answer(success); });
    }
}

void LocalGameServices::authenticate(Completion onComplete) {
    handle({Request::Authenticate, {}, 0.0, Answer::Succeed}, [this, onComplete](bool success) {
        if (success)
            mAuthenticated = true;
        if (onComplete)
            onComplete(success);
    });
}

void LocalGameServices::reportProgress(const std::string& achievementId, double percent,
                                       Completion onComplete) {
    handle({Request::ReportProgress, achievementId, percent, Answer::Succeed}, [this, achievementId, percent,
                                                                                onComplete](bool success) {
        success = success && mAuthenticated && !achievementId.empty();
        if (success && percent >= 100.0 && !isUnlocked(achievementId)) {
            std::string text = Preferences::getString(kAchievementsKey);
            Preferences::setString(kAchievementsKey, text + (text.empty() ? "" : "\n") + achievementId);
        }
        if (onComplete)
            onComplete(success);
    });
}

void LocalGameServices::reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) {
    handle({Request::ReportScore, leaderboardId, static_cast<double>(score), Answer::Succeed},
           [this, leaderboardId, score, onComplete](bool success) {
               success = success && mAuthenticated && !leaderboardId.empty();
               if (success && score > bestScore(leaderboardId))
                   Preferences::setString(scoreKey(leaderboardId), std::to_string(score));
               if (onComplete)
                   onComplete(success);
           });
}

void LocalGameServices::loadAchievements(AchievementsLoaded onLoaded) {
    handle({Request::LoadAchievements, {}, 0.0, Answer::Succeed}, [this, onLoaded](bool success) {
        success = success && mAuthenticated;
        std::vector<AchievementState> list;
        if (success)
            for (auto& id : unlockedIds())
                list.push_back({std::move(id), true});
        if (onLoaded)
            onLoaded(success, list);
    });
}

bool LocalGameServices::isUnlocked(const std::string& achievementId) const {
    for (const auto& id : unlockedIds())
        if (id == achievementId)
            return true;
    return false;
}

int64_t LocalGameServices::bestScore(const std::string& leaderboardId) const {
    const std::string text = Preferences::getString(scoreKey(leaderboardId));
    try {
        return text.empty() ? 0 : std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<LocalGameServices::Record> LocalGameServices::recordsOf(Request request) const {
    std::vector<Record> out;
    for (const auto& r : mRecords)
        if (r.request == request)
            out.push_back(r);
    return out;
}

} // namespace engine::backend
