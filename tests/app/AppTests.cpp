// The quillmoor executable, run for real on small content folders written by each test.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty text instead of a failure. The wait for the lock
// file depends on this, as it reads before the file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders, which the stream would not do, and closes the file before returning,
// so a process started next sees the whole text.
void writeFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Wraps an argument for the shell. Nothing is special inside single quotes but the quote itself,
// which is written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Result {
    // Stays -1 when there is no normal exit status to report, a value no exit code can have.
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A fresh folder per test, removed afterwards.
class AppTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process number, suite and test name together keep tests that run side by side in
        // separate folders.
        dir = fs::temp_directory_path() /
              ("qmr_app_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Process numbers are reused, so a folder left by an earlier, interrupted run could have
        // the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs quillmoor with `args` (after `env`, shell assignments such as "HOME=/x").
    Result quillmoor(const std::vector<std::string>& args, const std::string& env = "") {
        // `env` goes into the command unquoted so that the shell acts on it; callers quote the
        // values inside it. Any command prefix fits here, such as the `timeout 60` used further
        // down.
        std::string command = env + " " + quoted(QMR_EXE);
        for (const std::string& a : args) command += " " + quoted(a);
        // Both files are overwritten by the next call, which is why their text is copied into the
        // result.
        command += " >" + quoted((dir / "stdout.txt").string()) + " 2>" + quoted((dir / "stderr.txt").string());
        // Blocks until the program has ended. A test that needs a run in the background has to
        // fork one itself.
        const int status = std::system(command.c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir / "stdout.txt");
        r.err = readFile(dir / "stderr.txt");
        return r;
    }

    /// `run` on the content folder, saving into the test folder.
    Result run(std::vector<std::string> args) {
        // Inserted in front, so the command word comes first and the test's own options follow it.
        args.insert(args.begin(), {"run", "--content", (dir / "content").string(), "--save-dir", (dir / "saves").string()});
        return quillmoor(args);
    }

    /// A content folder whose build list is `scenes`, each written from its JSON.
    void writeContent(const std::vector<std::pair<std::string, std::string>>& scenes) {
        // The build list keeps the order of `scenes`. That order matters: a run without `--scene`
        // starts the first one.
        nlohmann::json project = {{"scenes", nlohmann::json::array()}};
        for (const auto& [name, json] : scenes) {
            project["scenes"].push_back(name);
            writeFile(dir / "content" / "scenes" / (name + ".json"), json);
        }
        writeFile(dir / "content" / "project.json", project.dump(2));
    }
};

// Holds what the dump test looks for: a layer, a position, a nested child and an inactive object.
const char* const goodScene = R"({ "scene": "Garden",
  "objects": [
    { "id": "gate", "name": "Gate", "layer": 3,
      "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
      "children": [ { "id": "hinge", "name": "Hinge", "transform": { "position": [0, 1, 0] } } ] },
    { "id": "lamp", "name": "Lamp", "active": false } ] })";

// Two faults in two objects, so the check must report both.
const char* const brokenScene = R"({ "scene": "Broken",
  "objects": [
    { "id": "gate", "name": "Gate", "transform": { "position": [0, "up", 0] } },
    { "id": "lamp", "name": "Lamp", "components": [ { "type": "NoSuchComponent" } ] } ] })";

// Depth first, each parent before its children, so `goodScene` gives Gate, Hinge, Lamp. `at`
// throws when "children" is absent, so this also demands that the dump writes the list for objects
// without children.
std::vector<std::string> objectNames(const nlohmann::json& objects) {
    std::vector<std::string> names;
    for (const nlohmann::json& o : objects) {
        names.push_back(o.at("name").get<std::string>());
        for (const std::string& child : objectNames(o.at("children"))) names.push_back(child);
    }
    return names;
}

} // namespace

