// The state machine: transitions and their conditions, exit times and cross-fades, blend weights,
// the current state's information, play, controller swaps, and the order animators run in.
#include "AnimRig.h"

#include "core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorControllerParameterType;
using engine::AnimatorStateTransition;
using qmr::test::AnimRig;

// An empty `from` makes the transition leave from any state; a name ties it to that one state.
// Exit time, duration and the self-transition flag keep their defaults here, so a test that needs
// them sets them on the returned value.
AnimatorStateTransition transition(std::string from, std::string to,
                                   std::vector<engine::AnimatorCondition> conditions = {}) {
    AnimatorStateTransition t;
    // Read before the move on the next line: a moved-from string has no specified content, so
    // testing it afterwards could turn a named source into an any-state transition.
    t.anyState = from.empty();
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// The threshold matters to the comparing modes; `If` and `IfNot` callers leave it at 0.
engine::AnimatorCondition when(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
    return {mode, std::move(parameter), threshold};
}

// Finds the state by asking about known names in turn, so a state missing from this list reads as
// "?". During a cross-fade the answer is the state being left, not the one coming in.
std::string current(const engine::Animator& a) {
    for (const char* name : {"Idle", "Walk", "Jump", "Fall", "Land"})
        if (a.getCurrentAnimatorStateInfo(0).isName(name)) return name;
    return "?";
}

// Idle, Walk and Jump (one-second clips), parameters of every kind.
engine::AnimatorController& threeStates(AnimRig& rig) {
    // The swap test calls this twice on one rig and counts on getting two separate controllers.
    engine::AnimatorController& c = rig.controller();
    // The order is relied on: the swap test reaches Speed as `parameters[2]`. "Jump" names both a
    // trigger here and a state below; the two are looked up separately.
    c.parameters = {AnimRig::parameter("Moving", AnimatorControllerParameterType::Bool),
                    AnimRig::parameter("Jump", AnimatorControllerParameterType::Trigger),
                    AnimRig::parameter("Speed", AnimatorControllerParameterType::Float),
                    AnimRig::parameter("Mode", AnimatorControllerParameterType::Int)};
    // Walk alone carries a tag, and Jump is made with a clip that does not loop. With one-second
    // clips, normalised time and seconds are the same number, which the step counts in the tests
    // use.
    c.states = {AnimRig::state("Idle", rig.clip(1)), AnimRig::state("Walk", rig.clip(1), "Ground"),
                AnimRig::state("Jump", rig.clip(1, false))};
    c.defaultState = "Idle";
    return c;
}

// Each row runs the same Idle to Walk transition with one condition, sets at most one parameter
// and looks at the state a single frame later.
TEST(AnimatorTransitions, ConditionsOfEveryKindDecideWhenTheyFire) {
    struct Case {
        const char* name;
        engine::AnimatorCondition condition;
        // Runs after the animator has its controller, so the value goes through the animator's
        // setters and not into the controller's defaults. The lambdas capture nothing, which lets
        // them convert to this plain function pointer.
        void (*set)(engine::Animator&);
        bool fires;
    };
    // Rows with an empty setter test the default values: Mode rests at 0, so NotEqual 3 holds
    // untouched. The row at the threshold pins the comparison as strict, since 0.5 is not greater
    // than 0.5.
    const Case cases[] = {
        {"If on a bool that is set", when(AnimatorConditionMode::If, "Moving"), [](engine::Animator& a) { a.setBool("Moving", true); }, true},
        {"If on a bool that is clear", when(AnimatorConditionMode::If, "Moving"), [](engine::Animator&) {}, false},
        {"IfNot on a bool that is clear", when(AnimatorConditionMode::IfNot, "Moving"), [](engine::Animator&) {}, true},
        {"Greater on a float above", when(AnimatorConditionMode::Greater, "Speed", 0.5f), [](engine::Animator& a) { a.setFloat("Speed", 0.6f); }, true},
        {"Greater on a float at the threshold", when(AnimatorConditionMode::Greater, "Speed", 0.5f), [](engine::Animator& a) { a.setFloat("Speed", 0.5f); }, false},
        {"Less on a float below", when(AnimatorConditionMode::Less, "Speed", 0.5f), [](engine::Animator& a) { a.setFloat("Speed", 0.4f); }, true},
        {"Greater on an int", when(AnimatorConditionMode::Greater, "Mode", 1), [](engine::Animator& a) { a.setInteger("Mode", 2); }, true},
        {"Equals on an int", when(AnimatorConditionMode::Equals, "Mode", 3), [](engine::Animator& a) { a.setInteger("Mode", 3); }, true},
        {"Equals on another int", when(AnimatorConditionMode::Equals, "Mode", 3), [](engine::Animator& a) { a.setInteger("Mode", 2); }, false},
        {"NotEqual on another int", when(AnimatorConditionMode::NotEqual, "Mode", 3), [](engine::Animator&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per row keeps a parameter set by one row from deciding the next.
        AnimRig rig;
        engine::AnimatorController& ctrl = threeStates(rig);
        ctrl.transitions = {transition("Idle", "Walk", {c.condition})};
        engine::Animator& a = rig.animate(ctrl);
        c.set(a);
        rig.world.step();
        EXPECT_EQ(current(a), c.fires ? "Walk" : "Idle");
    }
}

// Two opposite transitions share one trigger, so a trigger that outlived its use would send the
// animator straight back.
TEST(AnimatorTransitions, ATriggerIsConsumedByTheTransitionItFires) {
    AnimRig rig;
    engine::AnimatorController& c = threeStates(rig);
    // Jump and back on the same trigger: one trigger makes one trip.
    c.transitions = {transition("Idle", "Walk", {when(AnimatorConditionMode::If, "Jump")}),
                     transition("Walk", "Idle", {when(AnimatorConditionMode::If, "Jump")})};
    engine::Animator& a = rig.animate(c);
    a.setTrigger("Jump");
    rig.world.step(5);
    EXPECT_EQ(current(a), "Walk");
    // `getBool` reads triggers too. The state name alone would prove little, because repeated
    // trips could also happen to end in Walk; the cleared trigger shows that a single trip used it
    // up.
    EXPECT_FALSE(a.getBool("Jump"));
    // A trigger no transition tests stays set until one does.
    a.play("Jump", 0, 0);
    a.setTrigger("Jump");
    // No transition leaves Jump in this controller, so nothing consumes the trigger during these
    // frames.
    rig.world.step(3);
    EXPECT_TRUE(a.getBool("Jump"));
    // Playing a state by hand leaves the trigger pending, and the next frame's Idle transition
    // takes it.
    a.play("Idle", 0, 0);
    rig.world.step();
    EXPECT_EQ(current(a), "Walk");
    EXPECT_FALSE(a.getBool("Jump"));
}

// Frames last 1/30 s, so on a one-second clip the normalised time after n steps is n/30.
TEST(AnimatorTransitions, ExitTimeWaitsForTheStateToReachIt) {
    AnimRig rig;
    engine::AnimatorController& c = threeStates(rig);
    // This one has no condition: reaching the end of the clip is enough to fire it.
    AnimatorStateTransition end = transition("Jump", "Idle");
    end.hasExitTime = true;
    end.exitTime = 1;
    // Below 1 an exit time comes round each loop; the condition must hold as it passes.
    AnimatorStateTransition loop = transition("Walk", "Jump", {when(AnimatorConditionMode::If, "Moving")});
    loop.hasExitTime = true;
    loop.exitTime = 0.5f;
    c.transitions = {end, loop};
    engine::Animator& a = rig.animate(c);

    a.play("Jump", 0, 0);
    rig.world.step(29);  // 0.967 s of a 1 s clip
    EXPECT_EQ(current(a), "Jump");
    // 31 frames make 1.033. Going one frame beyond the exact end keeps the check clear of rounding
    // in thirty added frame times.
    rig.world.step(2);
    EXPECT_EQ(current(a), "Idle");

    a.play("Walk", 0, 0);
    // 18 frames reach 0.6. The pass over 0.5 came at frame 15 with the condition false, so that
    // chance is gone.
    rig.world.step(18);  // past 0.5 while Moving is clear
    a.setBool("Moving", true);
    // 43 frames in all give 1.433. Moving now holds, but the next pass is at 1.5; firing here
    // would mean the exit time was taken as "at or after 0.5".
    rig.world.step(25);  // to 1.433
    EXPECT_EQ(current(a), "Walk");
    // 46 frames give 1.533, so 1.5 was passed with the condition true.
    rig.world.step(3);  // past 1.5
    EXPECT_EQ(current(a), "Jump");
}

TEST(AnimatorTransitions, FromAnyStateFireFromEveryStateButNotIntoItselfUnlessAllowed) {
    AnimRig rig;
    engine::AnimatorController& c = threeStates(rig);
    AnimatorStateTransition toJump = transition("", "Jump", {when(AnimatorConditionMode::If, "Moving")});
    // Without this the held bool would fire the transition again from Jump itself and restart it.
    toJump.canTransitionToSelf = false;
    c.transitions = {toJump};
    engine::Animator& a = rig.animate(c);
    for (const char* from : {"Idle", "Walk"}) {
        SCOPED_TRACE(from);
        a.play(from, 0, 0);
        a.setBool("Moving", true);
        rig.world.step();
        EXPECT_EQ(current(a), "Jump");
        a.setBool("Moving", false);
    }
    // Held in Jump, the bool keeps holding, yet Jump runs on instead of starting again.
    a.setBool("Moving", true);
    rig.world.step(6);
    // The frame that entered Jump left its time at 0, and six more frames bring 0.2. A restart
    // during those frames would show a smaller time.
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 6 / 30.0f, 1e-4f);
}

// The fade is long enough to watch both states at once, with a second transition already waiting
// to leave the target.
TEST(AnimatorTransitions, ACrossFadeRunsBothStatesForItsDuration) {
    AnimRig rig;
    engine::AnimatorController& c = threeStates(rig);
    AnimatorStateTransition fade = transition("Idle", "Walk", {when(AnimatorConditionMode::If, "Moving")});
    // On these one-second clips 0.48 lies between 14 frames (0.467) and 15 frames (0.5), so the
    // end falls clearly inside one frame instead of on a frame boundary.
    fade.duration = 0.48f;
    c.transitions = {fade, transition("Walk", "Jump", {when(AnimatorConditionMode::If, "Jump")})};
    engine::Animator& a = rig.animate(c);
    a.setBool("Moving", true);
    // Set at the start so that it is pending through the whole fade; Walk's transition to Jump
    // must not take it while Walk is still fading in.
    a.setTrigger("Jump");
    rig.world.step();
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_EQ(current(a), "Idle") << "the current state is the one the fade leaves";
    rig.world.step(14);
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_TRUE(a.getNextAnimatorStateInfo(0).isName("Walk"));
    // The frame that starts the fade leaves Walk at 0; the 14 after it advance Walk although Idle
    // is still the current state.
    EXPECT_NEAR(a.getNextAnimatorStateInfo(0).normalizedTime, 14 / 30.0f, 1e-4f);
    // The fade ends in its fifteenth frame; only then may Walk's own transition fire.
    rig.world.step();
    // One frame does both: the fade completes, then the pending trigger moves Walk on to Jump
    // without a fade of its own.
    EXPECT_EQ(current(a), "Jump");
    EXPECT_FALSE(a.isInTransition(0));
}

TEST(AnimatorBlendTree, OneDimensionBlendsNeighboursAndHoldsAtTheEnds) {
    engine::BlendTree tree;
    tree.children.resize(3);
    // The gaps are unequal, 1 and 2 wide, so weights computed without dividing by the gap would
    // fail.
    tree.children[0].threshold = -1;
    tree.children[1].threshold = 0;
    tree.children[2].threshold = 2;
    struct Case {
        float x;
        std::vector<float> weights;
    };
    // At -0.25 the point is 0.75 of the way from -1 to 0, giving child 1 0.75 and child 0 the
    // remaining 0.25. At 1.5 it is 1.5 / 2 = 0.75 of the way to child 2. Beyond -1 or 2 the end
    // child keeps the full weight.
    const Case cases[] = {{-5, {1, 0, 0}}, {-1, {1, 0, 0}}, {-0.25f, {0.25f, 0.75f, 0}},
                          {0, {0, 1, 0}},  {1.5f, {0, 0.25f, 0.75f}}, {9, {0, 0, 1}}};
    // Shared by the cases, so `weights` must replace what the previous call left; appending would
    // fail the size check.
    std::vector<float> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        tree.weights(c.x, 0, out);
        ASSERT_EQ(out.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.weights[i], 1e-6f) << "child " << i;
    }
}

// In gradient band weighting a child's raw weight falls from 1 to 0 along the line to each other
// child, the smallest of these counts, and the results are divided by their sum. At (0.5, 0.5)
// idle, forward and right each get 0.5 and left gets 0, so each of the three ends at a third.
TEST(AnimatorBlendTree, TwoDimensionsWeighByGradientBands) {
    engine::BlendTree tree;
    tree.blendType = engine::BlendTreeType::FreeformCartesian2D;
    tree.children.resize(4);
    tree.children[0].position = {0, 0};   // idle
    tree.children[1].position = {0, 1};   // forward
    tree.children[2].position = {-1, 0};  // left
    tree.children[3].position = {1, 0};   // right
    struct Case {
        const char* name;
        engine::Vector2 at;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {"on a child it alone counts", {0, 1}, {0, 1, 0, 0}},
        {"on another", {-1, 0}, {0, 0, 1, 0}},
        {"half way between two on a line", {0.5f, 0}, {0.5f, 0, 0, 0.5f}},
        {"half way up the sides have no share", {0, 0.5f}, {0.5f, 0.5f, 0, 0}},
        {"between three children each takes a third", {0.5f, 0.5f}, {1 / 3.0f, 1 / 3.0f, 0, 1 / 3.0f}},
        {"far outside the nearest child takes it all", {0, 5}, {0, 1, 0, 0}},
    };
    std::vector<float> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.weights(c.at.x, c.at.y, out);
        ASSERT_EQ(out.size(), 4u);
        float sum = 0;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i], c.weights[i], 1e-5f) << "child " << i;
            sum += out[i];
        }
        // Weights must add up to 1, also far outside the children, or the blended pose would
        // shrink or grow.
        EXPECT_NEAR(sum, 1, 1e-6f);
    }
}

