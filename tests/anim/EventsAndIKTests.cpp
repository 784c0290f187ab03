// Animation events, clip curves, playing at a fixed time, the IK pass and its solvers, and the
// legacy animation component.
#include "AnimRig.h"

#include "anim/Animation.h"
#include "anim/IKSolvers.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::AnimationEventArgument;
using engine::Vector3;
using qmr::test::AnimRig;

// What the frame called on the body, in order.
struct Recorder : engine::Behaviour {
    // Borrowed from EventRig, and note() dereferences it without a check, so it must be set before
    // the first frame or event reaches this behaviour. EventRig::start() does that right after
    // adding the component.
    std::vector<std::string>* calls = nullptr;
    engine::CCDIK* solver = nullptr;  // the IK hook hands it full weight
    void note(std::string s) { calls->push_back(std::move(s)); }
    void hit() { note("hit"); }
    void hitInt(int v) { note("int:" + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 0.25 is recorded as "float:0.250000" and
    // expectations have to spell it that way.
    void hitFloat(float v) { note("float:" + std::to_string(v)); }
    void hitString(std::string v) { note("string:" + v); }
    void hitObject(engine::Object* o) {
        // The cast gives null for a null object as well as for one that is not an Asset; both are
        // recorded as "object:?".
        auto* asset = dynamic_cast<engine::Asset*>(o);
        note("object:" + (asset ? asset->assetPath : std::string("?")));
    }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onAnimatorIK(int layer) override {
        note("ik:" + std::to_string(layer));
        if (solver) solver->setIKPositionWeight(1);
    }
    // Events name their method by string, so these names have to match the functionName given to
    // event(). Renaming one side alone breaks the link without a compile error.
    static void describe(engine::Describer<Recorder>& d) {
        d.method("hit", &Recorder::hit);
        d.method("hitInt", &Recorder::hitInt);
        d.method("hitFloat", &Recorder::hitFloat);
        d.method("hitString", &Recorder::hitString);
        d.method("hitObject", &Recorder::hitObject);
    }
};

// Sets the kind of argument but not its value. A caller that passes a kind other than None fills
// in the matching parameter field afterwards.
engine::AnimationEvent event(float time, std::string method, AnimationEventArgument kind = AnimationEventArgument::None) {
    engine::AnimationEvent e;
    e.time = time;
    e.functionName = std::move(method);
    e.argument = kind;
    return e;
}

// One state playing `clip`; a recorder on the body notes the calls.
struct EventRig : AnimRig {
    std::vector<std::string> calls;
    Recorder* recorder = nullptr;
    engine::AnimationClip* played = nullptr;
    // Builds the clip and controller but no animator yet, which leaves a test room to fill in
    // played->events before start().
    explicit EventRig(bool looping = true, float length = 1) {
        played = clip(length, looping);
        engine::AnimatorController& c = controller();
        c.states = {state("Play", played)};
        c.defaultState = "Play";
    }
    engine::Animator& start() {
        // Takes the controller created last, so start() has to run before a test makes a second
        // one; otherwise the animator would play that one instead of "Play".
        engine::Animator& a = animate(*controllers.back());
        recorder = &body->addComponent<Recorder>();
        // Stores the address of this rig's own vector, so the rig must stay where it is while the
        // recorder lives.
        recorder->calls = &calls;
        return a;
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

TEST(AnimationEvents, FireOncePerPassAcrossLoopsWhicheverWayAndAtAnySpeed) {
    struct Case {
        const char* name;
        // The rig's clip lasts 1 s here, so seconds and fraction of the clip are the same number.
        float time;
        bool looping;
        float timeScale, speed;
        int frames;  // of 1/30 s
        int fires;
    };
    // 78 frames are 2.6 s. At speed 1 the looping clip crosses 0.5, 1.5 and 2.5, hence 3; at half
    // time scale it covers 1.3 s and crosses once; at double speed 5.2 s gives 5. An event at 0
    // counts the start plus the wraps at 1 and 2, while one at 1 counts just those two ends. Speed
    // 42 moves 1.4 passes a frame, so two frames reach 2.8 and cross three times.
    const Case cases[] = {
        {"a looping clip passes it each loop", 0.5f, true, 1, 1, 78, 3},
        {"a clip that does not loop passes it once", 0.5f, false, 1, 1, 78, 1},
        {"half time scale passes it half as often", 0.5f, true, 0.5f, 1, 78, 1},
        {"double speed twice as often", 0.5f, true, 1, 2, 78, 5},
        {"backwards it passes each loop too", 0.5f, true, 1, -1, 78, 3},
        {"an event at 0 fires as the state starts and at each wrap", 0, true, 1, 1, 78, 3},
        {"an event at 1 fires at each end of a pass", 1, true, 1, 1, 78, 2},
        {"many passes in one frame fire each", 0.5f, true, 1, 42, 2, 3},
        {"time scale 0 fires nothing after the start", 0.5f, true, 0, 1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig(c.looping);
        rig.played->events = {event(c.time, "hit")};
        engine::Animator& a = rig.start();
        // Speed and time scale are set before the first step, so the whole run uses them and the
        // counts need no allowance for frames at normal speed.
        a.speed = c.speed;
        rig.world.engine.time().setTimeScale(c.timeScale);
        rig.world.step(c.frames);
        EXPECT_EQ(rig.count("hit"), c.fires);
    }
}

TEST(AnimationEvents, PassTheirArgumentInListOrderAndSurviveAControllerSwapByAnEvent) {
    EventRig rig;
    rig.played->assetPath = "Clips/Self";
    // The five events share one time, so their order in the list is all that can decide the order
    // of the calls. The indices used below to fill in parameters follow this list too.
    std::vector<engine::AnimationEvent> events = {event(0.2f, "hitFloat", AnimationEventArgument::Float),
                                                  event(0.2f, "hitInt", AnimationEventArgument::Int),
                                                  event(0.2f, "hitString", AnimationEventArgument::String),
                                                  event(0.2f, "hitObject", AnimationEventArgument::Object),
                                                  event(0.2f, "hit")};
    events[0].floatParameter = 0.25f;
    events[1].intParameter = 3;
    events[2].stringParameter = "Open";
    // The clip doubles as the object argument: it is an Asset with a path, which is what hitObject
    // needs to record something recognisable.
    events[3].objectReferenceParameter = rig.played;
    rig.played->events = events;
    engine::Animator& a = rig.start();
    rig.world.step(7);  // 0.233 s
    const std::vector<std::string> expected = {"float:0.250000", "int:3", "string:Open", "object:Clips/Self", "hit"};
    std::vector<std::string> fired;
    // The recorder also notes its per-frame callbacks; dropping them leaves the event calls in
    // their original order.
    for (const std::string& s : rig.calls)
        if (s != "update" && s != "late" && s != "ik:0") fired.push_back(s);
    EXPECT_EQ(fired, expected);

    // A method that swaps the controller mid-evaluation: the rest of the step's events still go out.
    engine::AnimatorController& other = rig.controller("Other");
    other.states = {AnimRig::state("Still")};
    other.defaultState = "Still";
    std::vector<std::string> errors;
    // This controller does not go through animate(), so it is prepared here before an event hands
    // it to setController. A failure ends the test, as the swap would then prove nothing.
    ASSERT_TRUE(other.prepare(errors));
    struct Swapper : engine::Behaviour {
        engine::AnimatorController* to = nullptr;
        void swap() { getComponent<engine::Animator>()->setController(to); }
        // Registers swap under the name of the second event, so the controller changes while
        // "hitString", "hitObject" and "hit" are still to come.
        static void describe(engine::Describer<Swapper>& d) { d.method("hitInt", &Swapper::swap); }
    };
    rig.body->addComponent<Swapper>().to = &other;
    rig.calls.clear();
    // Frames 8 to 37 end at 1.233 s and cross the events once more, at 1.2 s. The single "hit"
    // comes from the last event in the list, after the swap; calls was cleared so the first pass
    // does not count.
    rig.world.step(30);
    EXPECT_EQ(rig.count("hit"), 1);
    EXPECT_EQ(a.controllerName(), "Other");
}

TEST(AnimatorCurves, DriveTheirFloatAndAnswerWhetherTheyDo) {
    AnimRig rig;
    engine::AnimationClip* blink = rig.clip(2);
    blink->curves = {{"Blink", engine::AnimationCurve::linear(0, 0, 2, 1)}};
    engine::AnimatorController& c = rig.controller();
    c.parameters = {AnimRig::parameter("Blink", engine::AnimatorControllerParameterType::Float),
                    AnimRig::parameter("Open", engine::AnimatorControllerParameterType::Trigger)};
    c.states = {AnimRig::state("Idle", blink)};
    c.defaultState = "Idle";
    engine::Animator& a = rig.animate(c);
    EXPECT_TRUE(a.isParameterControlledByCurve("Blink"));
    // "Open" exists but has no curve, and "Nope" does not exist at all; both answer false.
    EXPECT_FALSE(a.isParameterControlledByCurve("Open"));
    EXPECT_FALSE(a.isParameterControlledByCurve("Nope"));
    rig.world.step(15);  // 0.5 s of 2
    // The curve rises from 0 to 1 over 2 s, so 0.5 s gives 0.25. After 66 frames in total the clip
    // is 0.2 s into its second loop, which gives 0.1.
    EXPECT_NEAR(a.getFloat("Blink"), 0.25f, 1e-4f);
    rig.world.step(51);  // 2.2 s: wrapped to the start
    EXPECT_NEAR(a.getFloat("Blink"), 0.1f, 1e-4f);
}

TEST(AnimatorPlayInFixedTime, TakesSecondsOfTheStateByNameOrHash) {
    AnimRig rig;
    engine::AnimatorController& c = rig.controller();
    c.states = {AnimRig::state("Short", rig.clip(1)), AnimRig::state("Long", rig.clip(2))};
    c.defaultState = "Short";
    engine::Animator& a = rig.animate(c);
    a.playInFixedTime("Long", -1, 1.5f);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Long"));
    // 1.5 s of a 2 s state is 0.75. No frame is stepped in this test, so the state info must
    // reflect the call at once.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a.playInFixedTime(engine::Animator::stringToHash("Short"), -1, 0.5f);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Short"));
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // The hash may be of the state's name alone, as above, or of the layer and state joined by a
    // dot. 4 s of a 2 s clip reads as 2.0: the normalized time counts whole loops and is not
    // wrapped.
    a.playInFixedTime(engine::Animator::stringToHash("Base Layer.Long"), 0, 4);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 2.0f);
    // An unknown hash and a layer that does not exist are both ignored with a log line, so the
    // time stays at the 2.0 set before.
    a.playInFixedTime(12345, -1, 0);
    a.playInFixedTime("Long", 2, 0);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 2.0f);
    EXPECT_TRUE(rig.world.log.containsPart("the animator has no state of hash 12345"));
    EXPECT_TRUE(rig.world.log.containsPart("on layer 2 is ignored"));
}

// A chain of three bones along +z from the origin, one metre apart, and a target.
constexpr const char* chainScene = R"({ "objects": [
    { "id": "root", "children": [ { "id": "mid", "transform": { "position": [0, 0, 1] },
        "children": [ { "id": "tip", "transform": { "position": [0, 0, 1] } } ] } ] },
    { "id": "goal", "transform": { "position": [1, 0, 1] } },
    { "id": "side", "transform": { "position": [5, 0, 0] } } ] })";

