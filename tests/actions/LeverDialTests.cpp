// The lever and the dial: where a release settles (nearest notch, a flick one further, the lever's
// ends, the dial's seam both ways), the dial's pulses, its sound parameter, changeAngle, the flick
// windows' clocks, creation checks, focus-out, and the bundled lever turned through its selectable
// object.
#include "ActionGraph.h"

#include "actions/ActionInputAniRotate.h"
#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Scene.h"
#include "frame/StudioEventEmitter.h"
#include "gimmicks/SEventObject.h"
#include "input/Input.h"
#include "player/MovePoint.h"
#include "render/Screen.h"
#include "services/Haptics.h"
#include "time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qmr::test::Json;
using qmr::test::junction;
using qmr::test::nodeObject;
using qmr::test::ref;
using qmr::test::trace;
using qmr::test::World;
using Strings = std::vector<std::string>;

// Left out, the fields are an empty JSON object, so the component is still written with a "fields"
// key.
Json component(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }

// The id doubles as the object's name, so a test finds an object by the id it was declared with.
// The tag key is written only when one is given; an untagged object has no such key rather than an
// empty one.
Json objectWith(const std::string& id, std::vector<Json> components, const std::string& tag = "") {
    Json o = {{"id", id}, {"name", id}, {"components", components}};
    if (!tag.empty()) o["tag"] = tag;
    return o;
}

// Order matters here: refs("l", 4) lists l0, l1, l2, l3, and the position in that list is the
// notch number the tests later expect in the trace.
Json refs(const std::string& prefix, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(qmr::test::ref(prefix + std::to_string(i)));
    return a;
}

/// Pixel point on a 1600 x 900 screen: viewport x is x / 1600.
engine::Vector3 px(float x, float y = 450) { return {x, y, 0}; }

/// A camera, the input hub in the selectable-object state, a four-notch lever ("lever", notch
/// actions l0..l3, no drag gain unless given) and a four-notch dial ("dial", notch actions d0..d3,
/// its sound through "sound"'s emitter parameter "Speed", range 0.2 to 1).
struct Rig {
    World world;

    // Each argument is merged over the defaults key by key, so a test names only the fields it
    // changes. A key given as nullptr becomes null, which is how a test takes a reference away,
    // and a list such as "Params" is replaced whole rather than joined.
    explicit Rig(Json lever = Json::object(), Json dial = Json::object(), Json sound = Json::object()) {
        EXPECT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
        EXPECT_TRUE(engine::Screen::current().setSize(1600, 900));
        // With a drag gain of 0 a drag still moves the finger position that a flick is judged by,
        // but leaves the animation where it is. The tests can then put the lever anywhere with
        // jump() and know it is released from there.
        Json l = {{"dragAixs", {{"x", true}}}, {"rotateAni", ref("lever")}, {"rotateSpeed", 0},
                  {"angleActions", refs("l", 4)}, {"selectOffAction", ref("leverOff")}};
        l.update(lever);
        Json d = {{"dragAixs", {{"x", true}}}, {"rotateAni", ref("dial")}, {"angleActions", refs("d", 4)},
                  {"caller", ref("sound")}, {"fSoundTag", "Speed"}, {"fSoundRange", {0.2, 1.0}},
                  {"selectOffAction", ref("dialOff")}};
        d.update(dial);
        // The emitter starts at the low end of the dial's sound range, so a changed value can only
        // come from the dial or from the test itself.
        Json emitter = {{"Params", {{{"Name", "Speed"}, {"Value", 0.2}}}}};
        emitter.update(sound);
        std::vector<Json> objects = {
            objectWith("camera", {component("Camera")}, "MainCamera"),
            objectWith("hub", {component("MovePoint")}),
            objectWith("lever", {component("Animator", {{"runtimeAnimatorController", {{"asset", "Animators/LeverPull"}}}}),
                                 component("ActionInputAniLever", l)}),
            objectWith("dial", {component("Animator", {{"runtimeAnimatorController", {{"asset", "Animators/DialTurn"}}}}),
                                component("ActionInputAniRotate", d)}),
            objectWith("sound", {component("StudioEventEmitter", emitter),
                                 component("ActionFMOD_PlayCall", {{"studio", ref("sound")}})}),
            junction("leverOff"), junction("dialOff")};
        // Each notch gets its own junction, and the trace names the junctions that ran in order.
        // That turns "which notch was chosen" into a comparison of strings.
        for (int i = 0; i < 4; ++i) {
            objects.push_back(junction("l" + std::to_string(i)));
            objects.push_back(junction("d" + std::to_string(i)));
        }
        world.load(qmr::test::graph(objects));
        // Set after the load, because the hub component does not exist before it.
        world.get<qmr::MovePoint>("hub").pointState = qmr::PointState::SItem;
        world.step();  // drags read the last frame's length
    }

