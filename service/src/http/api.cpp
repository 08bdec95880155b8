/*
 * Carries a request from the HTTP library to a handler and the answer back. Router::wrap builds a
 * Context per request, authenticates unless the route is public, runs the handler and maps what it
 * throws to an error envelope with a status. Handlers read input through Context and the typed
 * field readers, which throw on bad input, and answer through the Context methods that fill the
 * response. The parsed body is kept in the Context, so references to it are good only while the
 * request is being handled.
 */
#include "http/api.h"

#include "app/app.h"
#include "app/jwt.h"
#include "domain/users.h"
#include "ipo/ipo_api.h"
#include "store/db.h"

namespace vellora::svc {

Json envelope(bool success, const Json& data, std::string_view message, const Json& errors) {
    Json out = {{"success", success}, {"data", data}, {"message", message}};
    if (!success) {
        // A null or empty `errors` is replaced by a list holding the message: a failure with "User
        // not found" carries errors ["User not found"]. On success the argument is ignored.
        out["errors"] =
            (errors.is_null() || (errors.is_array() && errors.empty())) ? Json::array({message}) : errors;
    }
    return out;
}

std::string Context::capture(std::size_t index) const {
    // Index 0 is the whole matched path, so the groups of the pattern start at 1. An index past
    // the last group gives an empty string.
    if (index >= req_.matches.size()) return {};
    return req_.matches[static_cast<int>(index)].str();
}

// Zero stands for every kind of failure until the final check, so text that is no number,
// overflow, zero and negative values all end in the same 400.
std::int64_t Context::captureId(std::size_t index, std::string_view what) const {
    const std::string text = capture(index);
    std::int64_t value = 0;
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used);
        // stoll stops at the first character it cannot use: for "12a" it reads 2 of 3 characters,
        // and the id is refused instead of being taken as 12.
        if (used != text.size()) value = 0;
    } catch (const std::exception&) {
        value = 0;
    }
    if (value <= 0) throw badRequest(std::string(what) + " must be a positive whole number");
    return value;
}

// One pass that counts open brackets without matching their kinds; validity is left to the parser.
// Only nesting adds up, not siblings: [[1],[2]] reaches depth 2, so it passes with a limit of 2
// and fails with 1.
bool jsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so \" does not end the string and brackets
                // after it are still read as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

const Json& Context::body() {
    // Parsed on the first call and kept. bodyArray() fills the same member, so the first call
    // decides what an empty body reads as; a handler must keep to one of the two.
    if (!body_) {
        if (req_.body.find_first_not_of(" \t\r\n") == std::string::npos) {
            body_ = Json::object();
        } else {
            // Writing a value out again recurses once per level, so a deep enough body would overflow the
            // stack wherever it is echoed or stored; it is refused before it is parsed.
            if (!jsonNestingWithin(req_.body, kMaxJsonDepth)) {
                throw badRequest("The request body is nested too deeply");
            }
            // The last argument turns parser exceptions off; bad input comes back as a discarded
            // value, which is tested next.
            Json parsed = Json::parse(req_.body, nullptr, false);
            if (parsed.is_discarded()) throw badRequest("The request body is not valid JSON");
            if (!parsed.is_object()) throw badRequest("The request body must be a JSON object");
            body_ = std::move(parsed);
        }
    }
    return *body_;
}

const Json& Context::bodyArray() {
    if (!body_) {
        if (req_.body.find_first_not_of(" \t\r\n") == std::string::npos) {
            body_ = Json::array();
        } else {
            Json parsed = Json::parse(req_.body, nullptr, false);
            if (parsed.is_discarded()) throw badRequest("The request body is not valid JSON");
            body_ = std::move(parsed);
        }
    }
    // Stands outside the parsing branch, so a body that was already cached is checked as well.
    if (!body_->is_array()) throw badRequest("The request body must be a JSON array");
    return *body_;
}

