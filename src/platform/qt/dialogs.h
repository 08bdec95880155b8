#pragma once

#include <QPointer>
#include <QWidget>

#include "update/update_check.h"

namespace vellora::qt {

// Native message boxes. Safe to call from any thread: the box is shown on the main thread, modal to nothing
// (the window and the tray stay usable), and the calling thread waits for the answer.
class MessageDialogs final : public update::Dialogs {
public:
    // parent: the window the boxes belong to (may be hidden or gone).
    explicit MessageDialogs(QPointer<QWidget> parent) : parent_(std::move(parent)) {}
    bool Show(const update::MessageRequest& box) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace vellora::qt