TEST(AnimatorStateInfo, NormalisedTimeCountsLoopsAndPlayJumpsInIt) {
    for (bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        AnimRig rig;
        engine::AnimatorController& c = rig.controller();
        c.states = {AnimRig::state("Walk", rig.clip(0.8f, looping), "Ground"), AnimRig::state("Idle")};
        c.states[0].speed = 2;
        c.defaultState = "Walk";
        engine::Animator& a = rig.animate(c);
        // 2 * 0.5 = 1, so 54 frames are 1.8 s of clip time, and 1.8 / 0.8 = 2.25 rounds.
        a.speed = 0.5f;  // times the state's 2: the clip plays at its own pace
        rig.world.step(54);  // 1.8 s
        engine::AnimatorStateInfo info = a.getCurrentAnimatorStateInfo(0);
        EXPECT_NEAR(info.normalizedTime, 2.25f, 1e-4f) << "a clip that does not loop counts on past 1 as well";
        EXPECT_FLOAT_EQ(info.length, 0.8f);
        // The state's own speed is reported, without the animator's 0.5 multiplied in.
        EXPECT_FLOAT_EQ(info.speed, 2);
        EXPECT_EQ(info.shortNameHash, engine::Animator::stringToHash("Walk"));
        // The full path is the layer name, a dot and the state name; `isName` accepts this form as
        // well as the short one.
        EXPECT_EQ(info.fullPathHash, engine::Animator::stringToHash("Base Layer.Walk"));
        EXPECT_EQ(info.tagHash, engine::Animator::stringToHash("Ground"));
        EXPECT_TRUE(info.isName("Base Layer.Walk"));
        EXPECT_TRUE(info.isTag("Ground"));
        EXPECT_FALSE(info.isTag("Air"));

        // The third argument is a normalised time and takes effect at once, with no frame in
        // between. `info` is a copy, so it has to be fetched again to show the change.
        a.play("Idle", 0, 0.5f);
        info = a.getCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.isName("Idle"));
        EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
        EXPECT_FLOAT_EQ(info.length, 1) << "a state without a motion lasts a second";
        a.play("Idle");
        EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "the same state keeps its time";
        a.play("Walk");
        EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0) << "another state starts at 0";
        // Layer -1 is accepted like layer 0 here, and a negative start time is kept as given,
        // neither clamped nor wrapped.
        a.play("Walk", -1, -0.5f);
        EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, -0.5f);
    }
}

