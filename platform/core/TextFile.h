#pragma once
// Reading a data file whole, refusing what is not one: a folder, a pipe or a device (which could
// block or never end), or a file past a size cap. Every reader of the engine (project, scenes,
// prefabs, assets, banks, saves, input scripts) goes through here.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Files are read up to this size, far above any real one.
inline constexpr std::size_t maxFileBytes = std::size_t{64} << 20;

/// The whole file at `path`. Nothing, with `reason` saying why in a few words ("no such file",
/// "it is a folder", "not a regular file", "too large: N bytes, files are read up to 64 MiB",
/// "unreadable: why"), when it cannot be read. `missing` (when given) is set when no file is there.
/// Never blocks on a FIFO.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::string& reason,
                                           bool* missing = nullptr);

} // namespace engine
