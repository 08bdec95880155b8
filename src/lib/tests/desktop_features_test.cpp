/*
 * Pins down small decisions behind desktop features: which origin may show notifications, how
 * their text is shortened, where printing goes and what the page's context menu offers. Each is
 * called as a plain function with its inputs given directly, so no window, dialog or printer is
 * involved. Results are compared in full, including the error text for a bad print path, and no
 * state passes from one test to the next.
 */
#include "desktop_features.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "menu/context_menu.h"

namespace vellora {
namespace {

// The origin is compared as a whole. A trailing slash makes no difference, but a port, a user name
// or another host under the same scheme does, and so do the opaque origin "null" and an empty
// string.
TEST(NotificationPermissionTest, OnlyTheEmbeddedPortalMayNotify) {
    const std::pair<const char*, bool> cases[] = {
        {"vellora://app", true},
        {"vellora://app/", true},
        {"vellora://evil.example", false},
        {"vellora://app:8080", false},
        {"vellora://user@app", false},
        {"http://127.0.0.1:5173", false},
        {"http://localhost", false},
        {"https://app.vellora.in", false},
        {"https://www.youtube-nocookie.com", false},
        {"null", false},
        {"", false},
    };
    for (const auto& [origin, allowed] : cases) EXPECT_EQ(MayShowNotifications(origin), allowed) << origin;
}

TEST(NotificationPermissionTest, AnOverridePortalMayNotifyFromItsExactOrigin) {
    const char* start = "http://127.0.0.1:5173/accounts?x=1";
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:5173", true},
        {"http://127.0.0.1:5173/", true},
        {"vellora://app", true},
        {"http://127.0.0.1:5174", false},
        {"https://127.0.0.1:5173", false},
        {"http://127.0.0.1", false},
        {"http://localhost:5173", false},
        {"http://127.0.0.1.attacker.example:5173", false},
        {"http://user@127.0.0.1:5173", false},
        {"https://www.youtube-nocookie.com", false},
    };
    for (const auto& [origin, allowed] : cases) {
        EXPECT_EQ(MayShowNotifications(origin, start), allowed) << origin;
    }
    // Only web addresses name a portal; a default port is the same origin written either way.
    EXPECT_FALSE(MayShowNotifications("file://", "file:///tmp/index.html"));
    EXPECT_TRUE(MayShowNotifications("https://portal.example", "https://portal.example:443/dashboard"));
}

// Newlines and tabs become spaces. The limit counts bytes of the text, and the three-byte ellipsis
// comes on top: "abcdef" with limit 4 keeps "abcd" and gains the ellipsis. In the last cut, "a" is
// byte 0 and the next character fills bytes 1 to 3, so limit 2 falls inside it and the text ends
// after byte 0.
TEST(NotificationPermissionTest, TextIsOneLineOfBoundedLength) {
    EXPECT_EQ(NotificationLine("Bid placed\nfor\tTata", 100), "Bid placed for Tata");
    EXPECT_EQ(NotificationLine("abcdef", 4), "abcd\xE2\x80\xA6");
    // "₹" is three bytes; a cut inside it goes back to the character's start.
    EXPECT_EQ(NotificationLine("a\xE2\x82\xB9"
                               "b",
                               2),
              "a\xE2\x80\xA6");
    EXPECT_EQ(NotificationLine("", 10), "");
}

TEST(PrintDestinationTest, DialogUnlessTheTestSettingNamesAFile) {
    using Path = std::optional<std::filesystem::path>;
    // The outer variant separates a usable choice from an error text; within a usable choice, an
    // empty optional means the dialog. Unset and empty settings both lead there.
    EXPECT_EQ(std::get<Path>(ChoosePrintDestination(std::nullopt)), std::nullopt);
    EXPECT_EQ(std::get<Path>(ChoosePrintDestination("")), std::nullopt);
    EXPECT_EQ(std::get<Path>(ChoosePrintDestination("/tmp/out/form.pdf")), Path("/tmp/out/form.pdf"));
    // The first two are relative paths, and the last is absolute but ends in a slash, so it names
    // no file.
    for (const char* bad : {"form.pdf", "out/form.pdf", "/tmp/out/"}) {
        ASSERT_TRUE(std::holds_alternative<std::string>(ChoosePrintDestination(bad))) << bad;
        EXPECT_EQ(std::get<std::string>(ChoosePrintDestination(bad)),
                  std::string("VELLORA_PRINT_TO_PDF must be the absolute path of a file: ") + bad);
    }
}

TEST(PageContextMenuTest, EditingItemsAndTheLinkAddressOnly) {
    using menu::ContextAction;
    // Flattens the menu into one string so that order, labels and enabled state are compared
    // together. Each entry is followed by a space, which is why the expected strings end in one.
    const auto render = [](const menu::ContextMenuRequest& request) {
        std::string out;
        for (const auto& e : menu::PageContextMenu(request)) {
            out += e.separator ? std::string("|") : e.label + (e.enabled ? "" : "(off)");
            out += ' ';
        }
        return out;
    };
    // The flags stand for cut, copy, paste, select all and link, in that order. The first four
    // entries are present even when switched off; the separator and link entry exist only when the
    // fifth flag is set.
    EXPECT_EQ(render({}), "Cu&t(off) &Copy(off) &Paste(off) | Select &All(off) ");
    EXPECT_EQ(render({true, true, true, true, false}), "Cu&t &Copy &Paste | Select &All ");
    EXPECT_EQ(render({false, true, false, true, true}),
              "Cu&t(off) &Copy &Paste(off) | Select &All | Copy &Link Address ");
    const auto link = menu::PageContextMenu({false, false, false, false, true});
    EXPECT_EQ(link.back().action, ContextAction::CopyLinkAddress);
}

}  // namespace
}  // namespace vellora
