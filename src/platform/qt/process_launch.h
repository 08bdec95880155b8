#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QProcess;

namespace vellora::qt {

// Programs the shell starts (the desktop's URL handler, the installer, the restarted shell) must not inherit
// the shell's open files: the web storage's database files, the engine's sockets and pipes. Every
// descriptor above standard input, output and error is closed when the program starts.

// Starts `program` with `arguments`, detached from the shell (it may outlive it). The error text when it
// cannot be started.
std::optional<std::string> StartDetachedClean(const QString& program, const QStringList& arguments);

// For a QProcess the shell waits for: the same closing of inherited descriptors.
void CloseInheritedDescriptors(QProcess& process);

}  // namespace vellora::qt
