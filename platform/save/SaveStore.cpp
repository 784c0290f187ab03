/*
 * Stores typed values in JSON files, one file per name, addressed as a file name plus an optional
 * entry key. Loads go through parse, file and readEntry, which read a file once and then answer
 * from the copy in files_. Changes first take the folder's lock, then build a changed copy of the
 * document, write it to a temporary and rename that over the old file; the copy in memory follows
 * only after the disk succeeded. A file that cannot be read is renamed aside, or blocked from
 * saving when that fails too.
 */
#include "save/SaveStore.h"

#include "core/JsonText.h"
#include "log/Log.h"
#include "core/TextFile.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;


// Splits an address: "slot1?tag=hp" is entry "hp" of file "slot1", kept in slot1.json.
constexpr std::string_view tagSeparator = "?tag=";
// Leaves room for ".json.corrupt-NNNN" inside the usual 255-byte name limit.
constexpr size_t maxFileNameBytes = 200;
// Kept-aside copies are numbered; past this many something else is wrong.
constexpr int maxKeptAside = 10000;
// A leading dot: no save file can have this name.
constexpr std::string_view lockFileName = ".lock";
// Tries at a fresh temporary name before a write gives up.
constexpr int maxTemporaryTries = 100;

/// Numbers the temporaries of this process, over every store, so no two writes share one.
std::atomic<uint64_t> temporarySerial{0};

// These words are written into the save files, so changing one makes existing entries of that type
// unreadable.
const char* typeName(SaveType type) {
    switch (type) {
    case SaveType::boolean: return "bool";
    case SaveType::integer: return "int";
    case SaveType::real: return "float";
    case SaveType::text: return "string";
    }
    return "?";
}

std::optional<SaveType> typeFromName(std::string_view name) {
    // Searching through typeName keeps reading and writing on one set of words.
    for (SaveType t : {SaveType::boolean, SaveType::integer, SaveType::real, SaveType::text})
        if (name == typeName(t)) return t;
    return std::nullopt;
}

/// The address as it can go in a log line: control bytes as \xNN.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // as unsigned they pass, which keeps UTF-8 text whole. A newline becomes \x0a, so an
        // address cannot split a log line.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) out += fmt::format("\\x{:02x}", u);
        else out += c;
    }
    return out;
}

/// Why `file` cannot be a save file name, or nothing when it can.
std::optional<std::string> refusedFileName(std::string_view file) {
    if (file.empty()) return "the file name is empty";
    if (file.size() > maxFileNameBytes) return fmt::format("the file name is longer than {} bytes", maxFileNameBytes);
    for (char c : file) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return std::string("the file name holds a control character");
        if (c == '/' || c == '\\') return std::string("the file name holds a path separator");
        // Windows does not allow these in file names. The '?' also catches a mistyped separator:
        // "slot1?tga=hp" has no "?tag=", so all of it is taken as the file name and refused here.
        if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
            return fmt::format("the file name holds '{}'", c);
    }
    if (file.find("..") != std::string_view::npos) return std::string("the file name holds \"..\"");
    if (file.front() == '.') return std::string("the file name starts with a dot");
    return std::nullopt;
}

/// Why `entry` is not a readable { "type", "value" } record, or nothing when it is.
std::optional<std::string> unreadableEntry(const json& entry, SaveType& type) {
    if (!entry.is_object()) return std::string("it is not an object of type and value");
    const auto t = entry.find("type");
    const auto v = entry.find("value");
    if (t == entry.end() || !t->is_string()) return std::string("it has no type");
    if (v == entry.end()) return std::string("it has no value");
    const std::optional<SaveType> known = typeFromName(t->get_ref<const std::string&>());
    if (!known) return fmt::format("its type \"{}\" is unknown", t->get_ref<const std::string&>());
    // Set before the value is checked, so a caller may rely on it only when no reason comes back.
    type = *known;
    switch (type) {
    case SaveType::boolean:
        if (!v->is_boolean()) return std::string("its value is not true or false");
        break;
    case SaveType::integer: {
        bool fits = false;
        // The parser holds non-negative integers as unsigned, and those count as integers too, so
        // they are tested first: 2147483647 fits and 3000000000 does not. Negative numbers take
        // the second test, and 5.0 is a floating-point number that fails both.
        if (v->is_number_unsigned()) fits = v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        else if (v->is_number_integer()) fits = std::in_range<int32_t>(v->get<int64_t>());
        if (!fits) return std::string("its value is not a 32-bit integer");
        break;
    }
    case SaveType::real: {
        // A whole number such as 3 is accepted as well, so a hand-written entry need not say 3.0.
        if (!v->is_number()) return std::string("its value is not a number");
        const double d = v->get<double>();
        // 1e39 is a fine double but lies beyond the largest float, about 3.4e38, so the later cast
        // in loadFloat could not hold it.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return std::string("its value does not fit a float");
        break;
    }
    case SaveType::text:
        if (!v->is_string()) return std::string("its value is not a string");
        break;
    }
    return std::nullopt;
}

