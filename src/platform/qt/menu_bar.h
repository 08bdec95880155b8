#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/app_menu.h"
#include "menu/window_control.h"

namespace vellora::qt {

class Shell;

// The window `main` of the shell as the menu and tray handlers see it. Find gives nothing until the
// window has been created by the setup step.
class ShellWindows final : public WindowRegistry, public WindowControl {
public:
    explicit ShellWindows(Shell& shell) : shell_(shell) {}

    WindowControl* Find(std::string_view label) override;

    std::optional<std::string> Show() override;
    std::optional<std::string> Hide() override;
    std::optional<std::string> Unminimize() override;
    std::optional<std::string> Focus() override;
    std::optional<std::string> EvaluateScript(const std::string& script) override;

private:
    Shell& shell_;
};

// Ends the event loop through the shell, so the web view's storage is flushed on the way out.
class ShellApp final : public AppControl {
public:
    explicit ShellApp(Shell& shell) : shell_(shell) {}
    void Exit(int code) override;

private:
    Shell& shell_;
};

// Builds the menu bar from the model and installs it on the window `main`. Custom items report their id
// to on_custom; the standard items act on the focused web content or on the window themselves, as the
// platform's own items would. An error text when the menu cannot be built.
std::optional<std::string> InstallMenuBar(Shell& shell, const std::vector<menu::Submenu>& model,
                                          std::function<void(const std::string&)> on_custom);

}  // namespace vellora::qt
