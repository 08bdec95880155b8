// Start-up of the desktop shell: build-time context, application, setup step, event loop.
#include <QApplication>

#include "asset_scheme.h"
#include "assets.h"
#include "context.h"
#include "opener.h"
#include "setup.h"
#include "shell.h"
#include "vellora/build_config.h"

namespace {

// The exit code of a start-up that could not complete.
constexpr int kStartupFailure = 101;

}  // namespace

int main(int argc, char** argv) {
    vellora::StderrDiagnostics diagnostics;
    vellora::qt::RegisterAssetScheme();

    std::optional<std::string> context_error;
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
    QApplication::setApplicationName(QString::fromUtf8(vellora::build::kProductName.data(),
                                                       static_cast<qsizetype>(vellora::build::kProductName.size())));
    QApplication::setApplicationVersion(QString::fromUtf8(vellora::build::kVersion.data(),
                                                          static_cast<qsizetype>(vellora::build::kVersion.size())));
    // Closing the window only hides it; the process ends through an explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);

    vellora::ProcessEnvironment env;
    vellora::qt::SystemOpener opener;
    vellora::AssetStore assets(vellora::EmbeddedAssets());
    int exit_code = 0;
    {
        vellora::qt::Shell shell(assets, env, diagnostics, opener);
        // The menu bar, start-at-login default, tray and update check slot in here, in this order of the
        // setup step; each may be left empty.
        vellora::SetupHooks hooks;
        if (std::optional<std::string> error = vellora::RunSetup(shell, env, diagnostics, hooks)) {
            diagnostics.Line("error while building Vellora desktop: " + *error);
            return kStartupFailure;
        }
        exit_code = QApplication::exec();
    }
    return exit_code;
}