    qmr::ActionInputAniLever& lever() { return world.get<qmr::ActionInputAniLever>("lever"); }
    qmr::ActionInputAniRotate& dial() { return world.get<qmr::ActionInputAniRotate>("dial"); }
    engine::Animator& animator(const char* id) { return world.get<engine::Animator>(id); }
    // The time comes back unwrapped: a dial that ran backward from notch 0 reads -0.25 and a full
    // turn reads 1, so the tests can tell which way it went round.
    float time(const char* id) { return animator(id).getCurrentAnimatorStateInfo(0).normalizedTime; }
    void jump(const char* id, float t) { animator(id).playCurrent(t); }
    // The count runs on for as long as the haptics object lives, so tests take it before and after
    // and compare the difference. The cast is to a reference: with another haptics implementation
    // it throws instead of yielding a null pointer.
    size_t pulses() {
        return dynamic_cast<engine::DesktopHaptics&>(engine::Haptics::current()).pulses().size();
    }
    float sound() { return world.get<qmr::StudioEventEmitter>("sound").getParameter("Speed"); }
};

// Four lever notches have three gaps between them, so notch n stands at n / 3 and the last one at
// exactly 1. The dial's four notches share a full turn instead and stand a quarter apart.
constexpr float third = 1.0f / 3.0f;

TEST(Lever, ReleaseSettlesOnTheNearestNotchAndAFlickGoesOneFurther) {
    struct Case {
        const char* what;
        float at;
        // In pixels this is travel times 1600: 0.06 drags from 800 to 704 and counts as a flick,
        // 0.04 drags to 736 and does not. The sign gives the direction, so -0.06 ends at 896 and
        // goes one notch down.
        float travel;  // viewport x, press minus latest (positive: dragged left, turning up)
        bool quick;    // released inside the flick window
        int notch;
    };
    const Case cases[] = {
        {"start", 0, 0, false, 0},
        {"below half a notch", 0.1f, 0, false, 0},
        {"exactly half a notch rounds up", third * 0.5f, 0, false, 1},
        {"above half a notch", 0.9f, 0, false, 3},
        {"far end", 1, 0, false, 3},
        {"late release ignores the travel", 0.4f, 0.2f, false, 1},
        {"quick release with little travel", 0.4f, 0.04f, true, 1},
        {"flick up", 0.4f, 0.06f, true, 2},
        {"flick down", 0.4f, -0.06f, true, 0},
        {"flick up at the far end stays there", 1, 0.06f, true, 3},
        {"flick down at the start stays there", 0.02f, -0.06f, true, 0},
    };
    // The expected notch is the position times three, rounded, plus or minus one for a flick, held
    // within 0 to 3. For "flick up", 0.4 * 3 = 1.2 rounds to 1 and the flick makes it 2; at the
    // far end 3 + 1 is held at 3.
    for (const Case& c : cases) {
        Rig r;
        r.lever().startPos(px(800));
        // Waiting 0.3 seconds closes the flick window before the drag, so the same travel no
        // longer counts. Quick cases skip the wait and release in the frame of the press.
        if (!c.quick) r.world.stepSeconds(0.3f);
        r.lever().ingPos(px(800 - c.travel * 1600));
        // Placed after the drag and right before the release, so that the settle starts from
        // exactly this position.
        r.jump("lever", c.at);
        r.lever().endPos({});
        r.world.stepSeconds(3);
        // The whole trace is compared, so a second notch action or a stray select-off action would
        // fail the case too.
        EXPECT_EQ(trace(r.world), Strings{"l" + std::to_string(c.notch)}) << c.what;
        EXPECT_NEAR(r.time("lever"), c.notch * third, 1e-6) << c.what;
        EXPECT_FALSE(r.lever().isRotating) << c.what;
    }
}

