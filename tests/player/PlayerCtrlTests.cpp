// The player's freeze and its agent variants, the agent swap, the input hub's hand-over calls,
// tagged actions, the game-over road and missing parts.
#include "PlayerScene.h"

#include "actions/ActionEvent.h"
#include "anim/Animator.h"
#include "player/AnimationRecords.h"
#include "frame/StudioEventEmitter.h"
#include "gimmicks/dispersePixels.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"

namespace qmr::test {

/// Counts the calls of its callbacks.
class CallProbe : public engine::Behaviour {
public:
    int calls = 0;
    void call() { ++calls; }
    // Empty on purpose: the probe has no fields to load from a scene, so `component("CallProbe")`
    // is given none.
    static void describe(engine::Describer<CallProbe>&) {}
};
// Registration is what lets a scene name the probe by string, as the tests here do with
// `component("CallProbe")`.
QMR_REGISTER(CallProbe);

namespace {

using engine::Vector3;

// Shared base for the tests that need a loaded stage. The short accessors look up the objects
// "player", "hub" and "music" by name on every call, so they are valid only after a load that puts
// those objects in the scene.
class PlayerCtrlTest : public PlayerTest {
protected:
    // Puts the player on the floor at z = -5, so a destination at z = 5 gives a ten-unit path. The
    // animator is left out because these tests look at the body, the agent, the input hub and the
    // music. `extra` is taken by value and its objects are moved in behind the player.
    void loadPlayer(std::vector<Json> extra = {}) {
        Parts p;
        p.animator = false;
        std::vector<Json> objects = {floorObject(), playerObject("player", {0, 0, -5}, p)};
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
    }
    bool kinematic() { return world.get<engine::Rigidbody>("player").isKinematic; }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    float music(const char* parameter) { return world.get<StudioEventEmitter>("music").getParameter(parameter); }
    /// Frames until the death restart node has run, at most `limit`; -1 when it did not.
    int framesUntilRestart(int limit) {
        // Steps before it looks, so the result is the number of frames run: 1 means the restart
        // came in the first step. The line searched for is what an action node with the debug text
        // "restart" logs when it runs.
        for (int frame = 1; frame <= limit; ++frame) {
            world.step();
            if (logged("액션 발동 : restart")) return frame;
        }
        return -1;
    }
};

// Runs each row's calls in order and then checks three separate states: the freeze flag, the
// kinematic body and the agent. The full freeze sets all three; the tween lock changes only the
// last two.
TEST_F(PlayerCtrlTest, TheFreezeAndItsAgentVariants) {
    enum Op { lockOn, lockOff, navOn, navOff };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        bool frozenFlag;
        bool kinematic;
        bool agentOn;
    };
    // The last three rows cover the overlaps. In {lockOn, navOn, lockOff} the tween lock leaves
    // nothing behind, so one release frees the player. In {navOn, lockOn, navOff} the freeze came
    // second but outranks the tween release, so the body stays kinematic and the agent off.
    const Case cases[] = {
        {"the freeze", {lockOn}, true, true, false},
        {"its release", {lockOn, lockOff}, false, false, true},
        {"a tween move's lock", {navOn}, false, true, false},
        {"and its release", {navOn, navOff}, false, false, true},
        {"the tween release leaves a freeze alone", {lockOn, navOff}, true, true, false},
        {"the tween lock changes nothing while frozen", {lockOn, navOn, lockOff}, false, false, true},
        {"the freeze holds through a tween lock and release", {navOn, lockOn, navOff}, true, true, false},
    };
    loadPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCtrl& p = player();
        // All rows share one player, so each starts from the released state; without this, a row
        // that ends frozen would decide the result of the next.
        p.rotationLockOff();
        for (Op op : c.ops) {
            switch (op) {
            case lockOn: p.rotationLockOn(); break;
            case lockOff: p.rotationLockOff(); break;
            case navOn: p.rotationLockOnNav(); break;
            case navOff: p.rotationLockOffNav(); break;
            }
        }
        // The flag reads the opposite way to its name: true means the rotation is frozen.
        EXPECT_EQ(p.navRotateLockOff, c.frozenFlag);
        EXPECT_EQ(kinematic(), c.kinematic);
        EXPECT_EQ(nav().enabled(), c.agentOn);
    }
}