// Heading in degrees about the y axis: +z is 0 and +x is 90, hence x as the first argument of
// atan2.
float yawOf(const engine::Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

TEST(IKPass, HooksRunAfterLateUpdateAndSolversAfterTheHooks) {
    EventRig rig;
    rig.played->events = {event(0, "hit")};
    rig.world.load(chainScene);
    auto& solver = rig.world.object("root").addComponent<engine::CCDIK>();
    // Starts without weight, so the tip can reach the goal only if the hook raises the weight
    // before the solver runs.
    solver.IKPositionWeight = 0;
    solver.target = &rig.world.object("goal").transform();
    // Listed from root to tip. The goal lies about 1.41 m from the root, within the 2 m the two
    // segments can span.
    solver.bones = {&rig.world.object("root").transform(), &rig.world.object("mid").transform(),
                    &rig.world.object("tip").transform()};
    rig.start();
    // recorder is null until start() has run, so the solver can be handed over only now.
    rig.recorder->solver = &solver;
    rig.world.step();
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"update", "hit", "late", "ik:0"}));
    rig.calls.clear();
    rig.world.step();
    // The event at 0 fired as the state started; the next wrap is at 1 s, so the second frame has
    // no "hit".
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"update", "late", "ik:0"}));
    EXPECT_NEAR((rig.world.object("tip").transform().position() - Vector3{1, 0, 1}).magnitude(), 0.0f, 0.01f)
        << "the weight the hook set solves in the same frame";
}

