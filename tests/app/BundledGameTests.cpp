// The bundled game run for real through the quillmoor executable: from the first scene through
// the login step and the loader scene into the first stage or the menu, across runs that share a
// save folder.
#include "render/Texture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Played {
    int exitCode = -1;
    std::vector<std::string> log;  // stderr lines
    json dump;
    std::string dumpText;

    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    /// True when `lines` appear in the log in this order (other lines between them).
    bool loggedInOrder(const std::vector<std::string>& lines) const {
        auto at = log.begin();
        for (const std::string& l : lines) {
            at = std::find(at, log.end(), l);
            if (at == log.end()) return false;
            ++at;
        }
        return true;
    }
    /// Names of the dumped scenes, in order.
    std::vector<std::string> scenes() const {
        std::vector<std::string> names;
        for (const json& s : dump.at("scenes")) names.push_back(s.at("scene").get<std::string>());
        return names;
    }
    /// The first dumped object called `name` (searched depth first), or null.
    const json* object(const std::string& name) const {
        const json* found = nullptr;
        auto visit = [&](auto& self, const json& objects) -> void {
            for (const json& o : objects) {
                if (found) return;
                if (o.at("name") == name) found = &o;
                else self(self, o.at("children"));
            }
        };
        for (const json& s : dump.at("scenes")) visit(visit, s.at("objects"));
        return found;
    }
    /// The world position of object `name`; NaN when it is missing.
    std::array<float, 3> position(const std::string& name) const {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const json* o = object(name);
        if (!o) return {nan, nan, nan};
        return o->at("transform").at("position").get<std::array<float, 3>>();
    }
    /// The world yaw of object `name` in degrees.
    float yaw(const std::string& name) const {
        const json* o = object(name);
        return o ? o->at("transform").at("rotation").at(1).get<float>() : std::numeric_limits<float>::quiet_NaN();
    }
    /// The emission colour of the renderer on object `name`.
    std::array<float, 4> emission(const std::string& name) const {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const json material = fields(name, "Renderer")["material"];
        if (material.is_object())
            for (const json& c : material["colors"])
                if (c["key"] == "_EmissionColor") return c["value"].get<std::array<float, 4>>();
        return {nan, nan, nan, nan};
    }
    /// The fields of the first component `type` of object `name`.
    json fields(const std::string& name, const std::string& type) const {
        if (const json* o = object(name))
            for (const json& c : o->at("components"))
                if (c.at("type") == type) return c.at("fields");
        return nullptr;
    }
};

// The bundled content leaves the configuration sheet's address unset.
const std::string sheetError = "[error] Error downloading : only https addresses are downloaded";

class BundledGame : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("qmr_game_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path saves() const { return dir / "saves"; }

    /// A copy of the save folder as it is now, for runs that must start from the same saves.
    fs::path keepSaves() const {
        const fs::path kept = dir / "kept";
        fs::remove_all(kept);
        fs::copy(saves(), kept, fs::copy_options::recursive);
        return kept;
    }
    void restoreSaves(const fs::path& kept) const {
        fs::remove_all(saves());
        fs::copy(kept, saves(), fs::copy_options::recursive);
    }

    /// The bundled content for `seconds` (3 by default), saving into the test's folder, with `extra` options.
    Played play(const std::vector<std::string>& extra = {}, float seconds = 3) {
        std::string command = quoted(QMR_EXE) + " run --seconds " + std::to_string(seconds) + " --save-dir " +
                              quoted(saves().string()) +
                              " --dump " + quoted((dir / "dump.json").string());
        for (const std::string& a : extra) command += " " + quoted(a);
        command += " >/dev/null 2>" + quoted((dir / "stderr.txt").string());
        const int status = std::system(command.c_str());
        Played r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(readFile(dir / "stderr.txt"));
        for (std::string line; std::getline(lines, line);)
            r.log.push_back(line.rfind("[info] ", 0) == 0 ? line.substr(7) : line);
        r.dumpText = readFile(dir / "dump.json");
        r.dump = json::parse(r.dumpText, nullptr, false);
        return r;
    }

    /// The options that play `script` as the run's input.
    std::vector<std::string> input(const std::string& script) const {
        const fs::path file = dir / "input.txt";
        std::ofstream(file, std::ios::binary) << script;
        return {"--input", file.string()};
    }
    /// A copy of the bundled content whose stage hub takes `fields`, as the options that run it.
    std::vector<std::string> stageHubWith(const json& fields) const {
        const fs::path content = dir / "content";
        fs::copy(fs::path(QMR_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        const fs::path scene = content / "scenes" / "TEMPLE.json";
        json stage = json::parse(readFile(scene));
        for (json& o : stage["objects"])
            if (o["name"] == "MovePoint")
                for (json& c : o["components"])
                    if (c["type"] == "MovePoint") c["fields"].update(fields);
        std::ofstream(scene, std::ios::binary) << stage.dump(2);
        return {"--content", content.string()};
    }

    json saveFile() const { return json::parse(readFile(saves() / "saveData.json"), nullptr, false); }
    json saved(const std::string& tag) const { return saveFile()["entries"][tag]["value"]; }
    void seed(const std::string& tag, const std::string& type, json value, const std::string& name = "saveData") {
        json file = json::parse(readFile(saves() / (name + ".json")), nullptr, false);
        if (file.is_discarded() || file.is_null()) file = {{"entries", json::object()}};
        file["entries"][tag] = {{"type", type}, {"value", value}};
        fs::create_directories(saves());
        std::ofstream(saves() / (name + ".json"), std::ios::binary) << file.dump(2);
    }
    std::vector<std::string> attributionEvents() const {
        std::vector<std::string> events;
        std::istringstream lines(readFile(saves() / "attribution.log"));
        for (std::string line; std::getline(lines, line);) events.push_back(line);
        return events;
    }
};

TEST_F(BundledGame, AFreshSaveFolderStartsTheFirstStageThroughTheLoaderScene) {
    const Played r = play();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"초기 데이터 불러오기", "파일이 없어요", "로그인 요청합니다", "중간씬 시작TEMPLE",
                                 "중간씬 끝", "다음씬 시작", "액션 발동 : 사원 입구", "다음씬 끝"}));
    EXPECT_TRUE(r.logged("UI 로그인 성공"));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
    const json hub = r.fields("UISceneManager", "UISceneManager");
    EXPECT_EQ(hub["thisStage"], "TEMPLE");
    EXPECT_EQ(hub["isSceneChange"], false);
    ASSERT_NE(r.object("Loading"), nullptr);
    EXPECT_EQ(r.object("Loading")->at("active"), false) << "the stage start turns the loading panel off";
    EXPECT_EQ(saved("IsFirstSetting"), true);
    EXPECT_EQ(saved("login"), true);
    EXPECT_EQ(saved("oneStageLockOff"), 0);
    EXPECT_EQ(attributionEvents(), (std::vector<std::string>{"Application Start"}));
}

TEST_F(BundledGame, TheStartScreenShowsTheVersionAndTheUnsetSheetAddressIsLogged) {
    const Played r = play({}, 0.2f);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.fields("VersionLabel", "Text")["text"], "Ver_1.0.0");
    EXPECT_TRUE(r.loggedInOrder({"구글 데이터 초기화", sheetError}));
}

TEST_F(BundledGame, ASecondRunFromTheSameSavesStartsTheFirstStageAgainWithoutFirstRunWork) {
    ASSERT_EQ(play().exitCode, 0);
    const Played r = play();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.logged("파일이 없어요"));
    EXPECT_TRUE(r.loggedInOrder({"로그인 요청합니다", "중간씬 시작TEMPLE", "다음씬 끝"}));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
    EXPECT_EQ(attributionEvents(), (std::vector<std::string>{"Application Start", "Application Start"}));
}

TEST_F(BundledGame, ASecondRunWithASavedCheckpointResumesThere) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_HALL", "saveDataStage");
    const Played r = play();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"중간씬 시작TEMPLE", "액션 발동 : 안쪽 회랑", "다음씬 끝"}));
    EXPECT_FALSE(r.logged("액션 발동 : 사원 입구")) << "no fresh start when a checkpoint is saved";
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
    // The hall ends the stage: its reward grants the clear at once.
    EXPECT_TRUE(r.logged("광고 보여주세요"));
    EXPECT_EQ(attributionEvents().back(), "Clear Stage : TEMPLE");
}

