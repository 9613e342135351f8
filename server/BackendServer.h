#pragma once
#include "server/Clock.h"
#include "server/PasswordHasher.h"
#include "server/Storage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace server {

class BoundedHttpServer;

// The game's backend over HTTP with JSON: accounts and their sessions, each account's cloud
// document, saved games, achievements and leaderboards. Every request but sign-up and sign-in
// carries "Authorization: Bearer <token>" and reaches only the documents of its own account.
class BackendServer {
public:
    struct Config {
        int64_t sessionSeconds = 7 * 24 * 3600;
        int threads = 16;
        // Password hashes made at once. Each reads its 64 MB through over and over: several at once
        // take the memory bandwidth and the cache that the saves need, whatever their priority, so
        // by default one runs at a time, on a thread of its own.
        int hashingThreads = 1;
        // Every request, head and body (and with TLS its handshake), is read within this; a client
        // address holds at most this many connections (phones behind one carrier address share it).
        int64_t requestSeconds = 10;
        int connectionsPerAddress = 8;
        // Each answer is written within this, from its first byte, or its connection is closed.
        int64_t answerSeconds = 60;
        // Sign-ins to one address from one client address that may fail in a row before each further
        // attempt has to wait; sign-ins from one client address in an hour, whatever the account; and
        // sign-ups from one client address in an hour. Phones behind one carrier address share the
        // last two.
        int freeFailedSignIns = 3;
        int freeFailedSignInsFrom = 50;
        int freeSignUps = 30;
        // A session this young may delete its account without sending the password again.
        int64_t freshSessionSeconds = 600;
        int64_t cloudDocumentBytes = 1 << 20;
        int64_t savedGameBytes = 3 << 20;
        // Whatever the route, a larger body is refused before it is read.
        int64_t requestBytes = 5 << 20;
        // What one account may hold; a new session past its limit ends the oldest.
        int64_t maxSavedGames = 100;
        int64_t maxAchievements = 1000;
        int64_t maxBoards = 200;
        int maxSessions = 20;
        // Keys the digests of e-mail addresses (deletion backups, failed sign-ins); read from the
        // operator's secret file. Empty: a random one for this run, so digests do not outlive it.
        std::string secret;
        // The remote configuration document served to the game, a JSON object; empty: none.
        std::string remoteConfig;
        // PEM files: with both, the server speaks only TLS.
        std::string certificateFile;
        std::string keyFile;
    };

    // Throws std::invalid_argument when the certificate or the key cannot be loaded.
    BackendServer(Storage& storage, const Clock& clock, Config config);
    BackendServer(Storage& storage, const Clock& clock);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Binds to host and port (0 picks a free one); the bound port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); call after bind().
    void run();
    void stop();
    bool running() const;

    // The wait before the next sign-in after count failures in a row, in seconds (0: none).
    int64_t signInDelay(int failures) const;

    // Reads the operator's secret file: at least 32 bytes, a final line break not counted. Throws
    // std::invalid_argument with the reason.
    static std::string readSecret(const std::string& path);
    // Reads the remote configuration document: one JSON object of texts, numbers and booleans, at
    // most 64 KB. Throws std::invalid_argument with the reason.
    static std::string readRemoteConfig(const std::string& path);

private:
    void routes();
    std::optional<SessionRecord> authorisedSession(const httplib::Request& req, httplib::Response& res);
    std::optional<std::string> authorise(const httplib::Request& req, httplib::Response& res);
    std::vector<AttemptKey> signInKeys(const std::string& emailKey, const std::string& from) const;
    // Counts an attempt under keys; false after answering 429 when one must still wait.
    bool admitted(const std::vector<AttemptKey>& keys, const char* what, httplib::Response& res);
    bool passwordHolds(const std::optional<AccountRecord>& account, const std::string& password);
    // A fresh session, or the password in the body; false after answering.
    bool reauthenticated(const AccountRecord& account, const SessionRecord& session,
                         const httplib::Request& req, httplib::Response& res);
    void signUp(const httplib::Request& req, httplib::Response& res);
    void signIn(const httplib::Request& req, httplib::Response& res);
    void openSession(const AccountRecord& account, httplib::Response& res, int status);

    Storage& mStorage;
    const Clock& mClock;
    Config mConfig;
    // Checked for unknown addresses, so that they take as long as known ones.
    std::string mDummyHash;
    // Password hashes under way, at most one for each of the hasher's threads.
    std::atomic<int> mHashing{0};
    std::unique_ptr<PasswordHasher> mHasher;
    std::unique_ptr<BoundedHttpServer> mHttp;
};

} // namespace server
