#pragma once

#include <memory>
#include <string>
#include <variant>

#include "autostart/autostart.h"
#include "diagnostics.h"

namespace vellora::qt {

// This system's per-user start-at-login registration for the running program (no extra launch
// arguments): an XDG autostart entry on Linux, the per-user Run key on Windows. An error text when the
// registration has nowhere to live.
std::variant<std::unique_ptr<autostart::LoginRegistration>, std::string> CreateLoginRegistration(
    const Environment& env);

// Stands in when no registration could be made, so every call reports why.
class UnavailableRegistration final : public autostart::LoginRegistration {
public:
    explicit UnavailableRegistration(std::string reason) : reason_(std::move(reason)) {}
    std::variant<bool, std::string> IsEnabled() override { return reason_; }
    std::optional<std::string> Enable() override { return reason_; }
    std::optional<std::string> Disable() override { return reason_; }

private:
    std::string reason_;
};

}  // namespace vellora::qt
