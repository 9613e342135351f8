/*
 * Turns game-service calls into signed JSON requests through the backend client, and each reply
 * into the result its caller gets. A call that fails a local check, such as no session or a name
 * that is not plain, is answered through answerLater without a request; the others go through
 * send, which ignores replies once this object is gone. Saved games follow an order: an open
 * yields metadata marked as open, which reads and commits require. Open, read, commit and delete
 * share mVersions, whose entry becomes the precondition of the next commit, so a copy changed
 * elsewhere gives a conflict instead of being overwritten. mCommits keeps the commits of one game
 * from overlapping.
 */
#include "engine/backend/WebGameServices.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>

#include "engine/backend/JsonMembers.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::backend {

using nlohmann::json;
using Reply = WebBackend::Reply;

namespace {

// More achievements than any game has: a longer list is not the server's.
constexpr std::size_t kMaxAchievements = 4096;

bool succeeded(const Reply& reply) {
    return reply.status >= 200 && reply.status < 300;
}

// The encoded length from libsodium counts a terminating zero, which has to go or it would end up
// inside the JSON string. Five bytes give a buffer of 9: 8 characters and the zero. Empty input
// gives an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back(); // the terminating zero
    return out;
}

// Gives nothing for text that is not valid base64 or decodes to more than kMaxSavedGameBytes, so
// callers can tell a bad answer from an empty saved game.
std::optional<std::vector<uint8_t>> unbase64(const std::string& text) {
    // Bounds the text before any memory is reserved for it. The estimate may exceed the real size
    // because of padding, hence the slack of 3: were the cap 10 bytes, its 16 characters would
    // estimate 12 and pass. The exact check follows once the decoded size is known.
    if (text.size() / 4 * 3 > IGameServices::kMaxSavedGameBytes + 3)
        return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
    size_t size = 0;
    // With no characters to ignore and no end pointer, libsodium fails unless the whole text is
    // base64, so line breaks or trailing text are rejected rather than skipped.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size > IGameServices::kMaxSavedGameBytes)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace

// Replies and queued answers still pending hold only a weak pointer to mAlive. Once this object
// releases it they find nothing to lock and return without touching the object.
WebGameServices::~WebGameServices() {
    *mAlive = false;
}

IGameServices::SavedGameStatus WebGameServices::statusOf(const Reply& reply) {
    // Tested before the status: a request that timed out got no answer, so its status of 0 would
    // otherwise be reported as a network error.
    if (reply.timedOut)
        return SavedGameStatus::TimedOut;
    switch (reply.status) {
    case 0:
        return SavedGameStatus::NetworkError;
    case 401:
    case 403:
        return SavedGameStatus::NotAuthorized;
    case 400:
    case 413:
        return SavedGameStatus::BadInput;
    case 412:
        // A 412 is a conflict only when the body is recognised as the server's own refusal.
        // Callers are told to treat their copy as stale on a conflict, so a 412 from anything else
        // is an internal error. A 404 also ends as an internal error here; read and delete handle
        // theirs themselves.
        return isServerRefusal(reply.body) ? SavedGameStatus::Conflict : SavedGameStatus::InternalError;
    default:
        return succeeded(reply) ? SavedGameStatus::Success : SavedGameStatus::InternalError;
    }
}

bool WebGameServices::isAuthenticated() const {
    return mBackend.currentUser().has_value();
}

void WebGameServices::send(const std::string& method, const std::string& path, std::string body,
                           std::function<void(const Reply&)> onReply, WebBackend::Headers headers) {
    std::weak_ptr<bool> alive = mAlive;
    mBackend.sendSigned(
        method, path, std::move(body), std::move(headers),
        [this, alive, method, path, onReply = std::move(onReply)](const Reply& reply) {
            // Must stay ahead of every use of a member: the lambda holds a plain this, which is
            // valid only while the weak pointer locks.
            if (!alive.lock())
                return;
            if (mDebugLogging)
                Log::info("WebGameServices: " + method + " " + path + " " +
                          (reply.timedOut ? std::string("timed out") : std::to_string(reply.status)));
            onReply(reply);
        });
}

// The name becomes part of the request path, so it has to be plain before anything is sent. Bad
// input wins over a missing session: a game that is not open gives BadInput even when nobody is
// signed in. Open and delete pass true because they need no earlier open.
IGameServices::SavedGameStatus WebGameServices::refusal(const std::string& fileName, bool open) const {
    if (!open || !isPlainName(fileName))
        return SavedGameStatus::BadInput;
    return isAuthenticated() ? SavedGameStatus::Success : SavedGameStatus::NotAuthorized;
}

// A kept session alone is not enough: the server is asked, and only a 200 counts. After a 401 the
// backend client has already dropped the session, so isAuthenticated can be false by the time
// onComplete hears false.
void WebGameServices::authenticate(Completion onComplete) {
    if (!isAuthenticated())
        return answerLater(std::move(onComplete), false);
    send("GET", "/v1/account", {}, [onComplete](const Reply& reply) {
        if (onComplete)
            onComplete(reply.status == 200);
    });
}

void WebGameServices::reportProgress(const std::string& achievementId, double percent,
                                     Completion onComplete) {
    if (!isAuthenticated() || !isPlainName(achievementId))
        return answerLater(std::move(onComplete), false);
    send("PUT", "/v1/achievements/" + achievementId, json{{"percent", percent}}.dump(),
         [onComplete](const Reply& reply) {
             // The server confirms a report with 204 and no body.
             if (onComplete)
                 onComplete(reply.status == 204);
         });
}

void WebGameServices::reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) {
    if (!isAuthenticated() || !isPlainName(leaderboardId))
        return answerLater(std::move(onComplete), false);
    send("POST", "/v1/leaderboards/" + leaderboardId + "/scores", json{{"score", score}}.dump(),
         [onComplete](const Reply& reply) {
             // The server confirms a score with the board's standing.
             const json answer = reply.status == 200 ? json::parse(reply.body, nullptr, false) : json();
             // The parse does not throw; a malformed body becomes a discarded value, which is not
             // an object, and so reports failure like a status other than 200. The order of the
             // tests matters, since reading "best" from a const object requires that it exists.
             if (onComplete)
                 onComplete(answer.is_object() && answer.contains("best") &&
                            answer["best"].is_number_integer());
         });
}

