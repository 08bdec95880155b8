#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace vellora::svc {

// The local stand-in of the SMS and e-mail gateways: one line per message appended to a file only the owner
// can read. It is the only place a one-time code is ever written in the clear.
class Outbox {
public:
    explicit Outbox(std::filesystem::path path);
    const std::filesystem::path& path() const { return path_; }
    void send(const std::string& line);

private:
    std::filesystem::path path_;
    std::mutex mutex_;
};

// Reads a secret file, or creates it with `generate()` and mode 0600 when absent.
std::string readOrCreateSecretFile(const std::filesystem::path& path);

}  // namespace vellora::svc
