#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "endpoint.h"

namespace vellora::update {

struct HttpResponse {
    int status = 0;
    std::string body;
    std::optional<std::string> content_length;  // the raw header value, when the server sent one
};

// Blocking GET, called from the update worker. Gives the response or an error text (network,
// TLS, a body larger than max_body).
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::variant<HttpResponse, std::string> Get(
        const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
        std::size_t max_body) = 0;
};

enum class MessageKind { Info, Error };
enum class MessageButtons { Ok, OkCancel };

struct MessageRequest {
    std::string title;
    std::string message;
    MessageKind kind = MessageKind::Info;
    MessageButtons buttons = MessageButtons::Ok;
};

// Native message boxes, shown blocking; the answer is true when OK was chosen.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual bool Show(const MessageRequest& box) = 0;
};

// Runs a verified package and restarts the application. Install gives an empty text on success.
class Installer {
public:
    virtual ~Installer() = default;
    virtual std::string Install(const std::string& package, const std::string& install_mode) = 0;
    virtual void Restart() = 0;
};

struct UpdaterSettings {
    std::string current_version;   // the running version
    std::string default_endpoint;  // build setting
    std::string public_key;        // build setting: minisign public key (Base64 of the key file)
    std::string install_mode;      // "passive", "basicUi" or "quiet"
    std::string target;            // "linux", "windows", ...
    std::string arch;              // "x86_64", "aarch64", ...
    std::string bundle_type;       // "nsis", "msi" or "unknown"
};

struct UpdateServices {
    EnvReader env;
    HttpClient* http = nullptr;
    Dialogs* dialogs = nullptr;
    Installer* installer = nullptr;
    std::function<void(const std::string&)> error_line;  // one line on standard error
};

enum class UpdateOutcome {
    EndpointInvalid,
    ConfigurationError,
    Unavailable,
    CheckFailed,
    UpToDate,
    Declined,
    InstallFailed,
    Restarting,
};

inline constexpr std::size_t kMaxManifestBytes = 1U << 20;
inline constexpr std::size_t kMaxPackageBytes = 1U << 30;

// One pass of the update check: choose the endpoint, fetch the manifest, ask, download, verify,
// install, restart. Blocking; the caller runs it on a worker thread.
UpdateOutcome RunUpdateCheck(const UpdaterSettings& settings, UpdateServices& services);

// Content-Length as a plain decimal number, or nothing.
std::optional<std::size_t> ParseContentLength(const std::optional<std::string>& value);

}  // namespace vellora::update
