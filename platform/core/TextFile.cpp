#include "core/TextFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

/// Closes a file descriptor when it goes.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string tooLarge(std::uintmax_t bytes) {
    return fmt::format("too large: {} bytes, files are read up to {} MiB", bytes, maxFileBytes >> 20);
}

} // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::string& reason, bool* missing) {
    if (missing) *missing = false;
    // The kind is known before opening: opening a device can have effects of its own. The open
    // never waits for a FIFO's writer, and fstat confirms what was opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (missing) *missing = true;
            reason = "no such file";
        } else {
            reason = fmt::format("unreadable: {}", std::strerror(errno));
        }
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    FileDescriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0) {
        reason = fmt::format("unreadable: {}", std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxFileBytes) {
        reason = tooLarge(size);
        return std::nullopt;
    }
    // Read to the end, not to the size seen: the file may grow meanwhile, never past the cap.
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (buffer.size() > maxFileBytes) {
                reason = tooLarge(buffer.size());
                return std::nullopt;
            }
            buffer.resize(std::min<size_t>(buffer.size() * 2, maxFileBytes + 1));
        }
        const ssize_t got = ::read(in.fd, buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            reason = fmt::format("unreadable: {}", std::strerror(errno));
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    buffer.resize(filled);
    return buffer;
}

} // namespace engine
