// The helper library: its numeric rules at their boundaries, turning, random picks, stage names,
// culture codes, subtree searches, component copies, markers, and the platform-service wrappers.
#include "SoundScene.h"

#include "devtools/TestGizmo.h"
#include "frame/GameData.h"
#include "frame/I_Init.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"
#include "render/Screen.h"
#include "save/SaveStore.h"
#include "services/Attribution.h"
#include "services/Toast.h"

#include <cmath>
#include <limits>
#include <memory>

namespace qmr::test {

/// Records the order in which init reaches it (in its note) and the frame phases of its routine.
class InitProbe : public engine::Behaviour, public I_Init {
public:
    // Shared by all probes and kept for the whole test run, so a test that reads it must clear it
    // first.
    static std::vector<std::string> order;
    std::string label;
    engine::Ref<engine::GameObject> destroyOnInit;  // destroyed at once by this probe's init
    void init() override {
        // Recorded before the destruction below, so the note is complete whatever that call
        // removes.
        order.push_back(label);
        // Immediate destruction matters: the target is gone while initCall is still working
        // through the subtree, where a deferred destroy would leave it alive until later.
        if (destroyOnInit) engine::destroyImmediate(*destroyOnInit);
    }
    // The strings are the keys that scene data uses under "fields", as in initTree.
    static void describe(engine::Describer<InitProbe>& d) {
        d.field("label", &InitProbe::label);
        d.field("destroyOnInit", &InitProbe::destroyOnInit);
    }
};
std::vector<std::string> InitProbe::order;
QMR_REGISTER(InitProbe);

/// Waits for the end of the frame from its first frame and notes what late update saw.
class EndOfFrameProbe : public engine::Behaviour {
public:
    int resumed = 0;
    // -1 means that no late update has run yet, which keeps that state apart from the expected
    // reading of 0.
    int resumedAtLateUpdate = -1;
    void start() override { startRoutine(waitTwice()); }
    void lateUpdate() override {
        // Keeps the first reading only; on the second frame resumed is already 1 and would hide
        // the value under test.
        if (resumedAtLateUpdate < 0) resumedAtLateUpdate = resumed;
    }
    static void describe(engine::Describer<EndOfFrameProbe>&) {}

private:
    // Awaits the shared wait twice, so resumed goes to 1 at the end of the first frame and 2 at
    // the end of the second, after which the routine is finished.
    engine::Routine waitTwice() {
        co_await vantleTooth::WaitFrame();
        ++resumed;
        co_await vantleTooth::WaitFrame();
        ++resumed;
    }
};
QMR_REGISTER(EndOfFrameProbe);

namespace {

using VantleLibray::VantleName;
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(VantleNumbers, RoundingOffRoundsToTheUnitWithHalvesTowardZero) {
    struct Case {
        float value, unit, result;
        bool logs;
    };
    // 7 over 2 is 3.5, a half, and goes toward zero to 3 units, giving 6; 7.5 over 2 is 3.75 and
    // gives 8. Negative values mirror this. A zero, negative or NaN unit returns the value
    // unchanged and logs, except that a value of 0 gives 0 without a message even for the unit -1.
    const Case cases[] = {
        {7, 2, 6, false},     {-7, 2, -6, false},  {7.5f, 2, 8, false}, {-7.5f, 2, -8, false},
        {0.9f, 2, 0, false},  {1.1f, 2, 2, false}, {3, 2, 2, false},    {-3, 2, -2, false},
        {0.25f, 0.5f, 0, false}, {0.26f, 0.5f, 0.5f, false}, {10, 3, 9, false}, {0, -1, 0, false},
        {5, 0, 5, true},      {5, -2, 5, true},    {5, std::numeric_limits<float>::quiet_NaN(), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "roundingOff(" << c.value << ", " << c.unit << ")");
        // A new world for each case, so a message logged by an earlier row cannot satisfy the
        // check for this one.
        World world;
        EXPECT_FLOAT_EQ(vantleTooth::roundingOff(c.value, c.unit), c.result);
        EXPECT_EQ(world.log.contains("반올림 기준값이 0보다 작을수 없습니다."), c.logs);
    }
}

TEST(VantleNumbers, RoundingOffKeepsValuesOnADecimalUnitsGrid) {
    struct Case {
        float value, unit, result;
    };
    // Decimal units such as 0.1 have no exact float form, so a plain division can land just beside
    // a whole number or a half. The rows pin both: 1.0 must stay 1.0, and 0.15, a half of the 0.1
    // unit, must go toward zero to 0.1. By contrast 0.46 over 0.3 is about 1.53 and goes up to
    // 0.6.
    const Case cases[] = {
        {1.0f, 0.1f, 1.0f},    {0.3f, 0.1f, 0.3f},      {0.7f, 0.1f, 0.7f},     {-1.0f, 0.1f, -1.0f},
        {0.12f, 0.1f, 0.1f},   {0.18f, 0.1f, 0.2f},     {-0.18f, 0.1f, -0.2f},  {0.15f, 0.1f, 0.1f},
        {-0.15f, 0.1f, -0.1f}, {0.05f, 0.1f, 0},        {0.9f, 0.3f, 0.9f},     {3.0f, 0.3f, 3.0f},
        {0.45f, 0.3f, 0.3f},   {0.46f, 0.3f, 0.6f},     {-0.9f, 0.3f, -0.9f},   {-0.45f, 0.3f, -0.3f},
        {1.0f, 0.25f, 1.0f},   {0.375f, 0.25f, 0.25f},  {0.38f, 0.25f, 0.5f},   {-0.625f, 0.25f, -0.5f},
        {-0.63f, 0.25f, -0.75f}, {99.9f, 0.1f, 99.9f},  {-123.4f, 0.1f, -123.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "roundingOff(" << c.value << ", " << c.unit << ")");
        // Compared with exact equality, unlike the test above: a result one float step off the
        // grid counts as a failure.
        EXPECT_EQ(vantleTooth::roundingOff(c.value, c.unit), c.result);
    }
    // Every value a designer can write on the grid comes back as itself, exactly.
    for (double unit : {0.1, 0.3, 0.05, 0.01, 0.7}) {
        // Counting the misses gives one failure line for each unit, where an expectation inside
        // the loop could print up to 4001.
        int moved = 0;
        for (int k = -2000; k <= 2000; ++k) {
            // The multiplication is done in double and narrowed once, so the input does not build
            // up float error. For the unit 0.1 this covers -200 to 200.
            const float onGrid = static_cast<float>(k * unit);
            if (vantleTooth::roundingOff(onGrid, static_cast<float>(unit)) != onGrid) ++moved;
        }
        EXPECT_EQ(moved, 0) << "values moved off the grid of " << unit;
    }
}

TEST(VantleNumbers, CheckRangeByTypeTestsBothBoundsExactly) {
    struct Case {
        const char* name;
        // Kept as an int so the table can also hold 7 and -1, which match no rule and must give
        // false.
        int type;
        int dis, range, rangeMin;
        bool result;
    };
    // A rangeMin of 0 means that there is no second bound. For the UP rules the second bound is an
    // upper limit: with 5 and 7, UP accepts 6 but not 7, and UP_AND_EQUAL accepts 7 too. For the
    // DOWN rules it is a lower limit. EQUAL accepts either bound, but a distance of 0 does not
    // match an absent one.
    const Case cases[] = {
        {"UP is strict", 0, 5, 5, 0, false},
        {"UP above", 0, 6, 5, 0, true},
        {"UP above the second bound", 0, 7, 5, 6, false},
        {"UP inside both bounds", 0, 6, 5, 7, true},
        {"UP at the second bound", 0, 7, 5, 7, false},
        {"DOWN below", 1, 4, 5, 0, true},
        {"DOWN is strict", 1, 5, 5, 0, false},
        {"DOWN not above the second bound", 1, 3, 5, 3, false},
        {"DOWN inside both bounds", 1, 4, 5, 3, true},
        {"EQUAL the main bound", 2, 5, 5, 0, true},
        {"EQUAL the second bound", 2, 3, 5, 3, true},
        {"EQUAL neither", 2, 4, 5, 3, false},
        {"EQUAL zero without a second bound", 2, 0, 5, 0, false},
        {"UP_AND_EQUAL at the bound", 3, 5, 5, 0, true},
        {"UP_AND_EQUAL at the second bound", 3, 7, 5, 7, true},
        {"UP_AND_EQUAL past the second bound", 3, 8, 5, 7, false},
        {"DOWN_AND_EQUAL at the bound", 4, 5, 5, 0, true},
        {"DOWN_AND_EQUAL at the second bound", 4, 3, 5, 3, true},
        {"DOWN_AND_EQUAL below the second bound", 4, 2, 5, 3, false},
        {"any other type", 7, 5, 5, 0, false},
        {"a negative type", -1, 5, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckType type = static_cast<CheckType>(c.type);
        EXPECT_EQ(vantleTooth::checkRange(type, c.dis, c.range, c.rangeMin), c.result) << "integers";
        // The same rows go through the float overload; whole numbers this small are exact in
        // float, so both overloads must agree.
        EXPECT_EQ(vantleTooth::checkRange(type, static_cast<float>(c.dis), static_cast<float>(c.range),
                                          static_cast<float>(c.rangeMin)),
                  c.result)
            << "floats";
    }
    EXPECT_FALSE(vantleTooth::checkRange(CheckType::EQUAL, 5.0001f, 5.0f, 0.0f)) << "float equality is exact";
}

TEST(VantleNumbers, SmallRulesKeepTheirBoundaries) {
    struct Case {
        const char* name;
        float got, want;
    };
    // Angle180 subtracts 360 once from 180 upward and does nothing below: 540 becomes 180, not
    // -180, and -200 stays. Callers with angles further out must fold them first. The three-float
    // checkRange clamps, unlike the overload that takes a CheckType. ratio with two bounds divides
    // by the distance between them, 2 over 4, whichever bound is larger.
    const Case cases[] = {
        {"Angle180(180)", vantleTooth::Angle180(180), -180},
        {"Angle180(179.99)", vantleTooth::Angle180(179.99f), 179.99f},
        {"Angle180(359)", vantleTooth::Angle180(359), -1},
        {"Angle180(540) is folded once", vantleTooth::Angle180(540), 180},
        {"Angle180(720)", vantleTooth::Angle180(720), 360},
        {"Angle180(-200) is left as it is", vantleTooth::Angle180(-200), -200},
        {"absFloat(-2)", vantleTooth::absFloat(-2), 2},
        {"absFloat(3)", vantleTooth::absFloat(3), 3},
        {"directionFloat(0)", static_cast<float>(vantleTooth::directionFloat(0)), 0},
        {"directionFloat(0.01)", static_cast<float>(vantleTooth::directionFloat(0.01f)), 1},
        {"directionFloat(-4)", static_cast<float>(vantleTooth::directionFloat(-4)), -1},
        {"checkRange below", vantleTooth::checkRange(-1.0f, 0.0f, 2.0f), 0},
        {"checkRange above", vantleTooth::checkRange(3.0f, 0.0f, 2.0f), 2},
        {"checkRange inside", vantleTooth::checkRange(1.5f, 0.0f, 2.0f), 1.5f},
        {"MinMaxRange takes the value last", vantleTooth::MinMaxRange(0, 2, 5), 2},
        {"ratio", vantleTooth::ratio(3, 4), 0.75f},
        {"ratio over falling bounds", vantleTooth::ratio(2, 10, 6), 0.5f},
        {"ratio over rising bounds", vantleTooth::ratio(2, 6, 10), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.got, c.want);
    }
    EXPECT_EQ(vantleTooth::ratio(1, 0), inf) << "no guard for a zero base";
    // Despite its name the function returns a vector, the input with its height set to 0, and not
    // a length.
    EXPECT_EQ(vantleTooth::distanceXZ({1, 2, 3}), engine::Vector3(1, 0, 3));
}

TEST(VantleTurns, RotateTargetRotateTakesTheShortWayAndLandsExactly) {
    struct Case {
        const char* name;
        float yaw;
        engine::Vector3 look;  // from the origin
        float speed;           // degrees per second; one frame is 1/30 s
        bool turning;
        float yawAfter;
    };
    // At 30 degrees a second one frame turns 1 degree, so 10 becomes 9. At 600 the step is 20
    // degrees with only 10 left, so the turn ends exactly on 90 and returns false. The third
    // target lies at a yaw of 10 (0.1745329 radians), which is 20 degrees from 350 through 0 and
    // 340 the other way, hence 351.
    const Case cases[] = {
        {"target straight ahead turns back through 0, not away", 10, {0, 0, 1}, 30, true, 9},
        {"a step that would pass the target lands on it", 100, {1, 0, 0}, 600, false, 90},
        {"a target across 0 is reached the short way", 350, {std::sin(0.1745329f), 0, std::cos(0.1745329f)}, 30, true, 351},
        {"a target behind on the left turns negative", 0, {-1, 0, -0.01f}, 30, true, 359},
        {"already facing the target", 90, {1, 0, 0}, 30, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        engine::Scene& s = world.engine.scenes().createScene("turns");
        engine::Transform& t = s.createObject("turner").transform();
        t.setEulerAngles({0, c.yaw, 0});
        // The turn is scaled by the last frame's delta time, so a frame has to run before the
        // call.
        world.step();  // one frame: delta time 1/30 s
        EXPECT_EQ(vantleTooth::rotateTargetRotate(c.look, &t, c.speed), c.turning);
        EXPECT_NEAR(t.eulerAngles().y, c.yawAfter, 1e-3);
    }
}

TEST(VantleTurns, TurningZeroesPitchAndRollButLookAtKeepsThem) {
    World world;
    engine::Scene& s = world.engine.scenes().createScene("turns");
    engine::Transform& turner = s.createObject("turner").transform();
    engine::Transform& target = s.createObject("target").transform();
    // The yaw to (5, 3, 5) is 45 because x and z are equal. The height of 3 must not tilt the
    // turner, whose pitch stays at 20.
    target.setPosition({5, 3, 5});
    turner.setEulerAngles({20, 0, 10});
    vantleTooth::lookAtTarget(&turner, &target);
    EXPECT_NEAR(turner.eulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(turner.eulerAngles().x, 20, 1e-3);
    EXPECT_NEAR(turner.eulerAngles().z, 10, 1e-3);

    world.step();
    // The new target lies at a yaw of -45. From 45 the short way is therefore downward, and one
    // frame at 30 degrees a second gives 44.
    target.setPosition({-5, 0, 5});
    // The argument order is reversed between the two helpers: this one takes the target first,
    // while lookAtTarget takes the turner first. Both are transforms, so the compiler cannot catch
    // a swap.
    EXPECT_TRUE(vantleTooth::rotateTargetRotate(&target, &turner, 30));
    EXPECT_NEAR(turner.eulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(turner.eulerAngles().z, 0, 1e-3);
    EXPECT_NEAR(turner.eulerAngles().y, 44, 1e-3);

    vantleTooth::lookAtTarget(nullptr, &target);
    EXPECT_FALSE(vantleTooth::rotateTargetRotate(nullptr, &turner, 30));
    // Counts all lines, so it also shows that the valid calls above logged nothing.
    EXPECT_EQ(world.log.lines().size(), 2u) << "each missing transform is logged";
}

TEST(VantleTurns, NothingTurnsWhileTimeIsStopped) {
    World world;
    engine::Transform& t = world.engine.scenes().createScene("turns").createObject("turner").transform();
    t.setEulerAngles({0, 90, 0});
    world.engine.time().setTimeScale(0);
    // Runs one frame at scale 0, which makes the delta time 0 for the calls below.
    world.step();
    // The result stays true because the target is not reached. A caller that loops until false
    // will wait for as long as time is stopped.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(vantleTooth::rotateTargetRotate({0, 0, 1}, &t, 90));
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
}

TEST(VantleRandom, RandomIndexFavoursZeroAsItsRuleSays) {
    World world;
    // A fixed seed makes the draws the same on every run, so the share checks below cannot fail
    // now and then by chance.
    world.engine.random().seed(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(vantleTooth::RandomIndex(1), 0);
        // A length of 0 also gives 0, which is no valid index into an empty list; the caller has
        // to test for empty itself.
        EXPECT_EQ(vantleTooth::RandomIndex(0), 0);
    }
    constexpr int length = 4;
    // With 20000 draws the spread of each share is about 0.003, so the margin of 0.015 is wide,
    // yet far smaller than the gap of 0.1 between index 0 and the others.
    constexpr int draws = 20000;
    int counts[length] = {};
    for (int i = 0; i < draws; ++i) {
        const int index = vantleTooth::RandomIndex(length);
        // These two checks stop the test at once, because the index is used on the counts array
        // right after them.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, length);
        ++counts[index];
    }
    // Index 0: 1/10 + 9/40 = 0.325; every other index 9/40 = 0.225.
    EXPECT_NEAR(counts[0] / static_cast<double>(draws), 0.325, 0.015);
    for (int i = 1; i < length; ++i) EXPECT_NEAR(counts[i] / static_cast<double>(draws), 0.225, 0.015);
    EXPECT_GE(vantleTooth::RandomIndex(std::numeric_limits<int>::max()), 0) << "a huge length does not overflow";
}

TEST(VantleStages, SaveNamesAndContinueVariants) {
    struct Case {
        StageNum stage;
        const char* name;
        StageNum real;
    };
    using S = StageNum;
    // PYRAMID, DESERT, HOME and NIGHTMARE have a Real_ variant and share one save name with it, so
    // both forms lead to the same saved entry. getRealStageNum maps each of the four to its
    // variant and returns every other stage listed here unchanged, including the variants and the
    // undefined 42. Stages without a save name give the text "None", not an empty string.
    const Case cases[] = {
        {S::TEMPLE, "TEMPLE", S::TEMPLE},
        {S::MUSEUM, "MUSEUM", S::MUSEUM},
        {S::JUNGLE, "JUNGLE", S::JUNGLE},
        {S::PYRAMID, "PYRAMID", S::Real_PYRAMID},
        {S::DESERT, "DESERT", S::Real_DESERT},
        {S::HOME, "HOME", S::Real_HOME},
        {S::NIGHTMARE, "NIGHTMARE", S::Real_NIGHTMARE},
        {S::CHRISTMAS, "CHRISTMAS", S::CHRISTMAS},
        {S::Real_PYRAMID, "PYRAMID", S::Real_PYRAMID},
        {S::Real_HOME, "HOME", S::Real_HOME},
        {S::Real_DESERT, "DESERT", S::Real_DESERT},
        {S::Real_NIGHTMARE, "NIGHTMARE", S::Real_NIGHTMARE},
        {S::MidStage, "None", S::MidStage},
        {S::NONE, "None", S::NONE},
        {S::EndRoom_2, "None", S::EndRoom_2},
        {S::hid_Cave, "None", S::hid_Cave},
        {static_cast<S>(42), "None", static_cast<S>(42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        EXPECT_EQ(vantleTooth::getStageName(c.stage), c.name);
        EXPECT_EQ(vantleTooth::getRealStageNum(c.stage), c.real);
    }
}

TEST(VantleLanguages, CultureCodesOfSystemLanguages) {
    using L = engine::SystemLanguage;
    struct Case {
        L language;
        const char* code;
    };
    // Plain Chinese has a code, but the Simplified and Traditional values fall through to zz-US,
    // the same answer as for an unknown or undefined language.
    const Case cases[] = {
        {L::Korean, "ko-KR"},      {L::English, "en-US"},   {L::Chinese, "zh-CN"},     {L::Japanese, "ja-JP"},
        {L::Portuguese, "pt-PT"},  {L::SerboCroatian, "sr-RS"}, {L::Afrikaans, "af-ZA"}, {L::Vietnamese, "vi-VN"},
        {L::Unknown, "zz-US"},     {L::ChineseSimplified, "zz-US"}, {L::ChineseTraditional, "zz-US"},
        {static_cast<L>(999), "zz-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(vantleTooth::ToCountryCode(c.language), c.code);
    }
}

TEST(VantleLanguages, TheSystemLanguageSetsAndSavesTheGamesLanguage) {
    using L = engine::SystemLanguage;
    struct Case {
        L language;
        Language game;
    };
    // This mapping is separate from the culture codes: both Simplified and Traditional are
    // recognised here, while Portuguese, which has a culture code, falls back to English along
    // with French and Unknown.
    const Case cases[] = {
        {L::Chinese, Language::CHI_1},  {L::ChineseSimplified, Language::CHI_1}, {L::ChineseTraditional, Language::CHI_2},
        {L::Japanese, Language::JPN},   {L::Korean, Language::KOR},              {L::Portuguese, Language::ENG},
        {L::French, Language::ENG},     {L::Unknown, Language::ENG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.game));
        World world;
        GameData data;
        // Starts from a language that no row expects, so a call that leaves the field untouched
        // fails every case.
        data.LanguageCode = Language::Rus;
        world.load(scene({object("hub", {component("UISceneManager")})}));
        // The setter finds its data through the hub, so the hub must be loaded first and then
        // given this object.
        UISceneManager::instens->gameData = &data;
        vantleTooth::ToCountryCodeSetLanguage(c.language);
        EXPECT_EQ(data.LanguageCode, c.game);
        // Reads the value back from the save store, which shows that the call saved the language
        // as well as changing it in memory. It is stored as a 32-bit integer.
        EXPECT_EQ(world.engine.service<engine::SaveStore>().load<int32_t>(GameData::languageCode),
                  static_cast<int32_t>(c.game));
    }
}

TEST(VantleLanguages, WithoutTheHubsGameDataNothingIsSaved) {
    World world;
    // The first call runs before any hub exists and the second with a hub that has no game data.
    // Each must log its own reason and return without writing.
    vantleTooth::ToCountryCodeSetLanguage(engine::SystemLanguage::Korean);
    world.load(scene({object("hub", {component("UISceneManager")})}));
    vantleTooth::ToCountryCodeSetLanguage(engine::SystemLanguage::Korean);
    EXPECT_TRUE(world.log.containsPart("there is no UISceneManager"));
    EXPECT_TRUE(world.log.containsPart("hub has no UISceneManager.gameData"));
    EXPECT_FALSE(world.engine.service<engine::SaveStore>().exists(GameData::fileName));
}

TEST(VantleScreen, ScreenPointsAndTheCachedPixelRatio) {
    World world;
    engine::Screen& screen = world.engine.service<engine::Screen>();
    screen.setSize(800, 600);
    // 200 of 800 is 0.25 and 450 of 600 is 0.75: each axis is divided by the screen's size on that
    // axis.
    const engine::Vector2 p = vantleTooth::screenPoint({200, 450});
    EXPECT_FLOAT_EQ(p.x, 0.25f);
    EXPECT_FLOAT_EQ(p.y, 0.75f);

    // The cached pair is static and outlives the world, so an earlier reader may have filled it.
    // Zeros mark it as not worked out yet.
    vantleTooth::calsPixel = {0, 0};
    // Each axis is 2 minus the size over a base of 1600 by 900: 2 - 800 / 1600 is 1.5 and 2 - 600
    // / 900 is about 1.33.
    EXPECT_EQ(vantleTooth::CalsPixel(), engine::Vector2(1.5f, 2 - 600.0f / 900));
    screen.setSize(1600, 900);
    // A fresh reading at 1600 by 900 would be (1, 1). The old pair shows that a change of
    // resolution is not picked up until the cache is reset.
    EXPECT_EQ(vantleTooth::CalsPixel(), engine::Vector2(1.5f, 2 - 600.0f / 900)) << "kept from the first read";
    vantleTooth::calsPixel = {0, 0};
    screen.setSize(3200, 1800);
    // At twice the base size the true result is (0, 0), the same pair that marks an empty cache,
    // so at this size the value is never kept.
    EXPECT_EQ(vantleTooth::CalsPixel(), engine::Vector2(0, 0)) << "a pair of zeros is worked out on every read";
    // Leaves the static empty, so later readers work it out from their own screen and not from
    // this test's.
    vantleTooth::calsPixel = {0, 0};
}

class VantleObjects : public SoundTest {};

/// A subtree A (A1, A2) with children B (B1, child C inactive with C1) and D (D1 disabled).
Json initTree() {
    // Two probes on one object pin the order within an object as well as the order between
    // objects.
    Json a = object("A", {component("InitProbe", {{"label", "A1"}}), component("InitProbe", {{"label", "A2"}})});
    Json c = object("C", {component("InitProbe", {{"label", "C1"}})});
    c["active"] = false;
    Json b = object("B", {component("InitProbe", {{"label", "B1"}})});
    b["children"] = {c};
    // Written out as raw data because the component's enabled flag stands beside its fields, not
    // among them.
    Json d = object("D", {{{"type", "InitProbe"}, {"enabled", false}, {"fields", {{"label", "D1"}}}}});
    a["children"] = {b, d};
    return a;
}

TEST_F(VantleObjects, ChildComponentsComeDepthFirstWithInactiveAndDisabledOnes) {
    world.load(scene({initTree()}));
    // The null entry stands for a caller's earlier content: the search must append to the list and
    // not clear it. The loop below starts at 1 to step over it.
    std::vector<InitProbe*> found{nullptr};
    std::vector<InitProbe*>& result = vantleTooth::getChildsComponent(world.object("A").transform(), found);
    EXPECT_EQ(&result, &found) << "the list given is the result";
    std::vector<std::string> labels;
    for (size_t i = 1; i < found.size(); ++i) labels.push_back(found[i]->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"A1", "A2", "B1", "C1", "D1"})) << "appended after what was there";
}

TEST_F(VantleObjects, InitCallReachesEveryInitInThatOrder) {
    // The static list may still hold labels from an earlier test.
    InitProbe::order.clear();
    world.load(scene({initTree()}));
    vantleTooth::initCall(&world.object("A"));
    EXPECT_EQ(InitProbe::order, (std::vector<std::string>{"A1", "A2", "B1", "C1", "D1"}));
    // A null root is logged and ignored; it does not throw.
    vantleTooth::initCall(nullptr);
    EXPECT_TRUE(world.log.contains("initCall needs an object to initialise"));
}

TEST_F(VantleObjects, AnInitThatDestroysALaterOneSkipsIt) {
    InitProbe::order.clear();
    // The first probe destroys the object called later during its own init, before initCall gets
    // to it. Going on to that probe would mean calling into a destroyed component.
    Json root = object("root", {component("InitProbe", {{"label", "first"}, {"destroyOnInit", ref("later")}})});
    root["children"] = {object("later", {component("InitProbe", {{"label", "later"}})})};
    world.load(scene({root}));
    vantleTooth::initCall(&world.object("root"));
    EXPECT_EQ(InitProbe::order, (std::vector<std::string>{"first"}));
}

TEST_F(VantleObjects, CopyComponentMakesTheRunTimeClassAndSharesReferences) {
    // The original is disabled, so the check on the copy's enabled flag further down can tell a
    // new component's state from a copied one.
    Json tmpl = object("template", {{{"type", "StudioEventEmitter"},
                                     {"enabled", false},
                                     {"fields",
                                      {{"CONTENT", "step"},
                                       {"Event", "event:/SFX/Step"},
                                       {"soundType", "BGM"},
                                       {"TriggerOnce", true},
                                       {"targetPos", ref("anchor")},
                                       {"Params", {{{"Name", "pitch"}, {"Value", 0.3}}}}}}}});
    world.load(scene({tmpl, object("anchor", {}), object("model", {})}));
    StudioEventEmitter& original = emitterOf("template");
    // Run-time state set after loading; the copy must not inherit it, or an emitter with
    // TriggerOnce would count as already played.
    original.hasTriggered = true;
    // The copy is made through a base pointer, so the static type says only Behaviour. The class
    // to create has to come from the object itself.
    engine::Behaviour* asBase = &original;
    engine::Behaviour* made = vantleTooth::CopyComponent(asBase, &world.object("model"));
    auto* copy = dynamic_cast<StudioEventEmitter*>(made);
    // Stops the test on null, since everything below dereferences the copy.
    ASSERT_NE(copy, nullptr) << "the copy has the original's run-time class";
    EXPECT_EQ(&copy->gameObject(), &world.object("model"));
    EXPECT_EQ(copy->CONTENT, "step");
    EXPECT_EQ(copy->Event, "event:/SFX/Step");
    EXPECT_EQ(copy->soundType, FMODSoundType::BGM);
    EXPECT_TRUE(copy->TriggerOnce);
    ASSERT_EQ(copy->Params.size(), 1u);
    EXPECT_FLOAT_EQ(copy->Params[0].Value, 0.3f);
    // The copy points to the same anchor transform, so moving the anchor affects both emitters.
    EXPECT_EQ(copy->targetPos.get(), &world.object("anchor").transform()) << "references are shared";
    EXPECT_TRUE(copy->enabled()) << "the enabled flag is engine state, not copied";
    EXPECT_FALSE(copy->hasTriggered) << "the copy starts unplayed";
    // Changes the copy's list and then reads the original's: 0.3 there shows that the two lists
    // hold separate storage.
    copy->Params[0].Value = 1;
    EXPECT_FLOAT_EQ(original.Params[0].Value, 0.3f) << "a list of values is the copy's own";

    // A bare nullptr gives the template nothing to deduce its type from, so it is named here.
    EXPECT_EQ(vantleTooth::CopyComponent<StudioEventEmitter>(nullptr, &world.object("model")), nullptr);
    EXPECT_EQ(vantleTooth::CopyComponent(&original, nullptr), nullptr);
    EXPECT_EQ(world.log.count("CopyComponent needs a component to copy and an object to copy it to"), 2);
}

TEST_F(VantleObjects, MarkersAreMadeWithTheirDefaults) {
    world.load(scene({object("box", {})}));
    // newGizmo makes an object of its own to carry the marker, while setGizmo below puts one on
    // the object of the transform it is given.
    TestGizmo* fresh = vantleTooth::newGizmo();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(&fresh->gameObject(), &world.object("box"));
    EXPECT_EQ(fresh->gameObject().components().size(), 2u) << "a transform and the marker";
    TestGizmo* marked = vantleTooth::setGizmo(&world.object("box").transform());
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(&marked->gameObject(), &world.object("box"));
    // Both ways of making a marker must give the same defaults, so the two share one set of
    // checks.
    for (TestGizmo* g : {fresh, marked}) {
        EXPECT_FALSE(g->gizmoOff);
        EXPECT_EQ(g->color, engine::Color::yellow());
        EXPECT_FLOAT_EQ(g->radius, 0.2f);
        EXPECT_EQ(g->localPos, engine::Vector3::zero());
        EXPECT_EQ(g->localScale, engine::Vector3::one());
        EXPECT_EQ(g->style, GizmoStyle::Sphere);
    }
    EXPECT_EQ(vantleTooth::setGizmo(nullptr), nullptr);
}

TEST(VantleWaits, RoutinesWaitingOnTheSharedWaitResumeAtTheEndOfEachFrame) {
    World world;
    world.load(scene({object("probe", {component("EndOfFrameProbe")})}));
    // One step covers the whole first round: start launches the routine, late update sees 0, and
    // the wait resumes at the end of that same frame.
    world.step();
    EndOfFrameProbe& probe = world.get<EndOfFrameProbe>("probe");
    EXPECT_EQ(probe.resumedAtLateUpdate, 0) << "not before the frame's end";
    EXPECT_EQ(probe.resumed, 1);
    // At scale 0 the routine must still reach its second resume, so code waiting this way goes on
    // during a pause.
    world.engine.time().setTimeScale(0);
    world.step();
    EXPECT_EQ(probe.resumed, 2) << "the wait runs while time is stopped";
}

TEST(VantleServices, ToastsAreShownAndLogged) {
    World world;
    vantleTooth::ShowToast("광고를 불러오지 못했습니다");
    vantleTooth::ShowToast("saved");
    // The cast to a reference throws if another implementation is installed, so the test fails
    // here and does not read the wrong object.
    auto& toast = dynamic_cast<engine::DesktopToast&>(engine::Toast::current());
    EXPECT_EQ(toast.shown(), (std::vector<std::string>{"광고를 불러오지 못했습니다", "saved"}));
    EXPECT_TRUE(world.log.contains("Toast: saved"));
}

TEST(VantleServices, AttributionEventsGoToTheSaveFolderOneALine) {
    World world;
    vantleTooth::adJustEvent("Application Start");
    // The line break inside the event becomes a space, which keeps the log at one event a line.
    // Written as it came, this event would read back as two.
    vantleTooth::adJustEvent("Clear Stage : TEMPLE\nforged line");
    auto& attribution = dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current());
    EXPECT_EQ(attribution.events(), (std::vector<std::string>{"Application Start", "Clear Stage : TEMPLE forged line"}));
    // Compares the whole file, so the order, the closing line break and the absence of extra lines
    // are all checked.
    EXPECT_EQ(readFile(world.saves.path / "attribution.log"), "Application Start\nClear Stage : TEMPLE forged line\n");
}

TEST(VantleServices, AttributionWithoutASaveFolderIsKeptInMemoryAndLogged) {
    engine::log::setConsoleEnabled(false);
    // This test builds its own log capture and engine because the World used elsewhere supplies a
    // save folder, and here there must be none.
    engine::log::LogCapture log;
    {
        // The engine lives in an inner block, so it is gone before the console is turned on again
        // and the captured log is read.
        engine::Engine engine;
        vantleTooth::adJustEvent("Application Start");
        auto& attribution = dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current());
        EXPECT_EQ(attribution.events(), (std::vector<std::string>{"Application Start"}));
    }
    // The console switch is global, so it has to be restored for the tests that follow.
    engine::log::setConsoleEnabled(true);
    EXPECT_TRUE(log.containsPart("the save store has no folder"));
}

TEST(VantleServices, ATestMayInstallItsOwnService) {
    struct Counting final : engine::Toast {
        // Points to the test's own counter: the service is handed over to the engine, so the test
        // keeps no handle to read a count from.
        int* count;
        explicit Counting(int* c) : count(c) {}
        void show(std::string_view) override { ++*count; }
    };
    World world;
    int shown = 0;
    engine::Toast::install(world.engine, std::make_unique<Counting>(&shown));
    vantleTooth::ShowToast("x");
    EXPECT_EQ(shown, 1);
    // The installed service replaces the desktop one; if both ran, the usual "Toast: x" line would
    // appear in the log.
    EXPECT_FALSE(world.log.contains("Toast: x"));
}

TEST(VantleAnnotation, ConstructorsSetTheRangeOnlyWithBounds) {
    struct Case {
        const char* form;
        VantleName v;
        bool range;
        const char* name;
        const char* tooltip;
        bool isDevelop;
    };
    // A string literal converts to bool more readily than to a string class, so the (name) form
    // could end up in the (isDevelop) constructor. Its row would then show an empty name and
    // isDevelop set.
    const Case cases[] = {
        {"(isDevelop)", VantleName(true), false, "", "", true},
        {"(name)", VantleName("speed"), false, "speed", "", false},
        {"(name, tooltip)", VantleName("speed", "metres a second"), false, "speed", "metres a second", false},
        {"(name, min, max)", VantleName("speed", 0.0f, 5.0f), true, "speed", "", false},
        {"(name, min, max, tooltip, isDevelop)", VantleName("speed", 0.0f, 5.0f, "tip", true), true, "speed", "tip", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.v.range, c.range);
        EXPECT_EQ(c.v.name, c.name);
        EXPECT_EQ(c.v.tooltip, c.tooltip);
        EXPECT_EQ(c.v.isDevelop, c.isDevelop);
        // The bounds carry meaning only when range is set, so max is not checked for the other
        // forms.
        if (c.range) {
            EXPECT_FLOAT_EQ(c.v.max, 5);
        }
    }
}

} // namespace
} // namespace qmr::test
