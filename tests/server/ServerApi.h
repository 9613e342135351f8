/*
 * Shortens HTTP requests in the server's tests: call sends one and returns its status and parsed
 * JSON body as a Reply, and signUp and signIn build on it.
 */
#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace servertest {

struct Reply {
    int status = 0;
    nlohmann::json body;
};

// One request with an optional bearer token and JSON body; status 0 when the server did not answer.
inline Reply call(httplib::Client& client, const std::string& method, const std::string& path,
                  const std::string& token = "", const nlohmann::json& body = nullptr) {
    httplib::Headers headers;
    // An empty token sends no Authorization header at all, as for a caller who is not signed in.
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // A null body becomes an empty text; dumping it would send the word null.
    const std::string text = body.is_null() ? std::string() : body.dump();
    // GET ignores the body, and a method other than GET, POST or PUT is sent as DELETE.
    httplib::Result result = method == "GET"    ? client.Get(path, headers)
                             : method == "POST" ? client.Post(path, headers, text, "application/json")
                             : method == "PUT"  ? client.Put(path, headers, text, "application/json")
                             : text.empty()     ? client.Delete(path, headers)
                                                : client.Delete(path, headers, text, "application/json");
    if (!result)
        return {};
    // An empty or non-JSON body gives a discarded value, not an exception, so the status of a 204
    // can still be checked.
    return Reply{result->status, nlohmann::json::parse(result->body, nullptr, false)};
}

inline Reply signUp(httplib::Client& client, const std::string& email, const std::string& password) {
    return call(client, "POST", "/v1/accounts", "", {{"email", email}, {"password", password}});
}

inline Reply signIn(httplib::Client& client, const std::string& email, const std::string& password) {
    return call(client, "POST", "/v1/sessions", "", {{"email", email}, {"password", password}});
}

} // namespace servertest
