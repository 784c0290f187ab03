#include "reflect/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

/// Offset of the bracket that opens a level deeper than maxJsonDepth, or npos.
size_t tooDeepAt(std::string_view text) {
    size_t depth = 0, at = npos;
    eachOutsideStrings(text, [&](size_t i) {
        const char ch = text[i];
        if (ch == '[' || ch == '{') {
            if (++depth > maxJsonDepth) {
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

/// Closes a file descriptor when it goes.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string tooLarge(const std::string& where, std::uintmax_t bytes) {
    return where + ": too large (" + std::to_string(bytes) + " bytes; files are read up to " +
           std::to_string(maxFileBytes >> 20) + " MiB)";
}

} // namespace

bool readText(const std::filesystem::path& file, const std::string& where, std::string& text,
              std::vector<std::string>& errors) {
    auto fail = [&](const std::string& message) {
        errors.push_back(message);
        return false;
    };
    // The kind is known before opening: opening a device can have effects of its own. The open
    // never waits for a FIFO's writer, and fstat confirms what was opened.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return fail(where + ": cannot be read");
    if (S_ISDIR(info.st_mode)) return fail(where + ": cannot be read (it is a folder)");
    if (!S_ISREG(info.st_mode)) return fail(where + ": cannot be read (not a regular file)");
    FileDescriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0) return fail(where + ": cannot be read");
    if (!S_ISREG(info.st_mode)) return fail(where + ": cannot be read (not a regular file)");
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxFileBytes) return fail(tooLarge(where, size));

    // Read to the end, not to the size seen: the file may grow meanwhile, never past the cap.
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (buffer.size() > maxFileBytes) return fail(tooLarge(where, buffer.size()));
            buffer.resize(std::min<size_t>(buffer.size() * 2, maxFileBytes + 1));
        }
        const ssize_t got = ::read(in.fd, buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(where + ": cannot be read");
        }
        filled += static_cast<size_t>(got);
    }
    buffer.resize(filled);
    text = std::move(buffer);
    return true;
}

bool parseJson(std::string_view text, const std::string& where, json& out, std::vector<std::string>& errors) {
    // The parser and the destructor do not recurse, but copies and dumps of a document do.
    if (const size_t at = tooDeepAt(text); at != npos) {
        errors.push_back(where + ": " + placeOf(text, at) + ": JSON nests deeper than " + std::to_string(maxJsonDepth) +
                         " levels");
        return false;
    }
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // e.byte is 1-based: the byte where the parser stopped.
        std::string what = e.what();
        // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 5: why"
        if (size_t col = what.find("column "); col != std::string::npos)
            if (size_t colon = what.find(": ", col); colon != std::string::npos) what = what.substr(colon + 2);
        errors.push_back(where + ": " + placeOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": JSON syntax error: " + what);
    } catch (const json::out_of_range&) {
        // A number too large for a double; the exception carries no position, so find the number.
        std::string token;
        const size_t at = hugeNumberAt(text, token);
        errors.push_back(where + ": " + (at == npos ? std::string("JSON") : placeOf(text, at)) +
                         ": number too large for a double" + (token.empty() ? "" : ": " + token));
    } catch (const json::exception& e) {
        errors.push_back(where + ": JSON cannot be read: " + e.what());
    }
    return false;
}

bool readJsonFile(const std::filesystem::path& file, const std::string& where, json& out,
                  std::vector<std::string>& errors) {
    std::string text;
    return readText(file, where, text, errors) && parseJson(text, where, out, errors);
}

bool nestsDeeperThan(const json& value, size_t levels) {
    if (!value.is_structured()) return false;
    if (levels == 0) return true;
    for (const json& item : value)
        if (nestsDeeperThan(item, levels - 1)) return true;
    return false;
}

} // namespace engine
