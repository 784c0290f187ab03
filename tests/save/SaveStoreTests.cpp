/*
 * Exercises SaveStore against real files: values are saved, read back by another store, damaged on
 * disk, blocked by injected write failures and fought over by other stores and processes. The
 * SaveTest fixture gives each test a new folder and captures the log, which many tests count line
 * by line, so a clear() marks where counting begins. An address such as "saveData?tag=login" leads
 * to the file saveData.json and its entry login. Reading takes no lock; the first write takes the
 * folder and the store then keeps it. For that reason tests drop one store before another is
 * expected to write.
 */
#include "log/Log.h"
#include "save/SaveStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SaveStore;
using engine::SaveWriteStep;

// The gaps between the numbers matter: a value goes to disk as its own number, so Por_BR is stored
// as 9 and not as its position in the list.
enum class Language : int32_t { KOR = 1, ENG = 2, Por_BR = 9 };
enum class StageNum : int32_t { MidStage = -2, TEMPLE = 0, JUNGLE = 1 };
// One byte wide, so it reaches 255 and a stored 300 does not fit; the other two enumerations cover
// the whole 32-bit range.
enum class Tiny : uint8_t { a = 0, b = 1 };

std::string readText(const fs::path& p) {
    // A file that cannot be opened gives an empty text, just as an empty file does, so tests that
    // care about the difference ask fs::exists or the listing as well. Binary mode keeps the bytes
    // as they are.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, std::string_view text) {
    // Replaces whatever was there. The parent folder has to exist: a failed open is not reported,
    // and the file would simply be missing.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

/// Every name in `dir` but the folder's lock file, sorted.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    // The folder must exist, or the iterator throws. Leaving out the lock file lets callers list
    // just the saves and their leftovers.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != ".lock") names.push_back(e.path().filename().string());
    // Directory order is unspecified, so sorting is what lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

/// A fresh folder per test (root/saves), removed afterwards, with the log captured and quiet.
class SaveTest : public ::testing::Test {
protected:
    SaveTest() {
        static int serial = 0;
        // The process number separates test programs running at once, and the serial number
        // separates tests within one. remove_all clears what a former process with the same number
        // may have left. Neither folder is created here: setFolder makes it, and tests that place
        // files first make it themselves.
        root = fs::temp_directory_path() /
               ("qmr-save-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(root);
        dir = root / "saves";
        engine::log::setConsoleEnabled(false);
    }
    ~SaveTest() override {
        std::error_code ec;
        // The read-only test takes write permission away and may end early, and without it the
        // files in the folder could not be deleted. Errors go to ec, because a destructor must not
        // throw and the folder may not exist at all.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
        engine::log::setConsoleEnabled(true);
    }
    /// A store on `dir`, as a fresh run would make it.
    std::unique_ptr<SaveStore> open() {
        auto s = std::make_unique<SaveStore>();
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
        // compile in a function that has to return one.
        EXPECT_TRUE(s->setFolder(dir));
        return s;
    }
    bool errorContains(std::string_view part) const {
        // The same text at another level does not count; the line has to be an error.
        for (const auto& l : log.lines())
            if (l.level == engine::log::Level::error && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path root, dir;
    engine::log::LogCapture log;
};

TEST_F(SaveTest, EveryTypeReadsBackInTheSameRunAndAfterARestart) {
    const float tenth = 0.1f;
    // Run twice: on the store that did the saving, and then on one that has nothing but the files
    // to go by.
    auto check = [&](SaveStore& s) {
        EXPECT_EQ(s.load<bool>("saveData?tag=isMusic"), true);
        EXPECT_EQ(s.load<bool>("saveData?tag=isEffect"), false);
        EXPECT_EQ(s.load<int>("balance?tag=min"), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(s.load<int>("balance?tag=max"), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(s.load<float>("balance?tag=BoxSpeed"), tenth);  // bit for bit
        EXPECT_EQ(s.load<float>("balance?tag=huge"), -3.4e38f);
        EXPECT_EQ(s.load<std::string>("saveDataStage?tag=TEMPLE"), "section_2 \"문\"\n");
        EXPECT_EQ(s.load<std::string>("saveDataStage?tag=JUNGLE"), "");
        EXPECT_EQ(s.load<Language>("saveData?tag=languageCode"), Language::Por_BR);
        EXPECT_EQ(s.load<StageNum>("saveData?tag=twoStageLockOff"), StageNum::MidStage);
        // An enumeration is its 32-bit value: it reads as an int and an int reads as it.
        EXPECT_EQ(s.load<int>("saveData?tag=languageCode"), 9);
        EXPECT_EQ(s.load<StageNum>("saveData?tag=oneStageLockOff"), StageNum::JUNGLE);
        // A value the enumeration does not name still reads as the stored number.
        EXPECT_EQ(static_cast<int32_t>(s.load<Language>("saveData?tag=odd").value()), 77);
    };
    {
        auto s = open();
        ASSERT_TRUE(s->save("saveData?tag=isMusic", true));
        ASSERT_TRUE(s->save("saveData?tag=isEffect", false));
        ASSERT_TRUE(s->save("balance?tag=min", std::numeric_limits<int32_t>::min()));
        ASSERT_TRUE(s->save("balance?tag=max", std::numeric_limits<int32_t>::max()));
        ASSERT_TRUE(s->save("balance?tag=BoxSpeed", tenth));
        ASSERT_TRUE(s->save("balance?tag=huge", -3.4e38f));
        ASSERT_TRUE(s->save("saveDataStage?tag=TEMPLE", std::string("section_2 \"문\"\n")));
        // A literal has to be stored as text. C++ prefers turning a character pointer into bool
        // over building a std::string, so an interface with just those two forms would store true
        // here.
        ASSERT_TRUE(s->save("saveDataStage?tag=JUNGLE", ""));
        ASSERT_TRUE(s->save("saveData?tag=languageCode", Language::Por_BR));
        ASSERT_TRUE(s->save("saveData?tag=twoStageLockOff", StageNum::MidStage));
        // Saved as a plain int and read as StageNum in the check above, where 1 comes back as
        // JUNGLE.
        ASSERT_TRUE(s->save("saveData?tag=oneStageLockOff", 1));
        ASSERT_TRUE(s->save("saveData?tag=odd", 77));
        check(*s);
    }
    auto restarted = open();
    check(*restarted);
    // front() is evaluated only when the check fails, and then there is a line to show.
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
}

TEST_F(SaveTest, ASaveReplacesTheValueAndTheTypeOfItsEntry) {
    auto s = open();
    ASSERT_TRUE(s->save("saveData?tag=login", 3));
    ASSERT_TRUE(s->save("saveData?tag=login", true));
    EXPECT_EQ(s->load<bool>("saveData?tag=login"), true);
    // The store that wrote is gone before the next one reads, so the answer comes from disk and
    // shows that the new type was written along with the value.
    s.reset();
    EXPECT_EQ(open()->load<bool>("saveData?tag=login"), true);
}

TEST_F(SaveTest, FileIsAJsonDocumentOfTypedEntriesNamedAfterTheFilePart) {
    auto s = open();
    // An enumeration is written as type "int" with its number, here 2, so the file does not depend
    // on enumerator names.
    ASSERT_TRUE(s->save("saveData?tag=languageCode", Language::ENG));
    ASSERT_TRUE(s->save("saveData?tag=isMusic", false));
    ASSERT_TRUE(s->save("balance?tag=BoxSpeed", 2.5f));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"balance.json", "saveData.json"}));
    const nlohmann::json doc = nlohmann::json::parse(readText(dir / "saveData.json"));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({ "entries": {
        "languageCode": { "type": "int", "value": 2 },
        "isMusic": { "type": "bool", "value": false } } })"));
    EXPECT_EQ(nlohmann::json::parse(readText(dir / "balance.json"))["entries"]["BoxSpeed"],
              nlohmann::json::parse(R"({ "type": "float", "value": 2.5 })"));
}

TEST_F(SaveTest, KeyMayHoldTheSeparatorAgainAndOnlyTheFirstOneSplits) {
    auto s = open();
    // The file part is saveData and the key is "a?tag=b". A split at the last separator would put
    // "saveData?tag=a" in the file's place, which the listing rules out.
    ASSERT_TRUE(s->save("saveData?tag=a?tag=b", 5));
    EXPECT_EQ(s->load<int>("saveData?tag=a?tag=b"), 5);
    EXPECT_FALSE(s->exists("saveData?tag=a"));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"saveData.json"}));
}

