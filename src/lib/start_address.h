#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vellora {

// The value without leading and trailing Unicode white space; nothing when it is not valid UTF-8.
std::optional<std::string> TrimUnicodeWhitespace(std::string_view value);

// Where the window starts: the embedded portal, or an outside address given by VELLORA_DESKTOP_URL.
struct StartAddress {
    bool embedded = true;
    std::string url;  // the parsed, trimmed address when not embedded
};

// From the variable's value (nothing when unset). An unset, non-UTF-8 or blank value means the embedded
// portal; anything else must be an absolute URL, otherwise the error text is returned.
std::variant<StartAddress, std::string> ChooseStartAddress(const std::optional<std::string>& desktop_url);

}  // namespace vellora