TEST_F(BundledGame, TheFirstScenesPromptIsTheTextTableRowInTheSavedLanguage) {
    const Played english = play({}, 0.2f);
    ASSERT_EQ(english.exitCode, 0);
    EXPECT_EQ(english.fields("StartLabel", "Text")["text"], "Tap to start");
    seed("languageCode", "int", 1);  // KOR
    const Played korean = play({}, 0.2f);
    EXPECT_EQ(korean.fields("StartLabel", "Text")["text"], "화면을 터치하세요");
}

TEST_F(BundledGame, ASavedLaterStageGoesToTheMenuScene) {
    ASSERT_EQ(play().exitCode, 0);
    seed("oneStageLockOff", "int", 1);
    const Played r = play();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"중간씬 시작MidStage", "중간씬 끝", "다음씬 끝"}));
    EXPECT_FALSE(r.logged("액션 발동 : 사원 입구"));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MidStage", "DontDestroyOnLoad"}));
    EXPECT_EQ(r.fields("UISceneManager", "UISceneManager")["thisStage"], "MidStage");
    EXPECT_EQ(r.object("Loading")->at("active"), false);
    EXPECT_EQ(saved("oneStageLockOff"), 1) << "the menu does not reset progress";
}

TEST_F(BundledGame, AFailedSignInTurnsAutomaticSignInOffForTheNextRun) {
    const Played failed = play({"--sign-in", "fail"});
    ASSERT_EQ(failed.exitCode, 0);
    EXPECT_TRUE(failed.logged("UI 로그아웃 성공"));
    EXPECT_EQ(saved("login"), false);
    EXPECT_EQ(failed.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"})) << "the game goes on";
    const Played next = play();
    ASSERT_EQ(next.exitCode, 0);
    EXPECT_FALSE(next.logged("로그인 요청합니다"));
    EXPECT_EQ(next.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
}

TEST_F(BundledGame, AnUnknownSignInSettingIsRefusedOnTheCommandLineAndInTheContent) {
    EXPECT_EQ(play({"--sign-in", "maybe"}).exitCode, 2) << "a usage error";

    const fs::path content = dir / "content";
    fs::copy(fs::path(QMR_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    json project = json::parse(readFile(content / "project.json"));
    project["firstRun"]["signIn"] = "sometimes";
    std::ofstream(content / "project.json", std::ios::binary) << project.dump(2);
    const Played r = play({"--content", content.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.logged("[error] " + (content / "project.json").string() +
                         ": firstRun \"signIn\" must be \"succeed\" or \"fail\""));
    EXPECT_EQ(play({"--content", content.string(), "--sign-in", "succeed"}).exitCode, 0) << "the option wins";
}

} // namespace

TEST_F(BundledGame, TheFirstStageWalksThePlayerPastThePillarWithTheCompanionBehindAndTheStatueFacingIt) {
    const Played r = play({}, 12);
    ASSERT_EQ(r.exitCode, 0);
    const auto player = r.position("Zuror");
    const auto point = r.position("WalkPoint");
    EXPECT_LT(std::hypot(player[0] - point[0], player[2] - point[2]), 0.05f) << "snapped onto the walk point";
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 문 앞 도착"})) << "the walk-in chained on arrival";
    const auto servant = r.position("Servant");
    const auto post = r.position("ServantPost");
    EXPECT_LT(std::hypot(servant[0] - post[0], servant[2] - post[2]), 0.35f);
    EXPECT_TRUE(r.logged("액션 발동 : 시종 도착")) << "the servant's mover chained on arrival";

    // Behind: on the far side of the player from where it faces, and close.
    const float yaw = r.yaw("Zuror") * 3.14159265f / 180;
    const auto companion = r.position("Companion");
    const float dx = companion[0] - player[0], dz = companion[2] - player[2];
    EXPECT_LT(dx * std::sin(yaw) + dz * std::cos(yaw), -1.0f);
    EXPECT_LT(std::hypot(dx, dz), 2.5f);
    EXPECT_FLOAT_EQ(companion[1], 0) << "the companion keeps its height";

    const auto statue = r.position("Statue");
    const float facing = std::atan2(player[0] - statue[0], player[2] - statue[2]) * 180 / 3.14159265f;
    EXPECT_NEAR(std::remainder(r.yaw("Statue") - facing, 360.0f), 0, 1.0f);
    EXPECT_NEAR(r.yaw("Gate"), 90, 0.01f) << "the gate turned a quarter";
}

// After the walk-in the stage saves its checkpoint, shakes the camera, shows the statue and comes
// back to the player, then runs the hall: a watched trap corner, a slow-motion challenge that fails
// untouched, and the way out at the gate. The rig follows the player throughout.
TEST_F(BundledGame, TheWalkInSavesTheCheckpointShowsTheStatueAndOpensTheHall) {
    const Played r = play({}, 16);
    ASSERT_EQ(r.exitCode, 0);
    const json stageSave = json::parse(readFile(saves() / "saveDataStage.json"), nullptr, false);
    EXPECT_EQ(stageSave["entries"]["TEMPLE"]["value"], "TEMPLE_HALL");
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 문 앞 도착", "액션 발동 : 안쪽 회랑", "액션 발동 : 도전 실패"}));
    const auto player = r.position("Zuror");
    const auto rig = r.position("CameraRig");
    EXPECT_LT(std::hypot(rig[0] - player[0], rig[2] - player[2]), 0.05f) << "the rig is back on the player";
    EXPECT_EQ(r.fields("CameraRig", "FollowCam")["followObj"], json({{"ref", "player"}}));
}

// The stage's intro timeline plays from its start: the door's animator opens at 1 s, the banner
// shows from 1.5 s and a signal at 2.5 s runs a node; the player holds its end. 28 s after the
// hall opens (about 40 s into a fresh run) a call by name turns the camera rig a quarter.
TEST_F(BundledGame, TheIntroPlaysAtTheStagesStartAndTheCameraRigTurnsAQuarterLongAfter) {
    const Played before = play({}, 30);
    ASSERT_EQ(before.exitCode, 0);
    EXPECT_EQ(before.fields("CameraRig", "FollowCam")["camRoatateNum"], 0) << "no turn while the other runs tap";
    fs::remove_all(saves());
    const Played r = play({}, 44);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.fields("IntroDoor", "Animator")["stateName"], "Open");
    ASSERT_NE(r.object("IntroBanner"), nullptr);
    EXPECT_EQ(r.object("IntroBanner")->at("active"), true);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "액션 발동 : intro signal"), 1);
    const json director = r.fields("IntroDirector", "TimelinePlayer");
    EXPECT_EQ(director["time"], 3);
    EXPECT_EQ(director["playing"], true) << "held at the end";
    EXPECT_EQ(r.fields("CameraRig", "FollowCam")["camRoatateNum"], 1);
    EXPECT_NEAR(r.yaw("CameraRig"), 90, 0.01f);
}

// Taps once the hall runs (about 12 s in), with the rig on the player at the walk point (0, 0, 6):
// (707, 711) is the floor by the trap corner at (-5, 0, 9), (961, 565) the floor before the gate.
TEST_F(BundledGame, WalkingIntoTheTrapCornerEndsTheRunAndTheStagePlaysAgainFromItsCheckpoint) {
    const Played r = play(input("13 down 707 711\n13.05 up 707 711\n"), 26);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 안쪽 회랑", "코루틴 리스트에서 제거trap", "이전씬 시작TEMPLE",
                                 "다음씬 시작", "액션 발동 : 안쪽 회랑"}));
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "액션 발동 : 사원 입구"), 1) << "no fresh start the second time";
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
    const auto player = r.position("Zuror");
    EXPECT_LT(std::hypot(player[0], player[2] + 6), 0.1f) << "back at the stage's start";
    const auto rig = r.position("CameraRig");
    EXPECT_LT(std::hypot(rig[0] - player[0], rig[2] - player[2]), 0.05f) << "the camera follows the player again";
}

TEST_F(BundledGame, TheWayOutAtTheGateLeavesForTheMenuScene) {
    const Played r = play(input("13 down 961 565\n13.05 up 961 565\n"), 22);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.logged("코루틴 리스트에서 제거exit"));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MidStage", "DontDestroyOnLoad"}));
}