TEST(IKSolvers, EachTurnsItsBonesByItsWeightFromTheUnsolvedPose) {
    enum class Kind { ccd, fullBody, lookAt };
    struct Case {
        const char* name;
        Kind kind;
        float weight;
        float tipError;  // CCD kinds: metres from the goal after solving, -1 for "the pose as it was"
        // "side" lies straight along +x from the root, which faces +z, so a full turn is 90
        // degrees and half weight gives 45.
        float headYaw;   // look-at: degrees the root turns
    };
    const Case cases[] = {
        {"CCD at full weight reaches", Kind::ccd, 1, 0, 0},
        {"CCD at weight 0 leaves the pose", Kind::ccd, 0, -1, 0},
        {"full body's hand at full weight reaches", Kind::fullBody, 1, 0, 0},
        {"full body's hand at weight 0 leaves the pose", Kind::fullBody, 0, -1, 0},
        {"look-at at full weight faces the target", Kind::lookAt, 1, 0, 90},
        {"look-at at half weight turns half way", Kind::lookAt, 0.5f, 0, 45},
        {"look-at at weight 0 leaves the pose", Kind::lookAt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        w.load(chainScene);
        engine::Transform& root = w.object("root").transform();
        engine::Transform& mid = w.object("mid").transform();
        engine::Transform& tip = w.object("tip").transform();
        // Held through the base type so that one piece of code below can switch off whichever kind
        // the case built.
        engine::IKSolver* solver = nullptr;
        if (c.kind == Kind::ccd) {
            auto& s = w.object("root").addComponent<engine::CCDIK>();
            s.setIKPositionWeight(c.weight);
            s.target = &w.object("goal").transform();
            s.bones = {&root, &mid, &tip};
            solver = &s;
        } else if (c.kind == Kind::fullBody) {
            auto& s = w.object("root").addComponent<engine::FullBodyIK>();
            // Here target, weight and bones belong to the single effector, unlike CCDIK, where
            // they are set on the solver itself.
            s.rightHandEffector = {&w.object("goal").transform(), c.weight, {&root, &mid, &tip}};
            solver = &s;
        } else {
            auto& s = w.object("root").addComponent<engine::HeadLookAtIK>();
            s.weight = c.weight;
            // The expected 90 and 45 degrees are for a head clamp weight of 0.
            s.clampWeightHead = 0;
            s.head = &root;
            s.target = &w.object("side").transform();
            solver = &s;
        }
        // Repeated solves do not add up: each starts from the unsolved pose.
        w.step(5);
        if (c.kind == Kind::lookAt) {
            EXPECT_NEAR(yawOf(root), c.headYaw, 0.01f);
        } else if (c.tipError < 0) {
            // Compared exactly, without a tolerance: weight 0 must leave the tip at its loaded
            // position, two 1 m steps along +z.
            EXPECT_EQ(tip.position(), (Vector3{0, 0, 2}));
        } else {
            EXPECT_NEAR((tip.position() - Vector3{1, 0, 1}).magnitude(), c.tipError, 0.01f);
        }
        // Off, it puts the unsolved pose back.
        solver->setEnabled(false);
        w.step();
        // The scene gives the root no rotation, so its unsolved pose is the identity.
        EXPECT_EQ(root.localRotation(), engine::Quaternion::identity());
    }
}

TEST(IKSolvers, ABoneTurnedByOthersKeepsThatAsItsUnsolvedPose) {
    qmr::test::World w;
    w.load(chainScene);
    engine::Transform& root = w.object("root").transform();
    auto& s = w.object("root").addComponent<engine::HeadLookAtIK>();
    s.weight = 0.5f;
    s.clampWeightHead = 0;
    s.head = &root;
    s.target = &w.object("side").transform();
    w.step();
    EXPECT_NEAR(yawOf(root), 45, 0.01f);
    // Half weight from the old pose would give 45 degrees again. Taking the new 90 as the unsolved
    // pose leaves nothing to turn, so 90 shows which start the solver used.
    root.setLocalEulerAngles({0, 90, 0});  // now faces the target already
    w.step();
    EXPECT_NEAR(yawOf(root), 90, 0.01f);
}

TEST(LegacyAnimation, CrossFadesByClipName) {
    AnimRig rig;
    engine::AnimationClip* idle = rig.clip(1);
    idle->name = "Idle";
    engine::AnimationClip* wave = rig.clip(2, false);
    // Only an asset path is set here, yet the calls below use "Wave": a clip can be found by the
    // last part of its path as well as by name.
    wave->assetPath = "Clips/Wave";
    rig.world.load(R"({ "objects": [ { "id": "prop" } ] })");
    auto& anim = rig.world.object("prop").addComponent<engine::Animation>();
    anim.clips = {idle, wave};
    EXPECT_FALSE(anim.isPlaying()) << "no default clip to start with";
    ASSERT_TRUE(anim.play("Idle"));
    anim.crossFade("Wave", 0.3f);
    rig.world.step(5);  // 1/6 s
    // Five frames are 1/6 s of a 0.3 s fade, so Wave has 5/9 and Idle keeps the remaining 4/9.
    // After ten frames the fade is over: Wave stays at 1 and Idle stops.
    EXPECT_NEAR(anim.weightOf("Wave"), 5.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(anim.weightOf("Idle"), 4.0f / 9.0f, 1e-4f);
    rig.world.step(5);
    EXPECT_FLOAT_EQ(anim.weightOf("Wave"), 1);
    EXPECT_FALSE(anim.isPlaying("Idle"));
    // Brings Wave to 70 frames, about 2.33 s, past the end of its 2 s.
    rig.world.step(60);
    EXPECT_FALSE(anim.isPlaying("Wave")) << "a clip that does not loop stops at its end";
    anim.crossFade("Dance");
    EXPECT_TRUE(rig.world.log.containsPart("the animation has no clip \"Dance\""));
}

} // namespace
