/*
 * Checks the tray from both ends: the model built for it, with its icon, and what happens when one
 * of its entries is chosen. The event tests put the recording fakes into a TrayContext, pass an
 * entry id to HandleTrayEvent and compare the shared log, the diagnostic lines and the check
 * marks. Fresh fakes are made for each row, so rows do not affect one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fakes.h"
#include "tray/tray.h"

namespace vellora::tray {
namespace {

using namespace vellora::fakes;

std::uint32_t BigEndian32(std::string_view s, size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned keeps a byte above 127 from being sign-extended over the bytes already
    // gathered. The bytes 0, 0, 0, 64 give 64. At least four bytes must be left from the given
    // offset.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

TEST(TrayModel, IconMenuAndInitialMark) {
    struct Case {
        const char* name;
        std::variant<bool, std::string> state;
        bool checked;
    };
    const Case cases[] = {
        {"enabled", true, true}, {"disabled", false, false}, {"unreadable", "denied", false}};
    for (const auto& c : cases) {
        Log log;
        FakeRegistration registration(log);
        // Plays the system's reply to the state question; an error text in place of a bool must
        // leave the entry unchecked.
        registration.answers.push_back(c.state);
        TrayModel model = BuildTrayModel(registration);
        EXPECT_EQ(model.id, "main-tray");
        EXPECT_EQ(model.tooltip, "Vellora");
        EXPECT_TRUE(model.menu_on_left_click);
        std::vector<std::string> entries;
        // Flattens the entries to lines of text, so that ids, labels, order, separators and the
        // mark are compared at once.
        for (const auto& e : model.entries) {
            EXPECT_TRUE(e.enabled);
            switch (e.kind) {
                case TrayEntry::Kind::Separator:
                    entries.emplace_back("---");
                    break;
                case TrayEntry::Kind::Check:
                    entries.push_back(e.id + ":" + e.label + (e.checked ? ":[x]" : ":[ ]"));
                    break;
                case TrayEntry::Kind::Plain:
                    entries.push_back(e.id + ":" + e.label);
                    break;
            }
        }
        EXPECT_EQ(entries, (std::vector<std::string>{
                               "tray-show:Show Vellora", "tray-hide:Hide", "---",
                               std::string("tray-autostart:Open at Login:") + (c.checked ? "[x]" : "[ ]"),
                               "---", "tray-quit:Quit"}))
            << c.name;
    }
    // A real 64 x 64 PNG with alpha (colour type 6, 8 bits per channel).
    std::string_view png = TrayIconPng();
    // The first 33 bytes are the 8-byte signature and the IHDR chunk: 4 bytes of length, 4 of
    // type, 13 of data and 4 of checksum. Width therefore starts at 16 and height at 20, with bit
    // depth at 24 and colour type at 25. A shorter image ends the test before those reads.
    ASSERT_GT(png.size(), 33U);
    EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 64U);
    EXPECT_EQ(BigEndian32(png, 20), 64U);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
}

TEST(TrayEvents, WindowAndQuit) {
    struct Case {
        const char* name;
        std::string id;
        bool window_exists;
        bool window_fails;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"show restores and focuses, in order", "tray-show", true, false, {"show", "unminimize", "focus"}},
        {"show keeps going past failures", "tray-show", true, true, {"show", "unminimize", "focus"}},
        {"show without window", "tray-show", false, false, {}},
        {"hide", "tray-hide", true, false, {"hide"}},
        {"hide failure is ignored", "tray-hide", true, true, {"hide"}},
        {"quit ends with exit code 0", "tray-quit", true, false, {"exit 0"}},
        {"menu-bar ids are not ours", "reload", true, false, {}},
        {"unknown id", "tray-nope", true, false, {}},
    };
    for (const auto& c : cases) {
        Log log;
        FakeWindow window(log);
        // Makes every window call report an error. The expected calls stay the same and no line is
        // logged, so the handler neither stops nor complains.
        if (c.window_fails) window.fail_with = "gone";
        FakeWindows windows(c.window_exists ? &window : nullptr);
        FakeRegistration registration(log);
        FakeApp app(log);
        FakeMark mark;
        Lines lines;
        TrayContext context{windows, registration, &mark, app, lines};
        HandleTrayEvent(c.id, context);
        EXPECT_EQ(log.calls, c.calls) << c.name;
        EXPECT_TRUE(lines.lines.empty()) << c.name;
        EXPECT_TRUE(mark.marks.empty()) << c.name;
    }
}

TEST(TrayEvents, OpenAtLoginToggle) {
    using Answer = std::variant<bool, std::string>;
    struct Case {
        const char* name;
        std::vector<Answer> answers;  // first and second is-enabled answers
        std::optional<std::string> enable_error;
        std::optional<std::string> disable_error;
        std::vector<std::string> calls;
        std::vector<std::string> lines;
        bool mark;
    };
    // The handler asks for the state, switches to the opposite, then asks again and sets the mark
    // from the second answer, even when the switch failed. An unreadable first answer counts as
    // disabled. If the second is unreadable, the mark takes the state the switch aimed at: "gone",
    // a denied enable and "gone" again end up checked.
    const Case cases[] = {
        {"enabled -> disable", {true, false}, {}, {}, {"is-enabled", "disable", "is-enabled"}, {}, false},
        {"disabled -> enable", {false, true}, {}, {}, {"is-enabled", "enable", "is-enabled"}, {}, true},
        {"question fails -> enable",
         {"no bus", true},
         {},
         {},
         {"is-enabled", "enable", "is-enabled"},
         {},
         true},
        {"enable fails, mark follows fresh state",
         {false, false},
         "read-only",
         {},
         {"is-enabled", "enable", "is-enabled"},
         {"failed to update Open at Login: read-only"},
         false},
        {"disable fails, mark follows fresh state",
         {true, true},
         {},
         "denied",
         {"is-enabled", "disable", "is-enabled"},
         {"failed to update Open at Login: denied"},
         true},
        {"second question fails after disable -> unchecked",
         {true, "gone"},
         {},
         {},
         {"is-enabled", "disable", "is-enabled"},
         {},
         false},
        {"second question fails after enable -> checked",
         {false, "gone"},
         {},
         {},
         {"is-enabled", "enable", "is-enabled"},
         {},
         true},
        {"both questions and the enable fail",
         {"gone", "gone"},
         "denied",
         {},
         {"is-enabled", "enable", "is-enabled"},
         {"failed to update Open at Login: denied"},
         true},
    };
    for (const auto& c : cases) {
        Log log;
        FakeWindow window(log);
        FakeWindows windows(&window);
        FakeRegistration registration(log);
        // The rows script both answers, so the two expected questions never fall through to the
        // fake's own enabled field.
        registration.answers.assign(c.answers.begin(), c.answers.end());
        registration.enable_error = c.enable_error;
        registration.disable_error = c.disable_error;
        FakeApp app(log);
        FakeMark mark;
        Lines lines;
        TrayContext context{windows, registration, &mark, app, lines};
        HandleTrayEvent("tray-autostart", context);
        EXPECT_EQ(log.calls, c.calls) << c.name;
        EXPECT_EQ(lines.lines, c.lines) << c.name;
        // Exactly one mark is expected. The braces matter: with parentheses the value would be
        // taken as the vector's size.
        EXPECT_EQ(mark.marks, std::vector<bool>{c.mark}) << c.name;
    }
}

}  // namespace
}  // namespace vellora::tray