// The walk-in's arrival lifts the gate leaf open with a tween of a second and a half.
TEST_F(BundledGame, TheArrivalAtTheWalkPointLiftsTheGateLeafOpen) {
    const Played r = play({}, 14);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 문 앞 도착"}));
    const auto leaf = r.position("GateWorks_Leaf");
    EXPECT_FLOAT_EQ(leaf[0], 0);
    EXPECT_FLOAT_EQ(leaf[1], 4.5f) << "lifted to its open height";
    EXPECT_FLOAT_EQ(leaf[2], 10.6f);
}

TEST_F(BundledGame, TwoRunsOfTheFirstStageDumpTheSame) {
    const Played first = play({}, 5);
    fs::remove_all(saves());
    const Played second = play({}, 5);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_FALSE(first.dumpText.empty());
    EXPECT_TRUE(first.dumpText == second.dumpText) << "the runs differ";
}

// Taps on the first stage. The stage opens at about 1.3 s of the run and its walk zone starts the
// player off at about 1.8 s; until then the camera rig stands on the player's start, and these
// pixels show: (709, 648) the floor at (-4, 0, -4), (1073, 428) the top of the brazier at
// (4, 1, -4), (1460, 760) the menu button in the top right corner with the floor at (2.6, 0, 6)
// behind it. A camera that follows the player may have moved a little by the tap.
constexpr float tapHitRange = 0.3f;

TEST_F(BundledGame, AFloorTapOnTheFirstStageWalksThePlayerToTheMarkerWhereTheTapHit) {
    const Played r = play(input("1.9 down 709 648\n1.95 up 709 648\n"), 8);
    ASSERT_EQ(r.exitCode, 0);
    const auto marker = r.position("MovePoint");
    EXPECT_NEAR(marker[0], -4, tapHitRange);
    EXPECT_NEAR(marker[1], 0, 0.01f) << "on the floor";
    EXPECT_NEAR(marker[2], -4, tapHitRange);
    const auto player = r.position("Zuror");
    EXPECT_LT(std::hypot(player[0] - marker[0], player[2] - marker[2]), 0.3f) << "the tap took over the walk";
    EXPECT_EQ(r.fields("MovePoint", "MovePoint")["pointState"], "Player");
}

// The menu button opens the menu, which stops time, so a run with the tap no longer matches one
// without it; what still holds is that the tap never reached the world: the input hub is as it
// would be untouched, but for its hold clock and its time stop.
TEST_F(BundledGame, ATapOnTheMenuButtonOpensTheMenuAndNeverReachesTheWorld) {
    const Played untouched = play({}, 3);
    fs::remove_all(saves());
    const Played tapped = play(input("1.9 down 1460 760\n1.95 up 1460 760\n"), 3);
    ASSERT_EQ(tapped.exitCode, 0);
    auto inputHub = [](const Played& r) {
        json fields = r.fields("MovePoint", "MovePoint");
        fields.erase("dragTime");
        fields.erase("isTimeStop");
        return json{{"transform", r.object("MovePoint")->at("transform")}, {"fields", fields}};
    };
    EXPECT_GT(tapped.fields("MovePoint", "MovePoint")["dragTime"].get<double>(), 1.9);
    EXPECT_TRUE(inputHub(untouched) == inputHub(tapped)) << "the tap reached the world";
    EXPECT_EQ(tapped.fields("GameManager", "GameManager")["isMenu"], true);
    EXPECT_EQ(tapped.object("MenuOptions")->at("active"), true);
}

TEST_F(BundledGame, TheMenuButtonStopsTimeAndShowsTheOptionsAndClosingStartsTimeAgain) {
    const std::string openMenu = "1.9 down 1460 760\n1.95 up 1460 760\n";
    const Played open = play(input(openMenu), 3);
    ASSERT_EQ(open.exitCode, 0);
    EXPECT_EQ(open.fields("Zuror", "PlayerCtrl")["isTimeStop"], true);
    EXPECT_EQ(open.object("MenuButton")->at("active"), false);
    EXPECT_EQ(open.object("MenuOptions")->at("active"), true);
    EXPECT_EQ(open.object("PointerMark")->at("active"), false) << "the time-stop objects hide";
    fs::remove_all(saves());
    const Played later = play(input(openMenu), 4);
    EXPECT_EQ(later.position("Zuror"), open.position("Zuror")) << "nothing moves while the menu is open";

    fs::remove_all(saves());
    const Played closed = play(input(openMenu + "2.5 down 800 450\n2.55 up 800 450\n"), 4);
    ASSERT_EQ(closed.exitCode, 0);
    EXPECT_EQ(closed.fields("GameManager", "GameManager")["isMenu"], false);
    EXPECT_EQ(closed.fields("Zuror", "PlayerCtrl")["isTimeStop"], false);
    EXPECT_EQ(closed.object("MenuButton")->at("active"), true);
    EXPECT_EQ(closed.object("MenuOptions")->at("active"), false);
    EXPECT_EQ(closed.object("PointerMark")->at("active"), true) << "and come back";
    const auto frozen = open.position("Zuror");
    const auto moved = closed.position("Zuror");
    EXPECT_GT(std::hypot(moved[0] - frozen[0], moved[2] - frozen[2]), 0.1f) << "the walk went on after the close";
}

TEST_F(BundledGame, TheMenusScreenshotButtonCapturesAndTheSaveButtonWritesAPictureOfTheScreen) {
    // Open the menu, capture, then save from the preview.
    const Played r = play(input("1.9 down 1460 760\n1.95 up 1460 760\n2.5 down 800 250\n2.55 up 800 250\n"
                                "3.2 down 600 150\n3.25 up 600 150\n"),
                          4);
    ASSERT_EQ(r.exitCode, 0) << readFile(dir / "stderr.txt");
    std::vector<fs::path> pictures;
    const fs::path album = saves() / "Gallery" / "Quillmoor";
    if (fs::exists(album))
        for (const auto& entry : fs::directory_iterator(album)) pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].extension(), ".png");
    int width = 0, height = 0;
    EXPECT_TRUE(engine::Texture::readPng(pictures[0], width, height));
    EXPECT_EQ(std::pair(width, height), std::pair(1600, 900));
    EXPECT_EQ(r.object("MenuButton")->at("active"), false) << "the menu is still open";
    EXPECT_EQ(r.object("ScreenshotMenu")->at("active"), true);
}

TEST_F(BundledGame, StickInputWalksThePlayerTheWayTheCameraLooks) {
    std::vector<std::string> options = stageHubWith({{"inputType", "joypad"}});
    const std::vector<std::string> stick = input("1.9 axis moveY 1\n3.4 axis moveY 0\n");
    options.insert(options.end(), stick.begin(), stick.end());
    const Played r = play(options, 5);
    ASSERT_EQ(r.exitCode, 0);
    // The camera looks along (-1, 0, 1) on the floor; the player starts at (0, 0, -6).
    const auto player = r.position("Zuror");
    const float dx = player[0], dz = player[2] + 6;
    EXPECT_GT(std::hypot(dx, dz), 2.0f) << "the stick walked the player";
    EXPECT_NEAR(std::atan2(dx, dz) * 180 / 3.14159265f, -45, 5) << "heading";
    const auto marker = r.position("MovePoint");
    EXPECT_LT(std::hypot(marker[0] - player[0], marker[2] - player[2]), 1.05f) << "the marker leads by a step";
}

TEST_F(BundledGame, ATappedBrazierGlowsUntilTheNextTapAndGetsItsColoursBack) {
    const Played lit = play(input("1.9 down 1073 428\n1.95 up 1073 428\n"), 3);
    ASSERT_EQ(lit.exitCode, 0);
    const auto marker = lit.position("MovePoint");
    EXPECT_NEAR(marker[1], 1, 0.01f) << "the tap hit the brazier's top";
    for (const char* part : {"Brazier", "Bowl"}) {
        SCOPED_TRACE(part);
        const auto e = lit.emission(part);
        // About a second into the pulse from white: every channel the same, near black.
        EXPECT_NEAR(e[0], 0.13f, 0.05f);
        EXPECT_FLOAT_EQ(e[1], e[0]);
        EXPECT_FLOAT_EQ(e[2], e[0]);
    }

    fs::remove_all(saves());
    const Played after = play(input("1.9 down 1073 428\n1.95 up 1073 428\n2.5 down 709 648\n2.55 up 709 648\n"), 3);
    ASSERT_EQ(after.exitCode, 0);
    EXPECT_EQ(after.emission("Brazier"), (std::array<float, 4>{0.1f, 0.05f, 0, 1}));
    EXPECT_EQ(after.emission("Bowl"), (std::array<float, 4>{0.3f, 0.1f, 0, 1}));
    EXPECT_EQ(after.fields("Bowl", "Renderer")["material"]["keywords"], json::array({"_EMISSION"}));
}

