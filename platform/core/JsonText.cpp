#include "core/JsonText.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {

using nlohmann::json;

/// 1-based line of byte `offset` in `text`.
size_t lineAt(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

/// Byte offset of the first bracket past `maxDepth` levels, or nothing. Brackets inside strings
/// do not count; text that is not JSON is left for the parser to name.
std::optional<size_t> tooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

/// Finds where the parser gave up: the library reports a number too large for a double without
/// a position, but hands one to a SAX reader.
struct ErrorPosition final : json::json_sax_t {
    size_t position = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception&) override {
        position = at;
        return false;
    }
};

/// The library's message without its "[json.exception.name.id] " prefix.
std::string_view plainMessage(const char* what) {
    std::string_view text(what);
    if (text.starts_with("[json.exception.")) {
        const size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return text;
}

} // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, int maxDepth, std::string& error) {
    if (const std::optional<size_t> at = tooDeep(text, maxDepth)) {
        error = fmt::format("line {}: arrays and objects nest deeper than {} levels", lineAt(text, *at), maxDepth);
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Its message names the line and column already.
        error = e.what();
    } catch (const json::exception& e) {
        ErrorPosition where;
        json::sax_parse(text, &where);
        error = fmt::format("line {}: {}", lineAt(text, where.position), plainMessage(e.what()));
    }
    return std::nullopt;
}

} // namespace engine
