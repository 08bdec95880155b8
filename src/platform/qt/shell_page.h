#pragma once

#include <QWebEnginePage>

#include <string>

#include "navigation.h"

namespace vellora::qt {

// The window's page: every main-frame navigation goes through the navigation policy, frames load only web
// and inline documents, no new window is ever created, and only the portal the window was started on may
// show desktop notifications (every other permission is refused).
class ShellPage final : public QWebEnginePage {
    Q_OBJECT
public:
    // `start_url` is the outside address the window was started on, empty for the embedded portal.
    ShellPage(QWebEngineProfile* profile, NavigationHandler& navigation, std::string start_url,
              QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The page's console stays in the page (the remote debugger shows it): echoed, it would fill standard
    // error with whole stacks among the shell's single-line reports.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    NavigationHandler& navigation_;
    std::string start_url_;
};

}  // namespace vellora::qt
