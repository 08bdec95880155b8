/*
 * Builds the desktop window around one web engine page and carries out what that page asks of the
 * desktop: downloads, printing, a context menu and notifications. CreateMainWindow makes the
 * profile, then the page on it, then the view showing the page, and connects their signals to the
 * handlers further down; until it runs, those three pointers are null. Printing and menus finish
 * after their handler has returned, so what they need later is held in members or captured by
 * value.
 */
#include "shell.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "asset_scheme.h"
#include "desktop_features.h"
#include "downloads.h"
#include "menu/context_menu.h"
#include "page_scripts.h"
#include "process_launch.h"
#include "shell_page.h"
#include "vellora/build_config.h"

namespace vellora::qt {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Document creation comes before the page's own scripts run, and the main world is the one they
// run in, so globals changed by `source` are what the page sees.
QWebEngineScript DocumentStartScript(const QString& name, std::string_view source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(ToQString(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// A value outside the five cases ends as NoWebAction, which does nothing when triggered.
QWebEnginePage::WebAction ActionOf(menu::ContextAction action) {
    switch (action) {
        case menu::ContextAction::Cut:
            return QWebEnginePage::Cut;
        case menu::ContextAction::Copy:
            return QWebEnginePage::Copy;
        case menu::ContextAction::Paste:
            return QWebEnginePage::Paste;
        case menu::ContextAction::SelectAll:
            return QWebEnginePage::SelectAll;
        case menu::ContextAction::CopyLinkAddress:
            return QWebEnginePage::CopyLinkToClipboard;
    }
    return QWebEnginePage::NoWebAction;
}

// Lengths a desktop notification shows in full.
constexpr std::size_t kNotificationTitleLength = 120;
constexpr std::size_t kNotificationBodyLength = 400;

}  // namespace

// An empty location becomes an error text: a folder name joined to an empty path would be relative
// to the working directory.
std::variant<std::filesystem::path, std::string> SystemUserDataRoot() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty()) return std::string("the application data folder cannot be resolved");
    return std::filesystem::path(root.toStdString());
}

// The four arguments are kept as references and must outlive the shell.
Shell::Shell(const AssetStore& assets, const Environment& env, Diagnostics& diagnostics, Opener& opener)
    : assets_(assets),
      env_(env),
      diagnostics_(diagnostics),
      opener_(opener),
      navigation_(HostOf(build::kPublicPortalUrl), env, opener, diagnostics),
      window_(std::make_unique<MainWindow>()) {}

Shell::~Shell() {
    // The page must go before its profile, and both before the process ends, or web storage is not flushed.
    if (window_) window_->AllowClose();
    window_.reset();  // deletes the view
    // Page and profile are still null when CreateMainWindow never ran; deleting null does nothing.
    delete page_;
    page_ = nullptr;
    delete profile_;
    profile_ = nullptr;
}

// exit() only tells the running event loop to return, so code after a call to Quit still runs.
void Shell::Quit(int exit_code) {
    if (window_) window_->AllowClose();
    QCoreApplication::exit(exit_code);
}

std::variant<std::filesystem::path, std::string> Shell::UserDataRoot() {
    return SystemUserDataRoot();
}

// Call it once: a second call would overwrite the profile and page pointers without deleting the
// old objects. On the error return the window stays hidden and the objects made so far are left to
// the destructor.
std::optional<std::string> Shell::CreateMainWindow(const WindowSettings& settings) {
    const QColor background(settings.background.r, settings.background.g, settings.background.b,
                            settings.background.a);
    const QString data_folder = PathToQString(settings.data_folder);

    // A profile with a name keeps its data on disk. Both paths are set before a page uses it; a
    // data folder "/d" puts the cache in "/d/cache".
    profile_ = new QWebEngineProfile(QStringLiteral("vellora"));
    profile_->setPersistentStoragePath(data_folder);
    profile_->setCachePath(QDir(data_folder).filePath(QStringLiteral("cache")));
    profile_->installUrlSchemeHandler(
        QByteArray(kAssetScheme.data(), static_cast<qsizetype>(kAssetScheme.size())),
        new AssetSchemeHandler(assets_, profile_));
    // Direct connection: the destination must be set before the request returns.
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &Shell::OnDownloadRequested,
            Qt::DirectConnection);
    profile_->setNotificationPresenter([this](std::unique_ptr<QWebEngineNotification> notification) {
        PresentNotification(std::move(notification));
    });

