#pragma once
// Parsing data files as JSON without letting a bad file take the game down: documents that nest
// no deeper than a bound the reader picks, and errors that name the line and column. The JSON
// library parses and frees deep documents without recursing, but copying or writing one recurses
// once per level, so a reader that copies part of a document tests it with nestsDeeperThan first.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Nesting bound of content files (project, scenes, prefabs, assets), far above any real one.
inline constexpr size_t maxJsonDepth = 10000;

/// `text` parsed as one JSON document. Nothing, with `error` naming the line and column ("line L,
/// column C: JSON syntax error: ...", "...: number too large for a double: 1e400", "...: JSON nests
/// deeper than N levels"), when it is not JSON, holds a number too large for a double, or nests
/// arrays and objects deeper than `maxDepth` levels. Never throws.
std::optional<nlohmann::json> parseJsonText(std::string_view text, size_t maxDepth, std::string& error);

/// True when `value` holds arrays or objects nested more than `levels` deep (a number is 0 levels,
/// [1] is 1, [[1]] is 2). Looks no deeper than levels + 1, so it is safe on any document.
bool nestsDeeperThan(const nlohmann::json& value, size_t levels);

} // namespace engine
