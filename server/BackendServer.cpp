/*
 * Serves the game's HTTP API for accounts, sessions, cloud documents, saved games, achievements
 * and leaderboards. The constructor sets limits and handlers and registers the routes; then bind
 * takes a port, run serves it and stop, which the destructor also calls, ends it. A handler for
 * player data first turns the bearer token into an account id, then checks the request, calls
 * Storage and translates the outcome into a status; a helper that returns nothing or false on
 * failure has already answered. Password work shares one counter of busy hashing slots, and failed
 * guesses are counted in Storage under keyed digests.
 */
#include "server/BackendServer.h"

#include "server/BoundedHttpServer.h"
#include "server/Credentials.h"
#include "server/JsonText.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <limits>
#include <netinet/in.h>
#include <sys/socket.h>

namespace server {

using nlohmann::json;

namespace {

// These two names are part of the key that documents are stored under. Changing either one makes
// the documents already stored under it impossible to find.
constexpr const char* kCloudSave = "cloudsave";
constexpr const char* kSavedGame = "savedgame";
// Both limits count characters, not bytes: storedText measures them with characters(), so 64
// accented letters still fit a display name.
constexpr size_t kDisplayNameCharacters = 64;
constexpr size_t kDescriptionCharacters = 1000;

// dump() throws on a string that is not valid UTF-8, so text put into an answer has to come from
// parsed JSON or be known to be UTF-8. Such a throw would end in the exception handler's 500.
void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Gives errors one shape, {"error": message}. It returns void so that void handlers can write
// "return refuse(...)" and leave in the same statement.
void refuse(httplib::Response& res, int status, const std::string& message) {
    reply(res, status, json{{"error", message}});
}

// The body as a JSON object, or nothing after answering 400. The quick pass goes first, so that nesting
// past its limit never reaches the full parser.
std::optional<json> objectBody(const httplib::Request& req, httplib::Response& res) {
    if (!JsonText::valid(req.body)) {
        refuse(res, 400,
               "the body is not JSON nested at most " + std::to_string(JsonText::kMaxDepth) + " deep");
        return std::nullopt;
    }
    // The false argument turns off exceptions: a failed parse yields a discarded value, tested on
    // the next line, instead of a throw that would be answered as 500. Arrays and bare values such
    // as 5 parse well but are refused too, since callers look members up by name.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        refuse(res, 400, "the body is not a JSON object");
        return std::nullopt;
    }
    return body;
}

// A missing member and one of another type both come back as an empty string, so callers cannot
// tell them apart. Where the difference matters, use storedText, which answers 400 for a wrong
// type.
std::string textMember(const json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Characters of UTF-8 text (the parser has checked it is UTF-8): every byte but continuation bytes.
size_t characters(const std::string& text) {
    // Continuation bytes have the bits 10xxxxxx. For "é", the bytes C3 A9, C3 & C0 is C0 and
    // counts, while A9 & C0 is 80 and does not, which gives one character.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// A text member that is kept: at most maxCharacters characters and no NUL (PostgreSQL would cut the
// text there). Nothing after answering 400.
std::optional<std::string> storedText(const json& body, const char* key, size_t maxCharacters,
                                      httplib::Response& res) {
    const auto it = body.find(key);
    // An absent member is allowed and is stored as empty text; only a member that is present can
    // be refused.
    if (it == body.end())
        return std::string();
    if (!it->is_string()) {
        refuse(res, 400, std::string("\"") + key + "\" is not a text");
        return std::nullopt;
    }
    std::string text = it->get<std::string>();
    if (text.find('\0') != std::string::npos) {
        refuse(res, 400, std::string("\"") + key + "\" holds a NUL character");
        return std::nullopt;
    }
    if (characters(text) > maxCharacters) {
        refuse(res, 400,
               std::string("\"") + key + "\" is longer than " + std::to_string(maxCharacters) +
                   " characters");
        return std::nullopt;
    }
    return text;
}

// An integer member within [low, high], or nothing: unsigned JSON integers past int64 would wrap.
std::optional<int64_t> integerMember(const json& body, const char* key, int64_t low, int64_t high) {
    const auto it = body.find(key);
    // is_number_integer is true for signed and unsigned integers but false for floating-point
    // numbers, so 5 passes and 5.0 does not.
    if (it == body.end() || !it->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative integers as unsigned. 9223372036854775808, one past the int64
    // maximum, is turned away here before the conversion below. The cast of high needs high to be
    // zero or more, as it is for the callers here.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(high))
        return std::nullopt;
    const auto value = it->get<int64_t>();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A request path as one printable line: the decoded path may hold line breaks, NUL or anything else.
std::string printable(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        // The backslash is escaped as well, so a literal \x0a in a path cannot be mistaken for an
        // escaped byte. A line break, 0x0a, is written as \x0a: 0x0a >> 4 picks digit 0 and 0x0a &
        // 15 picks digit a.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Works byte by byte; in the default C locale only A to Z change, and the bytes of other UTF-8
// letters stay as they are. Sign-up and sign-in must both build the e-mail key with this function,
// or an account would not be found again.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A plausible address: one '@', something before it, a dotted domain after it, no spaces.
bool plausibleEmail(const std::string& email) {
    if (email.size() < 5 || email.size() > 254)
        return false;
    if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        return false;
    const size_t at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    const std::string domain = email.substr(at + 1);
    const size_t dot = domain.find('.');
    // The first dot decides whether the domain has a leading label: ".com" has its dot at 0 and
    // fails, "b.c" has it at 1 and passes. domain.back() is reached only once a dot was found, so
    // the domain is not empty there.
    return dot != std::string::npos && dot > 0 && domain.back() != '.';
}

// Ids of achievements, leaderboards and saved games: short, and safe in a path.
bool plainName(const std::string& name) {
    // The unsigned char parameter matters: isalnum is undefined for negative values, which bytes
    // from 0x80 up become where char is signed.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

// Answers a write that was not done; false when it was.
bool refusedWrite(httplib::Response& res, Written written, const std::string& quota) {
    // The quota text finishes the sentence "the account already holds ...", so callers pass a
    // phrase such as "20 saved games". There is no default case, which lets a compiler point out a
    // Written value that was added but not handled.
    switch (written) {
    case Written::Yes:
        return false;
    case Written::NoAccount:
        refuse(res, 404, "the account no longer exists");
        return true;
    case Written::OverQuota:
        refuse(res, 403, "the account already holds " + quota);
        return true;
    case Written::Stale:
        // Leaves the switch for the 412 below, the status for a failed If-Match or If-None-Match.
        break;
    }
    refuse(res, 412, "the copy changed since it was read: read it again");
    return true;
}

// An ETag is a quoted string, so version 7 is sent as "7" with the quotes included. precondition
// reads this same form back, and the two have to change together.
std::string entityTag(int64_t version) {
    return '"' + std::to_string(version) + '"';
}

// The version a write depends on: If-Match with the tag of the copy read, or If-None-Match: * for
// "no copy yet". Without either the write is unconditional. False after answering 400.
bool precondition(const httplib::Request& req, httplib::Response& res, std::optional<int64_t>& version) {
    // Looked at first, so it wins when both headers are sent. Version 0 stands for "no copy yet",
    // which does not clash with a real tag because If-Match below accepts only versions from 1 up.
    if (req.get_header_value("If-None-Match") == "*") {
        version = 0;
        return true;
    }
    if (!req.has_header("If-Match"))
        return true;
    const std::string tag = req.get_header_value("If-Match");
    int64_t value = 0;
    const char* first = tag.data() + 1;
    const char* last = tag.data() + tag.size() - 1;
    // The size test comes first, so from_chars runs only when there is at least one character
    // between the quotes. For "12" it reads 12 and stops at the closing quote; for "12a" it stops
    // early and is refused. A number too large for int64 leaves value at 0, which value < 1
    // refuses.
    if (tag.size() < 3 || tag.front() != '"' || tag.back() != '"' ||
        std::from_chars(first, last, value).ptr != last || value < 1) {
        refuse(res, 400, "If-Match takes the tag of the copy read, as its ETag gave it");
        return false;
    }
    version = value;
    return true;
}

// The answer to a document write: its new version, or why it was not written.
void answerPut(httplib::Response& res, const PutResult& result, int64_t now, const std::string& quota) {
    // A stale write with a current version tells the client which copy is there now, so the 412
    // carries its tag. With version 0 there is no copy to name and the header is left out.
    if (result.written == Written::Stale && result.version > 0)
        res.set_header("ETag", entityTag(result.version));
    if (refusedWrite(res, result.written, quota))
        return;
    res.set_header("ETag", entityTag(result.version));
    reply(res, 200, json{{"updatedAt", now}, {"version", result.version}});
}

std::optional<std::string> unbase64(const std::string& text) {
    // Each four base64 characters hold three bytes; the extra three cover a last incomplete group.
    // Eight characters get a buffer of 9 for at most 6 bytes, and the true size replaces it after
    // decoding.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t size = 0;
    // With no end pointer given, libsodium reports failure unless the whole text was consumed, so
    // trailing characters that are not base64 are refused. The null ignore list means line breaks
    // and spaces are not skipped either.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(size);
    return out;
}

// A place among the password hashes under way, if one is free.
class HashingSlot {
public:
    // fetch_add returns the count from before the call. With a limit of 2, callers that see 0 or 1
    // get a slot; one that sees 2 does not and takes its increment back at once. The counter may
    // pass the limit for a moment, but the slots held never do. Testing first and adding
    // afterwards would let two threads take the last slot together.
    HashingSlot(std::atomic<int>& busy, int limit) : mBusy(busy), mTaken(busy.fetch_add(1) < limit) {
        if (!mTaken)
            mBusy.fetch_sub(1);
    }
    // Gives the slot back on whichever path the handler leaves by, an early return or an exception
    // included. A refused slot has already undone its increment and must not do it twice.
    ~HashingSlot() {
        if (mTaken)
            mBusy.fetch_sub(1);
    }
    // A copy would decrement the shared counter a second time when destroyed, letting in more
    // hashes than there are threads.
    HashingSlot(const HashingSlot&) = delete;
    HashingSlot& operator=(const HashingSlot&) = delete;
    bool taken() const { return mTaken; }

private:
    std::atomic<int>& mBusy;
    const bool mTaken;
};

void refuseBusy(httplib::Response& res) {
    res.set_header("Retry-After", "1");
    refuse(res, 503, "the server is busy signing players in: try again in a second");
}

} // namespace

BackendServer::BackendServer(Storage& storage, const Clock& clock)
    : BackendServer(storage, clock, Config{}) {}

BackendServer::BackendServer(Storage& storage, const Clock& clock, Config config)
    : mStorage(storage), mClock(clock), mConfig(std::move(config)) {
    // Comes before the uses of credentials below, which make the secret and the dummy hash.
    credentials::initialise();
    // The two flags differ exactly when one file is named and the other is not. Both empty passes,
    // and so do both set.
    if (mConfig.certificateFile.empty() != mConfig.keyFile.empty())
        throw std::invalid_argument("TLS needs both a certificate and its key");
    BoundedHttpServer::Limits limits;
    // Raising the value to at least 1 before the cast keeps a negative setting from becoming a
    // huge size_t, and a zero from leaving no worker at all. The connection limit below is treated
    // the same way.
    limits.workers = static_cast<size_t>(std::max(1, mConfig.threads));
    limits.requestTime = std::chrono::seconds(mConfig.requestSeconds);
    limits.answerTime = std::chrono::seconds(mConfig.answerSeconds);
    limits.connectionsPerAddress = static_cast<size_t>(std::max(1, mConfig.connectionsPerAddress));
    limits.certificateFile = mConfig.certificateFile;
    limits.keyFile = mConfig.keyFile;
    mHttp = std::make_unique<BoundedHttpServer>(limits);
    // Attempt counts are stored under digests keyed with this secret, so they can be matched only
    // while it stays the same. A server that should recognise them after a restart needs the
    // secret configured.
    if (mConfig.secret.empty())
        mConfig.secret = credentials::newSecret();
    mHasher = std::make_unique<PasswordHasher>(std::max(1, mConfig.hashingThreads));
    // Stands in for the stored hash when an address is unknown. It comes from the same
    // hashPassword function, and passwordHolds still refuses an unknown account even if the
    // comparison succeeded.
    mDummyHash = credentials::hashPassword(credentials::newToken());
    // Caps the body as sent, so it must leave room for encoding: base64 makes a saved game a third
    // larger, 3 MB becoming 4 MB plus the JSON around it, and a cloud document grows by its
    // escaped quotes.
    mHttp->set_payload_max_length(static_cast<size_t>(mConfig.requestBytes));
    // The library reads chunked bodies and inflates compressed ones before its size cap applies, so
    // both are refused here, before any body is read. The game sends neither. The connection closes
    // after the answer: the unread body must not be taken for the next request.
    mHttp->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const auto refuseUnread = [&](int status, const std::string& message) {
            refuse(res, status, message);
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        };
        if (req.has_header("Transfer-Encoding"))
            return refuseUnread(411, "send the body with a Content-Length: chunked bodies are refused");
        // An absent header reads as an empty string and passes. Lower-casing first makes "GZIP"
        // and "Identity" be judged like their lower-case spellings.
        const std::string encoding = lowerCase(req.get_header_value("Content-Encoding"));
        if (!encoding.empty() && encoding != "identity")
            return refuseUnread(415, "compressed bodies are refused");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Only the method, the route and the status: bodies and headers carry e-mail addresses,
    // passwords and tokens. One write a line, so lines of requests served together do not mix.
    mHttp->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::clog << (printable(req.method) + ' ' + printable(req.path) + ' ' + std::to_string(res.status) +
                      '\n');
    });
    mHttp->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            // Rethrowing is how the type of an exception_ptr is recovered. The detail goes to the
            // log only, and the client gets a fixed message. Storage errors that a handler does
            // not catch itself arrive here.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::clog << "request failed: " << e.what() << '\n';
            } catch (...) {
                std::clog << "request failed\n";
            }
            refuse(res, 500, "the server failed");
        });
    routes();
}

BackendServer::~BackendServer() {
    stop();
}

namespace {

// The packaged library listens with a queue of 5 pending connections, so a burst of phones gets
// refused connections and second-long retries. Listening again on the same socket only lengthens
// the queue; the socket is found by its port, since the library keeps it to itself.
void lengthenListenQueue(int port) {
    // There is no call to list a process's sockets, so descriptors are probed one by one.
    // getsockopt fails on closed descriptors and on files, and accepting stays 0 for connected
    // sockets, so both are passed over. A listening socket numbered 4096 or higher is not reached
    // and keeps its short queue.
    for (int fd = 0; fd < 4096; ++fd) {
        int accepting = 0;
        socklen_t size = sizeof accepting;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || !accepting)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        // Ports are stored in network byte order, hence ntohs. The -1 for other address families,
        // such as Unix sockets, never equals a bound port.
        const int bound =
            address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
            : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                            : -1;
        if (bound == port)
            ::listen(fd, 1024);
    }
}

} // namespace

