// The camera-turn pad: drags turn the rig with a pulse per quarter boundary, the release snaps it
// and runs the quarter's action, the flick window, focus-out, and the touch path through the hub.
#include "ActionGraph.h"

#include "actions/ActionInputCamRotate.h"
#include "audio/AudioSystem.h"
#include "core/Transform.h"
#include "frame/StudioEventEmitter.h"
#include "frame/GameManager.h"
#include "input/Input.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "services/Haptics.h"
#include "support/GimmickKinds.h"
#include "tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {

namespace {

using engine::Vector3;

Json objectAt(const std::string& id, std::vector<Json> components, const std::string& tag = "") {
    Json o = {{"id", id}, {"name", id}, {"components", components}};
    if (!tag.empty()) o["tag"] = tag;
    return o;
}
Json kind(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }

// At 30 frames a second on a 1600-pixel-wide screen, one pixel of drag per frame turns this many degrees.
constexpr float degreesPerPixel = 5000.0f / 1600 / 30;

/// The stage frame, the rig with its main camera, and the pad: a selectable object whose input
/// action is the camera drag, with the quarter junctions "q0".."q3" and, when asked, "end".
class CamPad {
public:
    explicit CamPad(bool withRig = true, bool withCamera = true, bool withEnd = false, Json padFields = Json::object(),
                    bool withSound = false) {
        GameManager::sectionTag.clear();
        StudioEventEmitter::isEffect = false;
        if (withSound) {
            Json bank = Json::parse(R"({"events": [{"path": "event:/SFX/Turn", "loop": true, "parameters": {"pitch": 0}}]})");
            EXPECT_TRUE(world.engine.service<engine::AudioSystem>().loadBank(bank, "test bank"));
        }
        padFields["dragAixs"] = {{"x", true}};
        padFields["angleActions"] = next({"q0", "q1", "q2", "q3"});
        if (withEnd) padFields["endAction"] = ref("end");
        std::vector<Json> objects = {
            objectAt("gm", {kind("GameManager")}), objectAt("hub", {kind("MovePoint")}),
            objectAt("pad", {kind("TestSItem", {{"sType", "AniRotate"},
                                                {"isActionCheck", {{"isInputAction", true}, {"inputAction", ref("pad")}}}}),
                             kind("ActionInputCamRotate", padFields)}),
            junction("q0"), junction("q1"), junction("q2"), junction("q3"), junction("end")};
        if (withSound) {
            Json params = Json::array({{{"Name", "pitch"}, {"Value", 0}}});
            objects.push_back(
                objectAt("click", {kind("StudioEventEmitter", {{"Event", "event:/SFX/Turn"}, {"Params", params}})}));
            objects.push_back(nodeObject("sound", "ActionFMOD_PlayCall", {{"studio", ref("click")}}));
        }
        Json cam = objectAt("cam", {kind("Camera")}, "MainCamera");
        if (withRig) {
            Json rig = objectAt("rig", {kind("FollowCam")}, "FOLLOWCAM");
            if (withCamera) rig["children"] = Json::array({cam});
            objects.push_back(rig);
        } else if (withCamera) {
            objects.push_back(cam);
        }
        world.load(graph(std::move(objects)));
        world.step();
        if (FollowCam* r = FollowCam::instens.get()) {
            r->setFollower(nullptr);
            engine::TweenSystem::current().killAll();
        }
        hub().pointState = PointState::SItem;
        hub().ctrlVantleGimmic = &world.get<TestSItem>("pad");
    }
    ActionInputCamRotate& pad() { return world.get<ActionInputCamRotate>("pad"); }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform& rig() { return world.object("rig").transform(); }
    float yaw() { return rig().eulerAngles().y; }
    const std::vector<engine::DesktopHaptics::Pulse>& pulses() {
        return dynamic_cast<engine::DesktopHaptics&>(engine::Haptics::current()).pulses();
    }
    std::vector<std::string> quarters() {
        std::vector<std::string> out;
        for (const std::string& t : trace(world))
            if (t != "end") out.push_back(t);
        return out;
    }
    bool ran(const char* id) {
        for (const std::string& t : trace(world))
            if (t == id) return true;
        return false;
    }
    void stepUntilSnapped() {
        for (int i = 0; i < 300 && pad().isEndRotate; ++i) world.step();
    }
    /// A press at the middle of the screen, one drag frame per step, and the release.
    void drag(const std::vector<float>& pixelSteps, bool release = true) {
        float x = 800;
        pad().startPos({x, 450, 0});
        for (float dx : pixelSteps) {
            world.step();
            x += dx;
            pad().ingPos({x, 450, 0});
        }
        if (release) pad().endPos({});
    }