TEST(Lever, DraggedPastEitherEndStaysThereAndSettlesOnThatEnd) {
    struct Case {
        float step;  // pixels a frame, leftwards turns up
        float end;
        int notch;
    };
    // Both drags start in the middle and move 60 * 40 = 2400 pixels, more than the screen's width,
    // so the lever is still being pushed after it has met its end.
    for (const Case& c : {Case{40, 1, 3}, Case{-40, 0, 0}}) {
        Rig r(Json{{"rotateSpeed", 2000}});
        r.jump("lever", 0.5f);
        r.lever().startPos(px(800));
        r.world.stepSeconds(0.3f);  // no flick
        float x = 800;
        float extreme = 0.5f;
        for (int i = 0; i < 60; ++i) {
            x -= c.step;
            r.lever().ingPos(px(x));
            const float t = r.time("lever");
            EXPECT_GE(t, 0);
            EXPECT_LE(t, 1);
            // Keeps the furthest time reached in the drag's direction. The bounds above would also
            // hold for a lever that never moved; this value shows that the end was really reached.
            extreme = c.end > 0.5f ? std::max(extreme, t) : std::min(extreme, t);
            r.world.step();
        }
        EXPECT_FLOAT_EQ(extreme, c.end);
        r.lever().endPos({});
        r.world.stepSeconds(3);
        EXPECT_EQ(trace(r.world), Strings{"l" + std::to_string(c.notch)});
        EXPECT_FLOAT_EQ(r.time("lever"), c.end);
    }
}

TEST(Lever, DragSpeedFollowsTheFingerWithinItsCapAndItsDirection) {
    struct Case {
        const char* what;
        Json fields;
        float pixels;  // leftwards
        // A drag of 16 pixels is 0.01 of the screen's width, so a gain of 100 gives 1, which is
        // then multiplied by the frame's length. The cap is compared with the finished speed and
        // is not scaled by the frame.
        float expected;  // speed per viewport unit a second, or the cap when `capped`
        bool capped;
    };
    const Case cases[] = {
        {"free", Json{{"rotateSpeed", 100}}, 16, 100 * 0.01f, false},
        {"reversed", Json{{"rotateSpeed", 100}, {"isReturnRotate", true}}, 16, -100 * 0.01f, false},
        {"capped up", Json{{"rotateSpeed", 100000}, {"rotateRealSpeedMax", 0.5}}, 800, 0.5f, true},
        {"capped down", Json{{"rotateSpeed", 100000}, {"rotateRealSpeedMax", 0.5}}, -800, -0.5f, true},
    };
    for (const Case& c : cases) {
        Rig r(c.fields);
        r.lever().startPos(px(800));
        r.lever().ingPos(px(800 - c.pixels));
        // Press and drag happen without a step between them, so this is the same frame length the
        // drag has just used. A length of zero would make the uncapped expectations zero and prove
        // nothing, hence the assertion.
        const float dt = r.world.engine.time().unscaledDeltaTime();
        ASSERT_GT(dt, 0);
        const float want = c.capped ? c.expected : c.expected * dt;
        EXPECT_NEAR(r.animator("lever").getFloat("RotateSpeed"), want, 1e-6) << c.what;
        // The direction follows the finger and not the animation: in the reversed case the speed
        // is negative while handDir is still 1.
        EXPECT_EQ(r.lever().handDir, c.pixels > 0 ? 1 : -1) << c.what;
    }
}