/// The save document at `path`; nothing with an empty `reason` when there is no file, nothing
/// with the reason when it cannot be read or is not a save document.
std::optional<json> readDocument(const fs::path& path, std::string& reason) {
    bool missing = false;
    const std::optional<std::string> text = readRegularFile(path, reason, &missing);
    if (!text) {
        if (missing) reason.clear();
        return std::nullopt;
    }
    std::optional<json> document = parseJsonText(*text, SaveStore::maxDepth, reason);
    if (!document) return std::nullopt;
    // contains comes before the index, because indexing a missing key of a non-const document
    // would insert it.
    if (!document->is_object() || !document->contains("entries") || !(*document)["entries"].is_object()) {
        reason = "it has no \"entries\" object";
        return std::nullopt;
    }
    return document;
}

/// Whole digits as a number, or nothing.
template <class T> std::optional<T> digits(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // from_chars itself would accept a minus sign for a signed type and would stop quietly at the
    // first non-digit, so "-5" and "12a" are refused here; a number too large for T comes back as
    // an error code.
    if (text.empty() || text.front() == '-' || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

/// The process that wrote `name` when it is a save store temporary, "<file>.json.<pid>.<n>.tmp".
std::optional<pid_t> temporaryWriter(std::string_view name) {
    if (!name.ends_with(".tmp")) return std::nullopt;
    // "slot1.json.4312.7.tmp" is taken apart from the right: serial 7, then process 4312, then
    // "slot1.json". Working backwards lets the save name itself hold dots.
    name.remove_suffix(4);
    const size_t serialDot = name.rfind('.');
    if (serialDot == std::string_view::npos || !digits<uint64_t>(name.substr(serialDot + 1))) return std::nullopt;
    name = name.substr(0, serialDot);
    const size_t pidDot = name.rfind('.');
    if (pidDot == std::string_view::npos) return std::nullopt;
    const std::optional<pid_t> pid = digits<pid_t>(name.substr(pidDot + 1));
    const std::string_view file = name.substr(0, pidDot);
    // Zero and negative numbers address process groups in kill, so they must not reach
    // processAlive. Five characters would be a bare ".json" with no name before it.
    if (!pid || *pid <= 0 || !file.ends_with(".json") || file.size() == 5) return std::nullopt;
    return pid;
}

/// True unless `pid` is certainly gone. This process counts as alive.
bool processAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

/// The process number a lock holder wrote into the lock file, or 0 when there is none yet.
pid_t lockHolder(int fd) {
    char text[32];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    // The file is empty for a moment between the holder's ftruncate and pwrite; that reads as 0,
    // an unknown holder.
    if (n <= 0) return 0;
    std::string_view line(text, static_cast<size_t>(n));
    line = line.substr(0, line.find('\n'));
    return digits<pid_t>(line).value_or(0);
}

/// Writes all of `text` to `fd`; false with errno set on failure.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take just part of the text, so the loop goes on with the rest, and a call
        // interrupted by a signal is made again.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

SaveStore::SaveStore() = default;
SaveStore::~SaveStore() { releaseFolder(); }

SaveStore& SaveStore::current() { return Engine::current().service<SaveStore>(); }

SaveStore* SaveStore::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<SaveStore>() : nullptr;
}

// Forgets the old folder, its lock and its cached files before checking the new one, so after a
// failure the store has no folder rather than the previous one. The new folder is not locked here;
// lockFolder or the first change does that.
bool SaveStore::setFolder(std::filesystem::path folder) {
    releaseFolder();
    files_.clear();
    folder_.clear();
    if (folder.empty()) {
        log::error("The save folder is not given");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        log::error("Save folder {} cannot be made: {}", folder.string(), ec.message());
        return false;
    }
    folder_ = std::move(folder);
    return true;
}

// ---- the folder's lock ----

bool SaveStore::lockFolder() {
    if (folder_.empty()) {
        log::error("The save store has no folder to lock");
        return false;
    }
    std::string reason;
    if (holdFolder(reason)) return true;
    log::error("Save folder {} cannot be locked: {}", folder_.string(), reason);
    return false;
}

// Takes the folder's lock without waiting and keeps it until releaseFolder; a second call returns
// at once. The lock belongs to the open descriptor, so another store in this process is refused
// just like another process. The system drops it when the process ends, so a lock file left on
// disk does not by itself mean the folder is held.
bool SaveStore::holdFolder(std::string& reason) {
    if (lockFd_ >= 0) return true;
    if (folder_.empty()) {
        reason = "the save store has no folder";
        return false;
    }
    const fs::path path = folder_ / lockFileName;
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, and the lock
    // with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = fmt::format("its lock file {} cannot be opened: {}", path.string(), std::strerror(errno));
        return false;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved at once, because reading the holder's number may change errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const pid_t holder = lockHolder(fd);
            if (holder == ::getpid()) reason = "another save store of this process holds it";
            else if (holder > 0) reason = fmt::format("another run of the game (process {}) holds it", holder);
            else reason = "another run of the game holds it";
        } else {
            reason = fmt::format("its lock file {} cannot be locked: {}", path.string(), std::strerror(error));
        }
        ::close(fd);
        return false;
    }
    // The holder's process number, for the message of a run that is refused.
    const std::string pid = fmt::format("{}\n", ::getpid());
    if (::ftruncate(fd, 0) == 0) {
        // A failed write costs only the process number in another run's message, not the lock, so
        // the result is ignored.
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    lockFd_ = fd;
    // What was read before may have been written over by the store that held the lock until now.
    files_.clear();
    removeDeadTemporaries();
    return true;
}

