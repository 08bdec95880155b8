#pragma once

#include <QWebEnginePage>

#include "navigation.h"

namespace vellora::qt {

// The window's page: every main-frame navigation goes through the navigation policy, and no new window
// is ever created.
class ShellPage final : public QWebEnginePage {
    Q_OBJECT
public:
    ShellPage(QWebEngineProfile* profile, NavigationHandler& navigation, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    NavigationHandler& navigation_;
};

}  // namespace vellora::qt
