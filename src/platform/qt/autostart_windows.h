#pragma once

#ifdef _WIN32

#include <string>

#include "autostart/autostart.h"

namespace vellora::qt {

// Start at login on Windows: a value named after the product under the per-user Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run). The system's start-up settings can switch it off
// without removing it; that state lives under Explorer\StartupApproved\Run and counts as disabled.
class WindowsRunKey final : public autostart::LoginRegistration {
public:
    WindowsRunKey(std::string value_name, std::string program);
    std::variant<bool, std::string> IsEnabled() override;
    std::optional<std::string> Enable() override;
    std::optional<std::string> Disable() override;

private:
    std::wstring name_;
    std::wstring command_;
};

}  // namespace vellora::qt

#endif
