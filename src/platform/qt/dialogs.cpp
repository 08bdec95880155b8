#include "dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <functional>
#include <future>
#include <memory>

namespace vellora::qt {
namespace {

// Shows the box without blocking anything: it is modal to nothing, so the window and the tray menu stay
// usable while it waits, and `done` receives the answer (false for Cancel, a closed box, or a box that goes
// away with the application).
void ShowBox(QWidget* parent, const update::MessageRequest& request, std::function<void(bool)> done) {
    // Parented only to a visible window: a box owned by a hidden window would be hidden with it.
    QWidget* owner = parent != nullptr && parent->isVisible() ? parent : nullptr;
    auto* box = new QMessageBox(
        request.kind == update::MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
        QString::fromStdString(request.title), QString::fromStdString(request.message),
        request.buttons == update::MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                            : QMessageBox::Ok,
        owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto reply = [answer](bool ok) {
        if (!*answer) return;
        auto callback = std::move(*answer);
        *answer = nullptr;
        callback(ok);
    };
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, reply] { reply(box->standardButton(box->clickedButton()) == QMessageBox::Ok); });
    QObject::connect(box, &QObject::destroyed, [reply] { reply(false); });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, box, &QWidget::close);
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace

bool MessageDialogs::Show(const update::MessageRequest& box) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (QThread::currentThread() == app->thread()) {
        // Called on the main thread: wait in a local loop; the rest of the shell keeps running meanwhile.
        QEventLoop loop;
        bool answer = false;
        ShowBox(parent_.data(), box, [&](bool ok) {
            answer = ok;
            loop.quit();
        });
        loop.exec();
        return answer;
    }
    // The promise travels with the queued call: if the application ends before the box is shown, the call
    // is dropped, the promise is broken and the worker gets "not OK" instead of waiting for ever.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    QPointer<QWidget> parent = parent_;
    QMetaObject::invokeMethod(
        app,
        [answer, parent, box] { ShowBox(parent.data(), box, [answer](bool ok) { answer->set_value(ok); }); },
        Qt::QueuedConnection);
    try {
        return result.get();
    } catch (const std::future_error&) {
        return false;
    }
}

}  // namespace vellora::qt