int BackendServer::bind(const std::string& host, int port) {
    // Port 0 asks the system to pick a free port, and the result is the port really in use, which
    // the caller needs in order to connect. A failed bind gives -1 and leaves the listen queues
    // alone.
    const int bound =
        port == 0 ? mHttp->bind_to_any_port(host) : (mHttp->bind_to_port(host, port) ? port : -1);
    if (bound > 0)
        lengthenListenQueue(bound);
    return bound;
}

void BackendServer::run() {
    mHttp->serve();
}

void BackendServer::stop() {
    mHttp->stop();
}

bool BackendServer::running() const {
    return mHttp->is_running();
}

namespace {

std::string fileText(const std::string& path, size_t limit, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument(std::string("cannot read the ") + what + " " + path);
    // Reads one byte more than allowed, so an oversized file is noticed without loading all of it.
    // With a limit of 4096, a file of 4096 bytes gives a gcount of 4096 and passes, while a larger
    // one gives 4097 and is refused.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > limit)
        throw std::invalid_argument(std::string("the ") + what + " " + path + " is over " +
                                    std::to_string(limit) + " bytes");
    return text;
}

} // namespace

std::string BackendServer::readSecret(const std::string& path) {
    std::string secret = fileText(path, 4096, "secret file");
    // Editors and echo end a file with a line break; removing it keeps the secret the same however
    // the file was written. Trailing spaces and tabs are kept as part of the secret. The length is
    // tested afterwards, so line breaks do not count towards the 32 bytes.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    if (secret.size() < 32)
        throw std::invalid_argument("the secret file " + path + " holds fewer than 32 bytes");
    return secret;
}