// Follows one walk through a freeze and its end: the freeze drops the path and uses up the hub's
// move check, then `moveStart` releases the player without bringing the path back.
TEST_F(PlayerCtrlTest, TheFreezeStopsThePathFiresTheMoveCheckAndItsReleaseWakesTheWalkingBody) {
    loadPlayer({object("probe", {component("CallProbe")})});
    PlayerCtrl& p = player();
    CallProbe& probe = world.get<CallProbe>("probe");
    hub().moveCheck.add(probe, &CallProbe::call);
    p.SetDestinationMove({0, 0, 5});
    // Needed as an assertion: if no path had been found, the later checks that it is gone would
    // pass without proving anything.
    ASSERT_TRUE(nav().hasPath);
    p.rotationLockOn();
    EXPECT_TRUE(logged("회전 잠금"));
    EXPECT_EQ(probe.calls, 1);
    // The list is emptied once it has fired, so a callback gets one call for one registration;
    // whoever wants the next freeze too must add itself again.
    EXPECT_TRUE(hub().moveCheck.empty());

    // Switched off by hand, so that finding it on again below can only be the work of `moveStart`.
    world.get<ThirdPersonCharacter>("player").setEnabled(false);
    p.moveStart();
    EXPECT_TRUE(logged("일어서기 종료"));
    EXPECT_TRUE(logged("회전 해제"));
    EXPECT_TRUE(world.get<ThirdPersonCharacter>("player").enabled());
    EXPECT_FALSE(nav().hasPath) << "the stopped path stays stopped";
}

// The ride stands three units to the side with an agent of its own. While it is borrowed, the
// player's agent is off and destinations go to the ride; the reset turns the own agent on again
// and points `agent` back to it.
TEST_F(PlayerCtrlTest, AnotherAgentTakesOverUntilTheOwnOneIsReset) {
    loadPlayer({object("ride", {component("NavMeshAgent", {{"radius", 0.3}}), component("NavAgent")}, "", {3, 0, -5})});
    PlayerCtrl& p = player();
    NavAgent& ride = world.get<NavAgent>("ride");
    p.changeNavAgent(&ride);
    EXPECT_FALSE(nav().enabled());
    p.SetDestinationMove({3, 0, 3});
    EXPECT_TRUE(nav("ride").hasPath);
    p.resetNavAgent();
    EXPECT_TRUE(nav().enabled());
    EXPECT_EQ(p.agent.get(), &world.get<NavAgent>("player"));
}

// Two halves: the pair of animation events that lock and release input, then `playerReset` after
// several states have been set at once. Methods are reached through `callByName`, with their name
// as text.
TEST_F(PlayerCtrlTest, AnimationEventsLockAndReleaseInputAndTheResetHandsControlBack) {
    loadPlayer({object("HeadIK", {}, "", {0, 1.5f, -5}), object("lever", {}, "", {2, 1, -3})});
    PlayerCtrl& p = player();
    engine::Transform& head = world.object("HeadIK").transform();
    // The point has to be in this list first, since `setFocus` receives only its name and not the
    // transform.
    p.focusIKs = {&head};
    p.setFocus(&world.object("lever").transform(), "HeadIK", -1);
    EXPECT_EQ(head.parent(), &world.object("lever").transform());
    EXPECT_EQ(head.position(), (Vector3{2, 1, -3}));
    // The player and the hub must be linked before the lock events, because their effect is read
    // on the hub.
    ASSERT_EQ(hub().ctrlPlayer.get(), &p);
    p.SetDestinationMove({0, 0, 5});
    EXPECT_TRUE(p.callByName("aniMoveStop"));
    EXPECT_TRUE(hub().isInputLock);
    EXPECT_FALSE(nav().hasPath);
    p.callByName("aniMoveStart");
    EXPECT_FALSE(hub().isInputLock);

    // From here each state `playerReset` has to clear is set away from its resting value. The
    // rotation freeze is set as well, as the one state that must survive.
    hub().inputLockOn();
    hub().pointState = PointState::SItem;
    hub().isJoyMoveLock = true;
    p.gripOn();
    p.rotationLockOn();
    world.engine.time().setTimeScale(0);  // the unlock waits real time
    p.callByName("playerReset");
    EXPECT_EQ(hub().pointState, PointState::Player);
    EXPECT_FALSE(hub().isJoyMoveLock);
    EXPECT_FALSE(world.get<ThirdPersonCharacter>("player").gripObjectIs);
    EXPECT_TRUE(p.navRotateLockOff) << "playerReset keeps the freeze";
    EXPECT_EQ(head.parent(), &p.transform()) << "the focus points come back to the character";
    // Reparenting keeps the world position: the point stays where the lever was although its new
    // parent stands at z = -5.
    EXPECT_EQ(head.position(), (Vector3{2, 1, -3}));
    EXPECT_TRUE(hub().isInputLock);
    // A frame is 1/30 s, so 8 frames are about 0.27 s and the lock still holds; two more make 0.33
    // s, past the 0.3 s wait.
    world.step(8);
    EXPECT_TRUE(hub().isInputLock);
    world.step(2);
    EXPECT_FALSE(hub().isInputLock) << "0.3 s of real time later";
}

