/*
 * Describes the application menu as plain data and carries out its custom items. Shortcut texts go
 * through ParseAccelerator, which reduces their spellings to modifier flags and one canonical key,
 * and PortableText writes that form out again. The id of a custom entry joins the two halves:
 * ApplicationMenu stores it, and HandleMenuEvent compares it with the same constants and acts
 * through the windows, opener and diagnostics of the MenuContext. Standard entries carry a
 * StandardItem instead of an id.
 */
#include "menu/app_menu.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text.h"

namespace vellora::menu {
namespace {

// Canonical name of a key, or nothing when it is not a key the menu toolkit knows.
std::optional<std::string> CanonicalKey(std::string_view text) {
    // One-character texts are settled here, so a lone "f" is the letter F and the function-key
    // test below has at least one digit to convert.
    if (text.size() == 1) {
        auto c = static_cast<unsigned char>(text[0]);
        if (IsAsciiAlnum(static_cast<char>(c))) return std::string(1, AsciiUpper(static_cast<char>(c)));
        static constexpr std::string_view kPunctuation = "-=[];',./\\`";
        if (kPunctuation.find(static_cast<char>(c)) != std::string_view::npos) return std::string(text);
        return std::nullopt;
    }
    std::string lower = AsciiLowerCopy(text);
    if (lower[0] == 'f' && lower.size() <= 3 &&
        std::all_of(lower.begin() + 1, lower.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int n = std::stoi(lower.substr(1));
        // Accepts F1 to F24. "f05" fails on the leading zero and "f25" on the range; the length
        // limit above keeps the number to two digits, so stoi cannot overflow.
        if (n >= 1 && n <= 24 && lower[1] != '0') return "F" + std::to_string(n);
        return std::nullopt;
    }
    static const std::array<std::pair<std::string_view, std::string_view>, 20> kNamed = {{
        {"plus", "Plus"},     {"space", "Space"},   {"tab", "Tab"},           {"backspace", "Backspace"},
        {"delete", "Delete"}, {"insert", "Insert"}, {"return", "Return"},     {"enter", "Return"},
        {"up", "Up"},         {"down", "Down"},     {"left", "Left"},         {"right", "Right"},
        {"home", "Home"},     {"end", "End"},       {"pageup", "PgUp"},       {"pagedown", "PgDown"},
        {"escape", "Esc"},    {"esc", "Esc"},       {"printscreen", "Print"}, {"capslock", "CapsLock"},
    }};
    // Synonyms end in one name, so "Enter" and "Return" give accelerators that compare equal.
    for (const auto& [name, canonical] : kNamed) {
        if (lower == name) return std::string(canonical);
    }
    return std::nullopt;
}

MenuEntry Standard(StandardItem item, std::string label) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Standard;
    e.standard = item;
    e.label = std::move(label);
    return e;
}

MenuEntry Separator() {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Separator;
    return e;
}

// A refusal by the opener is only reported as a line; it is neither retried nor passed back to the
// menu handler.
void OpenExternally(const std::string& url, MenuContext& context) {
    if (auto error = context.opener.Open(url)) {
        context.diagnostics.Line("failed to open " + url + " in the system browser: " + *error);
    }
}

}  // namespace

// Modifiers come out in a fixed order whatever order was parsed: "Shift+CmdOrCtrl+O" becomes
// "Ctrl+Shift+O".
std::string Accelerator::PortableText() const {
    std::string out;
    if (primary || ctrl) out += "Ctrl+";
    if (alt) out += "Alt+";
    if (shift) out += "Shift+";
    if (super) out += "Meta+";
    // The key is stored as a word but written as the sign, so the primary modifier with Plus gives
    // "Ctrl++". ParseAccelerator does not read that form back.
    if (key == "Plus") return out + "+";
    return out + key;
}

std::optional<Accelerator> ParseAccelerator(std::string_view text) {
    Accelerator acc;
    bool have_key = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t plus = text.find('+', start);
        std::string_view part =
            text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        // An empty text, "Ctrl+" and "Ctrl++" all fail here. Since the sign is the separator, the
        // plus key must be spelled out, as in "CmdOrCtrl+Plus".
        if (part.empty()) return std::nullopt;
        bool last = plus == std::string_view::npos;
        std::string lower = AsciiLowerCopy(part);
        bool* modifier = nullptr;
        if (lower == "cmdorctrl" || lower == "commandorcontrol" || lower == "cmdorcontrol" ||
            lower == "commandorctrl") {
            modifier = &acc.primary;
        } else if (lower == "ctrl" || lower == "control") {
            modifier = &acc.ctrl;
        } else if (lower == "shift") {
            modifier = &acc.shift;
        } else if (lower == "alt" || lower == "option") {
            modifier = &acc.alt;
        } else if (lower == "super" || lower == "cmd" || lower == "command" || lower == "meta") {
            modifier = &acc.super;
        }
        // A modifier name in last place is looked up as a key instead, and CanonicalKey knows none
        // of them, so "Ctrl+Shift" is refused.
        if (modifier != nullptr && !last) {
            // Repeats are found by meaning, not spelling: "Ctrl+Control+R" fails because both
            // names set the same flag.
            if (*modifier) return std::nullopt;
            *modifier = true;
        } else {
            // The key comes last and only once.
            if (!last || have_key) return std::nullopt;
            auto key = CanonicalKey(part);
            if (!key) return std::nullopt;
            acc.key = *key;
            have_key = true;
        }
        if (last) break;
        start = plus + 1;
    }
    // The two flags exclude each other because PortableText writes both as "Ctrl+", which would
    // hide one of them.
    if (!have_key || (acc.primary && acc.ctrl)) return std::nullopt;
    return acc;
}

