#include "opener.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include "process_launch.h"

namespace vellora::qt {

std::optional<std::string> SystemOpener::Open(const std::string& url) {
    const QString address = QString::fromStdString(url);
    const QString command = qEnvironmentVariable("VELLORA_OPENER_COMMAND");
    if (!command.isEmpty()) {
        // Started directly, never through a shell, so the address cannot become part of a command line.
        return StartDetachedClean(command, {address});
    }
#if !defined(_WIN32) && !defined(__APPLE__)
    // What the toolkit would run too, started here so it does not inherit the shell's open files.
    const QString xdg_open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdg_open.isEmpty()) {
        return StartDetachedClean(xdg_open, {address});
    }
#endif
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)))) {
        return std::string("no handler for this address");
    }
    return std::nullopt;
}

}  // namespace vellora::qt