// Covers the tag list from adding to removal. Tags stay unique because a clashing one is altered
// on entry, so a lookup by tag finds a single action.
TEST_F(PlayerCtrlTest, TaggedActions) {
    loadPlayer({object("a", {component("Action_Base", {{"debugText", "a"}})}),
                object("b", {component("Action_Base", {{"debugText", "b"}})}), object("door", {}),
                object("lever", {})});
    PlayerCtrl& p = player();
    // Wraps a scene node, found by id, in the reference type that the action entries hold.
    auto node = [&](const char* id) { return engine::Ref<ActionEvent>(world.get<Action_Base>(id)); };
    engine::Transform* door = &world.object("door").transform();
    engine::Transform* lever = &world.object("lever").transform();
    p.setAction({door, node("a"), "jump"});
    // Same target and same tag as the entry before, but another node. The entry is kept and its
    // tag becomes "jump0"; nothing is replaced or dropped.
    p.setAction({door, node("b"), "jump"});
    p.setAction({lever, node("b"), "pull"});
    EXPECT_TRUE(logged("타겟이 중복값이 있습니다.jump 변경하겠습니다jump0"));
    ASSERT_EQ(p.actionList.size(), 3u);
    EXPECT_EQ(p.actionList[0].tag, "jump");
    EXPECT_EQ(p.actionList[1].tag, "jump0");

    // Only node a may run: node b was added with the same tag but is now listed under "jump0".
    p.callByName("actionCall", std::string("jump"));
    EXPECT_TRUE(logged("액션 발동 : a"));
    EXPECT_FALSE(logged("액션 발동 : b"));
    p.actionCall("fly");
    EXPECT_TRUE(logged("플레이어에게 요청하신 액션은 없습니다.fly"));

    p.setAction({door, node("a"), "jump0"});  // meets the renamed entry, then again the first
    // The suffix goes onto the tag as requested, so "jump0" turns into "jump01" and not into
    // "jump1".
    EXPECT_EQ(p.actionList[3].tag, "jump01");

    // The cast picks the form of `removeAction` that takes a target; the string form below takes a
    // tag. The door owns entries 0, 1 and 3, and the adjacent pair 0 and 1 would expose a loop
    // that skips an element after erasing one.
    p.callByName("removeAction", static_cast<engine::Object*>(door));
    ASSERT_EQ(p.actionList.size(), 1u) << "every entry of the door goes, neighbours included";
    EXPECT_EQ(p.actionList[0].tag, "pull");
    p.callByName("removeAction", std::string("pull"));
    EXPECT_TRUE(p.actionList.empty());
}

