#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "assets.h"
#include "diagnostics.h"
#include "main_window.h"
#include "navigation.h"
#include "setup.h"

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace vellora::qt {

class ShellPage;

// The Qt side of the shell: owns the window `main`, its web view, page and profile, and implements what
// the setup step asks of the platform. The window object exists from the start (hidden), so the menu bar
// can be installed on it before the web view is created.
class Shell final : public QObject, public SetupHost {
    Q_OBJECT
public:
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

private:
    void OnDownloadRequested(QWebEngineDownloadRequest* download);

    const AssetStore& assets_;
    const Environment& env_;
    Diagnostics& diagnostics_;
    Opener& opener_;
    NavigationHandler navigation_;
    std::unique_ptr<MainWindow> window_;
    QWebEngineProfile* profile_ = nullptr;
    ShellPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

}  // namespace vellora::qt