TEST_F(SaveTest, CorruptFileIsKeptAsideLoggedAndReadsAsMissing) {
    struct Case {
        const char* name;
        std::string text;
        const char* reasonPart;
    };
    // The depth limit counts the three enclosing objects as well. In the case that uses this text
    // the first bracket stands at column 41 and opens level 4, so level 257, the first beyond 256,
    // opens at column 41 + 253 = 294, the place the message names.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"truncated mid-write", R"({ "entries": { "isMusic": { "type": "bool", "val)", "JSON syntax error"},
        {"empty file", "", "JSON syntax error"},
        {"not JSON at all", "\x01\x02garbage", "JSON syntax error"},
        {"an array", "[1, 2]", "no \"entries\" object"},
        {"entries missing", R"({ "isMusic": true })", "no \"entries\" object"},
        {"entries not an object", R"({ "entries": [] })", "no \"entries\" object"},
        {"a number too large for a double", "{ \"entries\": {\n  \"speed\": { \"type\": \"float\",\n    \"value\": 1e400 } } }",
         "line 3, column 14: number too large for a double: 1e400"},
        {"a value nested 100k deep", "{ \"entries\": {\n  \"isMusic\": { \"type\": \"bool\", \"value\": " + deep + " } } }",
         "line 2, column 294: JSON nests deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's folder lasts for the whole loop; emptying it makes the numbering start at
        // corrupt-1 again for each case.
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeText(dir / "saveData.json", c.text);
        log.clear();
        auto s = open();
        // The first access reads the file, fails and moves it aside. The accesses after it answer
        // as if there were no file and log nothing more, hence the single line counted below.
        EXPECT_FALSE(s->exists("saveData"));
        EXPECT_FALSE(s->exists("saveData?tag=isMusic"));
        EXPECT_EQ(s->load<bool>("saveData?tag=isMusic"), std::nullopt);
        EXPECT_EQ(s->load("saveData?tag=isMusic", true), true);  // the first-run value
        ASSERT_EQ(log.lines().size(), 1u) << "one error for the file, however often it is read";
        const std::string& line = log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].level, engine::log::Level::error);
        EXPECT_NE(line.find((dir / "saveData.json").string()), std::string::npos) << line;
        EXPECT_NE(line.find((dir / "saveData.json.corrupt-1").string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reasonPart), std::string::npos) << line;
        EXPECT_EQ(readText(dir / "saveData.json.corrupt-1"), c.text);
        EXPECT_FALSE(fs::exists(dir / "saveData.json")) << "nothing is written until the game saves";

        ASSERT_TRUE(s->save("saveData?tag=isMusic", false));
        EXPECT_EQ(s->load<bool>("saveData?tag=isMusic"), false);
        // The new file begins with this one entry; nothing is rescued from the damaged text, which
        // stays whole in the kept copy.
        EXPECT_EQ(nlohmann::json::parse(readText(dir / "saveData.json"))["entries"].size(), 1u);
        EXPECT_EQ(readText(dir / "saveData.json.corrupt-1"), c.text);
    }
}

