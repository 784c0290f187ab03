#pragma once
// The content readers' form of core/TextFile and core/JsonText: errors appended to a list, each
// naming the file ("<where>: ..."), never an exception.
#include "core/JsonText.h"
#include "core/TextFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reads a whole regular file into `text`. False, with one error "<where>: cannot be read (why)"
/// appended, when readRegularFile refuses it.
bool readText(const std::filesystem::path& file, const std::string& where, std::string& text,
              std::vector<std::string>& errors);

/// Parses JSON text into `out`. False, with one error "<where>: line L, column C: ..." appended, on
/// a syntax error, a number too large for a double, or nesting deeper than maxJsonDepth.
bool parseJson(std::string_view text, const std::string& where, nlohmann::json& out, std::vector<std::string>& errors);

/// readText, then parseJson.
bool readJsonFile(const std::filesystem::path& file, const std::string& where, nlohmann::json& out,
                  std::vector<std::string>& errors);

} // namespace engine
