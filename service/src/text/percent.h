#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellora::text {

// Decodes %XX escapes (either hex case); with `plusIsSpace`, as in form and query values, '+' is a blank.
// A '%' not followed by two hex digits makes the whole text malformed (nullopt) rather than passing through,
// so two readers can never disagree about what a value says. A decoded NUL is refused for the same reason.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = false);

}  // namespace vellora::text