TEST_F(SaveTest, ASecondCorruptFileNeverOverwritesTheFirstKeptAsideCopy) {
    fs::create_directories(dir);
    writeText(dir / "saveData.json", "first{");
    // Number 2 is taken in advance. The first bad file becomes corrupt-1, the second passes over 1
    // and 2 and becomes corrupt-3, so an existing copy is left alone whoever made it. The
    // short-lived stores between the writes make the file be read afresh each time.
    writeText(dir / "saveData.json.corrupt-2", "someone else's");
    { auto s = open(); EXPECT_FALSE(s->exists("saveData")); }
    writeText(dir / "saveData.json", "second{");
    { auto s = open(); EXPECT_FALSE(s->exists("saveData")); }
    EXPECT_EQ(readText(dir / "saveData.json.corrupt-1"), "first{");
    EXPECT_EQ(readText(dir / "saveData.json.corrupt-2"), "someone else's");
    EXPECT_EQ(readText(dir / "saveData.json.corrupt-3"), "second{");
    EXPECT_TRUE(errorContains("kept aside as " + (dir / "saveData.json.corrupt-3").string()));
}

TEST_F(SaveTest, OtherFilesStayReadableWhenOneIsCorrupt) {
    {
        auto s = open();
        ASSERT_TRUE(s->save("Permission?tag=Yes", true));
    }
    // Written after the first store is gone, so the next one meets the damage on its first
    // reading. Each file is judged by itself, and one bad file must not hide the entries of
    // another.
    writeText(dir / "saveData.json", "{");
    auto s = open();
    EXPECT_FALSE(s->exists("saveData"));
    EXPECT_EQ(s->load<bool>("Permission?tag=Yes"), true);
}

