#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "autostart/autostart.h"
#include "diagnostics.h"
#include "menu/window_control.h"

namespace vellora::tray {

struct TrayEntry {
    enum class Kind { Plain, Check, Separator };
    Kind kind = Kind::Plain;
    std::string id;
    std::string label;
    bool checked = false;
    bool enabled = true;
};

struct TrayModel {
    std::string id;
    std::string tooltip;
    std::string_view icon_png;  // compiled in
    bool menu_on_left_click = true;
    std::vector<TrayEntry> entries;
};

inline constexpr std::string_view kTrayId = "main-tray";
inline constexpr std::string_view kShowId = "tray-show";
inline constexpr std::string_view kHideId = "tray-hide";
inline constexpr std::string_view kAutostartId = "tray-autostart";
inline constexpr std::string_view kQuitId = "tray-quit";

// The 64 x 64 PNG (with alpha) shown in the notification area.
std::string_view TrayIconPng();

// The tray icon and its menu. The check mark of "Open at Login" starts at the registration's current
// state, unchecked when that cannot be read.
TrayModel BuildTrayModel(autostart::LoginRegistration& registration);

// The "Open at Login" check item, kept in the application's shared state so the handler can set it.
class CheckMark {
public:
    virtual ~CheckMark() = default;
    virtual void SetChecked(bool checked) = 0;
};

struct TrayContext {
    WindowRegistry& windows;
    autostart::LoginRegistration& registration;
    CheckMark* autostart_mark;  // nullptr when the tray has no menu
    AppControl& app;
    Diagnostics& diagnostics;
};

// The tray menu-event handler.
void HandleTrayEvent(std::string_view id, TrayContext& context);

}  // namespace vellora::tray