namespace {

/// A copy of the bundled content in `dir`, with `edit` applied to the scene file `scene`.
fs::path contentWithScene(const fs::path& dir, const std::string& scene, const std::function<void(json&)>& edit) {
    const fs::path content = dir / "content";
    fs::copy(fs::path(QMR_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path file = content / "scenes" / (scene + ".json");
    json data = json::parse(readFile(file));
    edit(data);
    std::ofstream(file, std::ios::binary) << data.dump(2);
    return content;
}

} // namespace

TEST_F(BundledGame, TheVideoScenePlaysItsClipAndGoesOnToTheMenuThroughTheHub) {
    // Nothing in the bundled flow leads to the video yet, so the start screen's login step is
    // replaced by a change to it.
    const fs::path content = contentWithScene(dir, "Start", [](json& start) {
        for (json& o : start["objects"])
            for (json& child : o["children"])
                if (child["id"] == "login")
                    child["components"] = json::array(
                        {{{"type", "ActionChangeScene"}, {"fields", {{"sceneName", "Video"}}}}});
    });
    const Played r = play({"--content", content.string()}, 9);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"이전씬 시작Video", "다음씬 끝", "Video: Opening plays on VideoScreen",
                                 "이전씬 시작MidStage", "다음씬 끝"}));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MidStage", "DontDestroyOnLoad"}));
    EXPECT_EQ(r.fields("UISceneManager", "UISceneManager")["thisStage"], "MidStage");
    for (const std::string& line : r.log) {
        if (line == sheetError) continue;
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
    }
}

TEST_F(BundledGame, TheVideoSceneRunOnItsOwnPlaysTheClipAndLoadsTheMenuByName) {
    const Played early = play({"--scene", "Video"}, 4);
    ASSERT_EQ(early.exitCode, 0);
    EXPECT_EQ(early.scenes(), (std::vector<std::string>{"Video", "DontDestroyOnLoad"})) << "0.5 s delay and a 4 s clip are not over yet";
    EXPECT_EQ(early.fields("VideoScreen", "VideoPlayer")["playing"], true);

    const Played r = play({"--scene", "Video"}, 6);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.logged("Video: Opening plays on VideoScreen"));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MidStage", "DontDestroyOnLoad"}));
}

TEST_F(BundledGame, TheFirstStageHidesTheTapMarkerWhileTimeIsStopped) {
    struct Case {
        const char* name;
        std::vector<float> toggles;  // real seconds at which time stops, then starts again
        bool markerActive;
    };
    const Case cases[] = {
        {"stopped when the run ends", {1.0f}, false},
        {"stopped and started again", {1.0f, 2.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "content");
        fs::remove_all(saves());
        const fs::path content = contentWithScene(dir, "TEMPLE", [&](json& stage) {
            json entries = json::array();
            for (float at : c.toggles) entries.push_back({{"action", {{"ref", "pauseToggle"}}}, {"delayTime", at}});
            stage["objects"].push_back(
                {{"id", "pauser"}, {"name", "Pauser"},
                 {"components", {{{"type", "ActionAutoCall"},
                                  {"fields", {{"checkFun", "start"}, {"isRealTime", true}, {"actionList", entries}}}}}},
                 {"children", {{{"id", "pauseToggle"}, {"name", "PauseToggle"},
                                {"components", {{{"type", "ActionCallTimeStop"}}}}}}}});
        });
        // The stage starts a little over a second into the run, so the stop comes at about 2.2 s.
        const Played r = play({"--content", content.string()}, 4);
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_NE(r.object("PointerMark"), nullptr);
        EXPECT_EQ(r.object("PointerMark")->at("active"), c.markerActive);
        EXPECT_EQ(r.fields("PauseHide", "TimeStopEnable")["checkEnableArr"], json::array({true}));
    }
}

// The torch by the north wall is lit as the stage opens, rocks drop from a pool at (-6.5, 3, 5.5)
// every three seconds and lie on the floor for a while, and the crate at (7, 0.5, 0) is pushed
// north two seconds in.
TEST_F(BundledGame, TheTorchBurnsRocksDropFromTheirPoolAndTheCrateIsPushed) {
    const Played r = play({}, 9);
    ASSERT_EQ(r.exitCode, 0);
    const json torch = r.fields("Torch", "ParticleSystem");
    EXPECT_EQ(torch["isPlaying"], true);
    EXPECT_GT(torch["particleCount"].get<int>(), 0);

    const json* pool = r.object("RockPool");
    ASSERT_NE(pool, nullptr);
    int rocks = 0;
    int lying = 0;
    for (const json& rock : pool->at("children")) {
        if (rock.at("name") != "Rock") continue;
        ++rocks;
        const auto at = rock.at("transform").at("position").get<std::array<float, 3>>();
        if (rock.at("active") == true && std::hypot(at[0] + 6.5f, at[2] - 5.5f) < 0.5f && std::abs(at[1] - 0.25f) < 0.05f)
            ++lying;
    }
    EXPECT_EQ(rocks, 5) << "the pool's copies, one in use at a time";
    EXPECT_EQ(lying, 1) << "the last rock dropped lies on the floor below the drop point";
    EXPECT_EQ(r.object("Rock")->at("active"), false) << "the template stays put away";

    const auto crate = r.position("Crate");
    EXPECT_GT(crate[2], 0.1f) << "pushed away from the push point south of it";
    EXPECT_LT(crate[2], 2.0f);
    EXPECT_NEAR(crate[0], 7, 0.5f);
}

TEST_F(BundledGame, TheSwingingPropsClipEventRunsItsChimeRowOnce) {
    // The event comes each two seconds from about 2.1 s on; the row is spent after the first.
    const Played r = play({}, 5.5f);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "액션 발동 : AnimProp chime"), 1) << "the row fires once";
    const json parameters = r.fields("AnimProp", "Animator")["parameters"];
    ASSERT_TRUE(parameters.is_array());
    bool counted = false;
    for (const json& p : parameters) counted = counted || (p["name"] == "Count" && p["value"] == 1);
    EXPECT_TRUE(counted) << parameters.dump();
}

// The mirror room's checkpoint puts the player in the annex at (71.5, 0, -3.5), facing a glass
// through (68, 0, 0) that runs across the camera's view; the twin stands opposite. The stick walks
// the player towards the glass; at the zone in front of it control passes to the twin, which the
// camera follows from then on. A statue beyond the side glass (x = 68) copies the player.
TEST_F(BundledGame, TheMirrorRoomsTwinCopiesThePlayerUntilTheGlassHandsItControl) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_MIRROR", "saveDataStage");
    std::vector<std::string> options = stageHubWith({{"inputType", "joypad"}});
    const std::vector<std::string> stick = input("2 axis moveY 1\n4.4 axis moveY 0\n");
    options.insert(options.end(), stick.begin(), stick.end());
    // The glass's local z runs along the camera's look, (-1, 0, 1) on the floor.
    const float s = std::sqrt(0.5f);
    auto glassZ = [&](const std::array<float, 3>& p) { return (-(p[0] - 68) + p[2]) * s; };
    auto glassX = [&](const std::array<float, 3>& p) { return ((p[0] - 68) + p[2]) * s; };

    const Played walking = play(options, 3);
    ASSERT_EQ(walking.exitCode, 0);
    const auto player = walking.position("Zuror");
    const auto twin = walking.position("MirrorTwin");
    EXPECT_LT(glassZ(player), -2.5f) << "not yet at the glass";
    EXPECT_GT(glassZ(player), -4.5f) << "the stick walked the player";
    EXPECT_NEAR(glassZ(twin), -glassZ(player), 0.01f);
    EXPECT_NEAR(glassX(twin), glassX(player), 0.01f);
    EXPECT_NEAR(std::remainder(walking.yaw("MirrorTwin") - (90 - walking.yaw("Zuror")), 360.f), 0, 0.1f);
    const auto statue = walking.position("MirrorStatue");
    EXPECT_NEAR(statue[0], 136 - player[0], 0.01f);
    EXPECT_NEAR(statue[2], player[2], 0.01f);
    EXPECT_EQ(walking.object("Zuror")->at("tag"), "PLAYER");

    const Played handed = play(options, 6);
    ASSERT_EQ(handed.exitCode, 0);
    EXPECT_EQ(handed.object("MirrorTwin")->at("tag"), "PLAYER");
    EXPECT_EQ(handed.object("Zuror")->at("tag"), "Untagged");
    EXPECT_EQ(handed.fields("MirrorPivot", "MirrorAgent")["isMirrorOn"], false);
    const auto stood = handed.position("Zuror");
    const auto walked = handed.position("MirrorTwin");
    EXPECT_NEAR(glassZ(stood), -2.25f, 0.4f) << "the player stays at the zone it walked into";
    EXPECT_GT(glassZ(walked), 3.0f) << "the twin walked on into the mirror world";
    EXPECT_LT(glassZ(walked), 5.75f) << "short of the way back";
    const auto rig = handed.position("CameraRig");
    EXPECT_LT(std::hypot(rig[0] - walked[0], rig[2] - walked[2]), 1.5f) << "the camera follows the twin";
}

