#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "menu/window_control.h"

namespace vellora::menu {

// A key combination such as "CmdOrCtrl+Shift+O". "CmdOrCtrl" is the platform's primary modifier
// (Ctrl outside macOS).
struct Accelerator {
    bool primary = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
    std::string key;  // canonical key name: "R", "F5", "Plus", "Up", ...

    // Portable key-sequence text, e.g. "Ctrl+Shift+O" (the primary modifier written as Ctrl).
    std::string PortableText() const;
    bool operator==(const Accelerator&) const = default;
};

// Nothing when the text is not a valid accelerator (unknown key or modifier, no key, repeats).
std::optional<Accelerator> ParseAccelerator(std::string_view text);

// The platform's built-in items; each acts on the focused web content or the window.
enum class StandardItem {
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    ToggleFullScreen,
    Minimize,
    Maximize,
    CloseWindow,
};

struct MenuEntry {
    enum class Kind { Custom, Standard, Separator };
    Kind kind = Kind::Custom;
    StandardItem standard = StandardItem::Quit;  // for Kind::Standard
    std::string id;                              // for Kind::Custom
    std::string label;                           // "&" marks the access key
    std::optional<Accelerator> accelerator;
    bool enabled = true;
};

struct Submenu {
    std::string title;
    std::vector<MenuEntry> entries;
};

// A custom item; an accelerator text that does not parse is dropped, the item stays.
MenuEntry CustomItem(std::string id, std::string label, std::string_view accelerator = {});

// The application menu: File, Edit, View, Window, Help.
std::vector<Submenu> ApplicationMenu();

inline constexpr std::string_view kReloadId = "reload";
inline constexpr std::string_view kOpenInBrowserId = "open-in-browser";
inline constexpr std::string_view kVisitWebsiteId = "visit-website";

struct MenuContext {
    WindowRegistry& windows;
    Opener& opener;
    Diagnostics& diagnostics;
    std::string public_portal_url;
    std::string product_site_url;
};

// The application-wide menu-event handler (custom item ids of the menu bar and the tray menu).
void HandleMenuEvent(std::string_view id, MenuContext& context);

}  // namespace vellora::menu
