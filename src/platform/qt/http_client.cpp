/*
 * Performs one blocking GET by running a local event loop around an asynchronous Qt request, and
 * returns either the response or an error text. The signal handlers run inside that loop on the
 * calling thread, so the size flag they share with the function needs no lock. The outcome is then
 * judged in order: size limit, missing status, broken transfer.
 */
#include "http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace vellora::qt {
namespace {

// A stalled transfer ends after this long without data.
constexpr int kTransferTimeoutMs = 60'000;

}  // namespace

std::variant<update::HttpResponse, std::string> NetworkHttpClient::Get(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
    std::size_t max_body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    if (!request.url().isValid()) return "invalid address: " + url;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    // Asking for the bytes as they are keeps Content-Length comparable with what arrives.
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    bool too_large = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        // The limit itself is allowed: with max_body 10, 10 received bytes pass and 11 abort the
        // transfer.
        if (static_cast<std::size_t>(received) > max_body && !too_large) {
            too_large = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, and the loop would then
    // never quit.
    if (!reply->isFinished()) loop.exec();

    if (too_large) return "the answer is larger than " + std::to_string(max_body) + " bytes";
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived, for example after a failed lookup or connection.
    if (!status.isValid()) return reply->errorString().toStdString();
    update::HttpResponse response;
    response.status = status.toInt();
    const QByteArray body = reply->readAll();
    response.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
    if (reply->hasRawHeader("Content-Length"))
        response.content_length = reply->rawHeader("Content-Length").toStdString();
    // A transfer cut short after the status arrived is a failure, not a short body.
    if (reply->error() != QNetworkReply::NoError && response.status >= 200 && response.status <= 299) {
        return reply->errorString().toStdString();
    }
    // A 404 also ends here with its status and body, although Qt reports it as an error, so the
    // caller has to check the status.
    return response;
}

}  // namespace vellora::qt
