/*
 * Passes the addresses of main-frame, frame and new-window requests to the navigation handler and
 * gives the engine its answer. Addresses go out in encoded form. Permission requests are answered
 * here, without the navigation handler.
 */
#include "shell_page.h"

#include <QWebEngineNewWindowRequest>

#include <utility>

#include "desktop_features.h"

namespace vellora::qt {

namespace {

std::string Encoded(const QUrl& url) {
    return url.toEncoded().toStdString();
}

}  // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, NavigationHandler& navigation, std::string start_url,
                     QObject* parent)
    : QWebEnginePage(profile, parent), navigation_(navigation), start_url_(std::move(start_url)) {
    // The request is never opened in a page, so no window appears; outside links go to the opener.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        navigation_.OnNewWindow(Encoded(request.requestedUrl()));
    });
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            // Any feature other than notifications is denied before the origin is looked at: a
            // request for geolocation fails the first test. Refusals are sent too, so that no
            // request is left waiting.
            const bool grant = feature == Notifications && MayShowNotifications(Encoded(origin), start_url_);
            setFeaturePermission(origin, feature, grant ? PermissionGrantedByUser : PermissionDeniedByUser);
        });
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool is_main_frame) {
    // True lets the engine load the address, false stops it.
    if (!is_main_frame) return navigation_.OnFrameNavigation(Encoded(url));
    return navigation_.OnNavigation(Encoded(url));
}

QWebEnginePage* ShellPage::createWindow(WebWindowType /*type*/) {
    // With no page returned, the engine has nowhere to open the window.
    return nullptr;
}

void ShellPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel /*level*/, const QString& /*message*/,
                                         int /*line*/, const QString& /*source*/) {}

}  // namespace vellora::qt
