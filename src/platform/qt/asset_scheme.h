#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <string_view>

#include "assets.h"
#include "navigation.h"
#include "vellora/build_config.h"

namespace vellora::qt {

// Must run before QApplication is created.
void RegisterAssetScheme();

// Answers requests to the asset scheme from the compiled-in table: the portal's own host only, every other
// host is not found.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const AssetStore& store, QObject* parent);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const AssetStore& store_;
};

}  // namespace vellora::qt