// The rig leaves the hub in the SItem state, so the change to Player must come from the focus-out.
// The notch is still settled and run first: 0.3 * 3 = 0.9 rounds to 1.
TEST(Lever, FocusOutWithoutItsOwnActionHandsControlBackToThePlayer) {
    Rig r(Json{{"selectOffAction", nullptr}});
    r.jump("lever", 0.3f);
    r.lever().focusOutAction();
    r.world.stepSeconds(3);
    EXPECT_EQ(trace(r.world), Strings{"l1"});
    EXPECT_EQ(r.world.get<qmr::MovePoint>("hub").getPointState(), qmr::PointState::Player);
}

// A settle begun by focus-out cannot be interrupted, unlike one begun by an ordinary release. From
// 0.6 the lever goes to notch 2 (1.8 rounded), runs l2 and only then leverOff; the pending flag is
// cleared so that the next settle does not call it again.
TEST(Lever, FocusOutSettlesRunsTheNotchThenItsSelectOffAndIgnoresPressesMeanwhile) {
    Rig r;
    r.jump("lever", 0.6f);
    r.lever().focusOutAction();
    r.lever().startPos(px(800));  // ignored: the settle goes on
    EXPECT_TRUE(r.lever().isRotating);
    r.world.stepSeconds(3);
    EXPECT_EQ(trace(r.world), (Strings{"l2", "leverOff"}));
    EXPECT_FALSE(r.lever().isSelectOffCall);
}

TEST(Lever, APressWhileSettlingStopsTheSettleWithoutANotchAction) {
    Rig r;
    r.jump("lever", 0.1f);
    r.lever().endPos({});
    // Three frames leave the settle from 0.1 to notch 0 under way. The assertion guards that: had
    // it already finished, the press would have nothing to stop.
    r.world.step(3);
    ASSERT_TRUE(r.lever().isRotating);
    r.lever().startPos(px(800));
    r.world.stepSeconds(3);
    EXPECT_TRUE(trace(r.world).empty());
    EXPECT_FALSE(r.lever().isRotating);
    EXPECT_TRUE(r.lever().isFirstInput);
}

// Positions are counted in quarters. From 0.7, 2.8 rounds to 3 and a flick up makes 4, which is
// time 1 and notch 0 again. From 0, a flick down makes -1, which is time -0.25 and notch 3. At
// -0.3 the time is first wrapped to 0.7, so it settles at 0.75.
TEST(Dial, SettlesThroughTheSeamBothWaysWithOnePulseOnArrival) {
    struct Case {
        const char* what;
        float at;
        float travel;  // quick release: press minus latest, viewport x
        int notch;
        float finalTime;
        bool crossesSeam;  // runs through normalised time 0 on the way
    };
    const Case cases[] = {
        {"nearest below", 0.1f, 0, 0, 0, false},
        {"half a notch below the end runs forward to notch 0", 0.9f, 0, 0, 0, true},
        {"wrapped from a negative time", -0.3f, 0, 3, 0.75f, false},
        {"flick down from notch 0 runs backward to the last notch", 0, -0.04f, 3, -0.25f, true},
        {"flick up from the last notch runs forward to a full turn", 0.7f, 0.04f, 0, 1, false},
        {"small travel is no flick", 0.3f, 0.02f, 1, 0.25f, false},
    };
    for (const Case& c : cases) {
        Rig r;
        r.dial().startPos(px(800));
        r.dial().ingPos(px(800 - c.travel * 1600));
        r.jump("dial", c.at);
        // Taken after the press, the drag and the jump, so only pulses from the settle are
        // counted.
        const size_t before = r.pulses();
        r.dial().endPos({});
        float lowest = 1;
        // Stepped frame by frame because passing below zero can be temporary: from 0.9 the dial
        // runs on as -0.1 up to 0, and the final time alone would not show it.
        for (int i = 0; i < 300; ++i) {
            r.world.step();
            lowest = std::min(lowest, r.time("dial"));
        }
        EXPECT_EQ(trace(r.world), Strings{"d" + std::to_string(c.notch)}) << c.what;
        EXPECT_NEAR(r.time("dial"), c.finalTime, 1e-6) << c.what;
        EXPECT_EQ(lowest < -0.05f, c.crossesSeam) << c.what;  // not a frame's overshoot before it stops
        EXPECT_EQ(r.pulses() - before, 1u) << c.what;
    }
}

