#pragma once
// What the in-process service benches share: their two arguments, a data folder that is gone when the bench
// ends however it ends, the settings of a service with no demo data, and (from load_loop.h) the closed loop
// of keep-alive clients that measures a route under load.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/settings.h"
#include "load_loop.h"

namespace vellora::bench {

struct LoadArgs {
    int clients = 50;
    int seconds = 10;
};

// `<bench> [clients] [seconds]`: at least one client, 1 to 120 seconds.
inline LoadArgs ParseLoadArgs(int argc, char** argv) {
    LoadArgs args;
    if (argc > 1) args.clients = std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10)));
    if (argc > 2) args.seconds = std::clamp(static_cast<int>(std::strtol(argv[2], nullptr, 10)), 1, 120);
    return args;
}

class TempFolder {
public:
    // `name` becomes /tmp/<name>-XXXXXX; path() is empty when the folder could not be made.
    explicit TempFolder(const std::string& name) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    TempFolder(TempFolder&&) = delete;
    TempFolder& operator=(TempFolder&&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A service on an OS-chosen port with its data in `data_dir`, no demo data and nothing from the environment.
inline svc::Settings ServiceSettings(const std::filesystem::path& data_dir) {
    return svc::parseSettings({"--port", "0", "--data-dir", data_dir.string(), "--no-demo-seed"},
                              [](const char*) { return std::optional<std::string>(); });
}

}  // namespace vellora::bench
