#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace vellora::qt {
namespace {

bool ShowOnMainThread(QWidget* parent, const update::MessageRequest& request) {
    // Parented only to a visible window: a box owned by a hidden window would be hidden with it.
    QWidget* owner = parent != nullptr && parent->isVisible() ? parent : nullptr;
    QMessageBox box(
        request.kind == update::MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
        QString::fromStdString(request.title), QString::fromStdString(request.message),
        request.buttons == update::MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                            : QMessageBox::Ok,
        owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

bool MessageDialogs::Show(const update::MessageRequest& box) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (QThread::currentThread() == app->thread()) return ShowOnMainThread(parent_.data(), box);
    bool ok = false;
    // parent_ is read on the main thread only, where the window lives and dies.
    QMetaObject::invokeMethod(
        app, [&] { ok = ShowOnMainThread(parent_.data(), box); }, Qt::BlockingQueuedConnection);
    return ok;
}

}  // namespace vellora::qt
