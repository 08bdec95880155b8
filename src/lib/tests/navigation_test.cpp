/*
 * Tests the rules for where the window, its frames and new-window requests may go, starting with
 * the URL parser they depend on. The parser tables fix how odd spellings of a host are normalised,
 * since the policy compares hosts exactly. DecideNavigation then yields allow, drop or open
 * externally, and AllowFrameNavigation a plain yes or no for frames. The last test drives
 * NavigationHandler, which turns those verdicts into calls to an opener and diagnostic lines, both
 * recorded by fakes defined here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "navigation.h"
#include "url.h"

namespace vellora {
namespace {

TEST(UrlParserTest, SplitsAbsoluteUrlsTheWayTheEngineDoes) {
    struct Case {
        const char* input;
        const char* scheme;
        const char* host;
        // A port equal to the scheme's default also counts as none, as in the case with 443.
        int port;  // -1: none
        const char* path;
        const char* username;
    };
    const Case cases[] = {
        {"https://App.Vellora.IN/x", "https", "app.vellora.in", -1, "/x", ""},
        {"HTTPS://app.vellora.in:443/", "https", "app.vellora.in", -1, "/", ""},
        {"http://localhost:5173/a/../b/./c", "http", "localhost", 5173, "/b/c", ""},
        {"https://app.vellora.in@evil.example/", "https", "evil.example", -1, "/", "app.vellora.in"},
        {"https://u:p@localhost/", "https", "localhost", -1, "/", "u"},
        {"https:\\\\evil.example\\app.vellora.in", "https", "evil.example", -1, "/app.vellora.in", ""},
        {"https:evil.example/x", "https", "evil.example", -1, "/x", ""},
        {"https://app.vellora.in\\@evil.example/", "https", "app.vellora.in", -1, "/@evil.example/", ""},
        {"  https://local\thost/\n ", "https", "localhost", -1, "/", ""},
        {"http://0x7f.1/", "http", "127.0.0.1", -1, "/", ""},
        {"http://2130706433/", "http", "127.0.0.1", -1, "/", ""},
        {"http://127.0.0.1./", "http", "127.0.0.1", -1, "/", ""},
        {"http://[0:0:0:0:0:0:0:1]:8080/", "http", "[::1]", 8080, "/", ""},
        {"http://[::ffff:127.0.0.1]/", "http", "[::ffff:7f00:1]", -1, "/", ""},
        {"http://lo%63alhost/", "http", "localhost", -1, "/", ""},
        {"http://app.vellora.in./", "http", "app.vellora.in.", -1, "/", ""},
        {"mailto:help@vellora.in", "mailto", "", -1, "help@vellora.in", ""},
        {"blob:vellora://app/5b1c", "blob", "", -1, "vellora://app/5b1c", ""},
        {"vellora://app/index.html", "vellora", "app", -1, "/index.html", ""},
        {"file:///etc/hostname", "file", "", -1, "/etc/hostname", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto parsed = ParseUrl(c.input);
        // The streamed std::get runs only when the assertion fails, at which point the variant
        // does hold the error text.
        ASSERT_TRUE(std::holds_alternative<Url>(parsed)) << std::get<std::string>(parsed);
        const Url& url = std::get<Url>(parsed);
        EXPECT_EQ(url.scheme, c.scheme);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port ? *url.port : -1, c.port);
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.username, c.username);
    }
}

TEST(UrlParserTest, RejectsWhatIsNotAnAbsoluteUrl) {
    const std::map<std::string, std::string> cases = {
        {"", "relative URL without a base"},
        {"app.vellora.in", "relative URL without a base"},
        {"/index.html", "relative URL without a base"},
        {"1http://x/", "relative URL without a base"},
        {"https://", "empty host"},
        {"https://:80/", "empty host"},
        {"http://host:99999/", "invalid port number"},
        {"http://host:8a/", "invalid port number"},
        {"http://exa mple.com/", "invalid domain character"},
        {"http://a%00b/", "invalid domain character"},
        {"http://[::1/", "invalid IPv6 address"},
        {"http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
        {"http://256.0.0.1/", "invalid IPv4 address"},
        {"http://1.2.3.4.5/", "invalid IPv4 address"},
        {"http://0x100000000/", "invalid IPv4 address"},
    };
    for (const auto& [input, error] : cases) {
        auto parsed = ParseUrl(input);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << input;
        EXPECT_EQ(std::get<std::string>(parsed), error) << input;
    }
}

// Handed to the policy and the handler as the portal's own host; the tables below are written
// around it.
constexpr const char* kPortalHost = "app.vellora.in";

TEST(NavigationPolicyTest, AllowsOnlyThePortalsOriginsAndHandsOutsideLinksOut) {
    using V = NavigationVerdict;
    struct Case {
        const char* url;
        const char* desktop_url;  // nullptr: unset
        V verdict;
    };
    const Case cases[] = {
        {"vellora://app/index.html", nullptr, V::kAllow},
        {"VELLORA://app/dashboard", nullptr, V::kAllow},
        {"data:text/html,hi", nullptr, V::kAllow},
        {"blob:vellora://app/1234", nullptr, V::kAllow},
        {"about:blank", nullptr, V::kAllow},
        // Schemes and hosts that nothing serves here are dropped, never handed to the desktop.
        {"asset://localhost/x", nullptr, V::kDrop},
        {"ipc://localhost/x", nullptr, V::kDrop},
        {"vscode://file/etc/passwd", nullptr, V::kDrop},
        {"ms-settings:privacy", nullptr, V::kDrop},
        {"smb://evil.example/share", nullptr, V::kDrop},
        {"ssh://evil.example", nullptr, V::kDrop},
        // The asset scheme serves one host: another host would be a second origin with its own storage.
        {"vellora://evil.example/index.html", nullptr, V::kDrop},
        {"vellora://app:8080/index.html", nullptr, V::kDrop},
        {"vellora://user@app/index.html", nullptr, V::kDrop},
        {"https://app.vellora.in/dashboard", nullptr, V::kAllow},
        {"https://APP.VELLORA.IN/", nullptr, V::kAllow},
        {"http://app.vellora.in:8443/x", nullptr, V::kAllow},
        {"http://localhost:5173/any/path", nullptr, V::kAllow},
        {"http://LOCALHOST/", nullptr, V::kAllow},
        {"http://127.0.0.1:8787/api", nullptr, V::kAllow},
        {"http://[::1]:9/", nullptr, V::kAllow},
        {"http://vellora.localhost/index.html", nullptr, V::kOpenExternally},
        {"http://asset.localhost/x", nullptr, V::kOpenExternally},
        // Bypass attempts: each lands in the browser, never in the window.
        {"https://app.vellora.in.attacker.example/", nullptr, V::kOpenExternally},
        {"https://app.vellora.in@evil.example/", nullptr, V::kOpenExternally},
        {"https://localhost@evil.example/", nullptr, V::kOpenExternally},
        {"https://app.vellora.in./", nullptr, V::kOpenExternally},
        {"https://evil.example/app.vellora.in", nullptr, V::kOpenExternally},
        {"https://evil.example/?host=localhost", nullptr, V::kOpenExternally},
        {"https://localhost.evil.example/", nullptr, V::kOpenExternally},
        {"https://evilapp.vellora.in/", nullptr, V::kOpenExternally},
        {"https:\\\\evil.example\\@localhost", nullptr, V::kOpenExternally},
        {"http://127.0.0.2/", nullptr, V::kOpenExternally},
        {"https://outside.example/page", nullptr, V::kOpenExternally},
        {"mailto:help@vellora.in", nullptr, V::kOpenExternally},
        {"tel:+911234567890", nullptr, V::kOpenExternally},
        {"file:///etc/passwd", nullptr, V::kDrop},
        {"ftp://localhost/x", nullptr, V::kDrop},
        {"javascript:alert(1)", nullptr, V::kDrop},
        {"not a url", nullptr, V::kDrop},
        {"ws://localhost/", nullptr, V::kDrop},
        // The desktop URL override adds its host, compared exactly.
        {"https://staging.vellora.in/x", "  https://staging.vellora.in/  ", V::kAllow},
        {"https://staging.vellora.in:444/", "https://staging.vellora.in/", V::kAllow},
        {"https://other.example/", "https://staging.vellora.in/", V::kOpenExternally},
        {"https://staging.vellora.in.evil.example/", "https://staging.vellora.in/", V::kOpenExternally},
        {"https://staging.vellora.in/", "not a url", V::kOpenExternally},
        {"https://staging.vellora.in/", "   ", V::kOpenExternally},
        {"https://staging.vellora.in/", "", V::kOpenExternally},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Keeps an unset override apart from an empty one, since both appear in the table;
        // building a std::string from the null pointer would be undefined behaviour.
        const std::optional<std::string> desktop_url =
            c.desktop_url == nullptr ? std::nullopt : std::optional<std::string>(c.desktop_url);
        EXPECT_EQ(DecideNavigation(c.url, kPortalHost, desktop_url), c.verdict);
    }
}

// Frames may load web pages from hosts that the main frame would send to the browser, because
// embedded documents come from elsewhere. The answer is a bool: an address that is refused is not
// handed on. The portal's own scheme keeps its single host here too.
TEST(NavigationPolicyTest, FramesLoadWebAndInlineDocumentsOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.youtube-nocookie.com/embed/x", true},
        {"http://127.0.0.1:8787/doc", true},
        {"data:text/html,<p>hi</p>", true},
        {"blob:vellora://app/5b1c", true},
        {"about:blank", true},
        {"about:srcdoc", true},
        {"vellora://app/index.html", true},
        // A frame never reaches the desktop, not even with a link the main frame would hand out.
        {"mailto:help@vellora.in", false},
        {"tel:+911234567890", false},
        {"ssh://evil.example", false},
        {"smb://evil.example/share", false},
        {"ms-settings:privacy", false},
        {"vscode://file/etc/passwd", false},
        {"ipc://localhost/x", false},
        {"asset://localhost/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"vellora://evil.example/index.html", false},
        {"not a url", false},
    };
    for (const auto& [url, allowed] : cases) EXPECT_EQ(AllowFrameNavigation(url), allowed) << url;
}

// The map is public so that a test can set a variable between two navigations. A name that is not
// in it gives nullopt, which means unset.
class FakeEnvironment : public Environment {
public:
    std::map<std::string, std::string> values;
    std::optional<std::string> Get(const char* name) const override {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

// Notes the address before returning the preset result, so failed attempts are listed too. An
// empty fail_with means that opening worked.
class RecordingOpener : public Opener {
public:
    std::vector<std::string> opened;
    std::optional<std::string> fail_with;
    std::optional<std::string> Open(const std::string& url) override {
        opened.push_back(url);
        return fail_with;
    }
};

class RecordingDiagnostics : public Diagnostics {
public:
    std::vector<std::string> lines;
    // Copies the text, as a string_view may point to a message that is gone once the call returns.
    void Line(std::string_view line) override { lines.emplace_back(line); }
};

TEST(NavigationHandlerTest, OpensOutsideAddressesAndReportsFailures) {
    FakeEnvironment env;
    RecordingOpener opener;
    RecordingDiagnostics diagnostics;
    // Declared after the objects it works with, so it is destroyed before them. It has to see
    // later changes to env and opener, which the second half of the test relies on.
    NavigationHandler handler(kPortalHost, env, opener, diagnostics);

    // True lets the window load the address. False keeps it out, whether it was opened elsewhere
    // or dropped.
    EXPECT_TRUE(handler.OnNavigation("vellora://app/accounts"));
    EXPECT_FALSE(handler.OnNavigation("https://outside.example/a?b=1#c"));
    EXPECT_FALSE(handler.OnNavigation("file:///etc/hostname"));
    handler.OnNewWindow("https://news.example/");
    handler.OnNewWindow("file:///tmp/x");
    handler.OnNewWindow("vellora://app/index.html");  // never a window, never the browser
    // The outside address arrives with its query and fragment intact. The file addresses and the
    // portal page requested as a new window leave no trace.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"https://outside.example/a?b=1#c", "https://news.example/"}));
    // Dropped addresses are not reported; lines are for failed opens.
    EXPECT_TRUE(diagnostics.lines.empty());

    // The override is read at every navigation, not once.
    EXPECT_FALSE(handler.OnNavigation("https://staging.vellora.in/"));
    env.values["VELLORA_DESKTOP_URL"] = "https://staging.vellora.in/";
    EXPECT_TRUE(handler.OnNavigation("https://staging.vellora.in/"));

    opener.fail_with = "no handler";
    // A failed open does not turn into permission to load: the result stays false and the failure
    // becomes a line.
    EXPECT_FALSE(handler.OnNavigation("mailto:help@vellora.in"));
    // The space in the number survives into the message, so the text comes from the address as
    // given.
    handler.OnNewWindow("tel:+91 12345");
    EXPECT_EQ(
        diagnostics.lines,
        (std::vector<std::string>{"failed to open mailto:help@vellora.in in the system browser: no handler",
                                  "failed to open tel:+91 12345 in the system browser: no handler"}));
}

}  // namespace
}  // namespace vellora
