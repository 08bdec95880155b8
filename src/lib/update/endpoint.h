#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::update {

// Reads one environment variable; nullopt when it is not set (an empty value is set).
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

inline constexpr const char* kEndpointVariable = "VELLORA_UPDATER_ENDPOINT";
// Second override, for packagers and test rigs that configure updaters generically.
inline constexpr const char* kGenericEndpointVariable = "VELLORA_UPDATER_GENERIC_ENDPOINT";

// First that applies: the product's variable, the generic variable, the build default.
// Values are taken unchanged, so an empty override stays empty (and later fails to parse).
std::string ChooseEndpoint(const EnvReader& env, std::string_view build_default);

// The parts of an absolute URL the updater needs. Parsing is deliberately strict: anything
// the HTTP client could read differently from us is refused.
struct EndpointUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, brackets kept for IPv6 literals
    std::string text;    // the URL as given
};
std::optional<EndpointUrl> ParseAbsoluteUrl(std::string_view text);

// True for hosts that never leave this machine.
bool IsLoopbackHost(std::string_view host);

struct PlaceholderValues {
    std::string current_version;
    std::string target;
    std::string arch;
    std::string bundle_type;
};

// Replaces "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}", also written with
// percent-encoded braces ("%7B%7B...%7D%7D", either hex case). Values are percent-encoded where a
// URL would need it, so a value cannot change the URL's structure.
std::string ReplacePlaceholders(std::string_view url, const PlaceholderValues& values);

}  // namespace vellora::update
