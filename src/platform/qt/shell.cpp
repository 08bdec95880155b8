#include "shell.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "asset_scheme.h"
#include "downloads.h"
#include "page_scripts.h"
#include "shell_page.h"
#include "vellora/build_config.h"

namespace vellora::qt {

namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QWebEngineScript DocumentStartScript(const QString& name, std::string_view source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(ToQString(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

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
    delete page_;
    page_ = nullptr;
    delete profile_;
    profile_ = nullptr;
}

void Shell::Quit(int exit_code) {
    if (window_) window_->AllowClose();
    QCoreApplication::exit(exit_code);
}

std::variant<std::filesystem::path, std::string> Shell::UserDataRoot() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty()) return std::string("the application data folder cannot be resolved");
    return std::filesystem::path(root.toStdString());
}

std::optional<std::string> Shell::CreateMainWindow(const WindowSettings& settings) {
    const QColor background(settings.background.r, settings.background.g, settings.background.b,
                            settings.background.a);
    const QString data_folder = PathToQString(settings.data_folder);

    profile_ = new QWebEngineProfile(QStringLiteral("vellora"));
    profile_->setPersistentStoragePath(data_folder);
    profile_->setCachePath(QDir(data_folder).filePath(QStringLiteral("cache")));
    profile_->installUrlSchemeHandler(
        QByteArray(kAssetScheme.data(), static_cast<qsizetype>(kAssetScheme.size())),
        new AssetSchemeHandler(assets_, profile_));
    // Direct connection: the destination must be set before the request returns.
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &Shell::OnDownloadRequested,
            Qt::DirectConnection);

    page_ = new ShellPage(profile_, navigation_, nullptr);
    page_->setBackgroundColor(background);
    QWebEngineSettings* web = page_->settings();
    web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    web->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    page_->scripts().insert(
        DocumentStartScript(QStringLiteral("vellora-desktop-patch"), DesktopPatchScript()));
    page_->scripts().insert(
        DocumentStartScript(QStringLiteral("vellora-scheme-fetch"), SchemeFetchShimScript()));

    view_ = new QWebEngineView();
    view_->setPage(page_);
    view_->setMinimumSize(settings.min_width, settings.min_height);

    MainWindow& window = *window_;
    window.setWindowTitle(QString::fromStdString(settings.title));
    QIcon icon;
    for (const char* size : {"16x16", "32x32", "128x128", "256x256"}) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
    }
    window.setWindowIcon(icon);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, background);
    window.setPalette(palette);
    window.setCentralWidget(view_);
    window.ResizeInner(settings.width, settings.height);

    const QUrl start = settings.start.embedded ? QUrl(ToQString(kAssetOrigin) + QStringLiteral("/index.html"))
                                               : QUrl(QString::fromStdString(settings.start.url));
    if (!start.isValid()) return "cannot open " + settings.start.url;
    page_->load(start);
    window.show();
    return std::nullopt;
}

void Shell::OnDownloadRequested(QWebEngineDownloadRequest* download) {
    const std::string url = download->url().toEncoded().toStdString();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    std::optional<std::filesystem::path> folder;
    if (!downloads.isEmpty()) folder = std::filesystem::path(downloads.toStdString());
    const std::filesystem::path proposed =
        std::filesystem::path(download->downloadDirectory().toStdString()) /
        download->downloadFileName().toStdString();
    const std::filesystem::path destination = DownloadDestination(url, folder, proposed);
    download->setDownloadDirectory(PathToQString(destination.parent_path()));
    download->setDownloadFileName(PathToQString(destination.filename()));

    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, url] {
        if (!download->isFinished()) return;
        const bool ok = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        ReportDownloadFinished(diagnostics_, url,
                               path.isEmpty() ? std::nullopt : std::optional(path.toStdString()), ok);
    });
    download->accept();
}

}  // namespace vellora::qt