std::string BackendServer::readRemoteConfig(const std::string& path) {
    const std::string text = fileText(path, 64 * 1024, "remote configuration");
    // Text that fails the quick check becomes a null value, which the object test below refuses
    // with the same message as an array or a number.
    const json doc = JsonText::valid(text) ? json::parse(text, nullptr, false) : json();
    if (!doc.is_object())
        throw std::invalid_argument("the remote configuration " + path + " is not a JSON object");
    // Only flat values are accepted: a nested object, an array or a null stops the loading with
    // the name of its key, while an empty object passes.
    for (const auto& [key, value] : doc.items())
        if (!value.is_string() && !value.is_number() && !value.is_boolean())
            throw std::invalid_argument("the remote configuration's \"" + key +
                                        "\" is not a text, a number or a boolean");
    // Serialising again drops the file's spacing, and nlohmann's default object type puts the keys
    // in sorted order.
    return doc.dump();
}

int64_t BackendServer::signInDelay(int failures) const {
    return attemptDelay(failures, mConfig.freeFailedSignIns);
}

std::optional<SessionRecord> BackendServer::authorisedSession(const httplib::Request& req,
                                                              httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 tests only the start of the header. The size test refuses "Bearer "
    // with no token after it.
    if (header.rfind(prefix, 0) != 0 || header.size() == prefix.size()) {
        refuse(res, 401, "sign in first");
        return std::nullopt;
    }
    // Sessions are stored and looked up by the digest of the token, so the token itself is not
    // kept in storage.
    const std::string tokenDigest = credentials::digest(header.substr(prefix.size()));
    const auto session = mStorage.session(tokenDigest);
    if (!session) {
        refuse(res, 401, "sign in first");
        return std::nullopt;
    }
    // A session is over in the very second it expires: with expiresAt at 1000 it still works at
    // 999 and not at 1000. The record is removed on this first late use instead of waiting for the
    // next sign-in to sweep it.
    if (session->expiresAt <= mClock.nowSeconds()) {
        mStorage.removeSession(tokenDigest);
        refuse(res, 401, "the session has expired: sign in again");
        return std::nullopt;
    }
    return session;
}

