#include "shell_page.h"

#include <QWebEngineNewWindowRequest>

namespace vellora::qt {

namespace {

std::string Encoded(const QUrl& url) {
    return url.toEncoded().toStdString();
}

}  // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, NavigationHandler& navigation, QObject* parent)
    : QWebEnginePage(profile, parent), navigation_(navigation) {
    // The request is never opened in a page, so no window appears; outside links go to the opener.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        navigation_.OnNewWindow(Encoded(request.requestedUrl()));
    });
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool is_main_frame) {
    // Frames inside the portal (embedded players) are the page's own business; the window is not.
    if (!is_main_frame) return true;
    return navigation_.OnNavigation(Encoded(url));
}

QWebEnginePage* ShellPage::createWindow(WebWindowType /*type*/) {
    return nullptr;
}

}  // namespace vellora::qt
