#pragma once

#include <string>
#include <string_view>

namespace vellora::text {

// Case mapping of the 26 Latin letters only: protocol tokens, host names, e-mail addresses and codes are
// compared this way, never through the C locale or a Unicode table.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vellora::text
