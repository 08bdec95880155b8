#pragma once

// Keys and signatures made by the real minisign tool in a temporary folder, for the signature and
// update-flow tests. No key material is kept in the repository.

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vellora::update::testing {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Base64(const std::string& bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

// One minisign key pair in its own folder; removed with the object.
class MinisignKey {
public:
    explicit MinisignKey(const std::string& name) {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellora-minisign-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ok_ = Run("minisign -G -W -p " + Q(dir_ / "key.pub") + " -s " + Q(dir_ / "key.sec") +
                  " >/dev/null 2>&1");
    }
    ~MinisignKey() { std::filesystem::remove_all(dir_); }
    MinisignKey(const MinisignKey&) = delete;
    MinisignKey& operator=(const MinisignKey&) = delete;

    bool ok() const { return ok_; }
    std::string PublicKeyFile() const { return ReadFile(dir_ / "key.pub"); }
    // The form the build setting uses: Base64 of the whole public-key file (152 characters).
    std::string PublicKeySetting() const { return Base64(PublicKeyFile()); }

    // The .minisig file text for data, prehashed unless legacy is asked for.
    std::string Sign(const std::string& data, bool legacy = false,
                     const std::string& trusted_comment = "timestamp:1765791000\tfile:package") const {
        auto file = dir_ / "data.bin";
        WriteFile(file, data);
        std::filesystem::remove(dir_ / "data.bin.minisig");
        std::string cmd = "minisign -S " + std::string(legacy ? "-l " : "") + "-s " + Q(dir_ / "key.sec") +
                          " -m " + Q(file) + " -t " + Q(trusted_comment) + " </dev/null >/dev/null 2>&1";
        if (!Run(cmd)) return {};
        return ReadFile(dir_ / "data.bin.minisig");
    }

    // What the real tool says about a signature: the reference the parser is judged against.
    bool ToolAccepts(const std::string& data, const std::string& sig) const {
        WriteFile(dir_ / "check.bin", data);
        WriteFile(dir_ / "check.minisig", sig);
        return Run("minisign -V -q -p " + Q(dir_ / "key.pub") + " -x " + Q(dir_ / "check.minisig") + " -m " +
                   Q(dir_ / "check.bin") + " >/dev/null 2>&1");
    }

    const std::filesystem::path& dir() const { return dir_; }

private:
    static std::string Q(const std::filesystem::path& p) { return Q(p.string()); }
    static std::string Q(const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    static bool Run(const std::string& cmd) {
        // Tests call it from one thread only.
        return std::system(cmd.c_str()) == 0;  // NOLINT(concurrency-mt-unsafe)
    }

    std::filesystem::path dir_;
    bool ok_ = false;
};

}  // namespace vellora::update::testing