// The boundaries lie on the notches themselves, at multiples of 0.25, and not halfway between
// them: 0.05 to 0.2 gives no pulse, 0.2 to 0.3 gives one. The seam counts as a boundary in both
// directions.
TEST(Dial, PulsesOncePerNotchBoundaryCrossedWhileDragging) {
    struct Case {
        const char* what;
        std::vector<float> times;  // the first is where the drag starts
        size_t pulses;
    };
    const Case cases[] = {
        {"within one notch", {0.05f, 0.1f, 0.2f}, 0},
        {"up across two", {0.05f, 0.2f, 0.3f, 0.55f, 0.6f}, 2},
        {"down across two", {0.6f, 0.4f, 0.2f}, 2},
        {"down through the seam", {0.1f, -0.05f, -0.1f}, 1},
        {"up through the seam", {0.9f, 1.05f}, 1},
        {"back and forth over one boundary", {0.2f, 0.3f, 0.2f, 0.3f}, 3},
    };
    for (const Case& c : cases) {
        Rig r;
        r.dial().startPos(px(800));
        r.jump("dial", c.times[0]);
        // This first drag call gives the dial the starting notch to compare with, and the count is
        // read after it. The finger stays at 800 throughout, so the notch changes come from the
        // jumps alone.
        r.dial().ingPos(px(800));
        const size_t before = r.pulses();
        for (size_t i = 1; i < c.times.size(); ++i) {
            r.jump("dial", c.times[i]);
            r.dial().ingPos(px(800));
        }
        EXPECT_EQ(r.pulses() - before, c.pulses) << c.what;
    }
}

TEST(Dial, SoundParameterFollowsTheDragSpeedAndRestsAfterTheSettle) {
    Rig r;
    r.world.get<qmr::StudioEventEmitter>("sound").SetParameter("Speed", 0.7f);
    r.dial().startPos(px(800));
    EXPECT_FLOAT_EQ(r.sound(), 0.2f);  // the press sets the rest value
    r.dial().ingPos(px(799));
    const float speed = r.animator("dial").getFloat("RotateSpeed");
    // The speed must lie strictly between 0 and 1 for the next check to mean anything, since
    // outside that the sound would sit at an end of its range. Inside it the value is 0.2 plus the
    // speed times the range's width, 0.8.
    ASSERT_GT(speed, 0);
    ASSERT_LT(speed, 1);
    EXPECT_NEAR(r.sound(), 0.2f + speed * 0.8f, 1e-5);
    r.dial().ingPos(px(0));  // far too fast: full range
    EXPECT_FLOAT_EQ(r.sound(), 1.0f);
    r.dial().endPos({});
    r.world.stepSeconds(10);
    EXPECT_FLOAT_EQ(r.sound(), 0.2f);
}

TEST(Dial, AddingSoundParameterClimbsByAShareOfTheRangeAndStaysWithinIt) {
    // The emitter's own parameter list replaces the rig's, so the sound starts at 0.5, away from
    // both ends of the range.
    Rig r(Json::object(), Json{{"soundAddStyle", true}, {"soundAddSpeed", 0.1}},
          Json{{"Params", {{{"Name", "Speed"}, {"Value", 0.5}}}}});
    r.dial().startPos(px(800));
    EXPECT_FLOAT_EQ(r.sound(), 0.5f);  // the press keeps the value
    // The finger does not move, so the climb comes from each drag call and not from travel: 0.1 of
    // the width 0.8 is 0.08, giving 0.74 after three calls. Twenty more would pass 2, and the
    // value stops at 1.
    for (int i = 0; i < 3; ++i) r.dial().ingPos(px(800));
    EXPECT_NEAR(r.sound(), 0.5f + 3 * 0.08f, 1e-5);
    for (int i = 0; i < 20; ++i) r.dial().ingPos(px(800));
    EXPECT_FLOAT_EQ(r.sound(), 1.0f);
    // The rest value is back within this call; no frame is stepped before the check.
    r.dial().focusOutAction();
    EXPECT_FLOAT_EQ(r.sound(), 0.2f);
}