    World world;
};

TEST(CamDrag, EachFrameThatCrossesAQuarterPulsesAndTheSnapRunsTheQuarterReached) {
    struct Case {
        const char* name;
        float startYaw;
        std::vector<float> degreesPerFrame;
        size_t dragPulses;
        float yawBeforeSnap;
        const char* quarter;
    };
    const std::vector<Case> cases = {
        {"two crossings upward", 0, {40, 40, 40, 40, 40}, 2, 200, "q2"},
        {"leaving zero downward crosses it", 0, {-40, -40}, 1, 280, "q3"},
        {"a frame crossing two boundaries pulses once", 0, {200}, 1, 200, "q2"},
        {"no crossing snaps back", 0, {40}, 0, 40, "q0"},
        {"crossing then snapping back", 80, {40}, 1, 120, "q1"},
        {"past the half snaps on", 100, {40}, 0, 140, "q2"},
        {"exactly on a quarter snaps in place", 270, {}, 0, 270, "q3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamPad s;
        s.rig().setEulerAngles({0, c.startYaw, 0});
        std::vector<float> pixels;
        for (float d : c.degreesPerFrame) pixels.push_back(d / degreesPerPixel);
        const size_t before = s.pulses().size();
        s.drag(pixels, false);
        s.world.stepSeconds(0.3f);  // past the flick window
        s.pad().endPos({});
        EXPECT_NEAR(s.yaw(), c.yawBeforeSnap, 0.05f);
        ASSERT_EQ(s.pulses().size() - before, c.dragPulses);
        for (size_t i = before + 1; i < s.pulses().size(); ++i)
            EXPECT_LT(s.pulses()[i - 1].frame, s.pulses()[i].frame);  // never two in one frame
        EXPECT_TRUE(s.quarters().empty());  // nothing runs before the snap lands

        s.stepUntilSnapped();
        EXPECT_FALSE(s.pad().isEndRotate);
        EXPECT_EQ(s.pulses().size() - before, c.dragPulses + 1);  // one more on arriving
        EXPECT_EQ(s.pulses().back().type, engine::HapticType::MediumImpact);
        EXPECT_EQ(s.quarters(), std::vector<std::string>{c.quarter});
        const float landed = std::stof(std::string(c.quarter).substr(1)) * 90;
        EXPECT_NEAR(s.yaw(), landed, 0.01f);
    }
}

TEST(CamDrag, AQuickFlickSnapsOneQuarterFurtherInTheDragsDirection) {
    struct Case {
        const char* name;
        float pixels;       // total travel over two frames
        float waitSeconds;  // between the last drag frame and the release
        float timeScale;
        const char* quarter;
    };
    const std::vector<Case> cases = {
        {"flick right", 60, 0, 1, "q1"},
        {"flick left", -60, 0, 1, "q3"},
        {"too short a travel", 40, 0, 1, "q0"},
        {"too late", 60, 0.3f, 1, "q0"},
        // The window runs on game time: stopped time keeps it open.
        {"late in real time while time is stopped", 60, 0.3f, 0, "q1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamPad s;
        s.world.engine.time().setTimeScale(c.timeScale);
        s.drag({c.pixels / 2, c.pixels / 2}, false);
        s.world.stepSeconds(c.waitSeconds);
        s.pad().endPos({});
        s.stepUntilSnapped();
        EXPECT_EQ(s.quarters(), std::vector<std::string>{c.quarter});
        s.world.engine.time().setTimeScale(1);
    }
}

TEST(CamDrag, ANewPressGetsAFullFlickWindowOfItsOwn) {
    CamPad s(true, true, false, {{"endSpeed", 1}});
    s.drag({});  // a tap: the rig snaps in place
    s.stepUntilSnapped();
    s.world.stepSeconds(0.15f);
    // The second press, 0.2 s after the first, still has its own 0.25 s to flick.
    s.drag({30, 30}, false);
    s.world.stepSeconds(0.1f);
    s.pad().endPos({});
    s.stepUntilSnapped();
    EXPECT_EQ(s.quarters(), (std::vector<std::string>{"q0", "q1"}));
}

TEST(CamDrag, APressDuringTheSnapCancelsItWithoutAReport) {
    CamPad s;
    s.drag({300});  // about 31 degrees: snaps back toward 0
    s.world.step();
    ASSERT_TRUE(s.pad().isEndRotate);
    const size_t pulsesBefore = s.pulses().size();
    const float stoppedAt = s.yaw();
    s.pad().startPos({800, 450, 0});
    EXPECT_FALSE(s.pad().isEndRotate);
    s.world.step(60);
    EXPECT_NEAR(s.yaw(), stoppedAt, 0.01f);  // the new drag starts where the rig stopped
    EXPECT_TRUE(s.quarters().empty());
    EXPECT_EQ(s.pulses().size(), pulsesBefore);

    // A second release while the snap is pending is ignored.
    s.pad().endPos({});
    s.pad().endPos({});
    s.stepUntilSnapped();
    EXPECT_EQ(s.quarters(), std::vector<std::string>{"q0"});
}

TEST(CamDrag, FocusOutHandsControlBackAtOnceOnlyWithoutAnEndAction) {
    for (bool withEnd : {false, true}) {
        SCOPED_TRACE(withEnd ? "with endAction" : "without endAction");
        CamPad s(true, true, withEnd);
        s.drag({300, 300}, false);  // about 62 degrees
        s.pad().focusOutAction();
        EXPECT_EQ(s.hub().getPointState(), withEnd ? PointState::SItem : PointState::Player);
        EXPECT_FALSE(s.ran("end"));
        s.stepUntilSnapped();
        EXPECT_EQ(s.ran("end"), withEnd);
        EXPECT_NEAR(s.yaw(), 90, 0.01f);
        // The quarter's action is the drag's, not the focus-out's: it runs either way.
        EXPECT_EQ(s.quarters(), std::vector<std::string>{"q1"});
    }
}

TEST(CamDrag, WithoutARigOrACameraNothingTurnsAndNothingIsLeftWaiting) {
    {
        SCOPED_TRACE("no rig");
        CamPad s(false, true, true);
        s.drag({300}, false);
        EXPECT_TRUE(s.world.log.contains("pad: there is no camera rig (FollowCam) in the scene; the drag turns nothing"));
        // A focus-out has no snap to wait for: its endAction goes on at once, and a later
        // release is not mistaken for one still pending.
        s.pad().focusOutAction();
        EXPECT_TRUE(s.ran("end"));
        EXPECT_FALSE(s.pad().isEndRotate);
        EXPECT_TRUE(s.world.log.contains("pad: there is no camera rig (FollowCam) to snap; no quarter is reached"));
        EXPECT_TRUE(s.quarters().empty());
    }
    {
        SCOPED_TRACE("no camera");
        CamPad s(true, false);
        s.drag({300}, false);
        EXPECT_TRUE(s.world.log.contains("pad: there is no main camera to read the drag against; the touch is ignored"));
        EXPECT_FALSE(s.pad().isFirstInput);
        EXPECT_NEAR(s.yaw(), 0, 0.01f);
    }
}

TEST(CamDrag, TheEmitterPlaysWhileDraggingWithItsParameterFollowingTheSpeed) {
    CamPad s(true, true, false,
             {{"caller", ref("sound")}, {"fSoundTag", "pitch"}, {"fSoundRange", {0.2, 0.8}}}, true);
    StudioEventEmitter& emitter = s.world.get<StudioEventEmitter>("click");
    const auto pitchAfter = [&](float pixels) {
        s.world.step();
        s.pad().ingPos({800 + pixels, 450, 0});
        return emitter.getParameter("pitch");
    };
    s.pad().startPos({800, 450, 0});
    EXPECT_TRUE(emitter.IsPlaying());
    EXPECT_FLOAT_EQ(emitter.getParameter("pitch"), 0.2f);
    EXPECT_NEAR(pitchAfter(4.8f), 0.5f, 1e-4f);   // half a degree this frame
    EXPECT_NEAR(pitchAfter(-96), 0.8f, 1e-4f);    // a degree or more is full speed, either way
    EXPECT_NEAR(pitchAfter(-96), 0.2f, 1e-4f);    // held still
    s.pad().endPos({});
    s.stepUntilSnapped();
    EXPECT_FALSE(emitter.IsPlaying());
    EXPECT_FLOAT_EQ(emitter.getParameter("pitch"), 0.2f);
}

TEST(CamDrag, BalanceTagsTuneTheGainsAtOnce) {
    CamPad s;
    ActionInputCamRotate& pad = s.pad();
    EXPECT_EQ(pad.angleActions.size(), 4u);
    EXPECT_FLOAT_EQ(pad.getValue("RotateSpeed"), 1);
    EXPECT_FLOAT_EQ(pad.getValue("EndRotateSpeed"), 0.1f);
    EXPECT_FLOAT_EQ(pad.getValue("rotateSpeed"), -1);
    EXPECT_FLOAT_EQ(pad.getValue(""), -1);
    pad.setBalanceTagDelay("RotateSpeed", 2);
    pad.setBalanceTagDelay("Unknown", 7);
    EXPECT_FLOAT_EQ(pad.rotateSpeed, 2);
    EXPECT_FLOAT_EQ(pad.endSpeed, 0.1f);
    s.drag({96}, false);  // 10 degrees at gain 1
    EXPECT_NEAR(s.yaw(), 20, 0.05f);
    EXPECT_TRUE(pad.getAngle().x);
    EXPECT_FALSE(pad.getAngle().y);
}

TEST(CamDrag, TheHubRoutesTheTouchOfTheSelectedPadInTheItemState) {
    CamPad s;
    engine::Input& in = engine::Input::current();
    MovePoint& hub = s.hub();
    in.pointerDown(800, 450);
    s.world.step();
    hub.checkMoveState(&hub.transform(), false);
    for (float x : {920.0f, 1040.0f, 1160.0f}) {  // 120 pixels a frame: 12.5 degrees
        in.pointerMove(x, 450);
        s.world.step();
        hub.checkMoveState(&hub.transform(), true);
    }
    EXPECT_NEAR(s.yaw(), 37.5f, 0.05f);
    s.world.stepSeconds(0.3f);  // no flick
    in.pointerUp(1160, 450);
    s.world.step();  // the hub hands the release on in its frame
    EXPECT_TRUE(s.pad().isEndRotate);
    s.stepUntilSnapped();
    EXPECT_EQ(s.quarters(), std::vector<std::string>{"q0"});

    // Outside the item state the pad takes no touch.
    hub.pointState = PointState::Player;
    s.pad().startPos({800, 450, 0});
    EXPECT_FALSE(s.pad().isFirstInput);
}

} // namespace

} // namespace qmr::test