// Must run before file(): taking the lock empties files_, and a File pointer fetched earlier would
// dangle.
bool SaveStore::mayChange(std::string_view address, std::string_view doing) {
    if (folder_.empty()) return true;  // file() reports it
    std::string busy;
    if (holdFolder(busy)) return true;
    log::error("Save folder {} cannot be locked ({}); {} is not {}", folder_.string(), busy, printable(address), doing);
    return false;
}

void SaveStore::releaseFolder() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);
    lockFd_ = -1;
}

// Clears up after runs that died between opening a temporary and renaming it. If the dead writer's
// number now belongs to another live process, the file stays until a later locking finds that
// number free.
void SaveStore::removeDeadTemporaries() {
    // Every writer holds the lock, so with it held no live run is writing here; a temporary whose
    // process is still there is left alone all the same.
    std::vector<fs::path> dead;
    // Paths are collected first and removed afterwards, so the folder does not change under the
    // iterator.
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> writer = temporaryWriter(it->path().filename().string());
        std::error_code typeError;
        // symlink_status does not follow links, so a link with a matching name is left alone.
        if (writer && !processAlive(*writer) && it->symlink_status(typeError).type() == fs::file_type::regular)
            dead.push_back(it->path());
    }
    for (const fs::path& path : dead) {
        std::error_code removeError;
        if (fs::remove(path, removeError))
            log::info("Save folder {}: removed {}, left by a run that ended mid-write", folder_.string(),
                      path.filename().string());
    }
}

// ---- typed entry points ----

bool SaveStore::saveBool(std::string_view address, bool value) { return saveEntry(address, SaveType::boolean, value); }
bool SaveStore::saveInt(std::string_view address, int32_t value) { return saveEntry(address, SaveType::integer, value); }
bool SaveStore::saveString(std::string_view address, std::string_view value) {
    return saveEntry(address, SaveType::text, std::string(value));
}
bool SaveStore::saveFloat(std::string_view address, float value) {
    // JSON has no infinity or NaN; written, they would come back as an unreadable entry.
    if (!std::isfinite(value)) {
        log::error("Save entry {}: {} is not a finite number; nothing is saved", printable(address), value);
        return false;
    }
    // Widening to double is exact, so the same float comes back: 0.1f is written as
    // 0.10000000149011612 and narrows to 0.1f again.
    return saveEntry(address, SaveType::real, static_cast<double>(value));
}