    page_ = new ShellPage(profile_, navigation_, nullptr);
    page_->setBackgroundColor(background);
    QWebEngineSettings* web = page_->settings();
    // Lets window.open calls made without a user gesture through to the page's newWindowRequested
    // signal, where the navigation policy gets the address. Switched off, the engine would block
    // them first.
    web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // The engine hands a scheme it cannot load to the system's URL handler only after asking
    // acceptNavigationRequest, and the page answers yes only for schemes the engine loads itself (the policy
    // hands mail and phone links of the main frame to the opener and answers no). So nothing reaches the
    // system handler behind the policy, while a scripted "mailto:" still reaches the opener (with the
    // stricter settings the engine would drop it without asking).
    web->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    // Both scripts go in before the first load, since a document that already exists has passed
    // its creation point.
    page_->scripts().insert(
        DocumentStartScript(QStringLiteral("vellora-desktop-patch"), DesktopPatchScript()));
    page_->scripts().insert(
        DocumentStartScript(QStringLiteral("vellora-scheme-fetch"), SchemeFetchShimScript()));

    view_ = new QWebEngineView();
    view_->setPage(page_);
    view_->setMinimumSize(settings.min_width, settings.min_height);
    // The custom policy makes the widget emit customContextMenuRequested in place of opening the
    // engine's own menu.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &Shell::ShowContextMenu);
    connect(view_, &QWebEngineView::printRequested, this, &Shell::OnPrintRequested);

    MainWindow& window = *window_;
    window.setWindowTitle(QString::fromStdString(settings.title));
    QIcon icon;
    // "16x16" becomes ":/icons/16x16.png"; the icon holds several sizes so that the desktop can
    // pick the nearest one.
    for (const char* size : {"16x16", "32x32", "128x128", "256x256"}) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
    }
    window.setWindowIcon(icon);
    // Without this the default window colour would show wherever the page has not painted yet.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, background);
    window.setPalette(palette);
    // The window becomes the view's parent here and deletes it along with itself.
    window.setCentralWidget(view_);
    connect(&window, &MainWindow::printShortcut, this, &Shell::OnPrintRequested);
    window.ResizeInner(settings.width, settings.height);

    // An embedded start ignores settings.start.url. An empty outside address is refused below,
    // because an empty QUrl is not valid.
    const QUrl start = settings.start.embedded ? QUrl(ToQString(kAssetOrigin) + QStringLiteral("/index.html"))
                                               : QUrl(QString::fromStdString(settings.start.url));
    if (!start.isValid()) return "cannot open " + settings.start.url;
    // Loading goes on in the event loop, so a page that fails to load is not reported by the
    // return value.
    page_->load(start);
    window.show();
    return std::nullopt;
}

void Shell::OnDownloadRequested(QWebEngineDownloadRequest* download) {
    const std::string url = download->url().toEncoded().toStdString();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    std::optional<std::filesystem::path> folder;
    // Stays unset when the desktop names no download folder. The engine's own proposal is passed
    // as well: directory "/tmp" and name "a.pdf" give "/tmp/a.pdf".
    if (!downloads.isEmpty()) folder = std::filesystem::path(downloads.toStdString());
    const std::filesystem::path proposed =
        std::filesystem::path(download->downloadDirectory().toStdString()) /
        download->downloadFileName().toStdString();
    const std::filesystem::path destination =
        DownloadDestination(url, folder, proposed, download->suggestedFileName().toStdString());
    // The directory goes first: setting it can make the engine choose another file name, which the
    // next call then replaces. Neither can be changed once the download is accepted.
    download->setDownloadDirectory(PathToQString(destination.parent_path()));
    download->setDownloadFileName(PathToQString(destination.filename()));

    // Connected before accept(), so the end of a very short download is not missed.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, url] {
        if (!download->isFinished()) return;
        // A cancelled or interrupted download is finished too, so success needs its own test.
        const bool ok = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        ReportDownloadFinished(diagnostics_, url,
                               path.isEmpty() ? std::nullopt : std::optional(path.toStdString()), ok);
    });
    download->accept();
}

