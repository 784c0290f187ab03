// The animation front: parameter records of every kind, timed ramps, the snap of a state run past
// its end, tagged rows with their any-of / all-of gates and once-only rows, the input unlock,
// the player question and camera-turn callbacks, and the IK weight table.
#include "actions/ActionAnimation.h"
#include "anim/Animator.h"
#include "core/Transform.h"
#include "frame/StudioEventEmitter.h"
#include "player/AnimationManager.h"
#include "player/MovePoint.h"
#include "render/Renderer.h"
#include "support/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using Json = nlohmann::json;

// In these braces nlohmann turns a list into an object when each entry is a pair starting with a
// string, and into an array otherwise. That is why a single reference inside an array takes one
// more pair of braces.
Json component(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }

// An action that logs its own id when it runs; Front::runs counts those lines.
Json junction(const std::string& id) {
    return {{"id", id}, {"name", id}, {"components", {component("Action_Base", {{"debugText", id}})}}};
}

Json row(const std::string& tag, const std::string& action, Json extra = Json::object()) {
    Json r = {{"tag", tag}, {"action", {{"ref", action}}}};
    r.update(extra);
    return r;
}

Json parameter(const std::string& type, const std::string& name, Json extra = Json::object()) {
    Json p = {{"type", type}, {"name", name}};
    p.update(extra);
    return p;
}

/// A prop "prop" running the bundled swing controller (a 2 s looping state) with a renderer and a
/// front holding `rows`; the input hub; junctions a and b.
struct Front {
    World world;
    explicit Front(Json rows = Json::array(), std::vector<Json> extra = {}) {
        // EXPECT and not ASSERT, since a constructor cannot use a fatal assertion, which returns
        // from the function.
        EXPECT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
        Json prop = {{"id", "prop"}, {"name", "prop"},
                     {"components", {component("Animator", {{"runtimeAnimatorController", {{"asset", "Animators/AnimPropSwing"}}}}),
                                     component("AnimationManager", {{"actions", rows}})}},
                     {"children", {{{"id", "mesh"}, {"components", {component("Renderer")}}}}}};
        // The prop's rows refer to objects that come later in this list, junctions and extras
        // alike, so references have to resolve over the whole scene.
        std::vector<Json> objects = {prop, {{"id", "hub"}, {"components", {component("MovePoint")}}}, junction("a"),
                                     junction("b")};
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(Json{{"objects", objects}}.dump());
    }
    AnimationManager& front() { return world.get<AnimationManager>("prop"); }
    engine::Animator& animator() { return world.get<engine::Animator>("prop"); }
    // Counts over the whole life of the world, so a test compares running totals, not the runs
    // since its last check.
    int runs(const std::string& id) const { return world.log.count("액션 발동 : " + id); }
    // Builds the record from JSON through its codec and hands it straight to the front, passing by
    // rows, tags and gates.
    void send(const Json& p) {
        AniParameter record;
        engine::ReadContext ctx;
        engine::Codec<AniParameter>::read(p, record, ctx);
        front().sendParameter(record);
    }
};

