/*
 * Builds the tray menu as plain data and carries out the chosen entry, matched by the same id
 * constants that the menu was built with. The login state is read from the registration each time,
 * not remembered here.
 */
#include "tray/tray.h"

#include <variant>

namespace vellora::tray {

TrayModel BuildTrayModel(autostart::LoginRegistration& registration) {
    auto state = registration.IsEnabled();
    bool enabled = std::holds_alternative<bool>(state) && std::get<bool>(state);
    using Kind = TrayEntry::Kind;
    return TrayModel{
        std::string(kTrayId),
        "Vellora",
        TrayIconPng(),
        true,
        {
            {Kind::Plain, std::string(kShowId), "Show Vellora", false, true},
            {Kind::Plain, std::string(kHideId), "Hide", false, true},
            {Kind::Separator, {}, {}, false, true},
            {Kind::Check, std::string(kAutostartId), "Open at Login", enabled, true},
            {Kind::Separator, {}, {}, false, true},
            {Kind::Plain, std::string(kQuitId), "Quit", false, true},
        },
    };
}

void HandleTrayEvent(std::string_view id, TrayContext& context) {
    if (id == kShowId) {
        BringToFront(context.windows);
    } else if (id == kHideId) {
        if (WindowControl* window = context.windows.Find("main")) (void)window->Hide();
    } else if (id == kQuitId) {
        context.app.Exit(0);
    } else if (id == kAutostartId) {
        auto state = context.registration.IsEnabled();
        // A state that cannot be read counts as off, so the click then tries to enable.
        bool was_enabled = std::holds_alternative<bool>(state) && std::get<bool>(state);
        bool target = !was_enabled;
        auto error = was_enabled ? context.registration.Disable() : context.registration.Enable();
        if (error) context.diagnostics.Line("failed to update Open at Login: " + *error);
        // Read back after the attempt so that the mark shows what really holds: if enabling fails
        // and the state reads false, the item is set unchecked. The intended state is used only
        // when this read fails.
        auto fresh = context.registration.IsEnabled();
        bool mark = std::holds_alternative<bool>(fresh) ? std::get<bool>(fresh) : target;
        if (context.autostart_mark != nullptr) context.autostart_mark->SetChecked(mark);
    }
}

}  // namespace vellora::tray
