// Controllers and clips as content files: what a load refuses, a scene file's animator state, the
// dump, and the bundled player locomotion controller.
#include "anim/Animator.h"
#include "support/World.h"

#include "core/Transform.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Animator;

// Missing parent folders are created first, since opening a stream does not make them. Binary mode
// writes the line ends as they are given, and a file that exists is replaced.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string controllerFile(const std::string& fields) {
    return R"({ "type": "AnimatorController", "fields": )" + fields + " }";
}

/// A content folder with two clips and a two-state controller.
struct AnimContent {
    // The members are complete before this body runs, so write() can already use the folder. The
    // two faulty clips are part of each content folder, also of the one the Walker test loads, so
    // a clip that nothing refers to must not make a load fail.
    AnimContent() {
        write("project.json", R"({ "scenes": [] })");
        write("assets/Clips/Walk.json",
              R"({ "type": "AnimationClip", "fields": { "length": 0.5, "rootVelocity": [0, 0, 1] } })");
        // A length below 0 is the single fault here, so the error that a controller using this
        // clip brings up can be traced to it.
        write("assets/Clips/Broken.json", R"({ "type": "AnimationClip", "fields": { "length": -1 } })");
        write("assets/Clips/LateEvent.json",
              R"({ "type": "AnimationClip", "fields": { "events": [ { "time": 1.5, "functionName": "step" } ] } })");
        // Valid in itself: the curve drives a parameter "Blink". It becomes an error only with a
        // controller that declares Blink as a Bool, which is why that case expects the
        // controller's file to be named and not this one.
        write("assets/Clips/Blink.json", R"({ "type": "AnimationClip", "fields": {
            "curves": [ { "parameter": "Blink", "curve": { "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } } ] } })");
        // The two parameters matter to the scene test below: its file sets "Forward" and an
        // unknown "Gone", and says nothing of "Go".
        write("assets/Walker.json", controllerFile(R"({
            "parameters": [ { "name": "Forward", "type": "Float" }, { "name": "Go", "type": "Trigger" } ],
            "states": [ { "name": "Idle" }, { "name": "Walk", "motion": { "asset": "Clips/Walk" } } ],
            "defaultState": "Idle",
            "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "mode": "If", "parameter": "Go" } ] } ] })"));
    }
    void write(const std::string& path, const std::string& text) { writeFile(folder.path / path, text); }
    qmr::test::TempFolder folder;
};

TEST(AnimatorControllerFile, BadDataIsRefusedNamingTheFileAndTheField) {
    // The error has to lead to the place to mend: the file that holds the fault, the path to the
    // field with list positions counted from 0, and the reason.
    struct Case {
        const char* name;
        const char* fields;
        const char* file;   // the file the error names
        const char* field;  // the field it names
        const char* detail;
    };
    // Each entry is meant to be wrong in one respect. The first two set hasExitTime because a
    // transition with neither condition nor exit time is refused for that alone, as a later case
    // shows. A fault inside a clip names the clip's own file, although the load reached it through
    // Bad.json.
    const Case cases[] = {
        {"a transition to an unknown state",
         R"({ "states": [ { "name": "Idle" } ], "defaultState": "Idle",
              "transitions": [ { "from": "Idle", "to": "Jumpp", "hasExitTime": true } ] })",
         "Bad.json", "transitions[0].to", "unknown state \"Jumpp\""},
        {"a transition from an unknown state",
         R"({ "states": [ { "name": "Idle" } ], "defaultState": "Idle",
              "transitions": [ { "from": "Run", "to": "Idle", "hasExitTime": true } ] })",
         "Bad.json", "transitions[0].from", "unknown state \"Run\""},
        {"a condition on an unknown parameter",
         R"({ "states": [ { "name": "Idle" } ], "defaultState": "Idle",
              "transitions": [ { "anyState": true, "to": "Idle", "conditions": [ { "mode": "If", "parameter": "Go" } ] } ] })",
         "Bad.json", "transitions[0].conditions[0].parameter", "unknown parameter \"Go\""},
        {"a condition that does not fit its parameter",
         R"({ "parameters": [ { "name": "Speed", "type": "Float" } ], "states": [ { "name": "Idle" } ], "defaultState": "Idle",
              "transitions": [ { "anyState": true, "to": "Idle", "conditions": [ { "mode": "If", "parameter": "Speed" } ] } ] })",
         "Bad.json", "transitions[0].conditions[0].parameter", "a condition If does not test the Float parameter \"Speed\""},
        {"a transition that could never wait for anything",
         R"({ "states": [ { "name": "Idle" } ], "defaultState": "Idle", "transitions": [ { "from": "Idle", "to": "Idle" } ] })",
         "Bad.json", "transitions[0].conditions", "a transition needs a condition or an exit time"},
        {"a blend tree without children",
         R"({ "parameters": [ { "name": "Speed", "type": "Float" } ], "defaultState": "Move",
              "states": [ { "name": "Move", "blendTree": { "blendParameter": "Speed" } } ] })",
         "Bad.json", "states[0].blendTree.children", "a blend tree needs at least one child"},
        {"a blend over a bool",
         R"({ "parameters": [ { "name": "Crouch", "type": "Bool" } ], "defaultState": "Move",
              "states": [ { "name": "Move", "blendTree": { "blendParameter": "Crouch",
                  "children": [ { "motion": { "asset": "Clips/Walk" } } ] } } ] })",
         "Bad.json", "states[0].blendTree.blendParameter", "parameter \"Crouch\" is a Bool; a blend tree reads a Float"},
        {"a default state that does not exist",
         R"({ "states": [ { "name": "Idle" } ], "defaultState": "Run" })", "Bad.json", "defaultState", "unknown state \"Run\""},
        {"no states at all", R"({ })", "Bad.json", "defaultState", "names no state"},
        {"two states of one name",
         R"({ "states": [ { "name": "Idle" }, { "name": "Idle" } ], "defaultState": "Idle" })", "Bad.json",
         "states[1].name", "a second state named \"Idle\""},
        {"a clip of negative length",
         R"({ "states": [ { "name": "Idle", "motion": { "asset": "Clips/Broken" } } ], "defaultState": "Idle" })",
         "Broken.json", "length", "a clip lasts longer than 0 seconds, got -1"},
        {"an event past the end of the pass",
         R"({ "states": [ { "name": "Idle", "motion": { "asset": "Clips/LateEvent" } } ], "defaultState": "Idle" })",
         "LateEvent.json", "events[0].time", "an event sits at a normalised time from 0 to 1, got 1.5"},
        {"a clip curve on a bool",
         R"({ "parameters": [ { "name": "Blink", "type": "Bool" } ], "defaultState": "Idle",
              "states": [ { "name": "Idle", "motion": { "asset": "Clips/Blink" } } ] })",
         "Bad.json", "states[0].motion", "clip \"Blink\" has a curve for the Bool parameter \"Blink\"; curves drive Floats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and a new world for each case, so nothing loaded for one Bad.json can serve
        // the next.
        AnimContent content;
        content.write("assets/Animators/Bad.json", controllerFile(c.fields));
        qmr::test::World w;
        ASSERT_TRUE(w.installContent(content.folder.path));
        // The scene itself is sound; it only refers to the controller, so the errors arise from
        // following that reference.
        const std::vector<std::string> errors = w.loadErrors(R"({ "objects": [ { "id": "body", "components": [
            { "type": "Animator", "fields": { "runtimeAnimatorController": { "asset": "Animators/Bad" } } } ] } ] })");
        bool named = false;
        // File, field and detail must all stand in the same error, for instance one with Bad.json
        // and: field "transitions[0].to": unknown state "Jumpp". Further errors beside it do not
        // fail the case.
        for (const std::string& e : errors)
            named = named || (e.find(c.file) != std::string::npos &&
                              e.find(std::string("field \"") + c.field + "\": " + c.detail) != std::string::npos);
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
}