TEST(AnimationFront, SendsEachParameterKind) {
    struct Case {
        const char* name;
        Json parameter;
        std::function<float(Front&)> read;
        float expected;
    };
    // normalizedTime is a fraction of the state's length: 1 s of 2 s is 0.5, while 5 s would be
    // 2.5 and is held at 1.
    const auto state = [](Front& f) { return f.animator().getCurrentAnimatorStateInfo(0).normalizedTime; };
    const Case cases[] = {
        {"Trigger sets the trigger", parameter("Trigger", "Go"), [](Front& f) { return f.animator().getBool("Go") ? 1.f : 0.f; }, 1},
        {"Bool sets the bool", parameter("Bool", "Open", {{"valueBool", true}}),
         [](Front& f) { return f.animator().getBool("Open") ? 1.f : 0.f; }, 1},
        {"Float sets the float", parameter("Float", "Blend", {{"valueFloat", 0.4}}),
         [](Front& f) { return f.animator().getFloat("Blend"); }, 0.4f},
        {"Int sets the integer", parameter("Int", "Count", {{"valueInt", 3}}),
         [](Front& f) { return static_cast<float>(f.animator().getInteger("Count")); }, 3},
        {"Speed sets the playback speed", parameter("Speed", "", {{"valueFloat", 0.5}}),
         [](Front& f) { return f.animator().speed; }, 0.5f},
        {"Time 1 on a 2 s state is half way", parameter("Time", "", {{"valueFloat", 1}}), state, 0.5f},
        {"Time 5 on a 2 s state is its end", parameter("Time", "", {{"valueFloat", 5}}), state, 1},
        {"ModelMesh hides the renderer", parameter("ModelMesh", "", {{"valueBool", false}}),
         [](Front& f) { return f.world.get<engine::Renderer>("mesh").enabled ? 1.f : 0.f; }, 0},
        {"FloatReversalTime takes the reciprocal", parameter("FloatReversalTime", "Blend", {{"valueFloat", 4}}),
         [](Front& f) { return f.animator().getFloat("Blend"); }, 0.25f},
        {"FloatReversalTime of 0 is skipped", parameter("FloatReversalTime", "Blend", {{"valueFloat", 0}}),
         [](Front& f) { return f.animator().getFloat("Blend"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Front f;
        f.send(c.parameter);
        EXPECT_FLOAT_EQ(c.read(f), c.expected);
    }
    Front f;
    // Blend at 0 looks the same whether the record was skipped or 0 was written, so the warning is
    // what shows the skip.
    f.send(parameter("FloatReversalTime", "Blend", {{"valueFloat", 0}}));
    EXPECT_TRUE(f.world.log.containsPart("FloatReversalTime of \"Blend\" with valueFloat 0 has no reciprocal"));
}

TEST(AnimationFront, AFloatRampRunsFromTheAnimatorsValueAndEndsExactlyOnItsEnd) {
    Front f;
    f.animator().setFloat("Blend", 0.2f);
    // No start is given, so the ramp begins at the animator's 0.2. The curve is a straight line
    // from (0, 0) to (1, 1), so half way is 0.2 + 0.5 * (0.7 - 0.2) = 0.45.
    f.send(parameter("Float", "Blend",
                     {{"changer", {{"time", 1}, {"end", 0.7}, {"changeCurve", {{"keys", {{0, 0, 1, 1}, {1, 1, 1, 1}}}}}}}}));
    EXPECT_FLOAT_EQ(f.animator().getFloat("Blend"), 0.2f) << "the first step writes the start";
    f.world.step(15);
    EXPECT_NEAR(f.animator().getFloat("Blend"), 0.45f, 0.02f);
    f.world.step(20);
    // Compared exactly: the last step has to write the end value itself, not a sum that lands near
    // it.
    EXPECT_EQ(f.animator().getFloat("Blend"), 0.7f);
    EXPECT_TRUE(f.world.log.contains("애니메이터 파라미터 순차적 변환"));

    // The speed ramp runs from the changer's own start.
    f.send(parameter("Speed", "", {{"changer", {{"time", 0.5}, {"start", 2}, {"end", 0}, {"changeCurve", {{"keys", {{0, 0, 1, 1}, {1, 1, 1, 1}}}}}}}}));
    EXPECT_FLOAT_EQ(f.animator().speed, 2);
    f.world.step(16);
    EXPECT_EQ(f.animator().speed, 0);
}

TEST(AnimationFront, AStatePastItsFirstLoopIsSetToItsEndFirst) {
    Front f;
    // 1.5 is half way through the second loop. Sending a record pulls the state back into the
    // range 0 to 1: 1.5 becomes 1, and -0.25 below becomes 0.
    f.animator().playCurrent(1.5f);
    f.send(parameter("Bool", "Open", {{"valueBool", true}}));
    EXPECT_FLOAT_EQ(f.animator().getCurrentAnimatorStateInfo(0).normalizedTime, 1);
    f.animator().playCurrent(-0.25f);
    f.send(parameter("Bool", "Open", {{"valueBool", false}}));
    EXPECT_FLOAT_EQ(f.animator().getCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST(AnimationFront, GatedRowsRunWhenAnyOrAllOfTheirParametersHold) {
    struct Case {
        const char* name;
        bool isOr;
        bool open;
        int count;
        const char* intName;  // the integer tested; a missing name would warn if read
        bool runs;
        bool answer;
    };
    // The gate asks for Open to be true and for the integer to be 2. The second case shows that
    // the answer does not say whether the action ran: a failed any-of gate still answers yes. The
    // third would log a missing parameter if the check went on after the bool had failed.
    const Case cases[] = {
        {"any-of: the integer holds", true, false, 2, "Count", true, true},
        {"any-of: none holds, nothing runs but the answer is yes", true, false, 1, "Count", false, true},
        {"all-of: the bool fails first, the integer is not read", false, false, 2, "Missing", false, false},
        {"all-of: both hold", false, true, 2, "Count", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Front f(Json::array({row("Gate", "a",
                                 {{"check", true},
                                  {"isOr", c.isOr},
                                  {"isMany", true},
                                  {"parameters", {parameter("Bool", "Open", {{"valueBool", true}}),
                                                  parameter("Int", c.intName, {{"valueInt", 2}})}}})}));
        f.animator().setBool("Open", c.open);
        f.animator().setInteger("Count", c.count);
        EXPECT_EQ(f.front().checkAni("Gate"), c.answer);
        EXPECT_EQ(f.runs("a"), c.runs ? 1 : 0);
        EXPECT_EQ(f.world.log.contains("틀린게 나왔어Gate"), !c.isOr && !c.answer);
        EXPECT_FALSE(f.world.log.containsPart("no parameter \"Missing\""));
    }
}

TEST(AnimationFront, RowsWithoutManyFireOnceAndUnknownTagsAreRefused) {
    Front f(Json::array({row("Once", "a"), row("Many", "b", {{"isMany", true}}), row("Once", "b")}));
    AnimationManager& m = f.front();
    // The entry points share one spent mark: animationStart fires the row, and actionCall then
    // answers yes without running a again.
    EXPECT_TRUE(m.animationStart("Once"));
    EXPECT_TRUE(m.actionCall("Once"));
    EXPECT_TRUE(m.checkAni("Many"));
    EXPECT_TRUE(m.checkAni("Many"));
    EXPECT_EQ(f.runs("a"), 1);
    EXPECT_EQ(f.runs("b"), 2) << "only the first row of a tag counts";
    EXPECT_FALSE(m.checkAni("Nope"));
    EXPECT_TRUE(f.world.log.contains("prop - 해당되는 액션이 없어서 실행할수없음 체크바람 : Nope"));

    // A swap replaces the action of every row of the tag; a spent row stays spent.
    m.changeActionAni("Once", &f.world.get<ActionEvent>("b"));
    EXPECT_TRUE(m.checkAni("Once"));
    // Still 2: b is now the action of Once, but the row was spent before the swap.
    EXPECT_EQ(f.runs("b"), 2);
    EXPECT_TRUE(f.world.log.contains("액션 체인지하래"));
}

TEST(AnimationFront, ARowWhoseActionSendsItsOwnTagAgainRunsOnce) {
    // This action calls the tag Loop on the prop again and has a as its next action. The row must
    // be marked as spent before its action fires, or the inner call would fire it again without
    // end.
    Json again = {{"id", "again"},
                  {"name", "again"},
                  {"components", {component("ActionCallActionAni", {{"callActionTag", "Loop"}, {"aniManager", {{"ref", "prop"}}},
                                                                    {"nextAction", {{{"ref", "a"}}}}})}}};
    Front f(Json::array({row("Loop", "again")}), {again});
    EXPECT_TRUE(f.front().checkAni("Loop"));
    EXPECT_EQ(f.runs("a"), 1);
}

TEST(AnimationFront, AnimationEndOfMoveLockOffClearsTheInputLockWithoutARow) {
    Front f;
    MovePoint& hub = f.world.get<MovePoint>("hub");
    hub.inputLockOn();
    ASSERT_TRUE(hub.getMoveLockCheck());
    // No row has this tag, so the answer is no, yet the unlock must still happen: it hangs on the
    // tag and not on a row.
    EXPECT_FALSE(f.front().animationEnd("MoveLockOff"));
    EXPECT_FALSE(hub.getMoveLockCheck());
    EXPECT_TRUE(f.world.log.contains("이거 실행돼?MoveLockOff"));
    EXPECT_TRUE(f.world.log.contains("prop - 해당되는 액션이 없어서 실행할수없음 체크바람 : MoveLockOff"));
}

TEST(AnimationFront, AnswersThePlayerOnlyToItselfAndRunsCameraTurnRows) {
    Front f(Json::array({row("CamRotateBefore", "a"), row("CamRotateAfter", "b", {{"isMany", true}})}));
    AnimationManager& m = f.front();
    // The transform passed in is the asker; the front answers only when it is its own.
    engine::Transform& own = f.world.object("prop").transform();
    EXPECT_EQ(m.getPlayerTrans(&own), nullptr) << "no player set, no gimmick to ask";
    m.playerTran = &f.world.object("a").transform();
    EXPECT_EQ(m.getPlayerTrans(&own), &f.world.object("a").transform());
    EXPECT_EQ(m.getPlayerTrans(&f.world.object("b").transform()), nullptr);
    EXPECT_TRUE(f.world.log.contains("해당 이벤트 기믹에서 요청한것이 아님"));
    EXPECT_EQ(m.getAnimator(&own), &f.animator());
    EXPECT_EQ(m.getAnimator(&f.world.object("b").transform()), nullptr);

    m.camRotateBefore();
    m.camRotateAfter(true);
    // With true the callback leaves the rows alone and with false it runs CamRotateAfter, which is
    // why b is checked between the two calls.
    EXPECT_EQ(f.runs("b"), 0);
    m.camRotateAfter(false);
    EXPECT_EQ(f.runs("a"), 1);
    EXPECT_EQ(f.runs("b"), 1);
}

TEST(IKManager, ASharedTagRunsOnlyTheFirstNodeAndAMissingTargetStopsTheFollow) {
    // This manager is set to chase but has no target, so one frame must switch isChase off. Its
    // two actions share the tag Reach and are followed by a and b, which shows which of them ran.
    Json ik = {{"id", "ik"},
               {"name", "ik"},
               {"components",
                {component("IK_Manager", {{"isChase", true}}),
                 component("ActionChangeCCDIK_Weight", {{"tagIK", "Reach"}, {"nextAction", {{{"ref", "a"}}}}}),
                 component("ActionChangeCCDIK_Weight", {{"tagIK", "Reach"}, {"nextAction", {{{"ref", "b"}}}}})}}};
    Json chaser = {{"id", "chaser"}, {"components", {component("IK_Manager", {{"isChase", true}, {"followTarget", {{"ref", "a"}}}})}}};
    Front f(Json::array(), {ik, chaser});
    f.world.object("a").transform().setPosition({1, 2, 3});
    f.world.step();
    EXPECT_EQ(f.world.object("chaser").transform().position(), (engine::Vector3{1, 2, 3}));
    IK_Manager& m = f.world.get<IK_Manager>("ik");
    EXPECT_FALSE(m.isChase);
    EXPECT_TRUE(f.world.log.contains("타겟이 비었습니다 못씀"));
    // The scene lists no action sets, so the manager has to gather the two from its own object.
    ASSERT_EQ(m.actionSets.size(), 2u);
    EXPECT_TRUE(m.ikAction("Reach"));
    EXPECT_FALSE(m.ikAction("Grab"));
    EXPECT_EQ(f.runs("a"), 1);
    EXPECT_EQ(f.runs("b"), 0);
}

TEST(PlayerAniManagerEvent, StepsRestartTheModelsOwnCopyOfTheEmitterAndNothingWithoutOne) {
    for (const bool withTemplate : {true, false}) {
        SCOPED_TRACE(withTemplate ? "with a template" : "without one");
        Json fields = {{"isDebug", true}};
        if (withTemplate) fields["footEmitter"] = {{"ref", "template"}};
        Json model = {{"id", "model"}, {"name", "model"}, {"components", {component("PlayerAniManagerEvent", fields)}}};
        Json emitter = {{"id", "template"}, {"components", {component("StudioEventEmitter", {{"CONTENT", "steps"}})}}};
        Front f(Json::array(), {model, emitter});
        f.world.step();
        auto& steps = f.world.get<PlayerAniManagerEvent>("model");
        StudioEventEmitter* own = f.world.object("model").getComponent<StudioEventEmitter>();
        EXPECT_EQ(own != nullptr, withTemplate);
        // With a template, footEmitter must have moved from the template to the model's own copy.
        // Without one both sides are null, so the same line covers both cases.
        EXPECT_EQ(steps.footEmitter.get(), own);
        if (own) {
            EXPECT_EQ(own->targetPos.get(), &f.world.object("model").transform());
        }
        f.world.object("model").sendMessage("RunSound");
        EXPECT_EQ(f.world.log.contains("발소리 호출"), withTemplate);
        // Without a template the copy has to be left out quietly, with no complaint logged.
        EXPECT_FALSE(f.world.log.containsPart("CopyComponent needs"));
    }
}

} // namespace
} // namespace qmr::test
