#include "opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vellora::qt {

std::optional<std::string> SystemOpener::Open(const std::string& url) {
    const QString command = qEnvironmentVariable("VELLORA_OPENER_COMMAND");
    if (!command.isEmpty()) {
        // Started directly, never through a shell, so the address cannot become part of a command line.
        if (!QProcess::startDetached(command, {QString::fromStdString(url)})) {
            return "cannot start " + command.toStdString();
        }
        return std::nullopt;
    }
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)))) {
        return std::string("no handler for this address");
    }
    return std::nullopt;
}

}  // namespace vellora::qt