TEST_F(SaveTest, WrongTypeOrUnreadableEntryReadsAsMissingAndIsKeptUntilSavedOver) {
    fs::create_directories(dir);
    // The text is written by hand, since save() would not produce such entries. 4294967296 is
    // 2^32, one more than even an unsigned 32-bit number holds; 1e300 fits a double but not a
    // float, whose largest value is about 3.4e38.
    writeText(dir / "saveData.json", R"({ "entries": {
        "flag": { "type": "bool", "value": true },
        "count": { "type": "int", "value": 4 },
        "speed": { "type": "float", "value": 1.5 },
        "name": { "type": "string", "value": "TEMPLE" },
        "textInt": { "type": "int", "value": "4" },
        "bigInt": { "type": "int", "value": 4294967296 },
        "fracInt": { "type": "int", "value": 1.5 },
        "bigFloat": { "type": "float", "value": 1e300 },
        "noType": { "value": 1 },
        "noValue": { "type": "int" },
        "oddType": { "type": "double", "value": 1 },
        "bare": 7 } })");
    struct Case {
        const char* name;
        // Calls load with the type the row needs, as that is a template argument and cannot be
        // kept as data. True means that nothing came back.
        std::function<bool(SaveStore&)> readsNothing;
        const char* error;
    };
    const Case cases[] = {
        {"bool read as int", [](SaveStore& s) { return !s.load<int>("saveData?tag=flag"); },
         "Save entry saveData?tag=flag holds a value of type bool, not int"},
        {"int read as float", [](SaveStore& s) { return !s.load<float>("saveData?tag=count"); },
         "Save entry saveData?tag=count holds a value of type int, not float"},
        {"int read as bool", [](SaveStore& s) { return !s.load<bool>("saveData?tag=count"); },
         "Save entry saveData?tag=count holds a value of type int, not bool"},
        {"float read as enumeration", [](SaveStore& s) { return !s.load<Language>("saveData?tag=speed"); },
         "Save entry saveData?tag=speed holds a value of type float, not int"},
        {"string read as bool", [](SaveStore& s) { return !s.load<bool>("saveData?tag=name"); },
         "Save entry saveData?tag=name holds a value of type string, not bool"},
        {"int value written as text", [](SaveStore& s) { return !s.load<int>("saveData?tag=textInt"); },
         "Save entry saveData?tag=textInt cannot be read: its value is not a 32-bit integer"},
        {"int value past 32 bits", [](SaveStore& s) { return !s.load<int>("saveData?tag=bigInt"); },
         "Save entry saveData?tag=bigInt cannot be read: its value is not a 32-bit integer"},
        {"int value with a fraction", [](SaveStore& s) { return !s.load<int>("saveData?tag=fracInt"); },
         "Save entry saveData?tag=fracInt cannot be read: its value is not a 32-bit integer"},
        {"float value past float range", [](SaveStore& s) { return !s.load<float>("saveData?tag=bigFloat"); },
         "Save entry saveData?tag=bigFloat cannot be read: its value does not fit a float"},
        {"no type", [](SaveStore& s) { return !s.load<int>("saveData?tag=noType"); },
         "Save entry saveData?tag=noType cannot be read: it has no type"},
        {"no value", [](SaveStore& s) { return !s.load<int>("saveData?tag=noValue"); },
         "Save entry saveData?tag=noValue cannot be read: it has no value"},
        {"unknown type", [](SaveStore& s) { return !s.load<float>("saveData?tag=oddType"); },
         "Save entry saveData?tag=oddType cannot be read: its type \"double\" is unknown"},
        {"bare value", [](SaveStore& s) { return !s.load<int>("saveData?tag=bare"); },
         "Save entry saveData?tag=bare cannot be read: it is not an object of type and value"},
        {"enumeration too small for the value", [](SaveStore& s) { return !s.load<Tiny>("saveData?tag=bigTiny"); },
         "Save entry saveData?tag=bigTiny holds 300, which the enumeration cannot hold"},
    };
    const std::string before = readText(dir / "saveData.json");
    auto s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // This row needs an entry that an ordinary save can make: 300 is a valid int and fails
        // just when read as Tiny. The save also rewrites the file around the broken entries, which
        // the comparison after the loop relies on. The second clear() leaves the message from the
        // load alone in the log.
        if (std::string_view(c.name).starts_with("enumeration")) {
            ASSERT_TRUE(s->save("saveData?tag=bigTiny", 300));
            log.clear();
        }
        EXPECT_TRUE(c.readsNothing(*s));
        // Comparing the whole list checks both that there is one message and that its wording is
        // exact.
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.error});
    }
    // The default form gives the caller's value for all of these.
    EXPECT_EQ(s->load("saveData?tag=textInt", 12), 12);
    // An entry that cannot be read still exists, so code that tests before reading leaves it alone.
    EXPECT_TRUE(s->exists("saveData?tag=textInt"));

    // Saves of other keys keep the unreadable entries exactly; saving the key itself replaces it.
    const nlohmann::json original = nlohmann::json::parse(before)["entries"];
    // The file has been rewritten since its first text was read, so equality here shows that the
    // unreadable entries went through a rewrite unchanged.
    nlohmann::json entries = nlohmann::json::parse(readText(dir / "saveData.json"))["entries"];
    for (const char* key : {"textInt", "bigInt", "fracInt", "bigFloat", "noType", "noValue", "oddType", "bare"})
        EXPECT_EQ(entries[key], original[key]) << key;
    ASSERT_TRUE(s->save("saveData?tag=textInt", 8));
    EXPECT_EQ(s->load<int>("saveData?tag=textInt"), 8);
    entries = nlohmann::json::parse(readText(dir / "saveData.json"))["entries"];
    EXPECT_EQ(entries["textInt"], nlohmann::json::parse(R"({ "type": "int", "value": 8 })"));
    // Replacing one entry leaves its unreadable neighbour as it was.
    EXPECT_EQ(entries["bare"], 7);
}

TEST_F(SaveTest, ExistenceOfFilesAndEntriesFollowsSavesAndDeletes) {
    auto s = open();
    EXPECT_FALSE(s->exists("saveData"));
    EXPECT_FALSE(s->exists("saveData?tag=login"));
    EXPECT_EQ(s->load<bool>("saveData?tag=login"), std::nullopt);
    EXPECT_TRUE(log.lines().empty()) << "a missing entry is no error";

    ASSERT_TRUE(s->save("saveData?tag=login", false));
    ASSERT_TRUE(s->save("saveData?tag=isClear", true));
    EXPECT_TRUE(s->exists("saveData"));
    EXPECT_TRUE(s->exists("saveData?tag=login"));
    EXPECT_FALSE(s->exists("saveData?tag=Login")) << "keys are case-sensitive";
    // A file whose name merely begins with the same letters is another file.
    EXPECT_FALSE(s->exists("saveDataStage"));

    EXPECT_TRUE(s->deleteEntry("saveData?tag=login"));
    // Deleting what is not there returns false and is no write. It adds neither an error nor a
    // line to writeLog(), which lists the two saves and the one delete in the order they happened.
    EXPECT_FALSE(s->deleteEntry("saveData?tag=login"));
    EXPECT_FALSE(s->exists("saveData?tag=login"));
    EXPECT_TRUE(s->exists("saveData"));
    EXPECT_EQ(s->writeLog(),
              (std::vector<std::string>{"saveData?tag=login", "saveData?tag=isClear", "saveData?tag=login"}));
    {
        // The old store is destroyed before open() runs, so it no longer holds the folder when the
        // new one deletes. The new store's writeLog() starts empty, which is why the last check
        // sees just the deleted file.
        s.reset();
        s = open();
        EXPECT_FALSE(s->exists("saveData?tag=login"));
        EXPECT_EQ(s->load<bool>("saveData?tag=isClear"), true);
    }
    EXPECT_TRUE(s->deleteFile("saveData"));
    EXPECT_FALSE(s->deleteFile("saveData"));
    EXPECT_FALSE(s->exists("saveData"));
    EXPECT_FALSE(s->exists("saveData?tag=isClear"));
    EXPECT_FALSE(fs::exists(dir / "saveData.json"));
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
    EXPECT_EQ(s->writeLog(), std::vector<std::string>{"saveData"});
}

