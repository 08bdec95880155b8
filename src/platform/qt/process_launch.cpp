#include "process_launch.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared
#endif

namespace vellora::qt {
namespace {

#ifndef _WIN32
// Runs in the child between fork and exec, so only async-signal-safe calls. The descriptors are marked
// close-on-exec rather than closed: QProcess's own pipe (which reports a failed exec) must stay usable until
// the exec, and the exec then closes them all at once.
void MarkInheritedDescriptorsCloseOnExec() {
#if defined(SYS_close_range)
    constexpr unsigned int kCloseRangeCloexec = 1U << 2U;  // CLOSE_RANGE_CLOEXEC, Linux 5.11
    if (::syscall(SYS_close_range, 3U, ~0U, kCloseRangeCloexec) == 0) return;
#endif
    rlimit limit{};
    int last = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        last = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1U << 20U));
    }
    for (int fd = 3; fd < last; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}
#endif

}  // namespace

void CloseInheritedDescriptors(QProcess& process) {
#ifndef _WIN32
    process.setChildProcessModifier(&MarkInheritedDescriptorsCloseOnExec);
#else
    // Windows hands a new process only the handles created inheritable.
    (void)process;
#endif
}

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
// QProcess::startDetached ignores a child process modifier before Qt 6.6, so detached programs are spawned
// here: their own session, standard input from /dev/null, and every descriptor above 2 closed.
std::optional<std::string> StartDetachedClean(const QString& program, const QStringList& arguments) {
    QString path = program;
    if (!QFileInfo(program).isAbsolute()) path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return "cannot start " + program.toStdString() + ": not found";
    std::vector<std::string> texts{path.toStdString()};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) return "cannot start " + program.toStdString() + ": " + std::generic_category().message(rc);
    // Reaped in the background, so a program that ends while the shell runs leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return std::nullopt;
}
#else
std::optional<std::string> StartDetachedClean(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    CloseInheritedDescriptors(process);
    if (!process.startDetached()) return "cannot start " + program.toStdString();
    return std::nullopt;
}
#endif

}  // namespace vellora::qt