MenuEntry CustomItem(std::string id, std::string label, std::string_view accelerator) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Custom;
    e.id = std::move(id);
    e.label = std::move(label);
    if (!accelerator.empty()) e.accelerator = ParseAccelerator(accelerator);
    return e;
}

// A custom entry added here also needs a branch in HandleMenuEvent, or choosing it does nothing.
// Standard entries need none there.
std::vector<Submenu> ApplicationMenu() {
    return {
        {"File", {Standard(StandardItem::Quit, "Exit")}},
        {"Edit",
         {Standard(StandardItem::Undo, "Undo"), Standard(StandardItem::Redo, "Redo"), Separator(),
          Standard(StandardItem::Cut, "Cu&t"), Standard(StandardItem::Copy, "&Copy"),
          Standard(StandardItem::Paste, "&Paste"), Standard(StandardItem::SelectAll, "Select &All")}},
        {"View",
         {CustomItem(std::string(kReloadId), "Reload", "CmdOrCtrl+R"), Separator(),
          Standard(StandardItem::ToggleFullScreen, "Toggle Full Screen")}},
        {"Window",
         {Standard(StandardItem::Minimize, "&Minimize"), Standard(StandardItem::Maximize, "Ma&ximize"),
          Separator(), Standard(StandardItem::CloseWindow, "Close")}},
        {"Help",
         {CustomItem(std::string(kVisitWebsiteId), "Vellora Website"),
          CustomItem(std::string(kOpenInBrowserId), "Open in Browser", "CmdOrCtrl+Shift+O")}},
    };
}

// An id that matches no branch is ignored without a report. The reload branch likewise does
// nothing when no window named "main" is found.
void HandleMenuEvent(std::string_view id, MenuContext& context) {
    if (id == kReloadId) {
        // Reloads even a hidden window; it stays hidden. Errors are of no use to anyone here.
        if (WindowControl* window = context.windows.Find("main"))
            (void)window->EvaluateScript("location.reload()");
    } else if (id == kOpenInBrowserId) {
        OpenExternally(context.public_portal_url, context);
    } else if (id == kVisitWebsiteId) {
        OpenExternally(context.product_site_url, context);
    }
}

}  // namespace vellora::menu