TEST_F(SaveTest, UnsafeFileNamesAreRefusedAndTouchNothing) {
    struct Case {
        const char* name;
        std::string address;
    };
    // The length 17 in the NUL case is needed: built from the plain literal, the string would end
    // at the NUL and be just "save". In "file?x?tag=key" the split is at "?tag=", so the other
    // question mark belongs to the file name.
    const Case cases[] = {
        {"empty file part", "?tag=key"},
        {"empty address", ""},
        {"parent folder", "../escape?tag=key"},
        {"dots alone", "..?tag=key"},
        {"dots inside", "a..b?tag=key"},
        {"slash", "sub/file?tag=key"},
        {"absolute path", "/tmp/file?tag=key"},
        {"backslash", "sub\\file?tag=key"},
        {"leading dot", ".hidden?tag=key"},
        {"NUL byte", std::string("save\0Data?tag=key", 17)},
        {"newline", "save\nData?tag=key"},
        {"drive colon", "C:file?tag=key"},
        {"question mark", "file?x?tag=key"},
        {"wildcard", "file*?tag=key"},
        {"too long", std::string(201, 'a') + "?tag=key"},
    };
    fs::create_directories(root);
    auto s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(s->save(c.address, true));
        EXPECT_FALSE(s->exists(c.address));
        EXPECT_EQ(s->load<bool>(c.address), std::nullopt);
        EXPECT_FALSE(s->deleteEntry(c.address));
        // Four calls give four errors: here exists() reports a refused name too, whereas for a
        // missing file it is silent.
        ASSERT_EQ(log.lines().size(), 4u);
        for (const auto& l : log.lines()) {
            EXPECT_EQ(l.level, engine::log::Level::error);
            EXPECT_NE(l.text.find("is refused"), std::string::npos) << l.text;
        }
    }
    EXPECT_TRUE(listing(dir).empty());
    // "../escape" taken from the saves folder would land in root, so root must still hold nothing
    // but saves.
    EXPECT_EQ(listing(root), std::vector<std::string>{"saves"});
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escape.json"));
    EXPECT_TRUE(s->writeLog().empty());

    // Names of any other text are fine.
    for (const char* ok : {"saveData", "PhotoCollection", "my save 2", "세이브", "a.b", "x-y_z"}) {
        SCOPED_TRACE(ok);
        // A single dot inside a name is accepted, while the "a..b" above is refused; spaces and
        // text outside ASCII pass as well.
        EXPECT_TRUE(s->save(std::string(ok) + "?tag=k", 1));
        EXPECT_TRUE(fs::exists(dir / (std::string(ok) + ".json")));
    }
}

TEST_F(SaveTest, AddressNamingAFileWhereAnEntryIsNeededIsRefused) {
    auto s = open();
    // An address without "?tag=" names a whole file. Saving and loading need an entry and
    // deleteFile() needs a file, and the wrong kind is refused with an error instead of being
    // guessed at.
    EXPECT_FALSE(s->save("saveData", true));
    EXPECT_EQ(s->load<bool>("saveData"), std::nullopt);
    EXPECT_FALSE(s->deleteFile("saveData?tag=login"));
    EXPECT_EQ(log.count("Save address \"saveData\" names a file, not an entry; nothing is saved"), 1);
    EXPECT_EQ(log.count("Save address \"saveData\" names a file, not an entry; nothing is read"), 1);
    EXPECT_TRUE(log.containsPart("names an entry, not a file"));
    EXPECT_TRUE(listing(dir).empty());
}