// The first scene fits every camera into a 3:2 area of the screen and bars the rest; the interface
// camera, kept across scenes, is narrowed to 19:9 first and is fitted once however many scenes
// load. From the framing checkpoint the camera follows a point halfway between player and statue.
TEST_F(BundledGame, CamerasFitTheScreenBehindBarsAndTheFramingCheckpointFramesTheStatue) {
    struct Case {
        const char* screen;
        float bar;             // of the width, each side
        std::array<float, 4> interfaceRect;
        bool framing;          // played from the framing checkpoint
    };
    const Case cases[] = {
        // (2400 / 3 - 1080 / 2) / 2 / (2400 / 3); the interface camera's 19:9 area, 0.025 in from each side, inside it.
        {"2400x1080", 0.1625f, {0.1625f + 0.675f * 0.025f, 0, 0.675f * 0.95f, 1}, false},
        {"1600x900", 0.078125f, {0.078125f, 0, 0.84375f, 1}, true},
    };
    auto rectOf = [](const json& camera) {
        const json r = camera["rect"];
        return std::array<float, 4>{r["x"].get<float>(), r["y"].get<float>(), r["width"].get<float>(),
                                    r["height"].get<float>()};
    };
    auto expectRect = [](const std::array<float, 4>& got, const std::array<float, 4>& want) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        if (c.framing) seed("TEMPLE", "string", "TEMPLE_FRAME", "saveDataStage");
        const Played r = play({"--screen", c.screen}, 4);
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_EQ(r.scenes(), (std::vector<std::string>{"TEMPLE", "DontDestroyOnLoad"}));
        expectRect(rectOf(r.fields("Main Camera", "Camera")), {c.bar, 0, 1 - 2 * c.bar, 1});
        expectRect(rectOf(r.fields("InterfaceCamera", "Camera")), c.interfaceRect);
        std::vector<std::array<float, 4>> bars;
        for (const json& o : r.dump["scenes"][0]["objects"])
            if (o["name"] == "BarCamera") bars.push_back(rectOf(o["components"][0]["fields"]));
        ASSERT_EQ(bars.size(), 2u) << "the stage's own pair; the first scene's went with it";
        expectRect(bars[0], {0, 0, c.bar, 1});
        expectRect(bars[1], {1 - c.bar, 0, c.bar, 1});

        const json framing = r.fields("CamHelp_Framing", "BetweenPos");
        EXPECT_EQ(framing["isLife"], c.framing);
        if (!c.framing) continue;
        const auto player = r.position("Zuror");
        const auto statue = r.position("Statue");
        const auto point = r.position("CamHelp_Framing");
        EXPECT_NEAR(point[0], (player[0] + statue[0]) / 2, 0.05f);
        EXPECT_NEAR(point[2], (player[2] + statue[2]) / 2, 0.05f);
        EXPECT_EQ(r.fields("CameraRig", "FollowCam")["followObj"], json({{"ref", "camHelpFraming"}}));
    }
}

TEST_F(BundledGame, TheSwitchButtonHandsControlToTheSecondCharacterInTheAnnexAndBack) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_SWITCH", "saveDataStage");
    // Switch, tap the annex floor 4 m west and 2 m north of the second character, switch back.
    const std::string script = "3 down 140 140\n3.05 up 140 140\n"
                               "5 down 709 648\n5.05 up 709 648\n"
                               "9 down 140 140\n9.05 up 140 140\n";
    const Played r = play(input(script), 12);
    ASSERT_EQ(r.exitCode, 0);
    const auto second = r.position("Ilwen");
    EXPECT_NEAR(second[0], 44, tapHitRange) << "the second character took the tap";
    EXPECT_NEAR(second[2], 2, tapHitRange);
    const auto first = r.position("Zuror");
    EXPECT_NEAR(first[0], 0, 0.1f) << "the first character stood while the other had control";
    EXPECT_NEAR(first[2], -6, 0.1f);
    EXPECT_EQ(r.fields("SwitchButton", "PlayerChangeBtn")["playerNum"], 0) << "control came back";
    EXPECT_EQ(r.fields("MovePoint", "MovePoint")["isInputLock"], false);
    EXPECT_EQ(r.fields("SwitchFade", "Image").value("color", json::array()).at(3), 0);
    const auto rig = r.position("CameraRig");
    EXPECT_LT(std::hypot(rig[0] - first[0], rig[2] - first[2]), 0.5f) << "the camera is back with the first character";
}

// The stage's sounds: a chime when the player reaches the gate, two wind layers on engine audio
// when the hall opens (about 12 s in), the music darkening while the hall's slow motion runs and
// back a little later, and a shake of the device at the game over.
TEST_F(BundledGame, TheStageSoundsRampTheirLayersBendTheMusicAndShakeAtTheGameOver) {
    const auto dead = [](const Played& r) {
        const json music = r.fields("BGM_Temple", "StudioEventEmitter");
        for (const json& p : music["Params"])
            if (p["Name"] == "dead") return p["Value"].get<float>();
        return -1.0f;
    };
    const Played slow = play({}, 12.6f);
    ASSERT_EQ(slow.exitCode, 0);
    EXPECT_GT(dead(slow), 0.3f) << "ramping up in the slow motion";

    fs::remove_all(saves());
    const Played r = play({}, 16);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 문 앞 도착", "이펙트 시작합니다", "액션 발동 : 안쪽 회랑", "액션 발동 : hall sounds"}));
    EXPECT_EQ(dead(r), 0) << "back once the slow motion is over";
    const json layers = r.fields("StageSound", "SoundManagerDummy")["subSounds"];
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]["key"], 200);
    EXPECT_EQ(layers[1]["key"], 201);
    std::map<std::string, json> sources;  // by the clip each played
    for (const json& c : r.object("StageSound")->at("components"))
        if (c["type"] == "AudioSource" && !c["fields"]["plays"].empty())
            sources[c["fields"]["plays"].back()["clip"].get<std::string>()] = c["fields"];
    ASSERT_EQ(sources.size(), 3u);
    const json chimeVolumes = sources["GateChime"]["volumes"];
    ASSERT_GT(chimeVolumes.size(), 5u);
    for (size_t i = 2; i < chimeVolumes.size(); ++i)
        EXPECT_GT(chimeVolumes[i]["volume"].get<float>(), chimeVolumes[i - 1]["volume"].get<float>()) << "ramps in";
    EXPECT_NEAR(chimeVolumes.back()["volume"].get<float>(), 0.9f, 1e-4);
    EXPECT_NEAR(sources["HallWindLow"]["volume"].get<float>(), 0.8f, 1e-4);
    EXPECT_NEAR(sources["HallWindHigh"]["volume"].get<float>(), 0.3f, 1e-4) << "turned down after two seconds";
    EXPECT_EQ(sources["HallWindHigh"]["playing"], true);

    fs::remove_all(saves());
    const Played over = play(input("13 down 707 711\n13.05 up 707 711\n"), 26);
    ASSERT_EQ(over.exitCode, 0);
    EXPECT_NEAR(std::count(over.log.begin(), over.log.end(), "Haptic: HeavyImpact"), 15, 1)
        << "a pulse a frame for half a second";
}

