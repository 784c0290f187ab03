#pragma once
// The save store: typed entries kept in JSON files under one folder.
//
// An address is "file?tag=key": the part before the first "?tag=" names the file
// (<folder>/<file>.json), the rest names the entry. An address without "?tag=" names a whole file.
// An entry holds a bool, an int (32 bits), a float or a string. An enumeration is stored as its
// 32-bit value, so it reads back as an int and an int reads back as the enumeration.
//
// Each file is read once, on first use, and kept in memory. Every save writes its whole file
// through: a temporary file of its own in the same folder (<file>.json.<process>.<n>.tmp, made
// anew, never one that exists), synced, then renamed over the old one, so a crash mid-write leaves
// the old file whole. A write that fails changes nothing, on disk or in memory.
//
// One store writes a folder at a time. The store holds a lock on the folder (an flock on
// <folder>/.lock) from its first change on disk, or from lockFolder, until it is pointed elsewhere
// or ends; a store that cannot have the lock reads but changes nothing. Runs take it at their
// start, so a second run on one folder is refused rather than writing over the first one's saves
// from a stale copy. Taking the lock rereads files (the store that held it may have written them
// since) and removes temporaries left by runs that died mid-write.
//
// Bad data never reaches the game as a value. A file that cannot be read or parsed (not a regular
// file, larger than maxFileBytes, not JSON, a number too large for a double, nesting deeper than
// maxDepth) is kept aside as <file>.json.corrupt-N (the first N not taken) and reads as missing;
// an entry of another type or one that cannot be read reads as missing. Each is logged as an
// error. Nothing on disk is overwritten until the game saves that file (or that key) itself.
//
// File names come from game code and scene data, so a file part that could leave the folder or
// name something odd (empty, a separator, "..", a leading dot, a control character, one of
// : * ? " < > |, or longer than 200 bytes) is refused with an error, and nothing happens.
//
// Each engine has one, made on first use: SaveStore::current() (or engine.service<SaveStore>()).
// Tools and tests may make further stores of their own on any folder.
//
// Index
//   SaveStore::current ............ the store of this run
//   setFolder, folder ............. where the files live
//   lockFolder, holdsFolder ....... one writer per folder
//   save, load, exists ............ typed entries
//   deleteEntry, deleteFile ....... removal
//   writeLog, setWriteFault ....... for tests
#include "core/Engine.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// The kinds of value an entry records; an enumeration is stored as `integer`.
enum class SaveType { boolean, integer, real, text };

/// Types save() and load() take: bool, int, float, std::string and enumerations of 32 bits or less.
template <class T>
concept SaveValue = std::same_as<T, bool> || std::same_as<T, int32_t> || std::same_as<T, float> ||
                    std::same_as<T, std::string> || (std::is_enum_v<T> && sizeof(T) <= sizeof(int32_t));

/// The steps of changing a file on disk, as the test hook sees them: the four of a write, and
/// moving an unreadable file aside.
enum class SaveWriteStep { open, write, sync, rename, keepAside };

class SaveStore final : public EngineService {
public:
    /// Arrays and objects nested deeper than this make a save file unreadable; a real one has 3 levels.
    static constexpr size_t maxDepth = 256;

    /// A store without a folder until setFolder.
    SaveStore();
    ~SaveStore() override;
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// The store of the engine alive now (made on first use); tryCurrent is null without an engine.
    static SaveStore& current();
    static SaveStore* tryCurrent();

    /// Keeps the files in `folder` from now on, making it (and its parents) when missing, and
    /// forgets every file read from the folder before and lets go of its lock. False, logged,
    /// when it cannot be made; the store then has no folder.
    bool setFolder(std::filesystem::path folder);
    /// Empty until a setFolder succeeds.
    const std::filesystem::path& folder() const { return folder_; }

    /// Takes the folder's lock for this store now (it is taken at the first change on disk
    /// otherwise), and removes temporaries left there by runs that ended mid-write. True when the
    /// store holds it. False, logged naming the process that has it, when another store (of this
    /// run or another) holds it, or when there is no folder.
    bool lockFolder();
    /// True while this store holds its folder's lock.
    bool holdsFolder() const { return lockFd_ >= 0; }

    /// Saves `value` under `address` ("file?tag=key") and writes the file through. True once the
    /// file on disk holds it. False, logged, with nothing changed, when the address is refused,
    /// there is no folder, the file was unreadable and could not be kept aside, a float is not
    /// finite, or the write fails.
    template <class T> bool save(std::string_view address, const T& value);
    /// A string literal saves as a string.
    bool save(std::string_view address, const char* value) { return saveString(address, value ? value : ""); }

    /// The entry at `address` as T. Nothing, quietly, when there is no such entry or file;
    /// nothing, with an error, when the entry holds another type or cannot be read, or when the
    /// address is refused or there is no folder. Enumerations read an int entry as it stands (a
    /// value the enumeration does not name is returned as is; one its underlying type cannot hold
    /// reads as nothing, with an error).
    template <class T> std::optional<T> load(std::string_view address);
    /// The entry at `address`, or `fallback` in every case where load<T> gives nothing.
    template <class T> T load(std::string_view address, const T& fallback) { return load<T>(address).value_or(fallback); }
    std::string load(std::string_view address, const char* fallback) { return load<std::string>(address).value_or(fallback); }

