#include "core/TextFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error, bool* missing) {
    namespace fs = std::filesystem;
    if (missing) *missing = false;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        if (missing) *missing = true;
        error = "there is no such file";
        return std::nullopt;
    }
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (status.type() == fs::file_type::directory) {
        error = "it is a folder, not a file";
        return std::nullopt;
    }
    if (status.type() != fs::file_type::regular) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) {
        error = fmt::format("it is {} bytes, more than the {} allowed", size, maxBytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("it cannot be opened: {}", std::strerror(errno));
        return std::nullopt;
    }
    // Stops one chunk past the cap, in case the file grew since its size was taken.
    std::string text;
    if (!ec) text.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            error = fmt::format("it is more than the {} bytes allowed", maxBytes);
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = fmt::format("it cannot be read: {}", std::strerror(errno));
        return std::nullopt;
    }
    return text;
}

} // namespace engine