// All or nothing: the caller gets the complete list, or false with an empty one, never a part of
// it.
void WebGameServices::loadAchievements(AchievementsLoaded onLoaded) {
    if (!isAuthenticated()) {
        return answerLater(std::move(onLoaded), false, std::vector<AchievementState>{});
    }
    send("GET", "/v1/achievements", {}, [onLoaded](const Reply& reply) {
        std::vector<AchievementState> list;
        bool ok = reply.status == 200;
        const json body = ok ? json::parse(reply.body, nullptr, false) : json();
        const auto entries = body.is_object() ? body.find("achievements") : body.end();
        // The length is checked before the loop, so an oversized list costs no further work.
        ok = ok && body.is_object() && entries != body.end() && entries->is_array() &&
             entries->size() <= kMaxAchievements;
        if (ok) {
            for (const json& entry : *entries) {
                const std::string id = entry.is_object() ? textMember(entry, "id") : std::string();
                const auto completed = entry.is_object() ? entry.find("completed") : entry.end();
                // One bad entry fails the whole answer. An entry with "completed": 1 is rejected,
                // because a number is not a boolean.
                if (!isPlainName(id) || completed == entry.end() || !completed->is_boolean()) {
                    ok = false;
                    break;
                }
                list.push_back({id, completed->get<bool>()});
            }
        }
        if (!ok)
            list.clear();
        if (onLoaded)
            onLoaded(ok, list);
    });
}

// A board without a score answers true with 0, the same as a best score of 0. A 404 that is not
// the server's own refusal falls through to the parse below and answers false.
void WebGameServices::loadBestScore(const std::string& leaderboardId, ScoreLoaded onLoaded) {
    if (!isAuthenticated() || !isPlainName(leaderboardId)) {
        return answerLater(std::move(onLoaded), false, int64_t{0});
    }
    send("GET", "/v1/leaderboards/" + leaderboardId, {}, [onLoaded](const Reply& reply) {
        // No score on the board yet.
        if (reply.status == 404 && isServerRefusal(reply.body)) {
            if (onLoaded)
                onLoaded(true, 0);
            return;
        }
        const json body = reply.status == 200 ? json::parse(reply.body, nullptr, false) : json();
        const bool ok = body.is_object() && body.contains("best") && body["best"].is_number_integer();
        if (onLoaded)
            onLoaded(ok, ok ? body["best"].get<int64_t>() : 0);
    });
}