// From its checkpoint the focus annex takes the player in, turns it toward the statue, reaches for
// the lever with the right hand while the head fades in, slides it through the gap, crouches it
// under a low ceiling and steps it across the bridge, whose footsteps change from stone to wood.
TEST_F(BundledGame, TheFocusAnnexTurnsReachesSlidesCrouchesAndChangesTheFootstepsOnTheBridge) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_FOCUS", "saveDataStage");
    const Played r = play({}, 16);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"RightHandIK", "HeadIK", "다이빙 오프중", "액션 발동 : 포커스 별관 끝"}));
    EXPECT_FALSE(r.logged("[error] Zuror: PlayerCtrl.ceilingObj is not set; only the crouch pose changes"));
    EXPECT_EQ(r.object("FocusCeiling")->at("active"), false) << "the ceiling shows only while crouching";

    // Turned toward the statue at (31, 1, 4) from the arrival point (22, 0, 0).
    EXPECT_NEAR(std::remainder(r.yaw("Zuror") - std::atan2(9.0f, 4.0f) * 180 / 3.14159265f, 360.0f), 0, 1.0f);
    const auto player = r.position("Zuror");
    EXPECT_NEAR(player[0], 29, 0.05f) << "left on the bridge";
    EXPECT_NEAR(player[2], -7, 0.05f);

    // The reach holds: the full body is on with the right hand at full weight; the head faded in.
    const json body = r.fields("Model", "FullBodyIK");
    EXPECT_EQ(body["rightHandEffector"]["positionWeight"], 1);
    EXPECT_EQ(body["leftHandEffector"]["positionWeight"], 0);
    EXPECT_GE(r.fields("Model", "HeadLookAtIK")["weight"].get<float>(), 1);
    const auto hand = r.position("RightHandIK");
    EXPECT_LT(std::hypot(hand[0] - 23, hand[1] - 1, hand[2] - 1), 0.01f) << "the hand's focus point is on the lever";

    // Steps on stone, then on wood, and the walk is back on the player's own controller.
    EXPECT_EQ(r.fields("Zuror", "PlayerCtrl")["groundType"], "wood");
    const json plays = r.fields("Zuror", "AudioSource")["plays"];
    ASSERT_TRUE(plays.is_array());
    std::vector<std::string> surfaces;
    for (const json& p : plays) {
        const std::string clip = p["clip"].get<std::string>();
        const std::string surface = clip.find("Stone") != std::string::npos ? "stone" : "wood";
        if (surfaces.empty() || surfaces.back() != surface) surfaces.push_back(surface);
    }
    EXPECT_EQ(surfaces, (std::vector<std::string>{"stone", "wood"})) << plays.dump();
    EXPECT_EQ(r.fields("Zuror", "Animator")["runtimeAnimatorController"], json({{"asset", "Animators/PlayerLocomotion"}}));
}

// In the throw yard a stone flies to its mark at 2 s and a blade goes out to its mark and back from
// 3 s. From 30 s (18 s after the hall opens) the companion follows the player on its own agent,
// waits from 35 s and follows again from 38 s.
TEST_F(BundledGame, TheYardsThrowsLandAndTheCompanionFollowsThePlayerOnItsOwn) {
    const Played r = play({}, 42);
    ASSERT_EQ(r.exitCode, 0);
    const auto stone = r.position("ThrowStone");
    const auto mark = r.position("ThrowStoneMark");
    EXPECT_LT(std::hypot(stone[0] - mark[0], stone[2] - mark[2]), 0.2f) << "the stone lies at its mark";
    EXPECT_NEAR(stone[1], mark[1], 0.01f);
    EXPECT_EQ(r.position("ThrowBlade"), (std::array<float, 3>{-31, 1, 4})) << "the blade came back";
    EXPECT_TRUE(r.logged("액션 발동 : stone landed"));
    EXPECT_TRUE(r.logged("액션 발동 : blade back"));

    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : companion follows on its own", "액션 발동 : companion waits",
                                 "액션 발동 : companion follows again"}));
    const json follow = r.fields("ThrowFollowMove", "ActionAIFollowMove");
    EXPECT_EQ(follow["isLife"], true);
    EXPECT_EQ(follow["isMoveStop"], false);
    EXPECT_NEAR(r.fields("Companion", "NavMeshAgent")["stoppingDistance"].get<float>(), 1.1f, 1e-5) << "following again";
    EXPECT_EQ(r.fields("Gate_CompanionFollow", "ActionAutoFollow")["isFollow"], false) << "the old follow stopped";
    const auto player = r.position("Zuror");
    const auto companion = r.position("Companion");
    EXPECT_LT(std::hypot(companion[0] - player[0], companion[2] - player[2]), 1.5f) << "close behind the player";
    EXPECT_NEAR(companion[1], player[1], 0.1f) << "on the floor the player walks";
}

// From its checkpoint the shrine annex: a tap on the shrine turns its pivot toward the player and
// walks the player to the spot before it; there the player turns to face the shrine, and the
// shrine's look-on turns the camera a quarter, which hides the wall of the quarter left and shows
// the banner of the quarter entered. A floor tap afterwards releases the shrine, and a tap on the
// lantern walks the player there, where the lantern reports its selection. With the camera rig on
// the arrival point (84, 0, 0), (1073, 424) shows the shrine's middle at (88, 1, 2); after the
// turn, with the rig on the player at (88, 0, 0.7), (755, 347) shows the floor at (86, 0, -0.3),
// and from there (1196, 589) the lantern's middle at (92, 0.75, -3).
TEST_F(BundledGame, TheShrineFacesThePlayerTurnsTheCameraAQuarterAndAFloorTapReleasesIt) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_SHRINE", "saveDataStage");
    const fs::path seeded = keepSaves();
    const std::string tapShrine = "3.5 down 1073 424\n3.55 up 1073 424\n";

    const Played used = play(input(tapShrine), 9);
    ASSERT_EQ(used.exitCode, 0);
    EXPECT_TRUE(used.loggedInOrder({"HeadIK", "플레이어가 기믹 제단을 사용하기 시작", "LeftHandIK", "RightHandIK",
                                    "액션 발동 : shrine selected", "회전을 완료합니다", "액션 발동 : shrine turned"}));
    const float degrees = 180 / 3.14159265f;
    EXPECT_NEAR(std::remainder(used.yaw("ShrinePivot") - std::atan2(-4.0f, -2.0f) * degrees, 360.0f), 0, 1.0f)
        << "the pivot faces where the player was tapped from";
    const auto player = used.position("Zuror");
    EXPECT_NEAR(player[0], 88, 0.1f) << "on the shrine's spot";
    EXPECT_NEAR(player[2], 0.7f, 0.1f);
    EXPECT_NEAR(std::remainder(used.yaw("Zuror"), 360.0f), 0, 1.0f) << "facing the shrine";
    EXPECT_EQ(used.fields("CameraRig", "FollowCam")["camRoatateNum"], 1) << "a quarter on";
    EXPECT_EQ(used.object("ShrineWall")->at("active"), false);
    EXPECT_EQ(used.object("ShrineBanner")->at("active"), true);
    EXPECT_EQ(used.fields("Shrine", "EventObjectPushObj")["gimmickSelect"], true);
    EXPECT_EQ(used.fields("MovePoint", "MovePoint")["isInputLock"], false) << "the end graph gives input back";

    const std::string release = tapShrine + "9 down 755 347\n9.05 up 755 347\n10.5 down 1196 589\n10.55 up 1196 589\n";
    const auto fromSeed = [&] {
        restoreSaves(seeded);
        return play(input(release), 18);
    };
    const Played released = fromSeed();
    ASSERT_EQ(released.exitCode, 0);
    EXPECT_TRUE(released.loggedInOrder({"액션 발동 : shrine turned", "액션 발동 : shrine released",
                                        "플레이어가 기믹 제단을 사용하기 시작", "액션 발동 : lantern lit"}));
    EXPECT_EQ(released.fields("Shrine", "EventObjectPushObj")["gimmickSelect"], false);
    EXPECT_EQ(released.fields("Lantern", "EventObjectActiveOnly")["gimmickSelect"], true);
    const auto walked = released.position("Zuror");
    EXPECT_NEAR(walked[0], 92, 0.1f) << "on the lantern's spot";
    EXPECT_NEAR(walked[2], -4.2f, 0.1f);
    const Played again = fromSeed();
    EXPECT_FALSE(released.dumpText.empty());
    EXPECT_TRUE(released.dumpText == again.dumpText) << "the runs differ";
}

