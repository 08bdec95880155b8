#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellora {

// The window `main` as the menu and tray handlers drive it. Each call gives an error text or nothing;
// callers from other threads are marshalled to the main thread by the platform.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual std::optional<std::string> Show() = 0;
    virtual std::optional<std::string> Hide() = 0;
    virtual std::optional<std::string> Unminimize() = 0;
    virtual std::optional<std::string> Focus() = 0;
    virtual std::optional<std::string> EvaluateScript(const std::string& script) = 0;
};

// Finds a window by label; nullptr when there is none (before the window exists, or after it is gone).
class WindowRegistry {
public:
    virtual ~WindowRegistry() = default;
    virtual WindowControl* Find(std::string_view label) = 0;
};

// Brings the window `main` to the front: shown, restored if minimised, and focused, in that order. Each step
// is tried even when an earlier one failed. Used by the tray's "Show Vellora", a second start of the
// program and a click on a desktop notification.
void BringToFront(WindowRegistry& windows);

// Ends the application's event loop after a clean shutdown (web view storage flushed).
class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void Exit(int code) = 0;
};

}  // namespace vellora
