#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tray/tray.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vellora::qt {

// The notification-area icon with its menu, built from the tray model. It is also the shared state's
// "Open at Login" check item.
class TrayIcon final : public QObject, public tray::CheckMark {
    Q_OBJECT
public:
    TrayIcon();
    ~TrayIcon() override;

    // Shows the icon; an error text when there is no tray host or the icon cannot be made.
    std::optional<std::string> Create(const tray::TrayModel& model,
                                      std::function<void(const std::string&)> on_item);

    void SetChecked(bool checked) override;

    // Shows a desktop notification from the icon (a balloon, or the desktop's notification service where
    // the tray goes through it); false when there is no icon. `on_click` runs when the user clicks it.
    bool ShowMessage(const std::string& title, const std::string& body);
    void OnMessageClicked(std::function<void()> on_click) { on_message_clicked_ = std::move(on_click); }

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    QPointer<QAction> autostart_;
    std::function<void()> on_message_clicked_;
};

}  // namespace vellora::qt