// From its checkpoint the door annex takes the player in at (102, 0, 0) and the rig follows it. With
// the rig on the player, the pixel (982, 318) is the floor 4 m further along x, and (1073, 252) the
// floor 6 m further. The torch door stands at x 105..107, the ledge's checker at x 109..111.
TEST_F(BundledGame, TheDoorAnnexLightsItsTorchesForThePlayerInTheDoorAndDimsThemWhenItLeaves) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_DOOR", "saveDataStage");
    const Played inDoor = play(input("5 down 982 318\n5.05 up 982 318\n"), 9);
    ASSERT_EQ(inDoor.exitCode, 0);
    EXPECT_NEAR(inDoor.position("Zuror")[0], 106, 0.3f) << "standing in the door";
    EXPECT_TRUE(inDoor.logged("액션 발동 : door torches lit"));
    EXPECT_FALSE(inDoor.logged("액션 발동 : door torches dimmed"));
    EXPECT_EQ(inDoor.object("DoorFlameA")->at("active"), true);
    EXPECT_EQ(inDoor.object("DoorFlameB")->at("active"), true);

    const Played through = play(input("5 down 1073 252\n5.05 up 1073 252\n8 down 1073 252\n8.05 up 1073 252\n"), 12);
    ASSERT_EQ(through.exitCode, 0);
    EXPECT_TRUE(through.loggedInOrder({"액션 발동 : door torches lit", "액션 발동 : door torches dimmed"}));
    EXPECT_TRUE(through.logged("액션 발동 : under the ledge"));
    EXPECT_GT(through.position("Zuror")[0], 111) << "past the ledge";
    EXPECT_EQ(through.object("DoorFlameA")->at("active"), false) << "dimmed once the player left the door";
    EXPECT_EQ(through.object("DoorFlameB")->at("active"), false);
}

// The pixel (618, 185) is the cracked slab at (104, 0, -6) seen from the arrival point. A second
// after the player steps on, the slab's trap check catches whoever is still on it, and the stage
// plays again from the annex's checkpoint.
TEST_F(BundledGame, ThePlayerStillOnTheCrackedSlabIsCaughtAndTheStageRestartsAtTheDoorAnnex) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_DOOR", "saveDataStage");
    const std::vector<std::string> tap = input("5 down 618 185\n5.05 up 618 185\n");
    const fs::path seeded = keepSaves();
    const Played first = play(tap, 14);
    restoreSaves(seeded);
    const Played second = play(tap, 14);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.loggedInOrder({"액션 발동 : the slab cracks", "액션 발동 : the slab gave way", "이전씬 시작TEMPLE",
                                     "다음씬 시작"}));
    const auto player = first.position("Zuror");
    EXPECT_LT(std::hypot(player[0] - 102, player[2]), 0.05f) << "back at the annex's arrival point";
    EXPECT_FALSE(first.logged("액션 발동 : door torches lit"));
    EXPECT_FALSE(first.dumpText.empty());
    EXPECT_TRUE(first.dumpText == second.dumpText) << "the runs differ";
}

namespace {

/// The input hub is back in the player's hands: nothing selected and no input lock.
void expectInputBackWithThePlayer(const Played& r) {
    const json hub = r.fields("MovePoint", "MovePoint");
    EXPECT_EQ(hub["pointState"], "Player");
    EXPECT_TRUE(hub["ctrlVantleGimmic"].is_null()) << hub["ctrlVantleGimmic"];
    EXPECT_EQ(hub["isInputLock"], false);
}

} // namespace

// The offering annex: the player arrives at (124, 0, 0) with the rig on it, so these pixels show
// the top of the offering bowl (127, 1, 2), the top of the statue (121, 2, 3) and the floor at
// (126, 0, -3); once the player stands there, (800, 494) is the player's chest. The bowl takes the
// input when tapped, the statue is its option target and lights the brazier, the floor tap walks
// the player, and the press on the player hands the input back.
TEST_F(BundledGame, TheOfferingBowlTakesTheInputLightsTheBrazierFromTheStatueAndGivesItBack) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_OFFERING", "saveDataStage");
    const std::string script = "3 down 1027 461\n3.05 up 1027 461\n"
                               "3.5 down 800 737\n3.55 up 800 737\n"
                               "4 down 754 285\n4.05 up 754 285\n"
                               "9 down 800 494\n9.05 up 800 494\n";
    const Played r = play(input(script), 11);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 제물 그릇 선택", "액션 발동 : 제물 화로 점화", "액션 발동 : 제물 그릇 내려놓음"}));
    EXPECT_FALSE(r.logged("액션 발동 : 제물 그릇 선택 취소")) << "the bowl was never let go before it had the input";
    EXPECT_EQ(r.object("OfferingFlame")->at("active"), true) << "the brazier is lit";
    EXPECT_EQ(r.object("OfferingBowlShadow")->at("active"), true) << "the shadow is back once the bowl is set down";

    const auto player = r.position("Zuror");
    EXPECT_NEAR(player[0], 126, 0.4f) << "the floor tap walked the player there";
    EXPECT_NEAR(player[2], -3, 0.4f);
    expectInputBackWithThePlayer(r);

    fs::remove_all(saves());
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_OFFERING", "saveDataStage");
    const Played again = play(input(script), 11);
    EXPECT_TRUE(r.dumpText == again.dumpText) << "the runs differ";
}

// The yard's lever and push box taken through their selectable objects on a fresh run. A floor tap
// at 1.9 s takes the player to (-4, 0, -4) in place of the walk-in; from there the lever's top is at
// (755, 602). A leftward drag of 900 pixels turns the lever to its last notch, and the press on the
// player (the middle of the screen once the rig is on it) gives the input back. Two floor taps take
// the player behind the box, at (4, 0, -10); the box's top is then at (845, 461) and the floor one
// cell on at (891, 384).
TEST_F(BundledGame, TheYardsLeverAndBoxAreTakenTurnedPushedAndGivenBackThroughTheirSelectableObjects) {
    const auto tap = [](float t, int x, int y) {
        return std::to_string(t) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(t + 0.05f) +
               " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    std::string script = tap(1.9f, 709, 648) + tap(6, 755, 602) + "6.5 down 1300 450\n";
    for (int i = 1; i <= 60; ++i) script += std::to_string(6.5f + 0.04f * i) + " move " + std::to_string(1300 - 15 * i) + " 450\n";
    script += "9 up 400 450\n" + tap(12, 800, 494) + tap(13, 845, 86) + tap(19, 845, 351) + tap(23, 845, 461) +
              tap(23.5f, 891, 384) + tap(29, 800, 494);
    const Played r = play(input(script), 31);
    ASSERT_EQ(r.exitCode, 0);
    // The release of the tap that selects the lever already reaches it and settles it on notch 0.
    EXPECT_TRUE(r.loggedInOrder({"액션 발동 : 레버 0단", "액션 발동 : 레버 3단", "액션 발동 : box on cell 1"}));
    for (const char* other : {"액션 발동 : 레버 1단", "액션 발동 : 레버 2단", "액션 발동 : box on cell 2"})
        EXPECT_FALSE(r.logged(other)) << other;
    const auto box = r.position("PushBox");
    EXPECT_NEAR(box[0], 6, 0.01f) << "one cell on";
    EXPECT_NEAR(box[2], -10, 0.01f);
    expectInputBackWithThePlayer(r);

    fs::remove_all(saves());
    const Played again = play(input(script), 31);
    EXPECT_TRUE(r.dumpText == again.dumpText) << "the runs differ";
}

// The start screen hands over to the storage permission check half a second in; on a device that
// asks for it the screen offers its button once faded in (about 0.75 s), the button opens the
// request popup and its confirm asks. Start-up goes on through the version gate to the login step
// only once the permission is there.
TEST_F(BundledGame, TheStartScreenGoesOnToTheLoginOnlyWithTheStoragePermission) {
    const std::string askAndConfirm = "1.0 down 800 150\n1.05 up 800 150\n1.5 down 600 200\n1.55 up 600 200\n";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string script;
        bool asked;           // the flow showed its screen
        bool loggedIn;        // start-up went on to the first stage
        const char* popup;    // the popup showing at the end, if any
        json neverAskAgain;   // the saved "never ask again" answer
    };
    const Case cases[] = {
        {"granted already", {"--permission", "granted"}, "", false, true, nullptr, false},
        {"allowed when asked", {"--permission", "denied"}, askAndConfirm, true, true, nullptr, false},
        {"never ask again", {"--permission-answer", "never"}, askAndConfirm, true, false, "PermissionDenyPopup", true},
        {"not yet answered", {"--permission", "denied"}, "", true, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(saves());
        std::vector<std::string> options = c.options;
        if (!c.script.empty())
            for (const std::string& o : input(c.script)) options.push_back(o);
        const Played r = play(options, 4);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.logged("안드로이드 퍼미션 요청"), c.asked);
        EXPECT_EQ(r.logged("로그인 요청합니다"), c.loggedIn);
        EXPECT_EQ(r.scenes(), (std::vector<std::string>{c.loggedIn ? "TEMPLE" : "Start", "DontDestroyOnLoad"}));
        if (c.popup) {
            ASSERT_NE(r.object(c.popup), nullptr);
            EXPECT_EQ(r.object(c.popup)->at("active"), true);
        }
        const json permission = json::parse(readFile(saves() / "Permission.json"), nullptr, false);
        EXPECT_EQ(permission["entries"]["dont"]["value"], c.neverAskAgain) << permission.dump();
    }
}

