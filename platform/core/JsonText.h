#pragma once
// Parsing data files as JSON without letting a bad file take the game down: documents that nest
// no deeper than a bound the reader picks, and errors that name the line. The JSON library
// parses and frees deep documents without recursing, but copying or writing one recurses once per
// level, so a file a few thousand levels deep would overflow the stack later on.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// `text` parsed as one JSON document. Nothing, with `error` naming the line, when it is not JSON,
/// holds a number too large for a double (1e400), or nests arrays and objects deeper than
/// `maxDepth` levels. Never throws.
std::optional<nlohmann::json> parseJsonText(std::string_view text, int maxDepth, std::string& error);

} // namespace engine