std::optional<bool> SaveStore::loadBool(std::string_view address) {
    const json* v = readEntry(address, SaveType::boolean);
    if (!v) return std::nullopt;
    return v->get<bool>();
}
std::optional<int32_t> SaveStore::loadInt(std::string_view address) {
    const json* v = readEntry(address, SaveType::integer);
    if (!v) return std::nullopt;
    // readEntry has already checked the 32-bit range, so the narrowing loses nothing.
    return static_cast<int32_t>(v->get<int64_t>());
}
std::optional<float> SaveStore::loadFloat(std::string_view address) {
    const json* v = readEntry(address, SaveType::real);
    if (!v) return std::nullopt;
    return static_cast<float>(v->get<double>());
}
std::optional<std::string> SaveStore::loadString(std::string_view address) {
    const json* v = readEntry(address, SaveType::text);
    if (!v) return std::nullopt;
    return v->get<std::string>();
}

void SaveStore::enumOutOfRange(std::string_view address, int32_t value) const {
    log::error("Save entry {} holds {}, which the enumeration cannot hold", printable(address), value);
}

// An entry counts as present by its key alone, even when its value could not be read. The check
// can change the folder: an unreadable file is moved aside on its first read.
bool SaveStore::exists(std::string_view address) {
    const std::optional<Address> a = parse(address, false, "checked");
    if (!a) return false;
    File* f = file(a->file, address, "checked");
    if (!f) return false;
    if (!a->hasKey) return f->onDisk;
    return f->document["entries"].contains(a->key);
}

// False without a log line when the entry is not there. Deleting the last entry leaves the file on
// disk with an empty "entries" object.
bool SaveStore::deleteEntry(std::string_view address) {
    const std::optional<Address> a = parse(address, true, "deleted");
    if (!a || !mayChange(address, "deleted")) return false;
    File* f = file(a->file, address, "deleted");
    if (!f || !f->document["entries"].contains(a->key)) return false;
    // Edited as a copy, so a failed write leaves the cached document matching the disk.
    json document = f->document;
    document["entries"].erase(a->key);
    if (!writeFile(a->file, document)) return false;
    f->document = std::move(document);
    writeLog_.emplace_back(address);
    return true;
}

bool SaveStore::deleteFile(std::string_view name) {
    const std::optional<Address> a = parse(name, false, "deleted");
    if (!a) return false;
    if (a->hasKey) {
        log::error("Save address \"{}\" names an entry, not a file; nothing is deleted", printable(name));
        return false;
    }
    // With no folder, pathOf would give a path relative to the working directory, and the removal
    // would act there.
    if (folder_.empty()) {
        log::error("The save store has no folder; {} is not deleted", printable(name));
        return false;
    }
    const fs::path path = pathOf(a->file);
    if (std::string busy; !holdFolder(busy)) {
        log::error("Save file {} is not removed: the save folder cannot be locked ({})", path.string(), busy);
        return false;
    }
    std::error_code ec;
    // A file that was not there gives false with no error code, so that case returns false without
    // a log line.
    const bool removed = fs::remove(path, ec);
    if (ec) {
        log::error("Save file {} cannot be removed: {}", path.string(), ec.message());
        return false;
    }
    // The fresh record stands for a file known to be absent, so the next access does not read the
    // disk, and a blocked mark from an earlier failed read goes with the old record.
    files_.insert_or_assign(a->file, File{});
    if (removed) writeLog_.emplace_back(name);
    return removed;
}

// ---- addresses and entries ----

std::optional<SaveStore::Address> SaveStore::parse(std::string_view address, bool needKey, std::string_view doing) const {
    Address a;
    // The first separator counts; a later "?tag=" belongs to the key. Without one, at is npos and
    // substr takes the whole address as the file name.
    const size_t at = address.find(tagSeparator);
    a.file = std::string(address.substr(0, at));
    if (at != std::string_view::npos) {
        a.key = std::string(address.substr(at + tagSeparator.size()));
        a.hasKey = true;
    }
    // Only the file part is checked: the key does not reach the file system and may hold any text,
    // even none.
    if (const std::optional<std::string> why = refusedFileName(a.file)) {
        log::error("Save address \"{}\" is refused: {}; nothing is {}", printable(address), *why, doing);
        return std::nullopt;
    }
    if (needKey && !a.hasKey) {
        log::error("Save address \"{}\" names a file, not an entry; nothing is {}", printable(address), doing);
        return std::nullopt;
    }
    return a;
}

