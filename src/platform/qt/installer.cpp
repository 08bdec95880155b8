/*
 * Runs the update check on a worker thread, launches the downloaded package from a temporary
 * folder and arranges the restart that follows. The worker reaches the shell only by queueing a
 * call to the main thread. Outside Windows, the restart is a request stored in a mutex-guarded
 * static: Restart fills it before asking the shell to quit, and RestartIfRequested consumes it
 * once the shell is gone. On Windows that request stays empty, because the installer starts the
 * program itself.
 */
#include "installer.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>

#include "dialogs.h"
#include "http_client.h"
#include "process_launch.h"
#include "shell.h"
#include "vellora/build_config.h"

namespace vellora::qt {
namespace {

// A stand-in installer that has not finished after this long is treated as failed.
constexpr int kInstallTimeoutMs = 15 * 60 * 1000;

// Written on the thread that calls Restart and read by RestartIfRequested; the mutex covers all
// the other fields.
struct RestartRequest {
    std::mutex mutex;
    bool requested = false;
    QString program;
    QStringList arguments;
};

// A function-local static is built on first use, and the language makes that safe when two threads
// arrive together.
RestartRequest& PendingRestart() {
    static RestartRequest request;
    return request;
}

// A mode other than "passive" or "quiet" gives no arguments, so the installer runs with its own
// defaults.
QStringList InstallerArguments(const std::string& mode) {
#ifdef _WIN32
    if (mode == "passive") return {QStringLiteral("/P"), QStringLiteral("/R")};
    if (mode == "quiet") return {QStringLiteral("/S"), QStringLiteral("/R")};
    return {};
#else
    if (mode == "passive") return {QStringLiteral("--passive")};
    if (mode == "quiet") return {QStringLiteral("--quiet")};
    return {};
#endif
}

std::string S(std::string_view text) {
    return std::string(text);
}

}  // namespace

std::string UpdateTarget() {
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "darwin";
#else
    return "linux";
#endif
}

// Translates Qt's architecture names where they differ: "arm64" becomes "aarch64", while "x86_64"
// passes through unchanged. The value describes the build, not the machine, so an emulated program
// keeps asking for its own architecture.
std::string UpdateArch() {
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == QLatin1String("arm64")) return "aarch64";
    if (arch == QLatin1String("i386")) return "i686";
    if (arch == QLatin1String("arm")) return "armv7";
    return arch.toStdString();
}

std::string PackageInstaller::Install(const std::string& package, const std::string& install_mode) {
    // A private folder (mode 0700), so nobody can swap the verified file before it runs.
    QTemporaryDir folder;
    if (!folder.isValid())
        return "cannot create a folder for the installer: " + folder.errorString().toStdString();
#ifdef _WIN32
    const QString path = folder.filePath(QStringLiteral("vellora-setup.exe"));
#else
    const QString path = folder.filePath(QStringLiteral("vellora-update"));
#endif
    QFile file(path);
    // NewOnly makes the open fail if the file already exists, so nothing is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return "cannot write the installer: " + file.errorString().toStdString();
    }
    // A short write counts as a failure, and the owner's execute permission is needed to start the
    // file.
    if (file.write(package.data(), static_cast<qint64>(package.size())) !=
            static_cast<qint64>(package.size()) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return "cannot write the installer: " + file.errorString().toStdString();
    }
    // Closing flushes the buffered bytes; Linux also refuses to execute a file that is still open
    // for writing.
    file.close();

    QProcess process;
    process.setProgram(path);
    process.setArguments(InstallerArguments(install_mode));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    CloseInheritedDescriptors(process);
#ifdef _WIN32
    // The installer outlives this process (it replaces the running program); it only has to start.
    folder.setAutoRemove(false);
    if (!process.startDetached()) return "the installer could not be started";
    (void)shell_;
    // An empty string means success; here it says only that the installer started, not that it
    // finished.
    return {};
#else
    process.start();
    if (!process.waitForStarted()) {
        return "the installer could not be started: " + process.errorString().toStdString();
    }
    // The wait keeps the folder alive while the installer runs, since leaving this function
    // deletes it. After a timeout the process is killed and waited for before the folder goes.
    if (!process.waitForFinished(kInstallTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return "the installer did not finish";
    }
    // Checked before the exit code, which has no meaning after a crash.
    if (process.exitStatus() != QProcess::NormalExit) return "the installer crashed";
    if (process.exitCode() != 0)
        return "the installer exited with code " + std::to_string(process.exitCode());
    return {};
#endif
}

void PackageInstaller::Restart() {
#ifdef _WIN32
    // The installer replaces the running program and starts the new version itself ("/R"): starting the old
    // one as well would race it. Quit only.
#else
    RestartRequest& restart = PendingRestart();
    std::lock_guard lock(restart.mutex);
    restart.requested = true;
    restart.program = QCoreApplication::applicationFilePath();
    // The first argument is the program name and is dropped: "app --x" is restarted with just
    // "--x".
    restart.arguments = QCoreApplication::arguments().mid(1);
#endif
    // Queued because the shell may be touched only on the main thread; the guarded pointer turns
    // the call into nothing if the shell has gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shell = shell_] {
            if (shell) shell->Quit(0);
        },
        Qt::QueuedConnection);
}

void RestartIfRequested() {
    RestartRequest& restart = PendingRestart();
    std::lock_guard lock(restart.mutex);
    if (!restart.requested) return;
    // Cleared before the launch, so a second call does not start another copy.
    restart.requested = false;
    if (std::optional<std::string> error = StartDetachedClean(restart.program, restart.arguments)) {
        StderrDiagnostics().Line("restart after the update failed: " + *error);
    }
}

void StartUpdateCheck(Shell& shell, const Environment& env) {
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;  // one check per process

    update::UpdaterSettings settings{S(build::kVersion),
                                     S(build::kUpdaterEndpoint),
                                     S(UpdaterPublicKey()),
                                     S(build::kUpdaterInstallMode),
                                     UpdateTarget(),
                                     UpdateArch(),
                                     "unknown"};
    // The two overrides are read now, on the main thread; the worker sees only this copy.
    std::map<std::string, std::string> overrides;
    // Variables that are not set get no entry, so the worker's lookup reports them as absent.
    for (const char* name : {update::kEndpointVariable, update::kGenericEndpointVariable}) {
        if (auto value = env.Get(name)) overrides.emplace(name, *value);
    }
    // Everything is captured by value or as a guarded pointer, because this function returns while
    // the worker is still running.
    QThread* worker = QThread::create([settings, overrides, shell_ptr = QPointer<Shell>(&shell),
                                       window = QPointer<QWidget>(shell.window())] {
        // These objects live on the worker's stack. The services hold pointers and references to
        // them, which stay valid because RunUpdateCheck is called in the same scope.
        StderrDiagnostics diagnostics;
        NetworkHttpClient http;
        MessageDialogs dialogs(window);
        PackageInstaller installer(shell_ptr);
        update::UpdateServices services{[&overrides](const char* name) -> std::optional<std::string> {
                                            auto it = overrides.find(name);
                                            if (it == overrides.end()) return std::nullopt;
                                            return it->second;
                                        },
                                        &http, &dialogs, &installer,
                                        [&diagnostics](const std::string& line) { diagnostics.Line(line); }};
        update::RunUpdateCheck(settings, services);
    });
    worker->setObjectName(QStringLiteral("vellora-update-check"));
    // The thread object has no parent, so it deletes itself once its work is done.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

}  // namespace vellora::qt
