/*
 * Appends messages to an owner-only file and keeps generated secrets in files with the same
 * rights. Both paths share the helper that writes a whole string to a descriptor, and system call
 * failures on opening or writing become exceptions that name the path. Sends are serialised by the
 * mutex in each Outbox.
 */
#include "app/outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/crypto.h"

namespace vellora::svc {

namespace {

int openPrivate(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));  // NOLINT
    }
    // An existing file may have been created with looser rights by hand; codes must not be readable by
    // others.
    ::fchmod(fd, 0600);
    return fd;
}

void writeAll(int fd, const std::string& data, const std::filesystem::path& path) {
    std::size_t done = 0;
    // write may take only part of the data, so the loop goes on from the first unwritten byte.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal interrupted the call before anything was written; try again.
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write " + path.string() + ": " +
                                     std::strerror(errno));  // NOLINT
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// Opens and closes the file once, so an unusable path fails at construction and not at the first
// message.
Outbox::Outbox(std::filesystem::path path) : path_(std::move(path)) {
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path());
    ::close(openPrivate(path_, O_WRONLY | O_CREAT | O_APPEND));
}

void Outbox::send(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Opened anew for each message, so a file removed or replaced in the meantime is created or
    // picked up again.
    const int fd = openPrivate(path_, O_WRONLY | O_CREAT | O_APPEND);
    try {
        writeAll(fd, line + "\n", path_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

std::string readOrCreateSecretFile(const std::filesystem::path& path) {
    {
        std::ifstream in(path);
        if (in) {
            std::string secret;
            std::getline(in, secret);
            // A short or empty first line stops the start; replacing it would invalidate whatever
            // was made with the old secret.
            if (secret.size() < 32)
                throw std::runtime_error(path.string() + " holds no usable secret (under 32 characters)");
            ::chmod(path.c_str(), 0600);
            return secret;
        }
    }
    std::string secret = randomHex(32);
    // O_EXCL makes this fail if the file exists by now, for example unreadable or just created by
    // another process, so a secret is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));  // NOLINT
    try {
        writeAll(fd, secret + "\n", path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::fsync(fd);
    ::close(fd);
    return secret;
}

}  // namespace vellora::svc