TEST_F(BundledGame, TheAdsOptionsSetHowTheStartUpAdLoadsEnd) {
    struct Case {
        std::vector<std::string> options;
        std::string line;  // the start of the rewarded video's load line, empty for none
    };
    const Case cases[] = {
        {{}, "광고 로드완료"},
        {{"--ads", "nofill"}, "광고 로드실패No fill"},
        {{"--ads", "error"}, "광고 로드실패Network error"},
        {{"--ads", "loaded", "--ads-delay", "5"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "default" : c.options.back());
        const Played r = play(c.options, 0.3f);
        ASSERT_EQ(r.exitCode, 0);
        auto loggedStart = [&](const std::string& start) {
            return std::any_of(r.log.begin(), r.log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        };
        if (c.line.empty())
            EXPECT_FALSE(loggedStart("광고 로드완료") || loggedStart("광고 로드실패")) << "no answer before the delay";
        else
            EXPECT_TRUE(loggedStart(c.line)) << c.line;
    }
}

// The permission screen and its repeated request read the start-screen table's rows 2, 1, 7 and 6.
TEST_F(BundledGame, ThePermissionScreensShowTheirOwnTextsInTheSavedLanguage) {
    const std::string askAndConfirm = "1.0 down 800 150\n1.05 up 800 150\n1.5 down 600 200\n1.55 up 600 200\n";
    struct Case {
        const char* name;
        int language;  // saved language code
        std::map<std::string, std::string> texts;
    };
    const Case cases[] = {
        {"English", 2,
         {{"PermissionTitle", "Storage access"},
          {"PermissionMid", "The game saves your screenshots to the device gallery."},
          {"PermissionBottom", "Saving screenshots needs storage access."},
          {"CallReContent", "Without storage access, screenshots cannot be saved. Allow it now?"}}},
        {"Korean", 1, {{"PermissionTitle", "저장소 권한"}, {"CallReContent", "저장소 권한이 없으면 스크린샷을 저장할 수 없습니다. 다시 허용하시겠어요?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(saves());
        seed("languageCode", "int", c.language);
        seed("IsFirstSetting", "bool", true);  // a chosen language: the screen keeps it
        std::vector<std::string> options = {"--permission-answer", "denied"};
        for (const std::string& o : input(askAndConfirm)) options.push_back(o);
        const Played r = play(options, 2.5f);
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_NE(r.object("PermissionRePopup"), nullptr);
        EXPECT_EQ(r.object("PermissionRePopup")->at("active"), true) << "asked again after the refusal";
        for (const auto& [object, text] : c.texts) EXPECT_EQ(r.fields(object, "Text")["text"], text) << object;
    }
}

// The trap annex from its checkpoint: the player arrives at (-50, 0, -7) with the camera rig on it.
// With the rig on the player, (1073, 648) is the floor 6 m north of it and (1345, 450) the floor
// 6 m east and 6 m north, just past the first spike at (-45, 0, -2). The gate stands across the
// way north at z -4 and the urn at (-54, 0.3, -4). The ring's first group comes on as the stage
// starts, stays up about a second and a half, and the groups take turns every two and a half
// seconds.
/// Whether "TrapOn" is set on the spikes A1, A2 (the first group), B1 and B2.
static std::array<bool, 4> trapSpikesOn(const Played& r) {
    std::array<bool, 4> on{};
    const char* names[] = {"TrapSpikeA1", "TrapSpikeA2", "TrapSpikeB1", "TrapSpikeB2"};
    for (size_t i = 0; i < on.size(); ++i) {
        const json animator = r.fields(names[i], "Animator");
        for (const json& p : animator["parameters"])
            if (p["name"] == "TrapOn") on[i] = p["value"] == 1;
    }
    return on;
}

TEST_F(BundledGame, TheTrapAnnexGatePassesThePlayerOnceAndBreaksTheUrnWhileTheRingTakesTurns) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_TRAPS", "saveDataStage");
    const std::string walk = "3 down 1073 648\n3.05 up 1073 648\n7 down 1073 648\n7.05 up 1073 648\n";
    const Played r = play(input(walk), 12);
    ASSERT_EQ(r.exitCode, 0);
    const auto player = r.position("Zuror");
    EXPECT_NEAR(player[0], -50, tapHitRange) << "through the gate and past the ring";
    EXPECT_NEAR(player[2], 5, tapHitRange);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "액션 발동 : the urn breaks"), 1);

    const json gate = r.fields("TrapGate", "EventTriggerGate");
    EXPECT_EQ(gate["isDoor"], false) << "shut behind the player";
    const json* gateObject = r.object("TrapGate");
    ASSERT_NE(gateObject, nullptr);
    for (const json& c : gateObject->at("components"))
        if (c["type"] == "BoxCollider") {
            EXPECT_EQ(c["enabled"], false) << "its volume is off for good";
        }

    const json blasts = r.fields("TrapUrn", "FracturedObject")["explosions"];
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]["force"], 100);
    const auto urn = r.position("TrapUrn");
    for (int i = 0; i < 5; ++i) {
        const std::string chunk = "TrapUrnChunk" + std::to_string(i);
        SCOPED_TRACE(chunk);
        const auto p = r.position(chunk);
        EXPECT_GT(std::hypot(p[0] - urn[0], p[2] - urn[2]), 0.5f) << "scattered";
        EXPECT_EQ(r.fields(chunk, "Rigidbody")["isKinematic"], false);
    }

    // At 12 s the first group is up; two and a half seconds earlier it was the second.
    EXPECT_EQ(trapSpikesOn(r), (std::array<bool, 4>{true, true, false, false}));
    const Played earlier = play({}, 9.5f);
    ASSERT_EQ(earlier.exitCode, 0);
    EXPECT_EQ(trapSpikesOn(earlier), (std::array<bool, 4>{false, false, true, true}));
}

TEST_F(BundledGame, WalkingIntoATrapSpikeEndsTheRunAndTheStageRestartsAtTheTrapAnnex) {
    ASSERT_EQ(play().exitCode, 0);
    seed("TEMPLE", "string", "TEMPLE_TRAPS", "saveDataStage");
    const fs::path firstSaves = keepSaves();
    const std::string walk = "3 down 1345 450\n3.05 up 1345 450\n";
    const Played r = play(input(walk), 12);
    ASSERT_EQ(r.exitCode, 0);
    // A spike logs the tag of what enters it and catches the player, whose run ends.
    EXPECT_TRUE(r.loggedInOrder({"PLAYER", "회전 잠금", "이전씬 시작TEMPLE", "다음씬 시작"})) << "the spike caught the player";
    EXPECT_FALSE(r.logged("테스트용 게임 오버"));
    const auto player = r.position("Zuror");
    EXPECT_LT(std::hypot(player[0] + 50, player[2] + 7), 0.1f) << "back at the annex's arrival point";
    EXPECT_EQ(r.fields("TrapGate", "EventTriggerGate")["isDoor"], true) << "a fresh gate after the restart";

    restoreSaves(firstSaves);
    const Played again = play(input(walk), 12);
    EXPECT_TRUE(r.dumpText == again.dumpText) << "the runs differ";
}