std::optional<std::string> Context::query(const std::string& name) const {
    // Asked first because get_param_value gives an empty string for a missing parameter, which
    // would look like one sent empty.
    if (!req_.has_param(name)) return std::nullopt;
    return req_.get_param_value(name);
}

// A missing or empty parameter gives `fallback`, which is not checked against the range. Both
// bounds are allowed values: with 1 to 100, "100" is returned and "101" is a 400.
std::int64_t Context::queryInt(const std::string& name, std::int64_t fallback, std::int64_t min,
                               std::int64_t max) const {
    const auto text = query(name);
    if (!text || text->empty()) return fallback;
    std::int64_t value = 0;
    try {
        std::size_t used = 0;
        value = std::stoll(*text, &used);
        // Thrown only to reach the catch below, so "10x" gets the same 400 as text that is no
        // number at all.
        if (used != text->size()) throw std::invalid_argument(name);
    } catch (const std::exception&) {
        throw badRequest("Query parameter '" + name + "' must be a whole number");
    }
    if (value < min || value > max) {
        throw badRequest("Query parameter '" + name + "' must be between " + std::to_string(min) + " and " +
                         std::to_string(max));
    }
    return value;
}

void Context::ok(const Json& data, std::string_view message, int status) {
    json(envelope(true, data, message), status);
}

std::string serialise(const Json& value) {
    // -1 writes compact output without line breaks, and the last argument chooses replacement of
    // invalid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Context::json(const Json& value, int status) {
    res_.status = status;
    res_.set_content(serialise(value), "application/json; charset=utf-8");
}

void Context::rawJson(const std::string& body) {
    res_.status = 200;
    res_.set_content(body, "application/json; charset=utf-8");
}

void Context::preparedJson(const PreparedAnswer& answer) {
    // Set before the If-None-Match test, so a 304 carries the same caching headers as the full
    // answer.
    res_.set_header("Cache-Control", "private, no-cache");
    res_.set_header("ETag", answer.forms->etag);
    // The same address gives gzip or plain bytes depending on this request header, so a cache must
    // keep the two apart.
    res_.set_header("Vary", "Accept-Encoding");
    if (etagMatches(req_.get_header_value("If-None-Match"), answer.forms->etag)) {
        res_.status = 304;
        return;
    }
    res_.status = 200;
    // A content provider would spare this copy, but the library writes providers only while its own listener
    // is open, and here the request gate listens.
    const bool gzip = !answer.forms->gzip.empty() && acceptsGzip(req_.get_header_value("Accept-Encoding"));
    if (gzip) res_.set_header("Content-Encoding", "gzip");
    // The plain text is also what goes out when compression failed, since that leaves the gzip
    // form empty.
    res_.set_content(gzip ? answer.forms->gzip : *answer.json, "application/json; charset=utf-8");
}

void Context::text(const std::string& body, const char* contentType, int status) {
    res_.status = status;
    res_.set_content(body, contentType);
}

// Null counts as absent. The limit applies to the UTF-8 bytes as sent, before a caller trims them,
// so "é" uses two.
std::optional<std::string> optString(const Json& body, const char* field, std::size_t maxLength) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw badRequest(std::string("Field '") + field + "' must be a string");
    const auto& value = it->get_ref<const std::string&>();
    if (value.size() > maxLength) {
        throw badRequest(std::string("Field '") + field + "' must be at most " + std::to_string(maxLength) +
                         " characters");
    }
    return value;
}

// Only absence and null are refused; an empty string passes, so callers that need text must test
// for that themselves.
std::string reqString(const Json& body, const char* field, std::size_t maxLength) {
    auto value = optString(body, field, maxLength);
    if (!value) throw badRequest(std::string("Field '") + field + "' is required");
    return *value;
}

std::optional<bool> optBool(const Json& body, const char* field) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    // No conversion is attempted: 1 and "true" are refused.
    if (!it->is_boolean()) throw badRequest(std::string("Field '") + field + "' must be true or false");
    return it->get<bool>();
}