TEST_F(SaveTest, ValuesJsonCannotHoldAreRefusedAndTheOldValueStays) {
    auto s = open();
    ASSERT_TRUE(s->save("balance?tag=speed", 1.0f));
    ASSERT_TRUE(s->save("saveData?tag=name", "old"));
    // The text of both files is kept to show at the end that a refused save does not alter a byte
    // of them.
    const std::string balance = readText(dir / "balance.json");
    const std::string saveData = readText(dir / "saveData.json");
    log.clear();
    // JSON has no form for NaN or infinity, and its text must be UTF-8, in which the bytes 0xff
    // and 0xfe never occur. The key is checked as well as the value, because both end up in the
    // file.
    EXPECT_FALSE(s->save("balance?tag=speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(s->save("balance?tag=speed", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(s->save("saveData?tag=name", std::string("bad \xff utf-8")));
    EXPECT_FALSE(s->save("saveData?tag=k\xfe", true));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(s->load<float>("balance?tag=speed"), 1.0f);
    EXPECT_EQ(s->load<std::string>("saveData?tag=name"), "old");
    EXPECT_FALSE(s->exists("saveData?tag=k\xfe"));
    EXPECT_EQ(readText(dir / "balance.json"), balance);
    EXPECT_EQ(readText(dir / "saveData.json"), saveData);
}

TEST_F(SaveTest, FailedWriteLeavesTheOldFileAndTheOldValue) {
    // Steps that a write passes through. Whichever of them fails, the outcome has to be the same:
    // the old file byte for byte, the old value when read, and no temporary left behind.
    for (SaveWriteStep step : {SaveWriteStep::open, SaveWriteStep::write, SaveWriteStep::sync, SaveWriteStep::rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(dir);
        auto s = open();
        ASSERT_TRUE(s->save("saveData?tag=oneStageLockOff", StageNum::TEMPLE));
        const std::string before = readText(dir / "saveData.json");
        const size_t writes = s->writeLog().size();
        log.clear();

        // The hook returns false to make a step fail and true to let it go on. It stays in place
        // until it is replaced; the empty one set further down takes it away.
        s->setWriteFault([step](SaveWriteStep at) { return at != step; });
        EXPECT_FALSE(s->save("saveData?tag=oneStageLockOff", StageNum::JUNGLE));
        EXPECT_FALSE(s->save("saveData?tag=added", true));
        // Deleting an entry rewrites the file too, so it fails in the same way and the entry
        // stays.
        EXPECT_FALSE(s->deleteEntry("saveData?tag=oneStageLockOff"));
        EXPECT_EQ(log.lines().size(), 3u);
        EXPECT_TRUE(errorContains("Save file " + (dir / "saveData.json").string() + " cannot be written"));
        EXPECT_TRUE(errorContains("it keeps its old contents"));

        EXPECT_EQ(readText(dir / "saveData.json"), before);
        EXPECT_EQ(listing(dir), std::vector<std::string>{"saveData.json"}) << "no temporary file is left";
        EXPECT_EQ(s->load<StageNum>("saveData?tag=oneStageLockOff"), StageNum::TEMPLE);
        EXPECT_FALSE(s->exists("saveData?tag=added"));
        // writeLog() lists writes that succeeded, so the three failures leave its length as it
        // was.
        EXPECT_EQ(s->writeLog().size(), writes);

        s->setWriteFault({});
        // A failed write does not shut the store down: the same one saves again as soon as the
        // fault is gone, and the reopened store finds the value on disk.
        EXPECT_TRUE(s->save("saveData?tag=oneStageLockOff", StageNum::JUNGLE));
        s.reset();
        EXPECT_EQ(open()->load<StageNum>("saveData?tag=oneStageLockOff"), StageNum::JUNGLE);
    }
}

TEST_F(SaveTest, FailedFirstWriteOfANewFileLeavesNoFile) {
    auto s = open();
    // The rename comes after the contents are written, so a temporary has to be removed here. The
    // store must also not go on answering for a file that did not come into being.
    s->setWriteFault([](SaveWriteStep at) { return at != SaveWriteStep::rename; });
    EXPECT_FALSE(s->save("saveData?tag=login", true));
    EXPECT_FALSE(s->exists("saveData"));
    EXPECT_TRUE(listing(dir).empty());
}

TEST_F(SaveTest, ReadOnlyFolderFailsTheWriteAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; the write-fault tests cover this";
    auto s = open();
    ASSERT_TRUE(s->save("saveData?tag=isMusic", true));
    const std::string before = readText(dir / "saveData.json");
    // Read and search permission stay, so the existing file can still be read, but no temporary
    // can be created in the folder. The write therefore fails in its open step, which the message
    // names.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(s->save("saveData?tag=isMusic", false));
    EXPECT_TRUE(errorContains("cannot be written (open: "));
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(readText(dir / "saveData.json"), before);
    EXPECT_EQ(s->load<bool>("saveData?tag=isMusic"), true);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"saveData.json"});
}

TEST_F(SaveTest, CorruptFileThatCannotBeKeptAsideIsNeverOverwritten) {
    fs::create_directories(dir);
    writeText(dir / "saveData.json", "{broken");
    SaveStore s;
    // Other steps succeed; just moving the bad file aside fails, and without that there is no room
    // for a new file under the same name.
    s.setWriteFault([](SaveWriteStep at) { return at != SaveWriteStep::keepAside; });
    ASSERT_TRUE(s.setFolder(dir));
    EXPECT_FALSE(s.exists("saveData"));
    EXPECT_EQ(s.load<bool>("saveData?tag=isMusic"), std::nullopt);
    EXPECT_TRUE(errorContains("Save file " + (dir / "saveData.json").string() + " cannot be read ("));
    EXPECT_TRUE(errorContains("cannot be kept aside"));
    s.setWriteFault({});
    // Lifting the fault is not enough. The store still refuses to write over the file it could not
    // read, because that would destroy the one copy of its contents.
    EXPECT_FALSE(s.save("saveData?tag=isMusic", true));
    EXPECT_TRUE(errorContains("is not overwritten; saveData?tag=isMusic is not saved"));
    EXPECT_EQ(readText(dir / "saveData.json"), "{broken");
    EXPECT_EQ(listing(dir), std::vector<std::string>{"saveData.json"});
    // A new run tries again.
    s.setFolder(dir);
    // Setting the folder again makes the store look at its files anew, so the bad file is read
    // once more and can now be moved to corrupt-1.
    EXPECT_FALSE(s.exists("saveData"));
    EXPECT_EQ(readText(dir / "saveData.json.corrupt-1"), "{broken");
}

TEST_F(SaveTest, StoreWithoutAFolderRefusesEverything) {
    SaveStore s;
    EXPECT_FALSE(s.save("saveData?tag=login", true));
    EXPECT_EQ(s.load<bool>("saveData?tag=login"), std::nullopt);
    EXPECT_FALSE(s.exists("saveData"));
    EXPECT_EQ(log.count("The save store has no folder; saveData?tag=login is not saved"), 1);
    // One line for each of the three calls, exists() included: without a folder even that question
    // is an error.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(SaveTest, FolderIsMadeWhenMissingAndAFileInTheWayIsAnError) {
    SaveStore s;
    // Missing parents are made as well: at this point not even the saves folder exists.
    EXPECT_TRUE(s.setFolder(dir / "deeper" / "still"));
    EXPECT_TRUE(fs::is_directory(dir / "deeper" / "still"));
    EXPECT_TRUE(s.save("saveData?tag=login", true));
    EXPECT_TRUE(fs::exists(dir / "deeper" / "still" / "saveData.json"));

    writeText(dir / "plain", "x");
    log.clear();
    EXPECT_FALSE(s.setFolder(dir / "plain"));
    // A failed setFolder() drops the earlier folder instead of keeping it, so the save below is
    // refused and does not quietly land in the old place.
    EXPECT_TRUE(s.folder().empty());
    EXPECT_TRUE(errorContains("Save folder " + (dir / "plain").string() + " cannot be made"));
    EXPECT_FALSE(s.save("saveData?tag=login", true));
}

TEST_F(SaveTest, EachEngineHasItsOwnStore) {
    // The store is a service of the engine, so there is none before an engine is built nor after
    // it is destroyed. The second engine starts without a folder, which shows that nothing carries
    // over from the first.
    EXPECT_EQ(SaveStore::tryCurrent(), nullptr);
    {
        engine::Engine e;
        SaveStore& s = SaveStore::current();
        EXPECT_EQ(&e.service<SaveStore>(), &s);
        EXPECT_TRUE(s.folder().empty()) << "a new engine's store has no folder yet";
        s.setFolder(dir);
    }
    EXPECT_EQ(SaveStore::tryCurrent(), nullptr);
    engine::Engine again;
    EXPECT_TRUE(SaveStore::current().folder().empty());
}

// ---- one writer per folder ----

/// A process number that is free: a child that has exited and been reaped.
pid_t deadProcess() {
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the test program's exit handlers or flushing
    // its copy of the parent's output buffers. The wait that follows matters too: until it is
    // collected, a finished child keeps its number.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(SaveTest, ASecondStoreOnTheFolderReadsButChangesNothingUntilTheFirstLetsGo) {
    auto first = open();
    ASSERT_TRUE(first->save("saveData?tag=one", 1));
    // The save is what took the folder. Opening does not take it, so the second store can be
    // opened on the same folder without an error.
    EXPECT_TRUE(first->holdsFolder());
    auto second = open();
    EXPECT_EQ(second->load<int>("saveData?tag=one"), 1) << "reading needs no lock";
    // The second store has already read the file, so from here on its copy lacks "two". The end of
    // the test depends on that difference.
    ASSERT_TRUE(first->save("saveData?tag=two", 2));
    writeText(dir / "broken.json", "{");
    EXPECT_FALSE(second->exists("broken?tag=x"));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"broken.json", "saveData.json"}))
        << "an unreadable file is left for the store that holds the folder";
    EXPECT_TRUE(errorContains("it is left as it is and not written"));
    log.clear();

    EXPECT_FALSE(second->save("saveData?tag=three", 3));
    EXPECT_FALSE(second->deleteEntry("saveData?tag=one"));
    EXPECT_FALSE(second->deleteFile("saveData"));
    // Asking for the folder does not wait for the other store, which in a single thread could not
    // let go; it fails at once and logs the same reason as the writes.
    EXPECT_FALSE(second->lockFolder());
    EXPECT_FALSE(second->holdsFolder());
    ASSERT_EQ(log.lines().size(), 4u);
    for (const auto& l : log.lines()) {
        EXPECT_EQ(l.level, engine::log::Level::error);
        EXPECT_NE(l.text.find("another save store of this process holds it"), std::string::npos) << l.text;
    }
    EXPECT_TRUE(second->writeLog().empty());

    // Once the first store is gone the second takes the folder, and its stale copy of the file
    // (read before "two" was saved) is read again rather than written back.
    first.reset();
    ASSERT_TRUE(second->save("saveData?tag=three", 3));
    EXPECT_TRUE(second->holdsFolder());
    // Opened while the second store still holds the folder, which is no obstacle as it just reads
    // what is on disk.
    auto later = open();
    EXPECT_EQ(later->load<int>("saveData?tag=one"), 1);
    EXPECT_EQ(later->load<int>("saveData?tag=two"), 2);
    EXPECT_EQ(later->load<int>("saveData?tag=three"), 3);
}