// The returned pointer leads into the cached document and is good only until that document or
// files_ changes, so the load methods copy the value out at once. An absent entry gives null
// silently, while an unreadable or wrongly typed one is logged.
const json* SaveStore::readEntry(std::string_view address, SaveType wanted) {
    const std::optional<Address> a = parse(address, true, "read");
    if (!a) return nullptr;
    File* f = file(a->file, address, "read");
    if (!f) return nullptr;
    const json& entries = f->document["entries"];
    const auto it = entries.find(a->key);
    if (it == entries.end()) return nullptr;
    SaveType stored = SaveType::boolean;
    if (const std::optional<std::string> why = unreadableEntry(*it, stored)) {
        log::error("Save entry {} cannot be read: {}", printable(address), *why);
        return nullptr;
    }
    if (stored != wanted) {
        log::error("Save entry {} holds a value of type {}, not {}", printable(address), typeName(stored), typeName(wanted));
        return nullptr;
    }
    return &(*it)["value"];
}

// Every save rewrites and syncs the whole file, so its cost grows with the file and not with the
// value.
bool SaveStore::saveEntry(std::string_view address, SaveType type, json value) {
    const std::optional<Address> a = parse(address, true, "saved");
    if (!a || !mayChange(address, "saved")) return false;
    File* f = file(a->file, address, "saved");
    if (!f) return false;
    // The file on disk still holds data that could not be read; writing the nearly empty document
    // over it would destroy that data.
    if (f->blocked) {
        log::error("Save file {} could not be read or kept aside, so it is not overwritten; {} is not saved",
                   pathOf(a->file).string(), printable(address));
        return false;
    }
    // The document changes only once the disk holds the new one.
    json document = f->document;
    // Replaces the whole record, so an entry may change its type, while other entries and other
    // top-level keys of the document are carried along.
    document["entries"][a->key] = json{{"type", typeName(type)}, {"value", std::move(value)}};
    if (!writeFile(a->file, document)) return false;
    f->document = std::move(document);
    f->onDisk = true;
    writeLog_.emplace_back(address);
    return true;
}

// ---- files ----

std::filesystem::path SaveStore::pathOf(std::string_view name) const {
    // Appended as text, since replacing the extension would turn "slot.1" into "slot.json"; this
    // way it is "slot.1.json".
    return folder_ / (std::string(name) + ".json");
}

SaveStore::File* SaveStore::file(const std::string& name, std::string_view address, std::string_view doing) {
    if (folder_.empty()) {
        log::error("The save store has no folder; {} is not {}", printable(address), doing);
        return nullptr;
    }
    auto it = files_.find(name);
    // readFromDisk may take the lock, which empties files_, so the new record is inserted after it
    // returns and the iterator comes from that insertion.
    if (it == files_.end()) it = files_.emplace(name, readFromDisk(name)).first;
    return &it->second;
}

// A missing file gives an empty record, a readable one its document. An unreadable one is moved
// aside, which leaves an empty record that can be saved to, or is marked blocked when it cannot be
// moved.
SaveStore::File SaveStore::readFromDisk(const std::string& name) {
    const fs::path path = pathOf(name);
    File f;
    std::string reason;
    std::optional<json> document = readDocument(path, reason);
    // An empty reason means the file is missing, which needs no lock. Plain reads take none
    // either, since writers replace a file by rename and a reader finds the old or the new one
    // whole.
    if (!document && !reason.empty() && !holdsFolder()) {
        // Moving it aside changes the folder, so that takes the lock; then it is read again, as
        // the store that held the lock until now may just have written it whole.
        std::string busy;
        if (!holdFolder(busy)) {
            log::error("Save file {} cannot be read ({}); it is left as it is and not written: the save folder "
                       "cannot be locked ({})",
                       path.string(), reason, busy);
            f.blocked = true;
            return f;
        }
        reason.clear();
        document = readDocument(path, reason);
    }
    if (document) {
        f.document = std::move(*document);
        f.onDisk = true;
    } else if (!reason.empty()) {
        f.blocked = !keepAside(path, reason);
    }
    return f;
}