std::optional<std::int64_t> optInt(const Json& body, const char* field) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    // Tests the JSON type, not the value, so 5 is accepted and 5.0 is refused.
    if (!it->is_number_integer())
        throw badRequest(std::string("Field '") + field + "' must be a whole number");
    return it->get<std::int64_t>();
}

AuthUser authenticate(App& app, const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // The size test comes first and also refuses a header that holds the scheme but no token after
    // it.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
        throw ApiError(401, "Authentication required");
    }
    std::string token = header.substr(kBearer.size());
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.pop_back();
    const TokenCheck check = verifyToken(token, app.jwtSecret(), app.clock().nowUnix());
    if (!check.claims) {
        // Expiry gets its own text, while a bad signature and a malformed token share one.
        switch (check.error) {
            case TokenError::Expired:
                throw ApiError(401, "Session expired; please sign in again");
            case TokenError::BadSignature:
            case TokenError::Malformed:
                throw ApiError(401, "Invalid session token");
        }
    }
    // A token outlives nothing: a deactivated or deleted account loses its sessions at once.
    const auto user = findActiveUser(app, check.claims->userId);
    // The number in the token must still be the account's number, so a change of mobile ends the
    // sessions issued under the old one.
    if (!user || user->mobile != check.claims->mobile) throw ApiError(401, "Invalid session token");
    // Admin rights are worked out from the mobile for this request, not read from the token.
    return AuthUser{user->id, user->mobile, app.isAdminMobile(user->mobile)};
}

httplib::Server::Handler Router::wrap(Access access, Handler handler) {
    // Captures the App, not the Router: routers are short-lived registration helpers.
    return [&app = app_, access, handler = std::move(handler)](const httplib::Request& req,
                                                               httplib::Response& res) {
        Context ctx(app, req, res);
        try {
            if (access != Access::Public) {
                // Must come before the admin test, because ctx.user() dereferences an optional
                // that is empty until now.
                ctx.setUser(authenticate(app, req));
                if (access == Access::Admin && !ctx.user().isAdmin) {
                    throw ApiError(403, "You do not have permission to perform this action");
                }
            }
            handler(ctx);
        } catch (const ApiError& e) {
            // The specific types must stand before std::exception, or their status would be lost.
            // The envelope replaces the status and body a handler may already have set.
            ctx.json(envelope(false, e.data, e.message, e.errors), e.status);
        } catch (const ipo::NotFound& e) {
            ctx.json(envelope(false, nullptr, e.what()), 404);
        } catch (const ipo::BadRequest& e) {
            ctx.json(envelope(false, nullptr, e.what()), 400);
        } catch (const Json::exception&) {
            // A JSON type error escaping a handler means input of an unexpected shape reached it.
            ctx.json(envelope(false, nullptr, std::string("The request has a field of the wrong type")), 400);
        } catch (const std::exception& e) {
            // The client gets a fixed text; the exception's own words go to the log only.
            ctx.json(envelope(false, nullptr, "Internal error"), 500);
            app.logError(std::string("request failed: ") + e.what());
        }
    };
}

// This and the methods below differ only in the HTTP verb; wrap() gives all of them the same
// authentication and error handling.
void Router::get(const std::string& pattern, Access access, Handler handler) {
    server_.Get(pattern, wrap(access, std::move(handler)));
}
void Router::post(const std::string& pattern, Access access, Handler handler) {
    server_.Post(pattern, wrap(access, std::move(handler)));
}
void Router::put(const std::string& pattern, Access access, Handler handler) {
    server_.Put(pattern, wrap(access, std::move(handler)));
}
void Router::patch(const std::string& pattern, Access access, Handler handler) {
    server_.Patch(pattern, wrap(access, std::move(handler)));
}
void Router::del(const std::string& pattern, Access access, Handler handler) {
    server_.Delete(pattern, wrap(access, std::move(handler)));
}

}  // namespace vellora::svc