// Builds its own stage with two characters, because the fixture's player has no animator.
// Parameters sent to the hero are then read back from both animators.
TEST(PlayerAnimator, ParametersReachTheAnimatorTriggersAlsoTheTwinAndTheControllerComesBack) {
    PlayerStage stage;
    TempFolder content;
    // The controllers are written before the content is installed and the scene loaded, since the
    // scene refers to them by asset name. "Rig" declares one parameter of each type, "Other"
    // declares none.
    writeControllerContent(content.path, "Rig", Json::parse(R"([{ "name": "b", "type": "Bool" }, { "name": "f" },
        { "name": "i", "type": "Int" }, { "name": "t", "type": "Trigger" }])"));
    writeControllerContent(content.path, "Other", Json::array());
    ASSERT_TRUE(stage.world.installContent(content.path));
    auto character = [](const char* id, Json fields) {
        return object(id, {component("Animator", {{"runtimeAnimatorController", {{"asset", "Rig"}}}}),
                           component("PlayerCtrl", std::move(fields))});
    };
    // The mirror link goes one way, from hero to twin. The prop exists only to supply a second
    // controller for the swap at the end.
    stage.world.load(scene({character("hero", {{"playerMirror", ref("twin")}}), character("twin", Json::object()),
                            object("prop", {component("Animator", {{"runtimeAnimatorController", {{"asset", "Other"}}}})})}));
    stage.world.step();
    PlayerCtrl& hero = stage.player("hero");
    engine::Animator& a = stage.world.get<engine::Animator>("hero");
    engine::Animator& twin = stage.world.get<engine::Animator>("twin");

    // One record is reused for all sends and keeps its earlier values, so its type must decide
    // which value is passed on.
    AniParameter p;
    p.type = ParameterType::Bool;
    p.name = "b";
    p.valueBool = true;
    hero.sendAnimationParameter(p);
    p.type = ParameterType::Float;
    p.name = "f";
    p.valueFloat = 0.75f;
    hero.sendAnimationParameter(p);
    p.type = ParameterType::Int;
    p.name = "i";
    p.valueInt = 3;
    hero.sendAnimationParameter(p);
    p.type = ParameterType::Speed;  // not this component's business
    // Zero differs from the animator's speed of 1, so a wrongly applied value would show in the
    // check below.
    p.valueFloat = 0;
    hero.sendAnimationParameter(p);
    EXPECT_TRUE(a.getBool("b"));
    EXPECT_FLOAT_EQ(a.getFloat("f"), 0.75f);
    EXPECT_EQ(a.getInteger("i"), 3);
    EXPECT_FLOAT_EQ(a.speed, 1);
    EXPECT_FALSE(twin.getBool("b")) << "only triggers go to the twin";

    p.type = ParameterType::Trigger;
    p.name = "t";
    hero.sendAnimationParameter(p);
    EXPECT_TRUE(a.getBool("t"));
    EXPECT_TRUE(twin.getBool("t"));

    // A record without a name is answered with a log line, whatever its type.
    p.name.clear();
    hero.sendAnimationParameter(p);
    EXPECT_TRUE(stage.logged("요청을 할거면 뭘할건지 말하란말이다잉!"));

    a.setController(stage.world.get<engine::Animator>("prop").runtimeAnimatorController.get());
    // Confirms that the swap took hold; otherwise the return to "Rig" would be no evidence for
    // `resetAniCtrl`.
    ASSERT_EQ(a.controllerName(), "Other");
    hero.callByName("resetAniCtrl");
    EXPECT_EQ(a.controllerName(), "Rig");
}

// The type None marks the player as dead and sets the music's "dead" parameter, but brings no
// freeze, no dispersal and no restart.
TEST_F(PlayerCtrlTest, ATestGameOverOnlySetsDeadAndTheFlag) {
    loadPlayer(deathRestart());
    PlayerCtrl& p = player();
    p.gameOver(GameOverType::None);
    EXPECT_TRUE(p.isGameOver);
    EXPECT_FLOAT_EQ(music("dead"), 1);
    EXPECT_TRUE(logged("테스트용 게임 오버"));
    EXPECT_FALSE(p.navRotateLockOff);
    EXPECT_FALSE(world.get<dispersePixels>("player").enabled());
    // Thirty frames are a full second, twice the delay of a real game over.
    EXPECT_EQ(framesUntilRestart(30), -1);
    EXPECT_FLOAT_EQ(music("scenechange"), 0);

    // The flag set by the test game over also blocks a real one: this call logs and stops before
    // its freeze, and no restart is scheduled.
    p.trapCatchAction(GameOverType::Trap, nullptr);
    EXPECT_TRUE(logged(" 이미 게임오버"));
    EXPECT_FALSE(p.navRotateLockOff) << "only the first game over counts";
    EXPECT_EQ(framesUntilRestart(30), -1);
}