std::optional<std::string> BackendServer::authorise(const httplib::Request& req, httplib::Response& res) {
    const auto session = authorisedSession(req, res);
    if (!session)
        return std::nullopt;
    return session->accountId;
}

void BackendServer::openSession(const AccountRecord& account, httplib::Response& res, int status) {
    const int64_t now = mClock.nowSeconds();
    // Each new session also sweeps out the expired ones, so sessions that are never used again do
    // not pile up.
    mStorage.removeExpiredSessions(now);
    const std::string token = credentials::newToken();
    const int64_t expiresAt = now + mConfig.sessionSeconds;
    // This answer is the only place the plain token appears; storage gets its digest. A false
    // result means the account went away between the caller's check and this insert.
    if (!mStorage.addSession(credentials::digest(token), SessionRecord{account.id, expiresAt, now},
                             mConfig.maxSessions))
        return refuse(res, 401, "the account no longer exists");
    reply(res, status,
          json{{"userId", account.id},
               {"email", account.email},
               {"displayName", account.displayName},
               {"token", token},
               {"expiresAt", expiresAt}});
}

void BackendServer::signUp(const httplib::Request& req, httplib::Response& res) {
    const auto body = objectBody(req, res);
    if (!body)
        return;
    // A request turned away as busy is not counted.
    const HashingSlot slot(mHashing, mHasher->threads());
    if (!slot.taken())
        return refuseBusy(res);
    // Runs before the fields are checked, so a sign-up with a bad address or a short password uses
    // up part of the allowance too. Nothing here clears this count after a success.
    if (!admitted({{credentials::keyedDigest(mConfig.secret, "sign-up-from:" + req.remote_addr),
                    mConfig.freeSignUps, 3600}},
                  "sign-ups from this address", res))
        return;
    const std::string email = textMember(*body, "email");
    const std::string password = textMember(*body, "password");
    if (!plausibleEmail(email))
        return refuse(res, 400, "the e-mail address is badly formatted");
    if (password.size() < 6 || password.size() > 128)
        return refuse(res, 400, "the password must be 6 to 128 characters long");
    const auto displayName = storedText(*body, "displayName", kDisplayNameCharacters, res);
    if (!displayName)
        return;
    AccountRecord account{credentials::newId(), lowerCase(email),        email,
                          *displayName,         mHasher->hash(password), mClock.nowSeconds()};
    // Storage decides whether the address is taken, at the moment of the insert. Looking it up
    // first would leave a gap in which two sign-ups for one address could both pass.
    if (!mStorage.createAccount(account))
        return refuse(res, 409, "the e-mail address is already in use by another account");
    openSession(account, res, 201);
}

