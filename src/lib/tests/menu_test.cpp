/*
 * Verifies the application menu from its definition to the effect of a click. One test renders the
 * whole menu as text and compares it with a table, one covers the accelerator parser, and the last
 * sends ids through HandleMenuEvent with fakes standing in for the window and the browser. Those
 * fakes write to a Log and to Lines, which together show what an id did and what it reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/app_menu.h"
#include "shell_fakes.h"

namespace vellora::menu {
namespace {

using namespace vellora::fakes;

// Gives each entry a text form that shows its kind: dashes for a separator, a prefix for standard
// items, the id for custom ones. The accelerator follows in brackets if there is one, so a dropped
// accelerator shows up as a difference.
std::string Describe(const MenuEntry& e) {
    switch (e.kind) {
        case MenuEntry::Kind::Separator:
            return "---";
        case MenuEntry::Kind::Standard:
            return "standard:" + e.label;
        case MenuEntry::Kind::Custom:
            return e.id + ":" + e.label + (e.accelerator ? "[" + e.accelerator->PortableText() + "]" : "");
    }
    // Reached only if kind holds a value outside the enum; without it that path would leave the
    // function with no return value.
    return {};
}

TEST(ApplicationMenu, TitlesItemsAndAccelerators) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"File", {"standard:Exit"}},
        {"Edit",
         {"standard:Undo", "standard:Redo", "---", "standard:Cu&t", "standard:&Copy", "standard:&Paste",
          "standard:Select &All"}},
        {"View", {"reload:Reload[Ctrl+R]", "---", "standard:Toggle Full Screen"}},
        {"Window", {"standard:&Minimize", "standard:Ma&ximize", "---", "standard:Close"}},
        {"Help", {"visit-website:Vellora Website", "open-in-browser:Open in Browser[Ctrl+Shift+O]"}},
    };
    auto menu = ApplicationMenu();
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(menu.size(), expected.size());
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].title, expected[i].first);
        std::vector<std::string> got;
        for (const auto& e : menu[i].entries) {
            got.push_back(Describe(e));
            EXPECT_TRUE(e.enabled);
        }
        EXPECT_EQ(got, expected[i].second) << menu[i].title;
    }
    // Labels do not prove which action an item is bound to, so two are checked directly: "Exit"
    // must be Quit, and the fourth entry of the Window menu, after the separator, must be
    // CloseWindow.
    const auto& standard = menu[0].entries[0];
    EXPECT_EQ(standard.standard, StandardItem::Quit);
    EXPECT_EQ(menu[3].entries[3].standard, StandardItem::CloseWindow);
}

// Modifiers come first and exactly one key comes last, with names read in either case. A modifier
// may appear once, and CmdOrCtrl counts as Ctrl here, so "CmdOrCtrl+Ctrl+O" is a repeat. The plus
// key is spelled Plus because "+" separates the parts: "Ctrl++" has an empty part and fails,
// although it is the portable text of "CmdOrCtrl+Plus". Portable text is therefore not always
// valid input.
TEST(Accelerator, ParsesOrDrops) {
    struct Case {
        const char* text;
        const char* portable;  // nullptr: does not parse
    };
    const Case cases[] = {
        {"CmdOrCtrl+R", "Ctrl+R"},
        {"CmdOrCtrl+Shift+O", "Ctrl+Shift+O"},
        {"commandorcontrol+shift+o", "Ctrl+Shift+O"},
        {"Ctrl+Alt+Delete", "Ctrl+Alt+Delete"},
        {"Shift+F11", "Shift+F11"},
        {"F5", "F5"},
        {"Super+Up", "Meta+Up"},
        {"CmdOrCtrl+Plus", "Ctrl++"},
        {"Alt+/", "Alt+/"},
        {"", nullptr},
        {"CmdOrCtrl", nullptr},
        {"CmdOrCtrl+", nullptr},
        {"+R", nullptr},
        {"Ctrl++", nullptr},
        {"Hyper+R", nullptr},
        {"Ctrl+Shift+Shift+O", nullptr},
        {"CmdOrCtrl+Ctrl+O", nullptr},
        {"Ctrl+R+T", nullptr},
        {"R+Ctrl", nullptr},
        {"F0", nullptr},
        {"F25", nullptr},
        {"Ctrl+Enterr", nullptr},
        {"Ctrl+é", nullptr},
    };
    for (const auto& c : cases) {
        auto acc = ParseAccelerator(c.text);
        if (c.portable == nullptr) {
            EXPECT_FALSE(acc) << c.text;
        } else {
            ASSERT_TRUE(acc) << c.text;
            EXPECT_EQ(acc->PortableText(), c.portable) << c.text;
        }
    }
    // An item whose accelerator does not parse is still created, without one.
    auto item = CustomItem("x", "X", "CmdOrCtrl+Nonsense");
    EXPECT_EQ(item.id, "x");
    EXPECT_FALSE(item.accelerator);
}

TEST(MenuEvents, Effects) {
    struct Case {
        const char* name;
        std::string id;
        bool window_exists;
        bool opener_fails;
        // Expected entries of the shared log, in order; an empty list means that neither the
        // window nor the opener was touched.
        std::vector<std::string> calls;
        std::vector<std::string> lines;
    };
    const std::string portal = "https://app.vellora.in/";
    const std::string site = "https://vellora.in/";
    // The website entry works without a window, as its address goes to the opener, whereas reload
    // needs a page and does nothing when there is none. A failed open is still recorded as a call,
    // and adds one diagnostic line.
    const Case cases[] = {
        {"reload evaluates in the page, shows nothing",
         "reload",
         true,
         false,
         {"eval location.reload()"},
         {}},
        {"reload without window", "reload", false, false, {}, {}},
        {"open in browser", "open-in-browser", true, false, {"open " + portal}, {}},
        {"visit website", "visit-website", false, false, {"open " + site}, {}},
        {"open in browser fails",
         "open-in-browser",
         true,
         true,
         {"open " + portal},
         {"failed to open " + portal + " in the system browser: no handler"}},
        {"visit website fails",
         "visit-website",
         true,
         true,
         {"open " + site},
         {"failed to open " + site + " in the system browser: no handler"}},
        {"tray ids are not ours", "tray-quit", true, false, {}, {}},
        {"unknown id", "nope", true, false, {}, {}},
    };
    // Fresh fakes for each case, so calls and lines from one id cannot leak into the next.
    for (const auto& c : cases) {
        Log log;
        FakeWindow window(log);
        window.fail_with = "evaluation failed";  // reload ignores it
        // A null pointer stands for the state in which no window exists.
        FakeWindows windows(c.window_exists ? &window : nullptr);
        FakeOpener opener(log);
        if (c.opener_fails) opener.fail_with = "no handler";
        Lines lines;
        MenuContext context{windows, opener, lines, portal, site};
        HandleMenuEvent(c.id, context);
        // Whole lists are compared, so an extra call or an unexpected line fails the case as
        // surely as a missing one.
        EXPECT_EQ(log.calls, c.calls) << c.name;
        EXPECT_EQ(lines.lines, c.lines) << c.name;
    }
}

}  // namespace
}  // namespace vellora::menu
