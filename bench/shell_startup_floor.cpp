// The start-up floor: the least a Qt WebEngine program does to show a page from a custom scheme.
#include <QApplication>
#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Answers every request with the same constant page, without looking at the URL.
class Handler final : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        // The job is the buffer's parent, so the buffer lives as long as the job and is deleted
        // with it.
        auto* buffer = new QBuffer(job);
        buffer->setData(QByteArrayLiteral(
            "<!doctype html><html><head><title>floor</title></head><body><h1>Floor</h1></body></html>"));
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html"), buffer);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QWebEngineUrlScheme scheme("floor");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    // Qt requires custom schemes to be registered before the application object is created.
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);
    // The profile does not take ownership of the handler. Declared before the view, it is
    // destroyed after it.
    Handler handler;
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("floor", &handler);
    QWebEngineView view;
    view.resize(1440, 900);
    view.load(QUrl(QStringLiteral("floor://app/index.html")));
    view.show();
    return QApplication::exec();
}