std::vector<AttemptKey> BackendServer::signInKeys(const std::string& emailKey,
                                                  const std::string& from) const {
    // Per address and client address, so that guesses from one place do not lock the owner out from
    // another; and per client address, so that one place cannot try many addresses. Known or not,
    // so the wait tells nothing about which addresses exist.
    return {{credentials::keyedDigest(mConfig.secret, "sign-in:" + emailKey + '\n' + from),
             mConfig.freeFailedSignIns},
            {credentials::keyedDigest(mConfig.secret, "sign-in-from:" + from), mConfig.freeFailedSignInsFrom,
             3600}};
}

bool BackendServer::admitted(const std::vector<AttemptKey>& keys, const char* what, httplib::Response& res) {
    // Asks and counts in one call: zero or less means the attempt is admitted and already counted,
    // a positive result is the number of seconds to wait. A wait of 30 goes out both as
    // Retry-After and as retryAfter in the body.
    const int64_t wait = mStorage.claimAttempt(keys, mClock.nowSeconds());
    if (wait <= 0)
        return true;
    res.set_header("Retry-After", std::to_string(wait));
    reply(res, 429,
          json{{"error", std::string("too many ") + what + ": try again in " + std::to_string(wait) + " s"},
               {"retryAfter", wait}});
    return false;
}

bool BackendServer::passwordHolds(const std::optional<AccountRecord>& account, const std::string& password) {
    // An unknown address costs the same hash as a known one, so the time taken tells nothing either.
    const bool matches = mHasher->verify(account ? account->passwordHash : mDummyHash, password);
    // The hash has to be computed before this test. Returning early for a missing account would
    // make unknown addresses answer faster.
    return account && matches;
}

void BackendServer::signIn(const httplib::Request& req, httplib::Response& res) {
    const auto body = objectBody(req, res);
    if (!body)
        return;
    const std::string emailKey = lowerCase(textMember(*body, "email"));
    const std::string password = textMember(*body, "password");
    // Counted before the password is checked, in the same transaction as the check of the count:
    // parallel guesses cannot all slip under the allowance.
    // Password hashes are slow on purpose: one for each hashing thread at most, so that sign-ins
    // never hold the workers saves need.
    const HashingSlot slot(mHashing, mHasher->threads());
    if (!slot.taken())
        return refuseBusy(res);
    const auto keys = signInKeys(emailKey, req.remote_addr);
    if (!admitted(keys, "failed sign-ins", res))
        return;
    const auto account = mStorage.accountByEmail(emailKey);
    // An unknown address and a wrong password get the same status and message. Past this line the
    // account is known to be present, which the dereference below relies on.
    if (!passwordHolds(account, password))
        return refuse(res, 401, "the e-mail address or the password is wrong");
    mStorage.clearAttempts(keys.front().key);
    openSession(*account, res, 200);
}

