#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <future>
#include <memory>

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
    // The promise travels with the queued call: if the application ends before the box is shown, the call
    // is dropped, the promise is broken and the worker gets "not OK" instead of waiting for ever.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    QPointer<QWidget> parent = parent_;
    QMetaObject::invokeMethod(
        app, [answer, parent, box] { answer->set_value(ShowOnMainThread(parent.data(), box)); },
        Qt::QueuedConnection);
    try {
        return result.get();
    } catch (const std::future_error&) {
        return false;
    }
}

}  // namespace vellora::qt
