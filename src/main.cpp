// Start-up of the desktop shell: build-time context, application, setup step, event loop.
#include <QApplication>

#include "asset_scheme.h"
#include "assets.h"
#include "autostart/autostart.h"
#include "autostart_registration.h"
#include "context.h"
#include "installer.h"
#include "menu/app_menu.h"
#include "menu_bar.h"
#include "opener.h"
#include "setup.h"
#include "shell.h"
#include "single_instance.h"
#include "termination.h"
#include "tray/tray.h"
#include "tray_icon.h"
#include "vellora/build_config.h"

namespace {

// The exit code of a start-up that could not complete.
constexpr int kStartupFailure = 101;

}  // namespace

// Order matters throughout: checks that need no application come first, then the claim on the data
// folder, then the shell and its helpers in an inner block, so that they are destroyed before the
// claim is released and a restart can follow.
int main(int argc, char** argv) {
    vellora::StderrDiagnostics diagnostics;
    vellora::qt::RegisterAssetScheme();

    std::optional<std::string> context_error;
    // A true result means the thread could not be started; a problem found by the check itself
    // arrives in context_error. The lambda writes that variable by reference, so it must have
    // finished by the time this call returns.
    if (vellora::RunOnThreadWithStack(vellora::kContextStackSize,
                                      [&context_error] { context_error = vellora::CheckBuildContext(); })) {
        diagnostics.Line("unable to create thread with 8MiB stack");
        return kStartupFailure;
    }
    if (context_error) {
        diagnostics.Line("build-time context failed during creation: " + *context_error);
        return kStartupFailure;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(
        vellora::build::kProductName.data(), static_cast<qsizetype>(vellora::build::kProductName.size())));
    QApplication::setApplicationVersion(QString::fromUtf8(
        vellora::build::kVersion.data(), static_cast<qsizetype>(vellora::build::kVersion.size())));
    // Closing the window only hides it; the process ends through an explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // One shell per app data folder: a second start brings the running window to the front and ends.
    std::unique_ptr<vellora::qt::SingleInstance> instance;
    // When the data root cannot be determined, instance stays null and the start goes on without
    // the single-instance check. Every later use therefore tests it first.
    if (auto root = vellora::qt::SystemUserDataRoot(); std::holds_alternative<std::filesystem::path>(root)) {
        instance = std::make_unique<vellora::qt::SingleInstance>(std::get<std::filesystem::path>(root) /
                                                                 std::string(vellora::build::kIdentifier));
        auto claimed = instance->Claim();
        if (const auto* error = std::get_if<std::string>(&claimed)) {
            diagnostics.Line("error while building Vellora desktop: " + *error);
            return kStartupFailure;
        }
        // Handing over to the running shell is a normal end, hence exit code 0 rather than the
        // failure code.
        if (std::get<vellora::qt::SingleInstance::Outcome>(claimed) ==
            vellora::qt::SingleInstance::Outcome::kHandedOver) {
            return 0;
        }
    }

    // These live outside the block below because the shell is built on them and must be gone
    // before they are.
    vellora::ProcessEnvironment env;
    vellora::qt::SystemOpener opener;
    vellora::AssetStore assets(vellora::EmbeddedAssets());
    int exit_code = 0;
    {
        // Locals of this block are destroyed in reverse order, so the tray icon goes before the
        // registration, the window and application adapters, and last the shell. The callbacks
        // below capture several of them by reference.
        vellora::qt::Shell shell(assets, env, diagnostics, opener);
        vellora::qt::ShellWindows windows(shell);
        vellora::qt::ShellApp app_control(shell);
        std::unique_ptr<vellora::autostart::LoginRegistration> registration;
        auto made = vellora::qt::CreateLoginRegistration(env);
        if (auto* error = std::get_if<std::string>(&made)) {
            registration = std::make_unique<vellora::qt::UnavailableRegistration>(*error);
        } else {
            registration = std::move(std::get<std::unique_ptr<vellora::autostart::LoginRegistration>>(made));
        }
        vellora::qt::TrayIcon tray_icon;
        // instance outlives windows, so this handler is taken out again once the event loop has
        // ended.
        if (instance) instance->OnActivationRequest([&windows] { vellora::BringToFront(windows); });
        shell.SetNotificationSink([&tray_icon](const std::string& title, const std::string& body) {
            return tray_icon.ShowMessage(title, body);
        });
        // The window comes forward first, then the shell is told of the click.
        tray_icon.OnMessageClicked([&windows, &shell] {
            vellora::BringToFront(windows);
            shell.ClickCurrentNotification();
        });
        vellora::menu::MenuContext menu_context{windows, opener, diagnostics,
                                                std::string(vellora::build::kPublicPortalUrl),
                                                std::string(vellora::build::kProductSiteUrl)};
        vellora::tray::TrayContext tray_context{windows, *registration, &tray_icon, app_control, diagnostics};
        // Copies of this handler share the one menu_context, which has to live as long as the menu
        // and tray can fire.
        auto on_menu = [&menu_context](const std::string& id) {
            vellora::menu::HandleMenuEvent(id, menu_context);
        };

        // The setup step runs these in its own order: menu bar, start-at-login default, tray, ..., update
        // check.
        vellora::SetupHooks hooks;
        hooks.install_menu = [&] {
            return vellora::qt::InstallMenuBar(shell, vellora::menu::ApplicationMenu(), on_menu);
        };
        hooks.apply_autostart_default = [&] {
            // The folder is passed as a function, so it is looked up only if the default step asks
            // for it.
            vellora::autostart::ApplyStartAtLoginDefault([&shell] { return vellora::AppDataFolder(shell); },
                                                         *registration, diagnostics);
        };
        // The model is built when the hook runs, not here, so it can reflect what the
        // start-at-login step did before it.
        hooks.create_tray = [&] {
            // The application-wide menu handler sees tray ids too; the tray's own handler acts on them.
            return tray_icon.Create(vellora::tray::BuildTrayModel(*registration), [&](const std::string& id) {
                on_menu(id);
                vellora::tray::HandleTrayEvent(id, tray_context);
            });
        };
        hooks.start_update_check = [&] { vellora::qt::StartUpdateCheck(shell, env); };
        if (std::optional<std::string> error = vellora::RunSetup(shell, env, diagnostics, hooks)) {
            diagnostics.Line("error while building Vellora desktop: " + *error);
            return kStartupFailure;
        }
        // Installed only after setup succeeded; a termination signal then takes the same way out
        // as a normal quit, with code 0.
        vellora::qt::QuitOnTerminationSignals([&shell] { shell.Quit(0); });
        exit_code = QApplication::exec();
        if (instance) instance->OnActivationRequest(nullptr);
    }
    // After the shell is gone, so the new version finds the web view's storage flushed and the folder free.
    if (instance) instance->Release();
    // A new process started while the claim was still held would hand over to this one and end, so
    // this waits for Release.
    vellora::qt::RestartIfRequested();
    return exit_code;
}