TEST(Dial, AfterAFocusOutInputIsIgnoredUntilTheSettleHasRunItsNotch) {
    Rig r;
    r.jump("dial", 0.3f);
    r.dial().focusOutAction();
    EXPECT_TRUE(r.world.get<qmr::MovePoint>("hub").isInputLock);
    // These calls go straight to the dial, past the locked hub, so it is the dial's own check that
    // refuses them.
    r.dial().startPos(px(800));
    r.dial().ingPos(px(700));
    EXPECT_FALSE(r.dial().isFirstInput);
    EXPECT_FLOAT_EQ(r.animator("dial").getFloat("RotateSpeed"), 0);
    r.world.stepSeconds(5);
    EXPECT_EQ(trace(r.world), (Strings{"d1", "dialOff"}));
    EXPECT_FALSE(r.dial().isSelectOff);
    r.dial().startPos(px(800));
    EXPECT_TRUE(r.dial().isFirstInput);
}

TEST(LeverDial, ChangeAngleJumpsToANotchWithinRangeOnly) {
    struct Case {
        bool dial;
        int angle;
        // The number in the log is the angle times one over the notch count, for the lever too:
        // angle 2 logs 0.5 although the lever then stands at 2/3.
        const char* log;
        float time;
    };
    const Case cases[] = {
        {false, -1, "0보다 작은 앵글은 없음", 0},
        {false, 2, "앵글 변경하러 들어옵니다 : 0.5", 2 * third},
        {false, 3, "앵글 변경하러 들어옵니다 : 0.75", 1},
        {false, 4, "MaxAngle보다 큼", 0},  // notch n would leave the lever's range
        {true, 4, "앵글 변경하러 들어옵니다 : 1", 1},  // a full turn: notch 0's place
        {true, 5, "MaxAngle보다 큼", 0},
    };
    for (const Case& c : cases) {
        Rig r;
        const char* id = c.dial ? "dial" : "lever";
        // Called by name through the shared base type, so one line serves both components. The
        // jump sets the time at once and runs no notch action, which the empty trace confirms
        // after three frames.
        r.world.object(id).getComponent<qmr::AniRotateInput>()->callByName("changeAngle", c.angle);
        const Strings log = r.world.logTexts();
        EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end()) << id << " " << c.angle;
        EXPECT_NEAR(r.time(id), c.time, 1e-6) << id << " " << c.angle;
        r.world.step(3);
        EXPECT_TRUE(trace(r.world).empty());
    }
}

// The lever's window counts scaled time and the dial's real time. At a time scale of 0 the lever's
// is still open after 0.5 seconds, while the dial's closes between 0.2 and 0.3 seconds as usual.
TEST(LeverDial, FlickWindowsRunOnTheirOwnClocks) {
    struct Case {
        bool dial;
        float timeScale;
        float seconds;
        bool open;
    };
    const Case cases[] = {
        {false, 1, 0.2f, true},  {false, 1, 0.3f, false},
        {false, 0, 0.5f, true},  // scaled: frozen while time stops
        {true, 1, 0.3f, false},  {true, 0, 0.3f, false},  // real time runs on
        {true, 0, 0.2f, true},
    };
    for (const Case& c : cases) {
        Rig r;
        qmr::AniRotateInput& input = c.dial ? static_cast<qmr::AniRotateInput&>(r.dial()) : r.lever();
        r.world.engine.time().setTimeScale(c.timeScale);
        input.startPos(px(800));
        r.world.stepSeconds(c.seconds);
        EXPECT_EQ(input.firstTouch, c.open) << (c.dial ? "dial " : "lever ") << c.timeScale << " " << c.seconds;
    }
}

TEST(LeverDial, ASecondPressGetsAFullFlickWindow) {
    Rig r;
    r.lever().startPos(px(800));
    r.world.stepSeconds(0.2f);
    r.lever().endPos({});
    r.lever().startPos(px(800));
    r.world.stepSeconds(0.15f);  // past the first press's window, inside the second's
    EXPECT_TRUE(r.lever().firstTouch);
}

