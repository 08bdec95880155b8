/*
 * Turns a tray model into a system tray icon with a menu and reports chosen items by their id.
 * Create has to succeed before messages can be shown; until then ShowMessage answers false. Clicks
 * on a message go to a separate callback, looked up at the time of the click.
 */
#include "tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <utility>

namespace vellora::qt {

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    // The icon does not own its menu, so it is deleted here, before the menu_ member is destroyed.
    if (icon_ != nullptr) icon_->hide();
    delete icon_;
}

std::optional<std::string> TrayIcon::Create(const tray::TrayModel& model,
                                            std::function<void(const std::string&)> on_item) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return std::string("no system tray is available on this desktop");
    QPixmap pixmap;
    // Decoded before the menu or the icon is made, so a bad image leaves neither behind.
    if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(model.icon_png.data()),
                             static_cast<uint>(model.icon_png.size()), "PNG")) {
        return std::string("the tray icon image could not be decoded");
    }

    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QString::fromStdString(model.id));
    // One shared copy of the callback serves all the menu actions and lives as long as their
    // connections.
    auto handler = std::make_shared<std::function<void(const std::string&)>>(std::move(on_item));
    for (const auto& entry : model.entries) {
        if (entry.kind == tray::TrayEntry::Kind::Separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(QString::fromStdString(entry.label));
        action->setObjectName(QString::fromStdString(entry.id));
        action->setEnabled(entry.enabled);
        if (entry.kind == tray::TrayEntry::Kind::Check) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
            // Only a check entry with this id is remembered for SetChecked; without one, that call
            // does nothing.
            if (entry.id == tray::kAutostartId) autostart_ = action;
        }
        const std::string id = entry.id;
        connect(action, &QAction::triggered, this, [handler, id] { (*handler)(id); });
    }

    icon_ = new QSystemTrayIcon(QIcon(pixmap));
    icon_->setObjectName(QString::fromStdString(model.id));
    icon_->setToolTip(QString::fromStdString(model.tooltip));
    icon_->setContextMenu(menu_.get());  // right click
    if (model.menu_on_left_click) {
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Trigger is the plain click; other reasons, such as a double click, are ignored here.
            if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
        });
    }
    connect(icon_, &QSystemTrayIcon::messageClicked, this, [this] {
        if (on_message_clicked_) on_message_clicked_();
    });
    icon_->show();
    return std::nullopt;
}

bool TrayIcon::ShowMessage(const std::string& title, const std::string& body) {
    if (icon_ == nullptr) return false;
    // How long the balloon stays; the desktop's notification service keeps its own rules.
    constexpr int kShownMs = 10'000;
    icon_->showMessage(QString::fromStdString(title), QString::fromStdString(body), icon_->icon(), kShownMs);
    return true;
}

void TrayIcon::SetChecked(bool checked) {
    // setChecked does not emit triggered, so the item callback is not run by this update.
    if (autostart_) autostart_->setChecked(checked);
}

}  // namespace vellora::qt