TEST(AnimatorStateInfo, UnknownStatesAndOtherLayersAreRefusedWithAWarning) {
    AnimRig rig;
    engine::Animator& a = rig.animate(threeStates(rig));
    // Puts the animator at a recognisable place, so the two refused calls below can be seen to
    // have changed neither state nor time.
    a.play("Walk", 0, 0.25f);
    a.play("Swim", 0, 0.5f);
    a.play("Idle", 1, 0.5f);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Walk"));
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // Asking about a layer that does not exist yields an information with a zero hash, next to the
    // warning checked below.
    EXPECT_EQ(a.getCurrentAnimatorStateInfo(2).shortNameHash, 0);
    EXPECT_TRUE(rig.world.log.contains("Body: the animator has no state \"Swim\""));
    EXPECT_TRUE(rig.world.log.containsPart("play(\"Idle\") on layer 1 is ignored"));
    EXPECT_TRUE(rig.world.log.contains("Body: the animator has only layer 0, not layer 2"));
}

TEST(AnimatorController, ASwapStartsTheNewDefaultStateWithDefaultValues) {
    AnimRig rig;
    engine::AnimatorController& first = threeStates(rig);
    engine::AnimatorController& second = threeStates(rig);
    second.name = "Other";
    second.defaultState = "Walk";
    // Index 2 is Speed in `threeStates`. The changed default tells the second controller's values
    // apart from the first one's.
    second.parameters[2].defaultFloat = 0.75f;
    engine::Animator& a = rig.animate(first);
    a.play("Jump", 0, 0.5f);
    a.setFloat("Speed", 3);
    a.setTrigger("Jump");
    // State, float and trigger were all moved off their defaults above; the checks follow without
    // a frame, so the swap must reset them immediately.
    a.setController(&second);
    EXPECT_EQ(a.controllerName(), "Other");
    EXPECT_EQ(current(a), "Walk");
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.75f);
    EXPECT_FALSE(a.getBool("Jump"));

    // Through the field: taken up by the next call.
    a.setFloat("Speed", 3);
    a.runtimeAnimatorController = &first;
    // `current` asks the animator for its state information, and that call is what notices the
    // changed field and starts the first controller afresh.
    EXPECT_EQ(current(a), "Idle");
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0);
    EXPECT_EQ(a.controllerName(), "Rig");
}