bool BackendServer::reauthenticated(const AccountRecord& account, const SessionRecord& session,
                                    const httplib::Request& req, httplib::Response& res) {
    // Only a request with no body can pass on the age of its session. If freshSessionSeconds were
    // 300, a session opened 200 seconds ago would pass and one opened 400 seconds ago would have
    // to send the password. A body that is sent is always judged by its password, however new the
    // session.
    if (req.body.empty() && mClock.nowSeconds() - session.createdAt <= mConfig.freshSessionSeconds)
        return true;
    // An empty body becomes an empty object, so an older session reaches the 403 below that asks
    // for the password. objectBody would have answered 400 for it as broken JSON.
    const auto body = req.body.empty() ? std::optional<json>(json::object()) : objectBody(req, res);
    if (!body)
        return false;
    if (!body->contains("password")) {
        // The reauthenticate flag lets the client tell this refusal from a wrong password, which
        // is also a 403, without reading the message.
        reply(res, 403,
              json{{"error", "sign in again, or send the password, first"}, {"reauthenticate", true}});
        return false;
    }
    const HashingSlot slot(mHashing, mHasher->threads());
    if (!slot.taken()) {
        refuseBusy(res);
        return false;
    }
    const auto keys = signInKeys(account.emailKey, req.remote_addr);
    if (!admitted(keys, "failed sign-ins", res))
        return false;
    if (!passwordHolds(account, textMember(*body, "password"))) {
        refuse(res, 403, "the password is wrong");
        return false;
    }
    mStorage.clearAttempts(keys.front().key);
    return true;
}

