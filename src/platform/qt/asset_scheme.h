#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "assets.h"

namespace vellora::qt {

// The embedded portal's origin. The scheme is registered with a host so the origin is an ordinary one
// (storage, CORS) and the service can allow it by name.
inline constexpr char kAssetOrigin[] = "vellora://app";
inline constexpr char kEmbeddedStartUrl[] = "vellora://app/index.html";

// Must run before QApplication is created.
void RegisterAssetScheme();

// Answers every request to the asset origin from the compiled-in table.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const AssetStore& store, QObject* parent);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const AssetStore& store_;
};

}  // namespace vellora::qt