TEST(AnimatorControllerFile, ASceneFileMayGiveTheAnimatorsStateAndTheDumpShowsIt) {
    AnimContent content;
    qmr::test::World w;
    ASSERT_TRUE(w.installContent(content.folder.path));
    // The state is given as Walk, so the animator starts there, 0.4 of the way through the clip,
    // without passing through Idle or needing the trigger "Go".
    w.load(R"({ "objects": [ { "id": "body", "components": [ { "type": "Animator", "fields": {
        "runtimeAnimatorController": { "asset": "Walker" }, "applyRootMotion": true,
        "stateName": "Walk", "normalizedTime": 0.4,
        "parameters": [ { "name": "Forward", "value": 0.5, "velocity": 2 }, { "name": "Gone", "value": 3 } ] } } ] } ] })");
    Animator& a = w.get<Animator>("body");
    EXPECT_EQ(a.controllerName(), "Walker");
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Walk"));
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
    EXPECT_FLOAT_EQ(a.getFloat("Forward"), 0.5f);
    // "Go" is a Trigger, yet it is read with getBool(); the scene file does not mention it, so it
    // is unset.
    EXPECT_FALSE(a.getBool("Go"));
    w.step(3);
    // Three frames are 0.1 s, and at the clip's root velocity of 1 m/s that moves the body 0.1 m
    // along z.
    EXPECT_NEAR(w.object("body").transform().position().z, 0.1f, 1e-5f);

    const nlohmann::json dumped = engine::dumpState(w.engine);
    const nlohmann::json& fields = dumped["scenes"][0]["objects"][0]["components"][0]["fields"];
    // The controller is dumped as a reference to its asset, in the form the scene file uses, not
    // with its contents.
    EXPECT_EQ(fields["runtimeAnimatorController"], nlohmann::json({{"asset", "Walker"}}));
    EXPECT_EQ(fields["stateName"], "Walk");
    // The same 0.1 s is a fifth of the 0.5 s clip, so the normalised time goes from 0.4 to 0.6.
    EXPECT_NEAR(fields["normalizedTime"].get<double>(), 0.6, 1e-6);
    EXPECT_EQ(fields["parameters"][0]["name"], "Forward");
    EXPECT_EQ(fields["parameters"][0]["velocity"], 2);
    // The two are "Forward" and "Go" from the controller. "Gone" is dropped without failing the
    // load, since the controller has no such parameter.
    EXPECT_EQ(fields["parameters"].size(), 2u) << "the controller's parameters, not the file's";
}

