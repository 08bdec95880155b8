#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <system_error>
#include <variant>

namespace vellora::qt {
namespace {

constexpr QByteArrayView kShowRequest = "show\n";
constexpr QByteArrayView kShownAnswer = "shown\n";
// A shell that is starting or ending holds the lock without answering for a moment; this is how long a
// later start keeps asking before it gives up.
constexpr int kClaimTimeoutMs = 10'000;
constexpr int kAnswerTimeoutMs = 3'000;

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& app_data_folder) : folder_(app_data_folder) {
#ifdef _WIN32
    // Windows names pipes, not files: a name derived from the folder keeps two users (or two folders) apart.
    const QByteArray digest =
        QCryptographicHash::hash(PathText(folder_).toUtf8(), QCryptographicHash::Sha256);
    server_name_ = QStringLiteral("com.northlake.vellora-") + QString::fromLatin1(digest.toHex().left(24));
#else
    // A socket file in the app data folder: reachable only by its owner.
    server_name_ = PathText(folder_ / "instance.sock");
#endif
}

SingleInstance::~SingleInstance() {
    Release();
}

void SingleInstance::Release() {
    if (server_ != nullptr) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (lock_) lock_->unlock();
    lock_.reset();
}

std::variant<SingleInstance::Outcome, std::string> SingleInstance::Claim() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return "cannot create " + folder_.string() + ": " + ec.message();
    lock_ = std::make_unique<QLockFile>(PathText(folder_ / "instance.lock"));
    // A lock whose process is gone is taken over at once; a live holder is never timed out.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(kClaimTimeoutMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            std::string error;
            if (!Listen(error)) return error;
            return Outcome::kFirst;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            return "cannot lock " + (folder_ / "instance.lock").string();
        }
        if (AskRunningShell()) return Outcome::kHandedOver;
        if (deadline.hasExpired()) return std::string("Vellora is already running and does not answer");
        QThread::msleep(100);
    }
}

bool SingleInstance::Listen(std::string& error) {
    // The lock is ours, so a socket file left here belongs to a shell that has ended.
    QLocalServer::removeServer(server_name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(server_name_)) {
        error =
            "cannot listen on " + server_name_.toStdString() + ": " + server_->errorString().toStdString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) return;
                if (socket->readLine(64) == kShowRequest.toByteArray()) {
                    if (activate_) activate_();
                    socket->write(kShownAnswer.toByteArray());
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::AskRunningShell() {
    QLocalSocket socket;
    socket.connectToServer(server_name_);
    if (!socket.waitForConnected(kAnswerTimeoutMs)) return false;
    socket.write(kShowRequest.toByteArray());
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs)) return false;
    }
    return socket.readLine(64) == kShownAnswer.toByteArray();
}

}  // namespace vellora::qt
