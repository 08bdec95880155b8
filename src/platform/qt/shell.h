#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "assets.h"
#include "diagnostics.h"
#include "main_window.h"
#include "navigation.h"
#include "setup.h"

class QPrinter;
class QWebEngineDownloadRequest;
class QWebEngineNotification;
class QWebEngineProfile;
class QWebEngineView;

namespace vellora::qt {

class ShellPage;

// The user's roaming application-data folder as the system names it (the identifier is joined by the
// caller), or an error text.
std::variant<std::filesystem::path, std::string> SystemUserDataRoot();

// The Qt side of the shell: owns the window `main`, its web view, page and profile, and implements what
// the setup step asks of the platform. The window object exists from the start (hidden), so the menu bar
// can be installed on it before the web view is created.
class Shell final : public QObject, public SetupHost {
    Q_OBJECT
public:
    // Shows one desktop notification (title, body); false when there is nowhere to show it.
    using NotificationSink = std::function<bool(const std::string& title, const std::string& body)>;

    Shell(const AssetStore& assets, const Environment& env, Diagnostics& diagnostics, Opener& opener);
    ~Shell() override;

    std::variant<std::filesystem::path, std::string> UserDataRoot() override;
    std::optional<std::string> CreateMainWindow(const WindowSettings& settings) override;

    MainWindow* window() const { return window_.get(); }
    ShellPage* page() const { return page_; }
    Opener& opener() { return opener_; }
    Diagnostics& diagnostics() { return diagnostics_; }

    // Ends the event loop with this code; web storage is flushed when the shell is destroyed.
    void Quit(int exit_code);

    // Where the page's desktop notifications are shown (the tray icon).
    void SetNotificationSink(NotificationSink sink) { notification_sink_ = std::move(sink); }
    // The user clicked the notification last shown: the page hears of it.
    void ClickCurrentNotification();

private:
    void OnDownloadRequested(QWebEngineDownloadRequest* download);
    void OnPrintRequested();
    void ShowContextMenu(const QPoint& position);
    void PresentNotification(std::unique_ptr<QWebEngineNotification> notification);

    const AssetStore& assets_;
    const Environment& env_;
    Diagnostics& diagnostics_;
    Opener& opener_;
    NavigationHandler navigation_;
    std::unique_ptr<MainWindow> window_;
    QWebEngineProfile* profile_ = nullptr;
    ShellPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    NotificationSink notification_sink_;
    std::unique_ptr<QWebEngineNotification> current_notification_;
    bool notification_unshown_reported_ = false;
    std::string start_url_;  // the outside address the window was started on; empty for the embedded portal
    std::unique_ptr<QPrinter> printer_;  // while a print to a printer runs
    bool printing_ = false;
};

}  // namespace vellora::qt
