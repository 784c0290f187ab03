#include "core/JsonText.h"

#include <algorithm>

namespace engine {
namespace {

using nlohmann::json;

constexpr size_t npos = std::string_view::npos;

/// "line L, column C" of the byte at `offset` (both 1-based).
std::string placeOf(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// Calls `visit(offset)` for each byte outside strings until it returns false.
template <class F> void eachOutsideStrings(std::string_view text, F&& visit) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (!visit(i)) return;
    }
}

/// Offset of the bracket that opens a level deeper than `maxDepth`, or npos.
size_t tooDeepAt(std::string_view text, size_t maxDepth) {
    size_t depth = 0, at = npos;
    eachOutsideStrings(text, [&](size_t i) {
        const char ch = text[i];
        if (ch == '[' || ch == '{') {
            if (++depth > maxDepth) {
                at = i;
                return false;
            }
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
        return true;
    });
    return at;
}

/// Offset of the first number the parser refuses as too large for a double, or npos.
size_t hugeNumberAt(std::string_view text, std::string& token) {
    size_t at = npos, skipTo = 0;
    eachOutsideStrings(text, [&](size_t i) {
        const char ch = text[i];
        if (i < skipTo || !(ch == '-' || (ch >= '0' && ch <= '9'))) return true;
        size_t end = i + 1;
        while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != npos) ++end;
        skipTo = end;
        const std::string_view number = text.substr(i, end - i);
        if (!json::parse(number, nullptr, false).is_discarded()) return true;
        token = number;
        at = i;
        return false;
    });
    return at;
}

} // namespace

std::optional<json> parseJsonText(std::string_view text, size_t maxDepth, std::string& error) {
    if (const size_t at = tooDeepAt(text, maxDepth); at != npos) {
        error = placeOf(text, at) + ": JSON nests deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // e.byte is 1-based: the byte where the parser stopped.
        std::string what = e.what();
        // The library's text: "[json.exception.parse_error.101] parse error at line 3, column 5: why"
        if (size_t col = what.find("column "); col != std::string::npos)
            if (size_t colon = what.find(": ", col); colon != std::string::npos) what = what.substr(colon + 2);
        error = placeOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": JSON syntax error: " + what;
    } catch (const json::out_of_range&) {
        // A number too large for a double; the exception carries no position, so find the number.
        std::string token;
        const size_t at = hugeNumberAt(text, token);
        error = (at == npos ? std::string("JSON") : placeOf(text, at)) + ": number too large for a double" +
                (token.empty() ? "" : ": " + token);
    } catch (const json::exception& e) {
        error = std::string("JSON cannot be read: ") + e.what();
    }
    return std::nullopt;
}

bool nestsDeeperThan(const json& value, size_t levels) {
    if (!value.is_structured()) return false;
    if (levels == 0) return true;
    for (const json& item : value)
        if (nestsDeeperThan(item, levels - 1)) return true;
    return false;
}

} // namespace engine