void BackendServer::routes() {
    httplib::Server& http = *mHttp;
    // For the game's check at launch and for the operator's monitoring: no account needed.
    http.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        // Only StorageError is turned into "unavailable"; another exception goes on to the general
        // handler and becomes a 500.
        try {
            mStorage.ping();
        } catch (const StorageError& e) {
            std::clog << "health check failed: " << e.what() << '\n';
            return reply(res, 503, json{{"status", "unavailable"}});
        }
        reply(res, 200, json{{"status", "available"}});
    });
    http.Get("/v1/config", [this](const httplib::Request&, httplib::Response& res) {
        if (mConfig.remoteConfig.empty())
            return refuse(res, 404, "no remote configuration on this server");
        res.status = 200;
        // The configured text is sent as it stands, without parsing it on each request.
        res.set_content(mConfig.remoteConfig, "application/json");
    });
    http.Post("/v1/accounts",
              [this](const httplib::Request& req, httplib::Response& res) { signUp(req, res); });
    http.Post("/v1/sessions",
              [this](const httplib::Request& req, httplib::Response& res) { signIn(req, res); });
    http.Delete("/v1/sessions", [this](const httplib::Request& req, httplib::Response& res) {
        if (!authorise(req, res))
            return;
        // authorise has just confirmed the seven characters of "Bearer " and a token after them,
        // so substr(7) is the same token whose session was found.
        mStorage.removeSession(credentials::digest(req.get_header_value("Authorization").substr(7)));
        res.status = 204;
    });
    http.Get("/v1/account", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        const auto account = mStorage.accountById(*id);
        if (!account)
            return refuse(res, 404, "the account no longer exists");
        reply(
            res, 200,
            json{{"userId", account->id}, {"email", account->email}, {"displayName", account->displayName}});
    });
    // Every session of the account, this one included.
    http.Delete("/v1/account/sessions", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        mStorage.removeSessions(*id);
        res.status = 204;
    });
    http.Put("/v1/account/password", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        const auto body = objectBody(req, res);
        if (!body)
            return;
        const auto account = mStorage.accountById(*id);
        if (!account)
            return refuse(res, 404, "the account no longer exists");
        const std::string password = textMember(*body, "newPassword");
        // The new password is checked before a slot is taken and an attempt counted, so a length
        // mistake costs neither.
        if (password.size() < 6 || password.size() > 128)
            return refuse(res, 400, "the new password must be 6 to 128 characters long");
        const HashingSlot slot(mHashing, mHasher->threads());
        if (!slot.taken())
            return refuseBusy(res);
        const auto keys = signInKeys(account->emailKey, req.remote_addr);
        if (!admitted(keys, "failed sign-ins", res))
            return;
        if (!passwordHolds(account, textMember(*body, "password")))
            return refuse(res, 403, "the password is wrong");
        mStorage.clearAttempts(keys.front().key);
        // The old password was verified and the new one is hashed under the same slot, one after
        // the other, so a password change never occupies more than one hashing place.
        if (!mStorage.setPasswordHash(account->id, mHasher->hash(password)))
            return refuse(res, 404, "the account no longer exists");
        // Whoever knew the old password is signed out everywhere; this device gets a new session.
        mStorage.removeSessions(account->id);
        openSession(*account, res, 200);
    });
    http.Delete("/v1/account", [this](const httplib::Request& req, httplib::Response& res) {
        // Takes the whole session instead of just the account id, because reauthenticated needs to
        // know when it was opened.
        const auto session = authorisedSession(req, res);
        if (!session)
            return;
        const auto account = mStorage.accountById(session->accountId);
        if (!account)
            return refuse(res, 404, "the account no longer exists");
        if (!reauthenticated(*account, *session, req, res))
            return;
        // Storage is handed the address as a keyed digest, not as readable text, together with the
        // time of the deletion.
        mStorage.deleteAccount(account->id, credentials::keyedDigest(mConfig.secret, account->emailKey),
                               mClock.nowSeconds());
        res.status = 204;
    });

    // The account's cloud document: a JSON text kept as it was sent. Only the owner's id is served.
    const char* cloudPath = R"(/v1/cloudsave/([^/]+))";
    http.Get(cloudPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        // The id in the path never chooses the document; it is only compared, and the lookup uses
        // the id from the session.
        if (req.matches[1] != *id)
            return refuse(res, 403, "an account reads only its own cloud document");
        const auto doc = mStorage.document(*id, kCloudSave, "");
        if (!doc)
            return refuse(res, 404, "no cloud document for this account");
        res.set_header("ETag", entityTag(doc->version));
        reply(res, 200, json{{"value", doc->body}, {"updatedAt", doc->updatedAt}, {"version", doc->version}});
    });
    http.Put(cloudPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        if (req.matches[1] != *id)
            return refuse(res, 403, "an account writes only its own cloud document");
        PutCondition condition;
        // Without either header ifVersion stays unset and the write replaces whatever copy is
        // there. With If-Match "3" it goes through only while the stored version is 3, so two
        // devices cannot silently overwrite each other.
        if (!precondition(req, res, condition.ifVersion))
            return;
        // Checked without building either document: the full parser took most of a save's time.
        const JsonText::Member value = JsonText::stringMember(req.body, "value");
        // Two separate results: object is false when the body as a whole is unusable, while text
        // is missing when the body is an object without a "value" string.
        if (!value.object)
            return refuse(res, 400, "the body is not a JSON object");
        if (!value.text)
            return refuse(res, 400, "the body holds no \"value\" text");
        const std::string& text = *value.text;
        // Measures the decoded text, after the escapes of the outer JSON are gone, and does so
        // before the scan below reads all of it.
        if (static_cast<int64_t>(text.size()) > mConfig.cloudDocumentBytes)
            return refuse(res, 413, "the cloud document is too large");
        if (!JsonText::valid(text))
            return refuse(res, 400, "the cloud document is not JSON");
        const int64_t now = mClock.nowSeconds();
        answerPut(res,
                  mStorage.putDocument(*id, kCloudSave, DocumentRecord{"", text, "{}", now, 0, 0}, condition),
                  now, "its cloud document");
    });

    // Saved games: bytes (base64 in the JSON) with a description and the time played.
    http.Get("/v1/savedgames", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        json games = json::array();
        for (const DocumentRecord& doc : mStorage.documents(*id, kSavedGame)) {
            // The description and time played were stored as JSON text at the write. If that text
            // cannot be read, an empty object takes its place, so the game is still listed with
            // its name, size and version.
            json entry = json::parse(doc.meta, nullptr, false);
            if (!entry.is_object())
                entry = json::object();
            // Set after the stored metadata, so these columns win if it holds members of the same
            // names.
            entry["name"] = doc.name;
            entry["updatedAt"] = doc.updatedAt;
            entry["size"] = doc.size;
            entry["version"] = doc.version;
            games.push_back(entry);
        }
        reply(res, 200, json{{"games", games}});
    });
    const char* gamePath = R"(/v1/savedgames/([^/]+))";
    http.Get(gamePath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        // The name is not checked with plainName here: the PUT below stores only plain names, so
        // any other name simply finds nothing and gets the 404.
        const auto doc = mStorage.document(*id, kSavedGame, req.matches[1]);
        if (!doc)
            return refuse(res, 404, "no saved game of that name");
        json out = json::parse(doc->meta, nullptr, false);
        if (!out.is_object())
            out = json::object();
        out["name"] = doc->name;
        out["updatedAt"] = doc->updatedAt;
        out["data"] = doc->body;
        out["version"] = doc->version;
        res.set_header("ETag", entityTag(doc->version));
        reply(res, 200, out);
    });
    http.Put(gamePath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        const std::string name = req.matches[1];
        if (!plainName(name))
            return refuse(res, 400, "a saved game's name is 1 to 64 letters, digits, '.', '_' or '-'");
        // The limit travels with the write and Storage answers OverQuota, which becomes a 403.
        // Counting the games here first would let two parallel writes both take the last place.
        PutCondition condition{std::nullopt, mConfig.maxSavedGames};
        if (!precondition(req, res, condition.ifVersion))
            return;
        const auto body = objectBody(req, res);
        if (!body)
            return;
        const std::string data = textMember(*body, "data");
        const auto bytes = unbase64(data);
        if (!bytes)
            return refuse(res, 400, "\"data\" is not base64");
        // The limit applies to the decoded bytes, though the base64 text is what gets stored. Text
        // of 4000 characters without padding counts as 3000 bytes here and takes 4000 in storage.
        if (static_cast<int64_t>(bytes->size()) > mConfig.savedGameBytes)
            return refuse(res, 413, "the saved game is too large");
        int64_t playedTimeMs = 0;
        // An absent time counts as 0, but one that is present and negative, fractional or not a
        // number is refused instead of being replaced silently.
        if (body->contains("playedTimeMs")) {
            const auto played = integerMember(*body, "playedTimeMs", 0, std::numeric_limits<int64_t>::max());
            if (!played)
                return refuse(res, 400, "\"playedTimeMs\" is not a whole number from 0 to 2^63-1");
            playedTimeMs = *played;
        }
        const auto description = storedText(*body, "description", kDescriptionCharacters, res);
        if (!description)
            return;
        const json meta{{"description", *description}, {"playedTimeMs", playedTimeMs}};
        const int64_t now = mClock.nowSeconds();
        answerPut(res,
                  mStorage.putDocument(*id, kSavedGame, DocumentRecord{name, data, meta.dump(), now, 0, 0},
                                       condition),
                  now, std::to_string(mConfig.maxSavedGames) + " saved games");
    });
    http.Delete(gamePath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        if (!mStorage.removeDocument(*id, kSavedGame, req.matches[1]))
            return refuse(res, 404, "no saved game of that name");
        res.status = 204;
    });

    http.Get("/v1/achievements", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        json list = json::array();
        // "completed" is not stored; it follows from the percentage at each read. 99.9 is not yet
        // complete and 100 is.
        for (const AchievementRecord& a : mStorage.achievements(*id))
            list.push_back(json{{"id", a.id}, {"percent", a.percent}, {"completed", a.percent >= 100}});
        reply(res, 200, json{{"achievements", list}});
    });
    http.Put(R"(/v1/achievements/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        const std::string achievement = req.matches[1];
        if (!plainName(achievement))
            return refuse(res, 400, "an achievement id is 1 to 64 letters, digits, '.', '_' or '-'");
        const auto body = objectBody(req, res);
        if (!body)
            return;
        const auto percent = body->find("percent");
        if (percent == body->end() || !percent->is_number())
            return refuse(res, 400, "the body holds no \"percent\" number");
        if (refusedWrite(res,
                         mStorage.reportAchievement(*id, achievement,
                                                    std::clamp(percent->get<double>(), 0.0, 100.0),
                                                    mConfig.maxAchievements),
                         std::to_string(mConfig.maxAchievements) + " achievements"))
            return;
        res.status = 204;
    });

    // A leaderboard answers with the account's own best and rank; other accounts stay unnamed.
    const char* boardPath = R"(/v1/leaderboards/([^/]+))";
    http.Get(boardPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto id = authorise(req, res);
        if (!id)
            return;
        const auto standing = mStorage.standing(*id, req.matches[1]);
        if (!standing)
            return refuse(res, 404, "no score on this leaderboard yet");
        reply(res, 200,
              json{{"best", standing->best}, {"rank", standing->rank}, {"players", standing->players}});
    });
    http.Post(
        R"(/v1/leaderboards/([^/]+)/scores)", [this](const httplib::Request& req, httplib::Response& res) {
            const auto id = authorise(req, res);
            if (!id)
                return;
            const std::string board = req.matches[1];
            if (!plainName(board))
                return refuse(res, 400, "a leaderboard id is 1 to 64 letters, digits, '.', '_' or '-'");
            const auto body = objectBody(req, res);
            if (!body)
                return;
            // Scores are whole numbers from 0 up, so "12", 12.5 and -1 all get the 400.
            const auto score = integerMember(*body, "score", 0, std::numeric_limits<int64_t>::max());
            if (!score)
                return refuse(res, 400, "the body holds no \"score\" integer from 0 to 2^63-1");
            // The limit is on how many leaderboards an account has scores on, not on the number of
            // scores it reports.
            if (refusedWrite(res, mStorage.reportScore(*id, board, *score, mConfig.maxBoards),
                             "scores on " + std::to_string(mConfig.maxBoards) + " leaderboards"))
                return;
            const auto standing = mStorage.standing(*id, board);
            reply(res, 200,
                  json{{"best", standing->best}, {"rank", standing->rank}, {"players", standing->players}});
        });
}

} // namespace server
