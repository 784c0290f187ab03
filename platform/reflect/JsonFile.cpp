/*
 * Failures from the core readers become entries in the caller's error list, prefixed with the
 * caller's name for the file, so the caller can carry on. Output arguments are assigned only on
 * success and otherwise keep their old contents.
 */
#include "reflect/JsonFile.h"

namespace engine {

bool readText(const std::filesystem::path& file, const std::string& where, std::string& text,
              std::vector<std::string>& errors) {
    std::string reason;
    std::optional<std::string> read = readRegularFile(file, reason);
    if (!read) {
        errors.push_back(where + ": cannot be read (" + reason + ")");
        return false;
    }
    text = std::move(*read);
    return true;
}

bool parseJson(std::string_view text, const std::string& where, nlohmann::json& out, std::vector<std::string>& errors) {
    std::string error;
    std::optional<nlohmann::json> parsed = parseJsonText(text, maxJsonDepth, error);
    if (!parsed) {
        errors.push_back(where + ": " + error);
        return false;
    }
    out = std::move(*parsed);
    return true;
}

bool readJsonFile(const std::filesystem::path& file, const std::string& where, nlohmann::json& out,
                  std::vector<std::string>& errors) {
    std::string text;
    // The && skips parsing after a failed read, so one call adds at most one error.
    return readText(file, where, text, errors) && parseJson(text, where, out, errors);
}

} // namespace engine