    /// For "file": a save file of that name exists (on disk, readable). For "file?tag=key": that
    /// entry exists, whatever it holds. False for a refused address (logged) or no folder (logged).
    bool exists(std::string_view address);

    /// Removes the entry at `address` and writes the file through. False when there was no such
    /// entry (quietly) or when the address is refused or the write fails (logged; nothing changes).
    bool deleteEntry(std::string_view address);
    /// Removes the save file `file` (a file name alone, no "?tag="). Kept-aside copies stay.
    /// False when there was none (quietly) or when it is refused or cannot be removed (logged).
    bool deleteFile(std::string_view file);

    /// Addresses saved, entries deleted and files deleted (by file name), in order, since the
    /// store was made; only writes that reached the disk. For tests.
    const std::vector<std::string>& writeLog() const { return writeLog_; }
    /// Test hook: when set, it is asked before each step that changes a file, and a false answer
    /// makes that step fail as an I/O error would. For tests that run where permissions do not
    /// bite (as root). An empty function removes it.
    void setWriteFault(std::function<bool(SaveWriteStep)> fault) { writeFault_ = std::move(fault); }

private:
    /// One save file as read from disk: { "entries": { key: { "type": ..., "value": ... } } }.
    struct File {
        nlohmann::json document = {{"entries", nlohmann::json::object()}};
        bool onDisk = false;
        /// Unreadable and could not be kept aside: refuse writes so it is never overwritten.
        bool blocked = false;
    };
    struct Address {
        std::string file;
        std::string key;
        bool hasKey = false;
    };

    bool saveBool(std::string_view address, bool value);
    bool saveInt(std::string_view address, int32_t value);
    bool saveFloat(std::string_view address, float value);
    bool saveString(std::string_view address, std::string_view value);
    std::optional<bool> loadBool(std::string_view address);
    std::optional<int32_t> loadInt(std::string_view address);
    std::optional<float> loadFloat(std::string_view address);
    std::optional<std::string> loadString(std::string_view address);

    void enumOutOfRange(std::string_view address, int32_t value) const;
    /// Splits and checks an address; nothing (logged) when refused. `needKey`: a whole-file
    /// address is an error too.
    std::optional<Address> parse(std::string_view address, bool needKey, std::string_view doing) const;
    /// The entry's JSON when it exists and records `wanted`; nothing otherwise (logged unless missing).
    const nlohmann::json* readEntry(std::string_view address, SaveType wanted);
    bool saveEntry(std::string_view address, SaveType type, nlohmann::json value);
    /// The file, read on first use; null (logged) when there is no folder.
    File* file(const std::string& name, std::string_view address, std::string_view doing);
    File readFromDisk(const std::string& name);
    /// Moves an unreadable file aside; false (logged) when it cannot.
    bool keepAside(const std::filesystem::path& path, const std::string& reason);
    /// Writes `document` as `name`'s file: temporary file, sync, rename. False (logged) on failure.
    bool writeFile(const std::string& name, const nlohmann::json& document);
    bool stepAllowed(SaveWriteStep step) const { return !writeFault_ || writeFault_(step); }
    std::filesystem::path pathOf(std::string_view name) const;
    /// Holds the lock, taking it when needed; otherwise false with why in `reason`.
    bool holdFolder(std::string& reason);
    /// Holds the lock before a change to `address`; false, logged, when another store has it.
    bool mayChange(std::string_view address, std::string_view doing);
    void releaseFolder();
    void removeDeadTemporaries();

    std::filesystem::path folder_;
    int lockFd_ = -1;
    std::map<std::string, File, std::less<>> files_;
    std::vector<std::string> writeLog_;
    std::function<bool(SaveWriteStep)> writeFault_;
};

template <class T> bool SaveStore::save(std::string_view address, const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, bool>) {
        return saveString(address, std::string_view(value));
    } else {
        static_assert(SaveValue<T>, "the save store keeps bool, int, float, string and 32-bit enumerations");
        if constexpr (std::is_same_v<T, bool>) return saveBool(address, value);
        else if constexpr (std::is_same_v<T, int32_t>) return saveInt(address, value);
        else if constexpr (std::is_same_v<T, float>) return saveFloat(address, value);
        else return saveInt(address, static_cast<int32_t>(value));
    }
}

template <class T> std::optional<T> SaveStore::load(std::string_view address) {
    static_assert(SaveValue<T>, "the save store keeps bool, int, float, string and 32-bit enumerations");
    if constexpr (std::is_same_v<T, bool>) return loadBool(address);
    else if constexpr (std::is_same_v<T, int32_t>) return loadInt(address);
    else if constexpr (std::is_same_v<T, float>) return loadFloat(address);
    else if constexpr (std::is_same_v<T, std::string>) return loadString(address);
    else {
        using Under = std::underlying_type_t<T>;
        std::optional<int32_t> v = loadInt(address);
        if (!v) return std::nullopt;
        if (!std::in_range<Under>(*v)) {
            enumOutOfRange(address, *v);
            return std::nullopt;
        }
        return static_cast<T>(static_cast<Under>(*v));
    }
}

} // namespace engine