void Shell::ShowContextMenu(const QPoint& position) {
    QWebEngineContextMenuRequest* request = view_ != nullptr ? view_->lastContextMenuRequest() : nullptr;
    if (request == nullptr) return;
    const QWebEngineContextMenuRequest::EditFlags flags = request->editFlags();
    // The request's values are copied now, so the menu does not depend on the request while it is
    // open.
    const menu::ContextMenuRequest model{flags.testFlag(QWebEngineContextMenuRequest::CanCut),
                                         flags.testFlag(QWebEngineContextMenuRequest::CanCopy),
                                         flags.testFlag(QWebEngineContextMenuRequest::CanPaste),
                                         flags.testFlag(QWebEngineContextMenuRequest::CanSelectAll),
                                         !request->linkUrl().isEmpty()};
    auto* context_menu = new QMenu(view_);
    // popup() below returns at once, so the menu lives on the heap and deletes itself when closed.
    context_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const menu::ContextEntry& entry : menu::PageContextMenu(model)) {
        if (entry.separator) {
            context_menu->addSeparator();
            continue;
        }
        QAction* action = context_menu->addAction(ToQString(entry.label));
        action->setEnabled(entry.enabled);
        const QWebEnginePage::WebAction web_action = ActionOf(entry.action);
        connect(action, &QAction::triggered, this, [this, web_action] {
            if (page_ != nullptr) page_->triggerAction(web_action);
        });
    }
    // The position is relative to the view, while popup() expects screen coordinates.
    context_menu->popup(view_->mapToGlobal(position));
}

// Serves both the page's own print request and the window's shortcut. The chosen destination is an
// error text, a file path, or an empty optional that leads to the print dialog. Each path that
// sets printing_ must clear it when it ends, or later requests would be ignored.
void Shell::OnPrintRequested() {
    if (printing_ || page_ == nullptr || view_ == nullptr) return;  // one print at a time
    auto destination = ChoosePrintDestination(env_.Get(kPrintToPdfVariable));
    if (const auto* error = std::get_if<std::string>(&destination)) {
        diagnostics_.Line("print failed: " + *error);
        return;
    }
    const auto& pdf = std::get<std::optional<std::filesystem::path>>(destination);
    if (pdf) {
        // Test-only: the page as the printer would get it, A4 portrait, into a file.
        printing_ = true;
        // Single-shot, because every print connects anew: with a lasting connection the second
        // print would be reported twice.
        connect(
            page_, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& path, bool ok) {
                printing_ = false;
                diagnostics_.Line(ok ? "printed to " + path.toStdString()
                                     : "print failed: cannot write " + path.toStdString());
            },
            Qt::SingleShotConnection);
        // Margins of 10 mm on A4, 210 by 297 mm, leave 190 by 277 mm for the page.
        page_->printToPdf(PathToQString(*pdf),
                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        return;
    }
    printing_ = true;
    // The printer is a member because the view goes on using it after print() has returned; it is
    // released when printFinished arrives or the dialog is cancelled.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer_.get(), window_.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result != QDialog::Accepted || view_ == nullptr) {
            printer_.reset();
            printing_ = false;
            return;
        }
        connect(
            view_, &QWebEngineView::printFinished, this,
            [this](bool ok) {
                if (!ok) diagnostics_.Line("print failed: the page could not be printed");
                printer_.reset();
                printing_ = false;
            },
            Qt::SingleShotConnection);
        view_->print(printer_.get());
    });
    // open() does not wait for the user, so printing_ stays true while the dialog is up and a
    // second request is dropped.
    dialog->open();
}

void Shell::PresentNotification(std::unique_ptr<QWebEngineNotification> notification) {
    // The permission is granted to the embedded portal only; a notification of any other origin is dropped.
    if (!MayShowNotifications(notification->origin().toEncoded().toStdString())) return;
    const std::string title = NotificationLine(notification->title().toStdString(), kNotificationTitleLength);
    const std::string body = NotificationLine(notification->message().toStdString(), kNotificationBodyLength);
    // Without a sink this is false and nothing is called.
    const bool shown = notification_sink_ && notification_sink_(title, body);
    // The flag is never reset, so three notifications that cannot be shown give one line, not
    // three.
    if (!shown && !notification_unshown_reported_) {
        notification_unshown_reported_ = true;
        diagnostics_.Line("notification could not be presented: no system tray is available on this desktop");
    }
    // Runs whether or not the sink showed the notification. Title and body are two separate
    // arguments, so spaces in them do not split them; the variable's whole value is the program
    // name.
    if (std::optional<std::string> command = env_.Get(kNotificationCommandVariable);
        command && !command->empty()) {
        if (auto error = StartDetachedClean(ToQString(*command), {ToQString(title), ToQString(body)})) {
            diagnostics_.Line("notification could not be recorded: " + *error);
        }
    }
    // The page hears that its earlier notification closed before the new one replaces it. The new
    // one is kept so that a later click can be passed to it.
    if (current_notification_) current_notification_->close();
    current_notification_ = std::move(notification);
    current_notification_->show();
}

// Does nothing until a notification has been presented.
void Shell::ClickCurrentNotification() {
    if (current_notification_) current_notification_->click();
}

}  // namespace vellora::qt