TEST(AnimatorSystem, AnimatorsRunInSceneOrderWhateverOrderTheyCameOnIn) {
    struct Recorder : engine::Behaviour {
        // Not owned. It must be set before the first frame, because the callback uses it without a
        // check.
        std::vector<std::string>* seen = nullptr;
        void onAnimatorMove() override { seen->push_back(gameObject().name()); }
    };
    AnimRig rig;
    engine::AnimatorController& c = threeStates(rig);
    std::vector<std::string> errors;
    // This test hands the controller to its own animators, so it prepares it here and stops if
    // that fails.
    ASSERT_TRUE(c.prepare(errors));
    engine::Scene& scene = rig.world.load(R"({ "objects": [ { "id": "a", "name": "A" }, { "id": "b", "name": "B" } ] })");
    std::vector<std::string> seen;
    // Added in the reverse of scene order: running by order of arrival would give B, A.
    for (const char* id : {"b", "a"}) {
        engine::GameObject& o = rig.world.object(id);
        o.addComponent<Recorder>().seen = &seen;
        engine::Animator& a = o.addComponent<engine::Animator>();
        a.applyRootMotion = true;
        a.setController(&c);
    }
    rig.world.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    // Moves B in front of A between frames, so an order worked out once when the animators came on
    // would now be wrong.
    scene.rootObjects()[1]->transform().setSiblingIndex(0);
    seen.clear();
    rig.world.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A"}));
}

} // namespace