TEST_F(SaveTest, TwoProcessesWritingOneFolderAtOnceLoseNoSaveAndNeverLeaveAFileCut) {
    constexpr int writers = 2;
    constexpr int savesEach = 60;
    auto s = open();
    ASSERT_TRUE(s->save("saveData?tag=before", 7));
    // Dropped before the fork, so that neither child starts out with the folder held by its
    // parent.
    s.reset();

    // The pipe is a starting gate. Both children wait in read() until the last write end is closed
    // and then get end-of-file together. Each child therefore closes its own copy of gate[1]
    // first; with that still open it would wait on itself for ever.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            SaveStore store;
            store.setFolder(dir);
            store.load<int>("saveData?tag=before");  // both hold a copy of the file before either writes
            char go;
            (void)!::read(gate[0], &go, 1);
            // The processes share no memory, so each writer lists in a file of its own the saves
            // that returned true. The flush is needed because _exit does not write out stream
            // buffers.
            std::ofstream saved(root / ("saved-" + std::to_string(w)));
            for (int i = 0; i < savesEach; ++i) {
                const std::string key = "saveData?tag=w" + std::to_string(w) + "-" + std::to_string(i);
                if (store.save(key, i)) saved << key << ' ' << i << '\n' << std::flush;
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);

    // While they write, the file is always a whole save document.
    int running = writers;
    int reads = 0;
    while (running > 0) {
        // By reference, so that setting a collected child to 0 marks it and keeps it from being
        // waited for again. WNOHANG returns at once when a child is still running, which keeps the
        // loop reading while they write.
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = 0;
                --running;
            }
        }
        // Read without a lock, at whatever moment the writers have reached. An empty text would
        // mean that the file was missing or cut to nothing for an instant, which cannot happen
        // when a finished temporary is renamed over it.
        const std::string text = readText(dir / "saveData.json");
        ++reads;
        ASSERT_FALSE(text.empty()) << "read " << reads << " found saveData.json empty";
        // With exceptions turned off, bad JSON gives a discarded value, so the failure message can
        // show the text that was found.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "read " << reads << " found saveData.json cut short:\n" << text;
    }

    // Every save a writer was told had happened is there.
    auto after = open();
    EXPECT_EQ(after->load<int>("saveData?tag=before"), 7);
    int acknowledged = 0;
    for (int w = 0; w < writers; ++w) {
        std::ifstream saved(root / ("saved-" + std::to_string(w)));
        std::string key;
        int value = 0;
        // The keys contain no spaces, so each line splits cleanly into an address and the number
        // saved under it.
        while (saved >> key >> value) {
            ++acknowledged;
            EXPECT_EQ(after->load<int>(key), value) << key;
        }
    }
    // Each writer tries 60 saves. The one that gets the folder first keeps it, so its 60 go
    // through; the other is refused meanwhile and may add up to 60 more, which puts the sum
    // between 60 and 120.
    EXPECT_GE(acknowledged, savesEach) << "one writer at least has the folder";
    for (const std::string& name : listing(dir)) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST_F(SaveTest, EachWriteGoesThroughATemporaryOfItsOwn) {
    fs::create_directories(dir);
    // Temporaries of other writers, in the old fixed form and in the store's own.
    const std::string other = "saveData.json." + std::to_string(::getpid()) + ".1.tmp";
    // The second name carries this very process number and a counter of 1, so the store might
    // choose it for itself. It has to pass over a name that is taken, and since the process is
    // alive the file does not count as left behind.
    writeText(dir / "saveData.json.tmp", "another writer's");
    writeText(dir / other, "another writer's");
    auto s = open();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s->save("saveData?tag=count", i));
    EXPECT_EQ(readText(dir / "saveData.json.tmp"), "another writer's");
    EXPECT_EQ(readText(dir / other), "another writer's");
    // In the sorted list the process number comes before "tmp", as digits sort before letters.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"saveData.json", other, "saveData.json.tmp"}));
}