void WebGameServices::openSavedGame(const std::string& fileName, SavedGameOpened onOpened) {
    const SavedGameStatus refused = refusal(fileName, true);
    if (refused != SavedGameStatus::Success) {
        return answerLater(std::move(onOpened), refused, SavedGameMetadata{});
    }
    // The list holds every game's metadata without its bytes; a name never written opens empty.
    send("GET", "/v1/savedgames", {}, [this, fileName, onOpened](const Reply& reply) {
        SavedGameStatus status = statusOf(reply);
        SavedGameMetadata game;
        if (status == SavedGameStatus::Success) {
            const json body = json::parse(reply.body, nullptr, false);
            const auto games = body.is_object() ? body.find("games") : body.end();
            if (games == body.end() || !games->is_array()) {
                status = SavedGameStatus::InternalError;
            } else {
                game.fileName = fileName;
                game.isOpen = true;
                // Set before the search, so a name missing from the list leaves 0 and its next
                // commit may only create the game. It also replaces any version remembered from
                // before this open.
                mVersions[fileName] = 0;
                for (const json& entry : *games) {
                    if (!entry.is_object() || textMember(entry, "name") != fileName)
                        continue;
                    game.description = textMember(entry, "description");
                    game.playedTimeMs = integerMember(entry, "playedTimeMs");
                    game.lastModified = integerMember(entry, "updatedAt");
                    // A negative version is taken as 0, meaning no copy.
                    mVersions[fileName] = std::max<int64_t>(0, integerMember(entry, "version"));
                    break;
                }
            }
        }
        if (onOpened)
            onOpened(status, game);
    });
}

void WebGameServices::readSavedGame(const SavedGameMetadata& game, SavedGameRead onRead) {
    const SavedGameStatus refused = refusal(game.fileName, game.isOpen);
    if (refused != SavedGameStatus::Success) {
        return answerLater(std::move(onRead), refused, std::vector<uint8_t>{});
    }
    send("GET", "/v1/savedgames/" + game.fileName, {},
         [this, name = game.fileName, onRead](const Reply& reply) {
             std::vector<uint8_t> bytes;
             // A game that was never written (or was deleted since the open) has no bytes.
             const bool none = reply.status == 404 && isServerRefusal(reply.body);
             // Nothing stored is a success with no bytes, not an error, so a new game can be read
             // right after its open.
             SavedGameStatus status = none ? SavedGameStatus::Success : statusOf(reply);
             if (none)
                 mVersions[name] = 0;
             if (status == SavedGameStatus::Success && !none) {
                 const json body = json::parse(reply.body, nullptr, false);
                 const auto data = body.is_object() ? body.find("data") : body.end();
                 const auto decoded = data != body.end() && data->is_string()
                                          ? unbase64(data->get_ref<const std::string&>())
                                          : std::nullopt;
                 if (decoded) {
                     bytes = *decoded;
                     // Recorded only once the bytes have decoded. Were it taken from a broken
                     // answer, the next commit could replace a copy the caller never received.
                     mVersions[name] = WebBackend::versionOf(reply);
                 } else {
                     status = SavedGameStatus::InternalError;
                 }
             }
             if (onRead)
                 onRead(status, bytes);
         });
}

void WebGameServices::commitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                      const std::vector<uint8_t>& bytes, SavedGameOpened onCommitted) {
    const SavedGameStatus refused = refusal(game.fileName, game.isOpen);
    if (refused != SavedGameStatus::Success) {
        return answerLater(std::move(onCommitted), refused, game);
    }
    // One commit of a game in flight: a second would carry the version the first uses up. The later
    // ones wait, and only the newest of them is sent.
    if (const auto it = mCommits.find(game.fileName); it != mCommits.end()) {
        // The newest value replaces the one waiting, but every callback is kept. With A in flight,
        // B then C leaves only C to send, and the callbacks of B and C both hear how C ended.
        it->second.next = Commit{game, update, bytes};
        it->second.waiting.push_back(std::move(onCommitted));
        return;
    }
    startCommit(Commit{game, update, bytes}, {std::move(onCommitted)});
}

