#pragma once

#include <QPointer>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "shell.h"
#include "update/update_check.h"

namespace vellora::qt {

// Runs a verified package in the configured install mode, then restarts the application.
// On Linux the package is a stand-in: an executable run with "--passive" ("--quiet" for the quiet mode)
// that must exit with code 0; the shell then starts itself again. On Windows the NSIS or MSI installer is
// launched and left to finish; it starts the new version itself, so the shell only quits.
class PackageInstaller final : public update::Installer {
public:
    explicit PackageInstaller(QPointer<Shell> shell) : shell_(std::move(shell)) {}
    std::string Install(const std::string& package, const std::string& install_mode) override;
    // Ends the event loop; on Linux the new version is started once the shell has shut down (see
    // RestartIfRequested).
    void Restart() override;

private:
    QPointer<Shell> shell_;  // read on the main thread only
};

// The minisign public key this executable trusts for updates. Defined per executable by the build: the
// product's comes from the build setting, the fixture shell's is the test key of tests/fixtures/update.
std::string_view UpdaterPublicKey();

// The values of "{{target}}" and "{{arch}}" for this build: "linux" / "windows" / "darwin", and
// "x86_64" / "aarch64" / "i686" / "armv7".
std::string UpdateTarget();
std::string UpdateArch();

// Starts the one update check of this process on its own thread and returns at once. The worker keeps
// nothing of the caller's but guarded pointers, so quitting during a check is safe.
void StartUpdateCheck(Shell& shell, const Environment& env);

// Called by main after the shell is gone (web storage flushed): starts the program again when an
// installed update asked for it.
void RestartIfRequested();

}  // namespace vellora::qt