// For slot1.json the first free name of slot1.json.corrupt-1, slot1.json.corrupt-2 and so on is
// taken, so earlier copies survive.
bool SaveStore::keepAside(const std::filesystem::path& path, const std::string& reason) {
    assert(holdsFolder() && "a change on disk takes the folder's lock first");
    std::error_code ec;
    for (int n = 1; n <= maxKeptAside; ++n) {
        fs::path aside = path;
        aside += fmt::format(".corrupt-{}", n);
        // A rename would silently replace an existing file, so taken names are skipped;
        // symlink_status makes a link with a missing target count as taken too.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        // A successful rename clears ec, which may still hold the not-found error from looking up
        // the free name.
        if (stepAllowed(SaveWriteStep::keepAside)) fs::rename(path, aside, ec);
        else ec = std::make_error_code(std::errc::io_error);
        if (ec) break;
        log::error("Save file {} cannot be read ({}); kept aside as {}", path.string(), reason, aside.string());
        return true;
    }
    log::error("Save file {} cannot be read ({}) and cannot be kept aside ({}); it is left as it is and not written",
               path.string(), reason, ec ? ec.message() : std::string("no free name"));
    return false;
}

// Writes the document beside the target and renames it into place, so the target holds either the
// old contents or the new. After the first failure the remaining steps are skipped, the temporary
// is closed and removed, and the error names the step that failed.
bool SaveStore::writeFile(const std::string& name, const nlohmann::json& document) {
    const fs::path target = pathOf(name);
    assert(holdsFolder() && "a change on disk takes the folder's lock first");

    std::string text;
    // dump throws on a string that is not valid UTF-8; it runs before any file is opened, so such
    // a value leaves the disk untouched.
    try {
        text = document.dump(2);
        text += '\n';
    } catch (const json::exception& e) {
        log::error("Save file {} cannot be written ({}); it keeps its old contents", target.string(), e.what());
        return false;
    }

    const char* failed = nullptr;
    int error = 0;
    auto fail = [&](const char* step) {
        failed = step;
        // Taken right away, since the later close and unlink may change errno; EIO stands in when
        // the failing call left it at 0.
        error = errno ? errno : EIO;
    };
    // A step that stepAllowed refuses is reported as an I/O error and takes the same path as a
    // real failure.
    auto hooked = [&](SaveWriteStep step, const char* stepName) {
        if (stepAllowed(step)) return true;
        errno = EIO;
        fail(stepName);
        return false;
    };

    errno = 0;
    int fd = -1;
    fs::path temp;
    if (hooked(SaveWriteStep::open, "open")) {
        // A name of its own, made anew: a temporary that is there already belongs to someone else.
        for (int tries = 0; fd < 0 && tries < maxTemporaryTries; ++tries) {
            temp = target;
            // The longest name still fits 255 bytes: 200 for the file, 5 for ".json", and 36 for
            // the dots, a 10-digit process number, a 20-digit serial and "tmp".
            temp += fmt::format(".{}.{}.tmp", ::getpid(), ++temporarySerial);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // Just a taken name is worth another try; other errors would come back the same way.
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) fail("open");
    }
    if (fd >= 0) {
        if (hooked(SaveWriteStep::write, "write") && !writeAll(fd, text)) fail("write");
        // The contents must reach the disk before the rename; otherwise a power cut could leave
        // the save's name on a file whose data was not written.
        if (!failed && hooked(SaveWriteStep::sync, "sync") && ::fsync(fd) != 0) fail("sync");
        // Closed even after a failure, so the descriptor does not leak; an earlier failure keeps
        // its place in the report.
        if (::close(fd) != 0 && !failed) fail("close");
        // The temporary lies in the target's own folder, so the rename stays on one file system
        // and replaces the old file in a single step.
        if (!failed && hooked(SaveWriteStep::rename, "rename") && ::rename(temp.c_str(), target.c_str()) != 0)
            fail("rename");
        if (failed) ::unlink(temp.c_str());
    }
    if (failed) {
        log::error("Save file {} cannot be written ({}: {}); it keeps its old contents", target.string(), failed,
                   std::strerror(error));
        return false;
    }
    // The rename is only durable once the folder itself is synced; the file is whole either way.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The results of this last sync are ignored: the new file is already in place, and reporting
    // failure would leave the cached document behind the disk.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace engine