TEST_F(SaveTest, TakingTheFolderRemovesTemporariesOfRunsThatAreGoneAndNoOthers) {
    fs::create_directories(dir);
    const std::string dead = std::to_string(deadProcess());
    // The store names a temporary after its file, the process number of the writer and a counter.
    // It is removed when the name fits that form as a whole and the process no longer exists.
    const std::vector<std::string> gone = {"saveData.json." + dead + ".3.tmp", "balance.json." + dead + ".12.tmp"};
    // The first two belong to live processes; number 1 is the system's first process and runs as
    // long as the system does. The others do not fit the form: no process number, no .json in
    // front, no counter, and a letter in the process number.
    const std::vector<std::string> kept = {
        "saveData.json." + std::to_string(::getpid()) + ".4.tmp",  // this run's
        "saveData.json.1.5.tmp",                                    // a live process's
        "saveData.json.tmp", "notes." + dead + ".1.tmp", "saveData.json." + dead + ".tmp",
        "saveData.json.x" + dead + ".1.tmp",
    };
    for (const std::string& name : gone) writeText(dir / name, "{");
    for (const std::string& name : kept) writeText(dir / name, "{");
    writeText(dir / "saveData.json", R"({ "entries": { "login": { "type": "bool", "value": true } } })");

    auto s = open();
    EXPECT_EQ(s->load<bool>("saveData?tag=login"), true);
    for (const std::string& name : gone) EXPECT_TRUE(fs::exists(dir / name)) << "reading takes no lock: " << name;
    ASSERT_TRUE(s->lockFolder());
    for (const std::string& name : gone) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
        EXPECT_TRUE(log.containsPart("removed " + name + ", left by a run that ended mid-write")) << name;
    }
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    // The save file stands among the names being cleaned, so it is read once more to show that its
    // entry came through.
    EXPECT_EQ(s->load<bool>("saveData?tag=login"), true);
}

} // namespace