void WebGameServices::startCommit(Commit commit, std::vector<SavedGameOpened> callers) {
    const std::string name = commit.game.fileName;
    // Creates the entry that marks this game as having a commit in flight, even with nothing
    // waiting; commitSavedGame looks for it to decide whether to queue.
    mCommits[name];
    // The server keeps no cover image.
    const json body{{"data", base64(commit.bytes)},
                    {"description", commit.update.description},
                    {"playedTimeMs", commit.update.playedTimeMs}};
    const auto known = mVersions.find(name);
    send("PUT", "/v1/savedgames/" + name, body.dump(),
         [this, name, game = commit.game, update = commit.update,
          callers = std::move(callers)](const Reply& reply) {
             SavedGameStatus status = statusOf(reply);
             SavedGameMetadata written = game;
             const json answer = json::parse(reply.body, nullptr, false);
             // A success status without a proper confirmation is not trusted as a write. The
             // remembered version then stays as it was.
             if (status == SavedGameStatus::Success && !confirmsWrite(answer))
                 status = SavedGameStatus::InternalError;
             if (status == SavedGameStatus::Success) {
                 written.description = update.description;
                 written.playedTimeMs = update.playedTimeMs;
                 written.lastModified = integerMember(answer, "updatedAt");
                 // Has to happen before the waiting commit starts below, which takes its
                 // precondition from here: if this write went from version 3 to 4, the next one
                 // must carry 4.
                 mVersions[name] = WebBackend::versionOf(reply);
             } else if (status == SavedGameStatus::Conflict) {
                 // With the version forgotten, the next commit may only create the game, so it
                 // cannot replace the other copy until an open or a read has recorded that copy's
                 // version.
                 mVersions.erase(name);
             }
             // The queue is taken out and the entry erased before any callback runs, so a callback
             // that commits this game again does not join a queue that nobody will send.
             Commits waiting = std::move(mCommits[name]);
             mCommits.erase(name);
             // After a conflict the waiting commits are as stale as this one: they hear the same.
             if (status == SavedGameStatus::Conflict || !waiting.next) {
                 for (const SavedGameOpened& caller : waiting.waiting)
                     if (caller)
                         caller(status, written);
             } else {
                 // Failures other than a conflict do not stop the waiting commit. It starts before
                 // this commit's callers are told, so its new entry is in place and a commit made
                 // from a callback queues behind it.
                 startCommit(std::move(*waiting.next), std::move(waiting.waiting));
             }
             for (const SavedGameOpened& caller : callers)
                 if (caller)
                     caller(status, written);
         },
         // A copy never seen here may only be created: one that exists is merged first, not lost.
         {WebBackend::writePrecondition(known != mVersions.end() ? known->second : 0)});
}

// Needs a plain name and a session but no open, and sends no version, so the delete does not
// depend on which copy was last seen here.
void WebGameServices::deleteSavedGame(const SavedGameMetadata& game, SavedGameDeleted onDeleted) {
    const SavedGameStatus refused = refusal(game.fileName, true);
    if (refused != SavedGameStatus::Success) {
        return answerLater(std::move(onDeleted), refused);
    }
    send("DELETE", "/v1/savedgames/" + game.fileName, {},
         [this, name = game.fileName, onDeleted](const Reply& reply) {
             // Gone when the server says 204, or that nothing of that name is there; any other success is
             // not the server's answer.
             SavedGameStatus status = statusOf(reply);
             if (reply.status == 204 || (reply.status == 404 && isServerRefusal(reply.body))) {
                 status = SavedGameStatus::Success;
                 // The next commit of this name may then only create it, rather than ask to
                 // replace a version that no longer exists.
                 mVersions[name] = 0;
             } else if (status == SavedGameStatus::Success)
                 status = SavedGameStatus::InternalError;
             if (onDeleted)
                 onDeleted(status);
         });
}

} // namespace engine::backend