// The player's walking body drives this controller with forward and turn amounts.
TEST(AnimatorControllerFile, ThePlayerLocomotionControllerWalksAndTurns) {
    struct Case {
        const char* name;
        float forward, turn;
        // A turn of 1.5708 is a right angle in radians, while yaw is in degrees.
        float x, z, yaw;  // after one second, from the origin facing +z
    };
    const Case cases[] = {
        {"standing still", 0, 0, 0, 0, 0},
        {"walking straight", 1, 0, 0, 1.6f, 0},
        // A quarter circle of 0.8 m/s at 90 degrees a second: radius 0.51 m.
        {"walking and turning right", 0.5f, 1.5708f, 0.51f, 0.51f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dumps[2];
        // Each pass builds its own world from nothing, so the two dumps can agree only if loading
        // and stepping give the same result each time. `dump` is a reference, and the assignment
        // at the end of the pass fills the array.
        for (std::string& dump : dumps) {
            qmr::test::World w;
            // Uses the content folder of the source tree, not a temporary one, so a change to the
            // bundled controller or its clips can fail this test.
            ASSERT_TRUE(w.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
            w.load(R"({ "objects": [ { "id": "player", "components": [ { "type": "Animator", "fields": {
                "runtimeAnimatorController": { "asset": "Animators/PlayerLocomotion" }, "applyRootMotion": true } } ] } ] })");
            Animator& a = w.get<Animator>("player");
            EXPECT_EQ(a.controllerName(), "PlayerLocomotion");
            // Read before anything is set or stepped: these are the starting values in the
            // controller file, and the movement below relies on the animator being in "Grounded".
            EXPECT_TRUE(a.getBool("OnGround"));
            EXPECT_TRUE(a.hasParameter("JumpLeg"));
            EXPECT_TRUE(a.hasParameter("Crouch"));
            EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Grounded"));
            a.setFloat("Forward", c.forward);
            a.setFloat("Turn", c.turn);
            // Thirty frames make up the one second for which the table gives the position. A
            // forward amount of 1 covers 1.6 m in that time, and 0.5 gives the 0.8 m/s of the
            // turning case.
            w.step(30);
            const engine::Transform& t = w.object("player").transform();
            EXPECT_NEAR(t.position().x, c.x, 0.03f);
            EXPECT_NEAR(t.position().z, c.z, 0.03f);
            EXPECT_NEAR(t.eulerAngles().y, c.yaw, 0.1f);
            dump = engine::dumpState(w.engine).dump();
        }
        // Compares the complete text of the dumps, so a difference in any dumped value fails, even
        // one far below the tolerances above.
        EXPECT_EQ(dumps[0], dumps[1]) << "two runs dump alike";
    }
}

} // namespace
