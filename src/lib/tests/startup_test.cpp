/*
 * Checks how start-up picks its address, how downloads get their names, and how setup runs its
 * steps. The first two are tables of inputs and expected results. The setup tests call RunSetup
 * through Run, with a fake host, environment and diagnostics; the hooks and the host append to one
 * shared log, so the order of steps can be compared as a list. SetUp must run before Run, because
 * it connects the host and the hooks to that log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "downloads.h"
#include "setup.h"
#include "start_address.h"

namespace vellora {
namespace {

class FakeEnvironment : public Environment {
public:
    std::map<std::string, std::string> values;
    std::optional<std::string> Get(const char* name) const override {
        auto it = values.find(name);
        // An unset variable and one set to an empty string stay distinct: the first gives nullopt,
        // the second an empty value.
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

class RecordingDiagnostics : public Diagnostics {
public:
    std::vector<std::string> lines;
    void Line(std::string_view line) override { lines.emplace_back(line); }
};

TEST(StartAddressTest, BlankMeansEmbeddedAnythingElseMustParse) {
    struct Case {
        std::optional<std::string> value;
        bool embedded;
        const char* url_or_error;
    };
    // Surrounding blanks, the Unicode ones included, are trimmed before the choice, so a value
    // made of blanks alone counts as unset, while an address between blanks loses them and is
    // used. For the refused values the third column holds the exact error text.
    const Case cases[] = {
        {std::nullopt, true, ""},
        {"", true, ""},
        {" \t\n ", true, ""},
        {"\xC2\xA0\xE3\x80\x80", true, ""},  // no-break space, ideographic space
        {"\xFF\xFEhttps://x/", true, ""},    // not UTF-8: as if unset
        {"  https://staging.vellora.in/  ", false, "https://staging.vellora.in/"},
        {"\thttp://127.0.0.1:5173\n", false, "http://127.0.0.1:5173"},
        {"staging.vellora.in", false, "relative URL without a base"},
        {"https://", false, "empty host"},
        {"http://x:70000/", false, "invalid port number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>"));
        auto chosen = ChooseStartAddress(c.value);
        if (const auto* start = std::get_if<StartAddress>(&chosen)) {
            EXPECT_EQ(start->embedded, c.embedded);
            if (!c.embedded) {
                EXPECT_EQ(start->url, c.url_or_error);
            }
        } else {
            EXPECT_FALSE(c.embedded);
            EXPECT_EQ(std::get<std::string>(chosen), c.url_or_error);
        }
    }
}

TEST(DownloadTest, NamesTheFileAfterTheLastPathSegment) {
    // The query and fragment are cut and escapes stay as written, so "report%20may.csv?x=1#f"
    // gives "report%20may.csv". An empty last segment or a dot-dot one, plain or escaped, leaves
    // no usable name and falls back to "download".
    const std::pair<const char*, const char*> cases[] = {
        {"vellora://app/Vellora_Accounts_SampleFile.xlsx", "Vellora_Accounts_SampleFile.xlsx"},
        {"https://x.example/a/b/report%20may.csv?x=1#f", "report%20may.csv"},
        {"https://x.example/a/b/", "download"},
        {"https://x.example", "download"},
        {"https://x.example/a/..", "download"},
        {"https://x.example/a/%2e%2e", "download"},
        {"blob:vellora://app/5b1c-77", "download"},
        {"data:text/csv,a,b", "download"},
        {"not a url", "download"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(DownloadFileName(url), name) << url;

    // A blob: or data: address takes the page's suggested name, never a folder or a name Windows would
    // refuse.
    const std::pair<const char*, const char*> suggested[] = {
        {"Accounts_2026-12-15.xlsx", "Accounts_2026-12-15.xlsx"},
        {"../../.bashrc", ".bashrc"},
        {"C:\\Windows\\evil.exe", "evil.exe"},
        {"a<b>:c\"d|e?f*.pdf", "a_b__c_d_e_f_.pdf"},
        {"report. . ", "report"},
        {"..", ""},
        {"line\nbreak.csv", ""},
        {"", ""},
    };
    // Slash and backslash both end a folder, so only "evil.exe" is left of the Windows path. A
    // refused character becomes one underscore, which is why ">:" turns into two. Trailing dots
    // and spaces are dropped, and a line break rejects the whole name.
    for (const auto& [given, name] : suggested) {
        EXPECT_EQ(SafeSuggestedFileName(given), name) << given;
        EXPECT_EQ(DownloadFileName("blob:vellora://app/5b1c-77", given), *name != 0 ? name : "download")
            << given;
    }
    // A name of 256 characters is rejected outright, not shortened.
    EXPECT_EQ(SafeSuggestedFileName(std::string(256, 'a')), "");
    // Without a name from the page the engine suggests the blob's id: that is no name for a user.
    EXPECT_EQ(DownloadFileName("blob:vellora://app/a2dcac13-ed45", "a2dcac13-ed45"), "download");
    // An address with its own name keeps it, whatever the page suggests.
    EXPECT_EQ(DownloadFileName("vellora://app/Vellora_Accounts_SampleFile.xlsx", "other.xlsx"),
              "Vellora_Accounts_SampleFile.xlsx");

    // With a downloads folder, the name comes from the address or the page and the third argument
    // is ignored; without one, that third argument is returned unchanged.
    const std::filesystem::path downloads = "/home/u/Downloads";
    EXPECT_EQ(DownloadDestination("blob:vellora://app/1", downloads, "/tmp/p/x.xlsx"),
              "/home/u/Downloads/download");
    EXPECT_EQ(DownloadDestination("blob:vellora://app/1", downloads, "/tmp/p/x.xlsx", "forms.zip"),
              "/home/u/Downloads/forms.zip");
    EXPECT_EQ(DownloadDestination("https://x/y.pdf", std::nullopt, "/tmp/p/x.pdf"), "/tmp/p/x.pdf");

    RecordingDiagnostics d;
    ReportDownloadFinished(d, "blob:vellora://app/1", "/home/u/Downloads/download", true);
    ReportDownloadFinished(d, "https://x/y.pdf", std::nullopt, true);
    ReportDownloadFinished(d, "https://x/z.pdf", "/home/u/Downloads/z.pdf", false);
    EXPECT_EQ(d.lines, (std::vector<std::string>{
                           "downloaded blob:vellora://app/1 to /home/u/Downloads/download",
                           "downloaded https://x/y.pdf to None", "download failed: https://x/z.pdf"}));
}

// The platform side of the setup step, recording what happens in which order.
class FakeHost : public SetupHost {
public:
    // Points at the fixture's log, so the window step lands in the same sequence as the hooks; it
    // must be set before RunSetup is called.
    std::vector<std::string>* log;
    std::filesystem::path root;
    std::optional<std::string> root_error;
    std::optional<std::string> window_error;
    WindowSettings created;

    std::variant<std::filesystem::path, std::string> UserDataRoot() override {
        if (root_error) return *root_error;
        return root;
    }
    std::optional<std::string> CreateMainWindow(const WindowSettings& settings) override {
        // Logged before the scripted error is returned, so a failed attempt still counts as a
        // step.
        log->push_back("window");
        created = settings;
        return window_error;
    }
};

class SetupTest : public ::testing::Test {
public:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("vellora-setup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name; a missing folder is no
        // error here.
        std::filesystem::remove_all(root);
        log.clear();
        diagnostics.lines.clear();
        env.values.clear();
        menu_error.reset();
        tray_error.reset();
        // Replacing the whole host drops the errors and settings of the previous run, and with
        // them the log pointer and root, which must be set again.
        host = FakeHost{};
        host.log = &log;
        host.root = root / "data";
        // The hooks read the error fields when they run, so a test may set those fields after
        // SetUp.
        hooks.install_menu = [this]() -> std::optional<std::string> {
            log.emplace_back("menu");
            return menu_error;
        };
        hooks.apply_autostart_default = [this] { log.emplace_back("autostart"); };
        hooks.create_tray = [this]() -> std::optional<std::string> {
            log.emplace_back("tray");
            return tray_error;
        };
        hooks.start_update_check = [this] { log.emplace_back("update"); };
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::optional<std::string> Run() { return RunSetup(host, env, diagnostics, hooks); }

    std::filesystem::path root;
    std::vector<std::string> log;
    FakeHost host;
    FakeEnvironment env;
    RecordingDiagnostics diagnostics;
    SetupHooks hooks;
    std::optional<std::string> menu_error;
    std::optional<std::string> tray_error;
};

TEST_F(SetupTest, RunsTheStepsInOrderAndCreatesTheDataFolder) {
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"menu", "autostart", "tray", "window", "update"}));
    // Neither this folder nor its parents exist after SetUp, so finding it proves that setup
    // creates the whole chain.
    const std::filesystem::path data = root / "data" / "com.northlake.vellora" / "webview";
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(host.created.data_folder, data);
    EXPECT_EQ(host.created.label, "main");
    EXPECT_EQ(host.created.title, "Vellora");
    EXPECT_EQ(std::make_pair(host.created.width, host.created.height), std::make_pair(1440, 900));
    EXPECT_EQ(std::make_pair(host.created.min_width, host.created.min_height), std::make_pair(1024, 680));
    EXPECT_EQ(host.created.background.r, 249);
    EXPECT_EQ(host.created.background.g, 248);
    EXPECT_EQ(host.created.background.b, 245);
    EXPECT_TRUE(host.created.start.embedded);
    EXPECT_TRUE(diagnostics.lines.empty());

    // Empty hooks are skipped; the shell's own steps still run.
    log.clear();
    EXPECT_EQ(RunSetup(host, env, diagnostics, SetupHooks{}), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

TEST_F(SetupTest, FailuresStopOrContinueAsEachStepRequires) {
    struct Case {
        const char* name;
        std::function<void(SetupTest&)> arrange;
        std::optional<std::string> error;  // nullopt: start-up goes on
        std::vector<std::string> steps;
        std::vector<std::string> lines;
    };
    // The steps show where a failure stops start-up: a menu error ends it at once, while a tray
    // error is only logged. The address and the data folder are settled after the tray and before
    // the window, so their errors leave "window" out of the log. A failed window keeps the update
    // check from starting.
    const std::vector<Case> cases = {
        {"menu fails", [](SetupTest& t) { t.menu_error = "no menu"; }, "no menu", {"menu"}, {}},
        {"tray fails",
         [](SetupTest& t) { t.tray_error = "no tray host"; },
         std::nullopt,
         {"menu", "autostart", "tray", "window", "update"},
         {"tray icon could not be created: no tray host"}},
        {"desktop URL does not parse",
         [](SetupTest& t) { t.env.values["VELLORA_DESKTOP_URL"] = " not-a-url "; },
         "relative URL without a base",
         {"menu", "autostart", "tray"},
         {}},
        {"no data root",
         [](SetupTest& t) { t.host.root_error = "no home"; },
         "no home",
         {"menu", "autostart", "tray"},
         {}},
        {"data folder blocked by a file",
         [](SetupTest& t) {
             // A regular file where a folder is needed makes creating the data folder fail. The
             // empty expected error of this row means that some error is required but its text is
             // not compared.
             std::filesystem::create_directories(t.root / "data");
             std::ofstream(t.root / "data" / "com.northlake.vellora") << "x";
         },
         "",
         {"menu", "autostart", "tray"},
         {}},
        {"window fails",
         [](SetupTest& t) { t.host.window_error = "no display"; },
         "no display",
         {"menu", "autostart", "tray", "window"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest prepares the fixture once per test, not per row, so the loop rebuilds it by
        // hand; otherwise errors, log entries and the blocking file would carry over into the next
        // row.
        TearDown();
        SetUp();
        c.arrange(*this);
        std::optional<std::string> error = Run();
        EXPECT_EQ(error.has_value(), c.error.has_value());
        if (error && c.error && !c.error->empty()) {
            EXPECT_EQ(*error, *c.error);
        }
        EXPECT_EQ(log, c.steps);
        EXPECT_EQ(diagnostics.lines, c.lines);
    }
}

TEST_F(SetupTest, AnOutsideStartAddressIsPassedToTheWindowTrimmed) {
    env.values["VELLORA_DESKTOP_URL"] = "  http://127.0.0.1:5173/  ";
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_FALSE(host.created.start.embedded);
    EXPECT_EQ(host.created.start.url, "http://127.0.0.1:5173/");
}

}  // namespace
}  // namespace vellora
