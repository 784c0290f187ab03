#pragma once
// Reading JSON files for every reader of the engine (project, scenes, prefabs, assets, banks,
// saves, `check`): regular files only, under a size cap, with errors that name the file and the
// line and column, never an exception.
//
// Limits, far above any real file:
//   maxFileBytes   64 MiB a file
//   maxJsonDepth   10,000 levels of arrays and objects in JSON text. Parsing and destroying a
//                  document are safe at any depth; copying one is recursive, so a reader that
//                  copies a part of a document tests it with nestsDeeperThan first.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::uintmax_t maxFileBytes = std::uintmax_t{64} << 20;
inline constexpr size_t maxJsonDepth = 10000;

/// Reads a whole regular file into `text`. False, with one error "<where>: ..." appended, when it
/// is missing or unreadable ("cannot be read"), a folder, a FIFO, socket or device ("cannot be read
/// (not a regular file)"), or larger than maxFileBytes ("too large"). Never blocks on a FIFO.
bool readText(const std::filesystem::path& file, const std::string& where, std::string& text,
              std::vector<std::string>& errors);

/// Parses JSON text into `out`. False, with one error "<where>: line L, column C: ..." appended, on a
/// syntax error, a number too large for a double, or nesting deeper than maxJsonDepth.
bool parseJson(std::string_view text, const std::string& where, nlohmann::json& out, std::vector<std::string>& errors);

/// readText, then parseJson.
bool readJsonFile(const std::filesystem::path& file, const std::string& where, nlohmann::json& out,
                  std::vector<std::string>& errors);

/// True when `value` holds arrays or objects nested more than `levels` deep (a number is 0 levels,
/// [1] is 1, [[1]] is 2). Looks no deeper than levels + 1, so it is safe on any document.
bool nestsDeeperThan(const nlohmann::json& value, size_t levels);

} // namespace engine