// Everything but the restart happens within the call itself, before any frame is stepped. The
// restart then waits half a second that ignores the time scale.
TEST_F(PlayerCtrlTest, ARealGameOverFreezesDispersesAndRestartsHalfARealSecondLaterEvenWithTimeStopped) {
    std::vector<Json> extra = deathRestart();
    extra.push_back(object("probe", {component("CallProbe")}));
    loadPlayer(extra);
    CallProbe& probe = world.get<CallProbe>("probe");
    // The event belongs to the class and not to an object in the scene, so the probe can be added
    // without looking up a node.
    ActionChangeTimeScale::GameOverCheck.add(probe, &CallProbe::call);
    PlayerCtrl& p = player();
    p.trapCatchAction(GameOverType::Fire, nullptr);
    EXPECT_TRUE(p.navRotateLockOff);
    EXPECT_TRUE(kinematic());
    EXPECT_TRUE(world.get<dispersePixels>("player").enabled());
    EXPECT_FLOAT_EQ(music("dead"), 1);
    EXPECT_FLOAT_EQ(music("scenechange"), 1);
    EXPECT_EQ(probe.calls, 1);

    // Time stops after the delay has begun, so the wait has to keep counting while game time
    // stands still.
    GameManager::instens->stopTime();
    const int frames = framesUntilRestart(30);
    // Half a second is 15 frames of 1/30 s; the upper bound leaves one frame of slack.
    EXPECT_GE(frames, 15) << "not before half a second";
    EXPECT_LE(frames, 16);
    p.gameOver(GameOverType::Trap);
    EXPECT_EQ(count(" 이미 게임오버"), 1);
    // A further second, long enough for a second restart to show up if the repeated call had
    // started one.
    world.step(30);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(count("액션 발동 : restart"), 1) << "restarted once";
}

// Each absent helper costs one log line and the sequence carries on, so the freeze still happens.
TEST_F(PlayerCtrlTest, AGameOverWithoutStageFrameOrHubIsLoggedAndStillFreezes) {
    Parts p;
    p.animator = false;
    p.disperse = false;
    load({floorObject(), playerObject("player", {0, 0, -5}, p)}, false);
    player().gameOver(GameOverType::Trap);
    EXPECT_TRUE(player().isGameOver);
    EXPECT_TRUE(player().navRotateLockOff);
    // The restart is attempted only after its half second, so its log line needs this wait.
    world.stepSeconds(1);
    EXPECT_TRUE(loggedPart("player: there is no GameManager for PlayerCtrl.gameOver"));
    EXPECT_TRUE(loggedPart("player: PlayerCtrl has no dispersePixels"));
    EXPECT_TRUE(loggedPart("player: there is no UISceneManager to restart"));
}

// Takes away one component at a time, then all five, and makes the same calls each time. Getting
// to the end without a crash is as much the point as the log line.
TEST(PlayerParts, APlayerMissingItsPartsLogsThemAndSkipsWhatNeedsThem) {
    struct Case {
        const char* name;
        Parts parts;
        const char* missing;
    };
    Parts noAgent;
    noAgent.agent = false;
    Parts noBody;
    noBody.body = false;
    Parts noRigidbody;
    noRigidbody.rigidbody = false;
    Parts noAnimator;
    noAnimator.animator = false;
    Parts noCapsule;
    noCapsule.capsule = false;
    Parts nothing;
    nothing.agent = nothing.body = nothing.rigidbody = nothing.animator = nothing.capsule = false;
    // The last row expects the animator line from PlayerCtrl, since the walking body that reports
    // it in the "no animator" row is gone too.
    const Case cases[] = {
        {"no agent", noAgent, "player: PlayerCtrl finds no NavAgent"},
        {"no walking body", noBody, "player: PlayerCtrl finds no ThirdPersonCharacter"},
        {"no rigid body", noRigidbody, "player: PlayerCtrl finds no Rigidbody"},
        {"no animator", noAnimator, "player: ThirdPersonCharacter finds no Animator"},
        {"no capsule", noCapsule, "player: ThirdPersonCharacter finds no CapsuleCollider"},
        {"nothing at all", nothing, "player: PlayerCtrl finds no Animator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for every row, so a line logged for one row cannot satisfy the check of
        // another.
        PlayerStage stage;
        stage.load({floorObject(), playerObject("player", {0, 0, -5}, c.parts)});
        PlayerCtrl& p = stage.player();
        // These calls between them touch the agent, the rigid body, the walking body and the
        // animator. The second after `gameOver` lets its delayed restart run as well.
        p.SetDestinationMove({0, 0, 5});
        stage.world.stepSeconds(1);
        p.rotationLockOn();
        p.rotationLockOff();
        p.rotationLockOnNav();
        p.rotationLockOffNav();
        p.gripOn();
        p.resetAniCtrl();
        p.sendAnimationParameter({});
        p.gameOver(GameOverType::Trap);
        stage.world.stepSeconds(1);
        EXPECT_TRUE(stage.loggedPart(c.missing));
    }
}

} // namespace
} // namespace qmr::test
