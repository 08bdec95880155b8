#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellora {

// Where the shell's one-line failure reports go (standard error in the product; recorded in tests).
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void Line(std::string_view line) = 0;
};

class StderrDiagnostics final : public Diagnostics {
public:
    void Line(std::string_view line) override;
};

// Reads one environment variable; nothing when it is unset.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> Get(const char* name) const = 0;
};

class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> Get(const char* name) const override;
};

// Opens a URL with the system's default handler; returns the error text when the system refuses.
class Opener {
public:
    virtual ~Opener() = default;
    virtual std::optional<std::string> Open(const std::string& url) = 0;
};

}  // namespace vellora
