#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "domain/errors.h"
#include "http/prepared_answer.h"

namespace vellora::svc {

using Json = nlohmann::json;
class App;

// No request of this service nests objects and lists this deep; anything deeper is refused unparsed.
inline constexpr int kMaxJsonDepth = 32;
// False when `text`, read as JSON, opens more than `maxDepth` objects or lists inside one another. Brackets
// inside strings do not count; the text need not be valid JSON.
bool jsonNestingWithin(std::string_view text, int maxDepth);

// The text of an answer. Invalid UTF-8 is replaced rather than thrown on: stored text came through the same
// checks, but an answer must never fail.
std::string serialise(const Json& value);

// {success, data, message[, errors]}. `errors` is only present on failures and never empty, so a reader that
// prefers `errors` over `message` always finds a text.
Json envelope(bool success, const Json& data, std::string_view message, const Json& errors = nullptr);

struct AuthUser {
    std::int64_t id = 0;
    std::string mobile;
    bool isAdmin = false;
};

enum class Access { Public, User, Admin };

class Context {
public:
    Context(App& app, const httplib::Request& req, httplib::Response& res)
        : app_(app), req_(req), res_(res) {}

    App& app() { return app_; }
    const httplib::Request& request() const { return req_; }

    // The signed-in user; only valid on routes with Access::User or Access::Admin.
    const AuthUser& user() const { return *user_; }
    void setUser(AuthUser user) { user_ = std::move(user); }

    // Path capture N (1-based) of the route pattern.
    std::string capture(std::size_t index) const;
    std::int64_t captureId(std::size_t index, std::string_view what) const;

    // The JSON body; an empty body reads as an empty object. Malformed JSON or a non-object is a 400.
    const Json& body();
    // The JSON body of an operation that takes an array; an empty body reads as an empty array. Malformed
    // JSON or anything but an array is a 400.
    const Json& bodyArray();
    std::optional<std::string> query(const std::string& name) const;
    // Integer query value, 400 when present but not a whole number within [min, max].
    std::int64_t queryInt(const std::string& name, std::int64_t fallback, std::int64_t min,
                          std::int64_t max) const;

    void ok(const Json& data, std::string_view message = "OK", int status = 200);
    void json(const Json& value, int status = 200);
    // An already serialised JSON answer (200).
    void rawJson(const std::string& body);
    // A prepared JSON answer (200), gzip-compressed when the client accepts that, or 304 without a body when
    // the client names its validator in If-None-Match. Browsers keep it privately and ask again every time.
    void preparedJson(const PreparedAnswer& answer);
    void text(const std::string& body, const char* contentType, int status = 200);

private:
    App& app_;
    const httplib::Request& req_;
    httplib::Response& res_;
    std::optional<AuthUser> user_;
    std::optional<Json> body_;
};

// Typed reads of body fields: absent → nullopt, present with the wrong type → 400 naming the field.
std::optional<std::string> optString(const Json& body, const char* field, std::size_t maxLength = 1000);
std::string reqString(const Json& body, const char* field, std::size_t maxLength = 1000);
std::optional<bool> optBool(const Json& body, const char* field);
std::optional<std::int64_t> optInt(const Json& body, const char* field);

using Handler = std::function<void(Context&)>;

// Registers routes on the HTTP server with authentication, error mapping and the envelope.
class Router {
public:
    Router(App& app, httplib::Server& server) : app_(app), server_(server) {}

    void get(const std::string& pattern, Access access, Handler handler);
    void post(const std::string& pattern, Access access, Handler handler);
    void put(const std::string& pattern, Access access, Handler handler);
    void patch(const std::string& pattern, Access access, Handler handler);
    void del(const std::string& pattern, Access access, Handler handler);

private:
    httplib::Server::Handler wrap(Access access, Handler handler);

    App& app_;
    httplib::Server& server_;
};

// Turns the Authorization header into a signed-in user or throws the 401.
AuthUser authenticate(App& app, const httplib::Request& req);

}  // namespace vellora::svc
