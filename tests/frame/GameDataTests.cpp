// Saved progress and settings: the first run, a restart on the same save folder, unreadable and
// mistyped entries, the unlocked-stage rule, the first-run setup, and the save-store singleton.
#include "SoundScene.h"

#include "frame/ES2Vantle.h"
#include "frame/GameData.h"
#include "resources/Resources.h"
#include "save/SaveStore.h"

#include <memory>

namespace qmr::test {
namespace {

// Tests compare this list with writeLog() as a whole, so a missing, extra or reordered write fails
// them.
const std::vector<std::string> fiveKeys = {GameData::oneStageLockOff, GameData::twoStageLockOff,
                                           GameData::languageCode, GameData::isMusic, GameData::isEffect};

/// A run on a save folder that outlives it: its own engine and store, and a fresh GameData with
/// the asset values the designers chose.
struct SaveRun {
    // The store is pointed at the folder before any test calls loadData. The two fields are set by
    // hand because no asset is loaded here, and the tests recognise TEMPLE and KOR as the fallback
    // values.
    explicit SaveRun(const std::filesystem::path& folder) {
        engine::log::setConsoleEnabled(false);
        store().setFolder(folder);
        data.OneStageLockOff = StageNum::TEMPLE;
        data.LanguageCode = Language::KOR;
    }
    // The two mute switches are static, so they outlive the run. Without this reset a test that
    // mutes would leave the next one starting muted.
    ~SaveRun() {
        StudioEventEmitter::isMusic = false;
        StudioEventEmitter::isEffect = false;
        engine::log::setConsoleEnabled(true);
    }
    // Asks this run's own engine, so a second SaveRun on the same folder has its own store and its
    // writeLog() holds only that run's writes.
    engine::SaveStore& store() { return engine.service<engine::SaveStore>(); }

    // Declared before the engine, so the capture is in place when the engine is built and is
    // destroyed after it.
    engine::log::LogCapture log;
    engine::Engine engine;
    GameData data;
};

TEST(GameDataLoad, AFirstRunWritesTheAssetValuesThenReadsThem) {
    TempFolder folder;
    SaveRun run(folder.path);
    run.data.loadData();
    // The whole log is compared, not searched: a first run logs the load and the missing file and
    // nothing else.
    EXPECT_EQ(run.log.texts(), (std::vector<std::string>{"초기 데이터 불러오기", "파일이 없어요"}));
    EXPECT_EQ(run.store().writeLog(), fiveKeys) << "the five entries, in order";
    // StageNum::NONE is stored as -1, so the untouched second run is written as a number like any
    // other stage.
    EXPECT_EQ(run.store().load<int32_t>(GameData::twoStageLockOff), -1);
    EXPECT_EQ(run.store().load<int32_t>(GameData::languageCode), static_cast<int32_t>(Language::KOR));
    EXPECT_EQ(run.store().load<bool>(GameData::isMusic), false);
    EXPECT_EQ(run.data.LanguageCode, Language::KOR);
}

TEST(GameDataLoad, ARestartReadsBackWhatTheLastRunSaved) {
    TempFolder folder;
    {
        // The inner block ends this run, engine and all, before the second begins. The values
        // checked below must therefore have come from the folder.
        SaveRun first(folder.path);
        first.data.loadData();
        // The second argument picks the run: false raises OneStageLockOff, true raises
        // TwoStageLockOff. Different stages are used so that swapped entries would show.
        first.data.setStageNum(StageNum::PYRAMID, false);
        first.data.setStageNum(StageNum::MUSEUM, true);
        // The language is passed as a plain number; 9 must come back below as Por_BR.
        first.data.changeLanguage(9);
        first.data.setMusic(true);
        first.data.setEffect(true);
    }
    SaveRun second(folder.path);
    second.data.loadData();
    // The missing-file line marks the first-run path, so its absence shows that the saved file was
    // found.
    EXPECT_FALSE(second.log.contains("파일이 없어요"));
    EXPECT_TRUE(second.store().writeLog().empty()) << "an existing file is only read";
    EXPECT_EQ(second.data.OneStageLockOff, StageNum::PYRAMID);
    EXPECT_EQ(second.data.TwoStageLockOff, StageNum::MUSEUM);
    EXPECT_EQ(second.data.LanguageCode, Language::Por_BR);
    EXPECT_TRUE(second.data.IsMusicMute);
    EXPECT_TRUE(second.data.IsEffectMute);
}

TEST(GameDataLoad, ACorruptSaveFileIsKeptAsideAndAFreshOneIsWritten) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path);
    // The braces are never closed, so the text cannot be parsed as JSON.
    writeFile(folder.path / "saveData.json", "{ \"entries\": { truncated");
    SaveRun run(folder.path);
    run.data.loadData();
    // The unreadable text is kept byte for byte under a numbered name, which leaves saveData.json
    // free for the new file.
    EXPECT_EQ(readFile(folder.path / "saveData.json.corrupt-1"), "{ \"entries\": { truncated");
    // Once the bad file is aside, loading goes on as on a first run: the same log line, the same
    // five writes and the asset values.
    EXPECT_TRUE(run.log.contains("파일이 없어요"));
    EXPECT_EQ(run.store().writeLog(), fiveKeys);
    EXPECT_EQ(run.data.OneStageLockOff, StageNum::TEMPLE);
    EXPECT_EQ(run.data.LanguageCode, Language::KOR);
    // One error line anywhere in the log is enough; its wording and position are left open.
    bool logged = false;
    for (const engine::log::Line& l : run.log.lines()) logged |= l.level == engine::log::Level::error;
    EXPECT_TRUE(logged);
}

