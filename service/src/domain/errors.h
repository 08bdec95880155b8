#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace vellora::svc {

using Json = nlohmann::json;

// The one error type the domain rules throw: a status the caller can act on, a text fit for the screen, and
// optionally the bad fields. The HTTP layer turns it into the answer; nothing else maps errors to HTTP, and
// the rules themselves know nothing of HTTP beyond these numbers.
struct ApiError : std::exception {
    ApiError(int status, std::string message, Json errors = nullptr, Json data = nullptr)
        : status(status), message(std::move(message)), errors(std::move(errors)), data(std::move(data)) {}
    const char* what() const noexcept override { return message.c_str(); }

    int status;
    std::string message;
    Json errors;  // null: the message alone is listed
    Json data;
};

inline ApiError badRequest(std::string message) {
    return {400, std::move(message)};
}
inline ApiError notFound(std::string message) {
    return {404, std::move(message)};
}
inline ApiError forbidden(std::string message) {
    return {403, std::move(message)};
}
inline ApiError conflict(std::string message) {
    return {409, std::move(message)};
}

}  // namespace vellora::svc
