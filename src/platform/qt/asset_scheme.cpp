#include "asset_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "navigation.h"

namespace vellora::qt {

void RegisterAssetScheme() {
    QWebEngineUrlScheme scheme(QByteArray(kAssetScheme.data(), static_cast<qsizetype>(kAssetScheme.size())));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No LocalScheme: it would stop the portal from reaching the service. CorsEnabled makes the loader add
    // Access-Control-Allow-Origin to every reply.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

AssetSchemeHandler::AssetSchemeHandler(const AssetStore& store, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), store_(store) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QByteArray host = job->requestUrl().host(QUrl::FullyEncoded).toUtf8();
    const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
    std::optional<AssetResponse> response =
        ServeAssetRequest(store_, std::string_view(host.constData(), static_cast<std::size_t>(host.size())),
                          std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
    if (!response) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The store keeps the plain bytes for the life of the process, so the reply reads them in place.
    auto* buffer = new QBuffer(job);
    buffer->setData(
        QByteArray::fromRawData(response->body.data(), static_cast<qsizetype>(response->body.size())));
    buffer->open(QIODevice::ReadOnly);
    job->reply(
        QByteArray(response->content_type.data(), static_cast<qsizetype>(response->content_type.size())),
        buffer);
}

}  // namespace vellora::qt
