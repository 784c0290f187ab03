#pragma once
// Reading a data file whole, refusing what is not one: a folder, a pipe or a device (which could
// block or never end), or a file past a size the reader picks.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The whole file at `path`. Nothing, with `error` saying why, when it is missing, is not a
/// regular file (a folder, a pipe, a device), is larger than `maxBytes` or cannot be read.
/// `missing` (when given) is set when the reason is that no file is there.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error, bool* missing = nullptr);

} // namespace engine
