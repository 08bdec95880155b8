#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <string_view>

#include "assets.h"
#include "navigation.h"
#include "vellora/build_config.h"

namespace vellora::qt {

// The embedded portal's origin (config/vellora.json, which the service's default allowed origins read too).
// The scheme is registered with a host so the origin is an ordinary one (storage, CORS) and the service can
// allow it by name.
inline constexpr std::string_view kAssetOrigin = build::kAssetOrigin;
static_assert(kAssetOrigin.substr(0, kAssetScheme.size()) == kAssetScheme &&
                  kAssetOrigin.substr(kAssetScheme.size(), 3) == "://",
              "the asset origin must use the registered asset scheme");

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