TEST(LeverDial, CreationRefusesWhatCannotTurnAndPadsTheNotchActions) {
    struct Case {
        const char* what;
        bool dial;
        Json fields;
        const char* log;  // "" when it is set up
    };
    const Case cases[] = {
        {"no animation", false, {{"rotateAni", nullptr}, {"CONTENTS", "gate lever"}},
         "lever : 돌릴 애니메이션이 없습니다 확인하세요 - gate lever"},
        {"a lever of one notch", false, {{"maxAngleAxis", 1}}, "lever: maxAngleAxis is 1; it turns between at least 2 notches, so it is switched off"},
        {"a dial of no notches", true, {{"maxAngleAxis", 0}}, "dial: maxAngleAxis is 0; it turns between at least 1 notches, so it is switched off"},
        {"a dial of six", true, {{"maxAngleAxis", 6}, {"rotateSpeed", 3}}, ""},
    };
    for (const Case& c : cases) {
        Rig r(c.dial ? Json::object() : c.fields, c.dial ? c.fields : Json::object());
        qmr::AniRotateInput& input = c.dial ? static_cast<qmr::AniRotateInput&>(r.dial()) : r.lever();
        const Strings log = r.world.logTexts();
        if (*c.log) {
            EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end()) << c.what;
            EXPECT_FALSE(input.enabled()) << c.what;
            // A direct call reaches a disabled component all the same, so press and focus-out must
            // each refuse by themselves.
            input.startPos(px(800));
            EXPECT_FALSE(input.isFirstInput) << c.what;
            input.focusOutAction();  // a release of what cannot turn settles nothing
            r.world.step(3);
            EXPECT_FALSE(input.isRotating) << c.what;
        } else {
            EXPECT_TRUE(input.enabled());
            // The rig supplies four notch actions for six notches, so the list has to be
            // lengthened to match. The configured speed of 3 does not survive creation: the dial
            // ends up with 500.
            EXPECT_EQ(input.angleActions.size(), 6u);
            EXPECT_FLOAT_EQ(input.rUnit, 1.0f / 6);
            EXPECT_FLOAT_EQ(input.rotateSpeed, 500);
        }
    }
}

} // namespace

namespace {

// Binary mode keeps the bytes as they are, line endings included. A file that cannot be opened
// yields an empty string rather than an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BundledLever, ADragThroughTheInputHubTurnsItToItsLastNotchAndRunsThatNotch) {
    World world;
    ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
    ASSERT_TRUE(engine::Screen::current().setSize(1600, 900));
    world.load(readText(QMR_SOURCE_DIR "/content/scenes/TEMPLE.json"), "TEMPLE.json");
    world.step(30);

    qmr::MovePoint& hub = world.get<qmr::MovePoint>("movePoint");
    // Makes the yard lever the object the hub is working with; the pointer events below then reach
    // it through the hub, without a direct call to the lever.
    hub.setVantleGimmick(&world.get<qmr::SEventObject>("yardLever"));
    hub.inputLockOff();
    engine::Input& input = world.engine.service<engine::Input>();
    float x = 1300;
    input.pointerDown(x, 450);
    world.step();
    // One move per frame, since the drag speed is worked out from the finger's change between
    // calls. The pointer goes from 1300 to 400, which keeps it on the 1600 pixel screen.
    for (int i = 0; i < 60; ++i) {
        x -= 15;  // leftwards turns it up: 900 pixels in all
        input.pointerMove(x, 450);
        world.step();
    }
    input.pointerUp(x, 450);
    world.step();
    world.stepSeconds(3);

    const Strings ran = trace(world);
    EXPECT_NE(std::find(ran.begin(), ran.end(), "레버 3단"), ran.end()) << ::testing::PrintToString(ran);
    // Reaching the last notch is not enough: passing the lower ones on the way must not run their
    // actions.
    for (const char* other : {"레버 0단", "레버 1단", "레버 2단"})
        EXPECT_EQ(std::find(ran.begin(), ran.end(), other), ran.end()) << other;
    EXPECT_FLOAT_EQ(world.get<engine::Animator>("yardLever").getCurrentAnimatorStateInfo(0).normalizedTime, 1);
}

} // namespace