TEST(GameDataLoad, AMistypedEntryReadsAsTheAssetValueAndStaysOnDisk) {
    // Each flag says whether that setting falls back to its asset value. In the first row only the
    // stage entry is mistyped, so the stage reads TEMPLE while the language stays JPN and the
    // music stays muted.
    struct Case {
        const char* key;
        bool oneIsDefault, languageIsDefault, musicIsDefault;
    };
    const Case cases[] = {
        {GameData::oneStageLockOff, true, false, false},
        {GameData::languageCode, false, true, false},
        {GameData::isMusic, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempFolder folder;
        {
            SaveRun first(folder.path);
            first.data.loadData();
            first.data.setStageNum(StageNum::JUNGLE, false);
            first.data.changeLanguage(static_cast<int>(Language::JPN));
            first.data.setMusic(true);
            // Saved after the setters, so the string replaces the good entry under the same key,
            // where a number or a bool is expected.
            first.store().save(c.key, "not a value of this kind");
        }
        SaveRun second(folder.path);
        second.data.loadData();
        EXPECT_EQ(second.data.OneStageLockOff, c.oneIsDefault ? StageNum::TEMPLE : StageNum::JUNGLE);
        EXPECT_EQ(second.data.LanguageCode, c.languageIsDefault ? Language::KOR : Language::JPN);
        // The asset value is unmuted and the first run saved muted, so IsMusicMute is false
        // exactly when the music entry fell back.
        EXPECT_EQ(second.data.IsMusicMute, !c.musicIsDefault);
        EXPECT_EQ(second.store().load<std::string>(c.key), "not a value of this kind") << "nothing is overwritten";
        // The fallback happens in memory only. Writing it back would destroy the entry that the
        // line above still finds.
        EXPECT_TRUE(second.store().writeLog().empty());
        EXPECT_EQ(second.log.lines().back().level, engine::log::Level::error);
    }
}

TEST(GameDataStages, TheUnlockedStageOnlyRises) {
    // one and two are the starting values, and written is the complete write log expected from the
    // call. An empty list means that a refused stage must not touch the store either.
    struct Case {
        const char* name;
        StageNum one, two, stage;
        bool twoPlay;
        StageNum oneAfter, twoAfter;
        std::vector<std::string> written;
    };
    using S = StageNum;
    // In the last row the second run goes from NONE to MUSEUM although the first run already
    // stands at the later PYRAMID: each run is compared with its own field, and only its own key
    // is written.
    const Case cases[] = {
        {"a later stage raises the first run", S::MUSEUM, S::NONE, S::PYRAMID, false, S::PYRAMID, S::NONE,
         {GameData::oneStageLockOff}},
        {"an earlier stage changes nothing", S::PYRAMID, S::NONE, S::JUNGLE, false, S::PYRAMID, S::NONE, {}},
        {"the same stage changes nothing", S::PYRAMID, S::NONE, S::PYRAMID, false, S::PYRAMID, S::NONE, {}},
        {"a menu scene never raises it", S::TEMPLE, S::NONE, S::MidStage, false, S::TEMPLE, S::NONE, {}},
        {"a hidden stage never raises the second run", S::TEMPLE, S::NONE, S::hid_Jungle, true, S::TEMPLE, S::NONE, {}},
        {"the second run begins", S::PYRAMID, S::NONE, S::MUSEUM, true, S::PYRAMID, S::MUSEUM,
         {GameData::twoStageLockOff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SaveRun run(folder.path);
        // The fields are set directly and loadData is not called, so the write log holds nothing
        // but what setStageNum saves.
        run.data.OneStageLockOff = c.one;
        run.data.TwoStageLockOff = c.two;
        run.data.setStageNum(c.stage, c.twoPlay);
        EXPECT_EQ(run.data.OneStageLockOff, c.oneAfter);
        EXPECT_EQ(run.data.TwoStageLockOff, c.twoAfter);
        EXPECT_EQ(run.store().writeLog(), c.written);
    }
}

TEST(GameDataFirstRun, TheFirstJoinResetsTheRunsOnceAndKeepsTheSettings) {
    TempFolder folder;
    SaveRun run(folder.path);
    run.data.loadData();
    // Gives the reset something to undo: MUSEUM must go back to NONE at the first join.
    run.data.TwoStageLockOff = StageNum::MUSEUM;
    run.data.setMusic(true);
    EXPECT_FALSE(run.data.IsFirstSetting());
    run.data.inGameJoin();
    EXPECT_TRUE(run.data.IsFirstSetting());
    EXPECT_EQ(run.data.TwoStageLockOff, StageNum::NONE);
    EXPECT_EQ(run.store().load<int32_t>(GameData::twoStageLockOff), -1);
    EXPECT_EQ(run.store().load<bool>(GameData::isMusic), true) << "settings keep their values";

    // Raised above TEMPLE so that a second reset would be noticed. The join that follows must
    // leave JUNGLE alone because IsFirstSetting() is already true.
    run.data.setStageNum(StageNum::JUNGLE, false);
    run.data.inGameJoin();
    EXPECT_EQ(run.data.OneStageLockOff, StageNum::JUNGLE) << "a later join resets nothing";

    // Unlike inGameJoin, this call does not depend on the first-run flag, which is already set
    // here.
    run.data.firstSetting();
    EXPECT_EQ(run.data.OneStageLockOff, StageNum::TEMPLE) << "the play-data reset always resets";
    // TEMPLE is stored as 0, so the reset has reached the store as well as the field.
    EXPECT_EQ(run.store().load<int32_t>(GameData::oneStageLockOff), 0);
}

TEST(GameDataSettings, MuteSettersDriveTheEmitterSwitchesAndSave) {
    TempFolder folder;
    SaveRun run(folder.path);
    // True means muted. The setter changes the field, the static emitter switch and the saved
    // entry together.
    run.data.setMusic(true);
    EXPECT_TRUE(StudioEventEmitter::isMusic);
    EXPECT_FALSE(StudioEventEmitter::isEffect);
    EXPECT_TRUE(run.data.IsMusicMute);
    run.data.setEffect(true);
    // Music and effects now hold opposite values, so a setter that touched the other's switch or
    // entry would be caught.
    run.data.setMusic(false);
    EXPECT_FALSE(StudioEventEmitter::isMusic);
    EXPECT_TRUE(StudioEventEmitter::isEffect);
    EXPECT_EQ(run.store().load<bool>(GameData::isMusic), false);
    EXPECT_EQ(run.store().load<bool>(GameData::isEffect), true);
}

TEST(GameDataSettings, StageNamesComeFromTheMap) {
    GameData data;
    data.stageName[StageNum::TEMPLE] = "TEMPLE";
    data.stageName[StageNum::MidStage] = "MidStage_Lobby";
    EXPECT_EQ(data.getStageName(StageNum::MidStage), "MidStage_Lobby");
    // A stage without an entry gives nullopt, which callers can tell apart from an empty name.
    EXPECT_EQ(data.getStageName(StageNum::JUNGLE), std::nullopt);
}

TEST(GameDataSettings, TheBundledAssetHoldsTheFirstRunValues) {
    World world;
    // Reads the project's real content folder, so changing the GameData asset there can break the
    // expectations below.
    ASSERT_TRUE(world.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
    auto* data = engine::Resources::load<GameData>("GameData");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(engine::Resources::load<GameData>("GameData"), data) << "loaded once, then shared";
    EXPECT_EQ(data->OneStageLockOff, StageNum::TEMPLE);
    EXPECT_EQ(data->TwoStageLockOff, StageNum::NONE);
    EXPECT_EQ(data->LanguageCode, Language::ENG);
    EXPECT_EQ(data->getStageName(StageNum::TEMPLE), "TEMPLE");
}

// The loaded template sits in the static eS2Init_, which would carry over from one test to the
// next. It is cleared on both sides so that each test starts without one.
class SaveSingleton : public StageTest {
protected:
    SaveSingleton() { ES2Vantle::eS2Init_.reset(); }
    // This body runs before StageTest is torn down, so the template is released first.
    ~SaveSingleton() override { ES2Vantle::eS2Init_.reset(); }
};

TEST_F(SaveSingleton, InstensMakesTheInstanceOnceWhenThereIsNone) {
    // The scene holds no ES2Vantle, so the first Instens() has to create one, and the second must
    // return that same one.
    world.load(scene({object("first", {})}));
    ES2Vantle* made = ES2Vantle::Instens();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "ES2Vantle");
    EXPECT_EQ(ES2Vantle::Instens(), made);
    world.load(scene({object("other", {component("ES2Vantle")})}, "Other"));
    EXPECT_EQ(ES2Vantle::Instens(), &world.get<ES2Vantle>("other")) << "a new one takes over on creation";
}

TEST_F(SaveSingleton, TheTemplateIsReadOnceAndCopiedOnEveryCall) {
    ASSERT_TRUE(world.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
    world.load(scene({object("first", {})}));
    engine::GameObject* a = ES2Vantle::ES2Init();
    engine::GameObject* b = ES2Vantle::ES2Init();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "ES2Init");
    // The line is logged per copy, so two calls give two lines although the template stays loaded
    // in eS2Init_.
    EXPECT_EQ(world.log.count("프리팹 생성"), 2);
    EXPECT_TRUE(ES2Vantle::eS2Init_.has_value());
}

TEST_F(SaveSingleton, AMissingTemplateKeepsNothingAndCopiesNothing) {
    TempFolder content;
    writeFile(content.path / "project.json", R"({ "scenes": [] })");
    // The name is found, but it leads to a GameData asset, which cannot be copied into a scene.
    // The second half removes the file to cover a name that is not found at all.
    writeFile(content.path / "Resources" / "ES2Init.json", R"({ "type": "GameData", "fields": {} })");
    ASSERT_TRUE(world.installContent(content.path));
    world.load(scene({object("first", {})}));
    EXPECT_EQ(ES2Vantle::ES2Init(), nullptr) << "an asset is no scene object";
    EXPECT_FALSE(ES2Vantle::eS2Init_.has_value());
    std::filesystem::remove(content.path / "Resources" / "ES2Init.json");
    EXPECT_EQ(ES2Vantle::ES2Init(), nullptr);
    EXPECT_FALSE(ES2Vantle::eS2Init_.has_value());
    // The line is logged for each call even when no copy results, so it is no proof that an object
    // was made.
    EXPECT_EQ(world.log.count("프리팹 생성"), 2);
}

} // namespace
} // namespace qmr::test