TEST_F(AppTest, CheckReportsEveryErrorOfABrokenFileByFileObjectAndField) {
    const fs::path file = dir / "Broken.json";
    writeFile(file, brokenScene);
    const Result r = quillmoor({"check", file.string()});
    // 1 stands for faults in the data; a wrong command line gives 2.
    EXPECT_EQ(r.exitCode, 1);
    std::istringstream lines(r.err);
    std::vector<std::string> errors;
    // `rfind` with position 0 matches at the start of the line only, so the word inside another
    // message is not counted.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[error] ", 0) == 0) errors.push_back(line);
    // Stops the test here when the count is wrong, since the checks below index both entries.
    ASSERT_EQ(errors.size(), 2u) << r.err;
    for (const std::string& e : errors) EXPECT_NE(e.find("Broken.json"), std::string::npos) << e;
    // The errors come in the order of the objects in the file: first Gate's position, then Lamp's
    // component.
    EXPECT_NE(errors[0].find("Gate"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("transform.position"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Lamp"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("NoSuchComponent"), std::string::npos) << errors[1];
    EXPECT_EQ(r.err.find("no errors"), std::string::npos);
}

TEST_F(AppTest, CheckPassesGoodFilesWithOneLinePerFile) {
    writeFile(dir / "Garden.json", goodScene);
    // A minimal file: the scene name and most object fields may be left out.
    writeFile(dir / "Other.json", R"({ "objects": [ { "id": "a" } ] })");
    const Result r = quillmoor({"check", (dir / "Garden.json").string(), (dir / "Other.json").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The path appears as it was given on the command line, and the newline in the expected text
    // makes sure nothing follows "no errors".
    EXPECT_NE(r.err.find("[info] " + (dir / "Garden.json").string() + ": no errors\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[info] " + (dir / "Other.json").string() + ": no errors\n"), std::string::npos) << r.err;
}

TEST_F(AppTest, CheckFailsWhenAnyOfSeveralFilesHasAnError) {
    writeFile(dir / "Garden.json", goodScene);
    writeFile(dir / "Broken.json", brokenScene);
    // The result covers the files together: the good one still gets its line, yet one bad file
    // decides the exit code.
    const Result r = quillmoor({"check", (dir / "Garden.json").string(), (dir / "Broken.json").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Garden.json: no errors"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[error] "), std::string::npos) << r.err;
}

TEST_F(AppTest, RunOfASceneFileDumpsItsObjectsInTheSceneFileFormat) {
    // A run needs a content folder with a project even when the scene comes from a file elsewhere,
    // as here.
    writeContent({{"Start", R"({ "objects": [ { "id": "start" } ] })"}});
    const fs::path scene = dir / "Garden.json";
    writeFile(scene, goodScene);
    const Result r = run({"--scene", scene.string(), "--frames", "3", "--dump", (dir / "out.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFile(dir / "out.json");
    // Looked for in the raw text, because parsing would drop the layout.
    EXPECT_NE(text.find("\n  \"scenes\""), std::string::npos) << "pretty, two-space indent";
    const nlohmann::json dump = nlohmann::json::parse(text);
    // The loaded scene comes first, so index 0 below is Garden. The count is asserted before
    // anything is indexed.
    ASSERT_EQ(dump.at("scenes").size(), 2u) << "the scene and the persistent one";
    const nlohmann::json& garden = dump["scenes"][0];
    EXPECT_EQ(garden.at("scene"), "Garden");
    EXPECT_EQ(objectNames(garden.at("objects")), (std::vector<std::string>{"Gate", "Hinge", "Lamp"}));
    const nlohmann::json& gate = garden["objects"][0];
    EXPECT_EQ(gate.at("layer"), 3);
    // The JSON library compares numbers by value, so it does not matter whether the dump writes 1
    // or 1.0.
    EXPECT_EQ(gate.at("transform").at("position"), nlohmann::json::parse("[1, 2, 3]"));
    // Hinge is nested under Gate, so the second root object is Lamp; inactive objects are dumped
    // as well.
    EXPECT_EQ(garden["objects"][1].at("active"), false);
    EXPECT_TRUE(fs::is_directory(dir / "saves")) << "the save folder is made";
}

TEST_F(AppTest, ADumpThatCannotBeWrittenFailsTheRunNamingTheFile) {
    writeContent({{"Start", R"({ "objects": [ { "id": "start" } ] })"}});
    // A folder now occupies the path where the second case wants to write its file.
    fs::create_directories(dir / "taken.json");
    // Two different failures: a parent folder that does not exist, which the run must not create
    // silently, and a path taken by a folder.
    const fs::path cases[] = {dir / "no" / "such" / "folder" / "out.json", dir / "taken.json"};
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.string());
        const Result r = run({"--frames", "1", "--dump", file.string()});
        // The frame itself ran without trouble; failing to write the dump is enough to turn the
        // exit code to 1.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("[error] " + file.string() + ": the dump cannot be written\n"), std::string::npos) << r.err;
    }
}

TEST_F(AppTest, RunStartsTheFirstSceneOfTheBuildListOrOneByName) {
    writeContent({{"First", R"({ "objects": [ { "id": "one", "name": "One" } ] })"},
                  {"Second", R"({ "objects": [ { "id": "two", "name": "Two" } ] })"}});
    struct Case {
        std::vector<std::string> args;
        const char* scene;
        const char* object;
    };
    // Without `--scene` the first entry of the build list starts. "Second" shows that a plain name
    // is looked up there too.
    const Case cases[] = {{{}, "First", "One"}, {{"--scene", "Second"}, "Second", "Two"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> args = c.args;
        // Appended to a copy, since the rows are const. Both rows write the same dump file, each
        // run replacing the one before.
        args.insert(args.end(), {"--frames", "1", "--dump", (dir / "out.json").string()});
        const Result r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json dump = nlohmann::json::parse(readFile(dir / "out.json"));
        EXPECT_EQ(dump["scenes"][0].at("scene"), c.scene);
        EXPECT_EQ(objectNames(dump["scenes"][0].at("objects")), (std::vector<std::string>{c.object}));
    }
}

TEST_F(AppTest, RunOfASceneThatFailsToLoadExitsOneNamingTheFault) {
    writeContent({{"Start", R"({ "objects": [ { "id": "start" } ] })"}});
    writeFile(dir / "Broken.json", brokenScene);
    const Result r = run({"--scene", (dir / "Broken.json").string(), "--frames", "3", "--dump", (dir / "out.json").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("[error] "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("transform.position"), std::string::npos) << r.err;
    // The missing dump tells a failed start from a failure after frames have run, where the state
    // is still written.
    EXPECT_FALSE(fs::exists(dir / "out.json")) << "a run that never started dumps nothing";
}

TEST_F(AppTest, RunWithMissingContentOrSceneExitsOne) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* named;
    };
    // A valid project without scenes, so that the fault lies in the build list and not in a
    // missing file.
    writeFile(dir / "empty" / "project.json", R"({ "scenes": [] })");
    // These rows spell out the whole command because the `run` helper would insert the test's
    // usual content folder.
    const Case cases[] = {
        {"no content folder", {"run", "--content", (dir / "nowhere").string()}, "project.json"},
        {"empty build list", {"run", "--content", (dir / "empty").string()}, "build list"},
        {"unknown scene", {"run", "--content", (dir / "empty").string(), "--scene", "Nowhere"}, "Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Keeps these runs out of the user's real save folder, which is where a run without this
        // option would look.
        args.insert(args.end(), {"--save-dir", (dir / "saves").string()});
        const Result r = quillmoor(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

TEST_F(AppTest, QuitInTheInputScriptEndsTheRunEarly) {
    writeContent({{"Garden", goodScene}});
    // An input line is a time in seconds followed by an event; a line starting with # is a
    // comment.
    writeFile(dir / "input.txt", "# leave at once\n0.1 quit\n");
    // Paced to the wall clock, the full run would take 20 seconds.
    const auto began = std::chrono::steady_clock::now();
    const Result r = run({"--seconds", "20", "--realtime", "--input", (dir / "input.txt").string(), "--dump",
                          (dir / "out.json").string()});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Far above the 0.1 s at which the script quits and far below the full 20 s, so a slow machine
    // does not blur the answer.
    EXPECT_LT(took, 10.0);
    EXPECT_TRUE(fs::exists(dir / "out.json")) << "the state after the last frame is still dumped";
}

TEST_F(AppTest, RealtimePacesFramesToTheWallClock) {
    writeContent({{"Garden", goodScene}});
    const auto began = std::chrono::steady_clock::now();
    const Result r = run({"--seconds", "0.5", "--realtime"});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Only a lower bound: a busy machine can stretch the run but cannot shorten it. The bound sits
    // a little under 0.5 to leave room for rounding to frames.
    EXPECT_GE(took, 0.45);
}

TEST_F(AppTest, ASecondRunOnASaveFolderInUseIsRefusedAndOneAfterItGoesThrough) {
    writeContent({{"Garden", goodScene}});
    const fs::path saves = dir / "saves";
    // The first run paces itself to the wall clock for far longer than the test takes.
    const pid_t first = ::fork();
    // The parent goes on with the test, and the child below turns into the first run.
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The child's output goes to a file of its own, so it does not mix with the results of the
        // later runs and can be shown if the lock does not appear.
        const int out = ::open((dir / "first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // Built before `execl` and kept in variables, because the argument pointers must stay
        // valid until the process image is replaced. If `execl` fails, `_exit` ends the child
        // without running the test program's own exit handling.
        const std::string content = (dir / "content").string(), savesArg = saves.string();
        ::execl(QMR_EXE, QMR_EXE, "run", "--content", content.c_str(), "--save-dir", savesArg.c_str(), "--seconds",
                "60", "--realtime", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // It holds the folder once its process number is in the lock file.
    const std::string holder = std::to_string(first) + "\n";
    // `execl` keeps the process number, so the number from `fork` is the one the lock file should
    // show. The wait polls every 20 ms and gives up after 30 s, so a run that fails to start
    // cannot hang the test.
    const auto began = std::chrono::steady_clock::now();
    while (readFile(saves / ".lock") != holder && std::chrono::steady_clock::now() - began < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(readFile(saves / ".lock"), holder) << readFile(dir / "first.txt");

    // The helper passes the same save folder, so this run meets the lock while the first is still
    // going.
    const Result second = run({"--frames", "1", "--dump", (dir / "out.json").string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("[error] Save folder " + saves.string() + " cannot be locked: another run of the game (process " +
                              std::to_string(first) + ") holds it"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("The run is refused"), std::string::npos) << second.err;
    // The refusal comes before the first frame, so there is no state to write.
    EXPECT_FALSE(fs::exists(dir / "out.json")) << "a refused run does not start";

    // The lock goes with its run, however the run ends.
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    // SIGKILL gives the first run no chance to tidy up, and `waitpid` makes sure it is gone before
    // this starts. Success therefore shows that the lock depends on a living holder, not on a
    // leftover file.
    const Result third = run({"--frames", "1"});
    EXPECT_EQ(third.exitCode, 0) << third.err;
}

TEST_F(AppTest, AnInputScriptThatCannotBeReadExitsOneNamingTheFileAndLine) {
    writeContent({{"Garden", goodScene}});
    const fs::path scripts = dir / "scripts";
    writeFile(scripts / "jump.txt", "0.5 down 800 450\n\n0.7 jump 1\n");
    // The first line is well formed. The second holds a number beyond the largest double, about
    // 1.8e308, which must be refused and not taken as infinity.
    writeFile(scripts / "far.txt", "0.5 key back\n1e400 quit\n");
    fs::create_directories(scripts / "folder.txt");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the program
    // has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo((scripts / "pipe.txt").c_str(), 0644), 0);
    struct Case {
        const char* name;
        fs::path script;
        std::string error;
    };
    const Case cases[] = {
        {"missing", scripts / "none.txt", (scripts / "none.txt").string() + ": the input script cannot be read: no such file"},
        {"a folder", scripts / "folder.txt", (scripts / "folder.txt").string() + ": the input script cannot be read: it is a folder"},
        {"a pipe", scripts / "pipe.txt", (scripts / "pipe.txt").string() + ": the input script cannot be read: not a regular file"},
        {"a bad line", scripts / "jump.txt", (scripts / "jump.txt").string() + ":3: unknown event 'jump'"},
        {"a time too large for a double", scripts / "far.txt", (scripts / "far.txt").string() + ":2: '1e400' is not a time in seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame count is given: the faulty script itself has to end the run, before anything is
        // dumped.
        const Result r = run({"--input", c.script.string(), "--dump", (dir / "out.json").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("[error] " + c.error), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.json"));
    }
}

TEST_F(AppTest, TheDefaultSaveFolderIsUnderTheUsersDataFolder) {
    writeContent({{"Garden", goodScene}});
    const std::string content = (dir / "content").string();
    // With XDG_DATA_HOME set, the save folder is made directly under it. These runs skip the `run`
    // helper, which would pass a save folder and hide the default.
    const Result xdg = quillmoor({"run", "--content", content, "--frames", "1"},
                                 "XDG_DATA_HOME=" + quoted((dir / "data").string()));
    EXPECT_EQ(xdg.exitCode, 0) << xdg.err;
    EXPECT_TRUE(fs::is_directory(dir / "data" / "quillmoor"));
    // The variable is removed first, since one inherited from the test's own environment would win
    // over HOME. What remains is the usual fallback, `.local/share` under the home folder.
    const Result home = quillmoor({"run", "--content", content, "--frames", "1"},
                                  "env -u XDG_DATA_HOME HOME=" + quoted((dir / "home").string()));
    EXPECT_EQ(home.exitCode, 0) << home.err;
    EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "quillmoor"));
}

TEST_F(AppTest, BadCommandLinesAreUsageErrors) {
    writeContent({{"Garden", goodScene}});
    const std::string content = (dir / "content").string();
    // Two limits that exclude each other, a screen size without a height, one with zero width,
    // negative amounts, words outside the accepted choices, a check without files, and no command
    // at all. The content folder is valid, so the command line is the one thing wrong.
    const std::vector<std::vector<std::string>> cases = {
        {"run", "--content", content, "--frames", "3", "--seconds", "1"},
        {"run", "--content", content, "--screen", "1600"},
        {"run", "--content", content, "--screen", "0x900"},
        {"run", "--content", content, "--frames", "-1"},
        {"run", "--content", content, "--permission", "maybe"},
        {"run", "--content", content, "--permission-answer", "later"},
        {"run", "--content", content, "--ads", "sometimes"},
        {"run", "--content", content, "--ads-delay", "-1"},
        {"check"},
        {},
    };
    for (const std::vector<std::string>& args : cases) {
        // `back()` on an empty vector is undefined, so the row without arguments needs its own
        // label.
        SCOPED_TRACE(args.empty() ? "no command" : args.back());
        const Result r = quillmoor(args);
        // 2 keeps a mistake in the call apart from 1, which means that the content or the run
        // failed.
        EXPECT_EQ(r.exitCode, 2) << r.err;
    }
}

// A hub that saves its settings on quit, and a node that would fire when the scene unloads unless
// the quit came first (after the quit event it fires nothing).
const char* const hubScene = R"({ "objects": [
    { "id": "hub", "name": "Hub", "components": [ { "type": "UISceneManager", "fields": { "gameData": { "asset": "GameData" } } } ] },
    { "id": "probe", "name": "Probe", "components": [ { "type": "ActionAutoCall",
      "fields": { "checkFun": "disable", "actionList": [ { "action": { "ref": "off" }, "delayTime": 0 } ] } } ] },
    { "id": "off", "name": "Off", "components": [ { "type": "Action_Base", "fields": { "debugText": "fired on disable" } } ] } ] })";

// Ends a run in three ways and checks the same two traces for each: what the hub wrote to the save
// file, and the text that the probe would log if it were disabled before the quit event.
TEST_F(AppTest, TheEndOfARunIsTheApplicationQuittingBeforeTheScenesUnload) {
    writeContent({{"Hub", hubScene}});
    // The asset that the hub's `gameData` field refers to; its music setting is on, which is the
    // value looked for in the save file.
    writeFile(dir / "content" / "assets" / "GameData.json",
              R"({ "type": "GameData", "fields": { "LanguageCode": "ENG", "IsMusicMute": true } })");
    writeFile(dir / "quit.txt", "0.1 quit\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // The last row allows five seconds, but its script quits at 0.1 s, so the script is what ends
    // that run.
    const Case cases[] = {
        {"after its frames", {"--frames", "3"}},
        {"after its seconds", {"--seconds", "0.2"}},
        {"by the input script's quit", {"--seconds", "5", "--input", (dir / "quit.txt").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A save file of another entry: the hub finds saves and writes its settings only on quit.
        fs::remove_all(dir / "saves");
        // Rewritten for each case after the folder is cleared; otherwise the settings saved by one
        // case could pass the check of the next.
        writeFile(dir / "saves" / "saveData.json", R"({ "entries": { "marker": { "type": "bool", "value": true } } })");
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The probe calls its action when it is disabled, as unloading does. Silence means that
        // the quit event had already reached it.
        EXPECT_EQ(r.err.find("fired on disable"), std::string::npos) << "the quit came before the disables\n" << r.err;
        // With exceptions switched off, text that does not parse gives a discarded value, and the
        // next line reports it as an ordinary test failure.
        nlohmann::json saved = nlohmann::json::parse(readFile(dir / "saves" / "saveData.json"), nullptr, false);
        ASSERT_TRUE(saved.is_object());
        // This entry was not in the file written above, so it must come from this run.
        EXPECT_EQ(saved["entries"]["isMusic"]["value"], true) << "the hub saved on quit";
        // Saving adds to the entries already in the file instead of replacing them.
        EXPECT_EQ(saved["entries"]["marker"]["value"], true);
    }
}

// Unlike a broken start scene, the failure here comes in the middle of a run, so the exit code is
// 1 and the dump is written all the same.
TEST_F(AppTest, ASceneChangeToASceneThatCannotLoadFailsTheRunNamingTheFaultAndStillDumps) {
    // The start scene asks the hub's manager for a full reset: a load of the build list's first scene.
    const char* const start = R"({ "objects": [
        { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager" } ] },
        { "id": "go", "name": "Go", "components": [ { "type": "ActionAutoCall", "fields": { "checkFun": "start", "nextAction": [ { "ref": "reset" } ] } } ] },
        { "id": "reset", "name": "Reset", "components": [ { "type": "ActionCallSendFunction",
          "fields": { "gameObject": { "ref": "gm" }, "fuctionName": "resetAllCall" } } ] } ] })";
    // Broken stands first in the build list, which makes it the target of the reset; the run below
    // avoids it at the start by asking for Start by name.
    writeContent({{"Broken", brokenScene}, {"Start", start}});
    const Result r = run({"--scene", "Start", "--frames", "5", "--dump", (dir / "out.json").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The message gives the file, the object's id and name, and the field, as `check` would have
    // to for the same scene text.
    EXPECT_NE(r.err.find("[error] " + (dir / "content" / "scenes" / "Broken.json").string() + ": object \"gate\" (Gate), field \"transform.position\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[error] The run failed with"), std::string::npos) << r.err;
    // Parsed without exceptions, so a missing or damaged dump is reported by the assertion below.
    const nlohmann::json dump = nlohmann::json::parse(readFile(dir / "out.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object()) << "the frames ran, so the state is dumped";
    EXPECT_EQ(dump["scenes"][0]["scene"], "Start") << "the running scene stays";
}

TEST_F(AppTest, CheckWarnsAboutChainsThatRunThemselvesWithoutAWaitAndStillPasses) {
    const fs::path file = dir / "Loop.json";
    // Bell leads to Echo and Echo back to Bell, and neither has a delay that would break the
    // chain.
    writeFile(file, R"({ "objects": [
        { "id": "a", "name": "Bell", "components": [ { "type": "Action_Base", "fields": { "nextAction": [ { "ref": "b" } ] } } ] },
        { "id": "b", "name": "Echo", "components": [ { "type": "Action_Base", "fields": { "nextAction": [ { "ref": "a" } ] } } ] } ] })");
    const Result r = quillmoor({"check", file.string()});
    // A warning does not count as an error: the exit code stays 0 and the file still gets its "no
    // errors" line.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[warning] " + file.string() +
                         ": Bell (Action_Base) and Echo (Action_Base) run each other without a wait; a run stops such a "
                         "chain after 256 nested calls\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(file.string() + ": no errors"), std::string::npos) << r.err;
}

TEST_F(AppTest, CheckRefusesWhatItCannotReadWithoutWaitingOrAborting) {
    const fs::path pipe = dir / "Pipe.json";
    // A pipe without a writer would block a plain read for ever, while `/dev/zero` in the table
    // below would deliver bytes without end.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    writeFile(dir / "Huge.json", R"({ "objects": [ { "id": "a", "layer": 1e400 } ] })");
    std::string deep = R"({ "objects": [ )";
    // Each round opens an object and its list of children, and the second loop closes them again,
    // so the text is valid JSON and its depth is the one thing wrong with it.
    for (int i = 0; i < 3000; ++i) deep += R"({ "id": "n)" + std::to_string(i + 1) + R"(", "children": [ )";
    for (int i = 0; i < 3000; ++i) deep += "] } ";
    writeFile(dir / "Deep.json", deep + "] }");
    struct Case {
        const char* name;
        std::string file;
        std::string error;
    };
    // Column 38 is where 1e400 begins, counted from 1. Objects are numbered from n1 at the first
    // level, so n256 stands on the last permitted level and its children are what the error names.
    const Case cases[] = {
        {"a FIFO nobody writes", pipe.string(), pipe.string() + ": cannot be read (not a regular file)"},
        {"an endless device", "/dev/zero", "/dev/zero: cannot be read (not a regular file)"},
        {"a number too large for a double", (dir / "Huge.json").string(),
         (dir / "Huge.json").string() + ": line 1, column 38: number too large for a double: 1e400"},
        {"children 3,000 deep", (dir / "Deep.json").string(),
         (dir / "Deep.json").string() + ": object \"n256\", field \"children\": objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reader that waits or reads for ever is stopped by the timeout, with its own exit code.
        const Result r = quillmoor({"check", c.file}, "timeout 60");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("[error] " + c.error + "\n"), std::string::npos) << r.err;
    }
}

// The scene file has no "scene" field, so the name in the dump comes from the file name, with
// bytes that JSON text cannot carry as they are.
TEST_F(AppTest, RunDumpsAStateWhoseSceneNameIsNotUtf8) {
    writeContent({{"Start", R"({ "objects": [ { "id": "start" } ] })"}});
    const fs::path scene = dir / "Caf\xE9.json";  // Latin-1, as an old archive may name it
    writeFile(scene, R"({ "objects": [ { "id": "gate", "name": "Gate" } ] })");
    const Result r = run({"--scene", scene.string(), "--frames", "1", "--dump", (dir / "out.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(readFile(dir / "out.json"));
    // The lone byte E9 is not valid UTF-8 and is replaced by U+FFFD, whose encoding is EF BF BD.
    // The rest of the name is kept.
    EXPECT_EQ(dump["scenes"][0].at("scene"), "Caf\xEF\xBF\xBD");
    EXPECT_EQ(objectNames(dump["scenes"][0].at("objects")), (std::vector<std::string>{"Gate"}));
}
