#include "diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vellora {

void StderrDiagnostics::Line(std::string_view line) {
    // One write per line, so lines from several threads never interleave.
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::optional<std::string> ProcessEnvironment::Get(const char* name) const {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read-only use of the environment
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace vellora
