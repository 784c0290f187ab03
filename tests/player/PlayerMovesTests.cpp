// The player's moves reached by animation events and gimmicks: the ladder climb, half turns and
// the spin, the slide and its end, crouching, and footsteps on the emitter and on engine audio.
#include "PlayerScene.h"

#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "frame/StudioEventEmitter.h"
#include "math/Mathf.h"
#include "physics/Rigidbody.h"

#include <cmath>
#include <set>

namespace qmr::test {
namespace {

using engine::Vector3;

/// The shortest turn between two headings, degrees.
float yawGap(float a, float b) { return std::abs(engine::mathf::deltaAngle(a, b)); }

// The footstep event declares the surfaces it is told about.
constexpr const char* stepBank = R"({ "events": [
    { "path": "event:/SFX/Step", "length": 0.3, "is3D": true,
      "parameters": { "stone": 0, "wood": 0, "Room": 0 } } ] })";

// Combines the test base with the stage helper, so tests use `world`, `player()` and the log
// checks directly. Each test calls `loadMoves` first; the accessors below have nothing to look up
// before that.
class PlayerMovesTest : public ::testing::Test, public PlayerStage {
protected:
    TempFolder content;

    /// A stage with the player at the origin facing +z, its footstep emitter "foot" and a
    /// ceiling object "ceiling" (inactive). `ctrl` adds to the player's PlayerCtrl fields.
    void loadMoves(Json ctrl = Json::object(), std::vector<Json> extra = {}) {
        // Declares the animator parameters these tests read back, such as Ladder, Sliding and
        // Crouch, along with those for walking.
        writeControllerContent(content.path, "Mover",
                               Json::parse(R"([{ "name": "Forward", "type": "Float" }, { "name": "Turn", "type": "Float" },
                                  { "name": "JumpLeg", "type": "Float" }, { "name": "Crouch", "type": "Bool" },
                                  { "name": "OnGround", "type": "Bool" }, { "name": "Ladder", "type": "Float" },
                                  { "name": "Sliding", "type": "Bool" }])"));
        std::filesystem::create_directories(content.path / "assets" / "Audio");
        // Each clip becomes a small asset file; scenes refer to it by path without extension, for
        // example "Audio/Stone1".
        for (const char* clip : {"Stone1", "Stone2", "Stone3", "Wood1"})
            std::ofstream(content.path / "assets" / "Audio" / (std::string(clip) + ".json"))
                << Json{{"type", "AudioClip"}, {"fields", {{"name", clip}, {"length", 0.3}}}}.dump();
        // Content and sound bank come before the scene, whose components name the controller,
        // clips and event in them. A failed assertion here leaves only this helper, so the test
        // body would still go on.
        ASSERT_TRUE(world.installContent(content.path));
        ASSERT_TRUE(world.engine.service<engine::AudioSystem>().loadBank(Json::parse(stepBank), "step bank"));
        Parts p;
        p.controller = "Mover";
        p.ctrlFields = {{"studio", ref("foot")}, {"ceilingObj", ref("ceiling")}, {"groundType", "stone"}};
        // Fields passed by a test win over the defaults above: `{"studio", nullptr}` removes the
        // emitter link, while keys the test leaves out keep their default.
        p.ctrlFields.update(ctrl);
        Json ceiling = object("ceiling", {});
        ceiling["active"] = false;
        std::vector<Json> objects = {
            floorObject(), playerObject("player", {0, 0, 0}, p), ceiling,
            object("foot", {component("StudioEventEmitter", {{"Event", "event:/SFX/Step"},
                                                             {"Params",
                                                              {{{"Name", "stone"}, {"Value", 0}},
                                                               {{"Name", "wood"}, {"Value", 0}},
                                                               {{"Name", "Room"}, {"Value", 0}}}}})})};
        for (Json& o : extra) objects.push_back(std::move(o));
        for (Json& o : stageFrame()) objects.push_back(std::move(o));
        world.load(scene(std::move(objects)));
        // The first frame applies the initial surface, so tests start with the emitter already set
        // to stone.
        world.step();
    }
    // Delivers the call to the object by method name, with an optional argument, instead of
    // calling the component directly.
    void send(const char* method, const engine::Value& arg = {}) { world.object("player").sendMessage(method, arg); }
    engine::Animator& animator() { return world.get<engine::Animator>("player"); }
    engine::Transform& body() { return world.object("player").transform(); }
    float drag() { return world.get<engine::Rigidbody>("player").drag; }
    float foot(const char* parameter) { return world.get<StudioEventEmitter>("foot").getParameter(parameter); }
    // Counts starts since the world was created, including any during loading, so a test that
    // wants its own share must subtract an earlier count.
    int emitterStarts() {
        int n = 0;
        for (const engine::AudioPlayRecord& r : world.engine.service<engine::AudioSystem>().history())
            n += r.path == "event:/SFX/Step";
        return n;
    }
    /// The clips engine audio played on the player, in order.
    std::vector<std::string> clipsPlayed() {
        // Also checks on the way that each play came from the player and was a one-shot, so every
        // caller gets those checks with the list.
        std::vector<std::string> out;
        for (const engine::AudioClipPlay& p : world.engine.service<engine::AudioSystem>().clipHistory()) {
            EXPECT_EQ(p.object, "player");
            EXPECT_TRUE(p.oneShot);
            out.push_back(p.clip);
        }
        return out;
    }
    // Zero until a step first needs engine audio, as the source is added on demand.
    size_t sources() { return world.object("player").getComponents<engine::AudioSource>().size(); }
};

// ---- ladder ----

TEST_F(PlayerMovesTest, AClimbUpRisesOneRungPerEventAndStepsOffForwardAtTheTop) {
    // Climbs two rungs. Each LadderUP event raises the body by one rung, and the event after the
    // last rung takes the step off the ladder instead.
    loadMoves();
    PlayerCtrl& p = player();
    p.ladderSetting(2, 1, 1);
    // Taken after the setup, so heights are measured from where the climb really starts.
    const float y0 = body().position().y;
    EXPECT_TRUE(p.isLadder);
    EXPECT_TRUE(p.navRotateLockOff) << "frozen for the climb";
    EXPECT_FLOAT_EQ(animator().getFloat("Ladder"), 1);
    // Differs from the first call in all three arguments, so any value that slipped through would
    // show in the count, the speed or the animator.
    p.ladderSetting(5, -1, 2);
    EXPECT_EQ(p.ladderCount, 2) << "a second setting during a climb is ignored";
    EXPECT_FLOAT_EQ(p.ladderSpeedParcent, 1);
    EXPECT_FLOAT_EQ(animator().getFloat("Ladder"), 1);

    for (int rung = 1; rung <= 2; ++rung) {
        SCOPED_TRACE(rung);
        send("LadderUP");
        // The rung is counted when the event arrives, not when its movement ends.
        EXPECT_EQ(p.ladderNowCount, rung);
        // 17 frames are 0.57 s, just short of the 0.6 s a rung takes; the next frame completes it.
        world.step(17);
        EXPECT_TRUE(p.ladderTween.valid()) << "a rung takes 0.6 s";
        world.step();
        EXPECT_FALSE(p.ladderTween.valid());
        EXPECT_NEAR(body().position().y, y0 + 0.425f * static_cast<float>(rung), 1e-5f);
    }
    EXPECT_EQ(count(" 올라가요"), 2);

    // The third event finds both rungs climbed: it ends the ladder state at once and starts the
    // last movement, one unit forward at the same height. Two rungs of 0.425 give the 0.85
    // expected below.
    send("LadderUP");
    EXPECT_FALSE(p.isLadder);
    EXPECT_TRUE(logged("종료합니다"));
    EXPECT_FLOAT_EQ(animator().getFloat("Ladder"), 0);
    world.stepSeconds(1.05f);
    EXPECT_TRUE(engine::approximately(body().position(), Vector3{0, y0 + 0.85f, 1}, 1e-4f)) << body().position();
    EXPECT_TRUE(p.navRotateLockOff) << "the top leaves the release to the ladder gimmick";

    // With the climb over, both events must leave the body alone: no new movement starts and the
    // count of rungs climbed stays at two.
    send("LadderUP");
    send("LadderDOWN");
    EXPECT_TRUE(logged("올라가기 끝났어 저리가"));
    EXPECT_TRUE(logged("내려가기 끝났어 저리가"));
    EXPECT_EQ(count(" 올라가요"), 2) << "events outside a climb only log";
    EXPECT_FALSE(p.ladderTween.valid());
}

// Mirrors the climb up with a single rung. Unlike at the top, the player gives control back by
// itself at the bottom.
TEST_F(PlayerMovesTest, AClimbDownSinksFasterAndEndsWithTheReleaseAfterAFifthOfASecond) {
    loadMoves();
    PlayerCtrl& p = player();
    p.ladderSetting(1, -1, 1);
    const float y0 = body().position().y;
    send("LadderDOWN");
    EXPECT_TRUE(logged(" 내려가요"));
    // 0.48 s is 14.4 frames, so the movement is still running after 14 and finished after 15.
    world.step(14);
    EXPECT_TRUE(p.ladderTween.valid()) << "a rung down takes 0.48 s";
    world.step();
    EXPECT_FALSE(p.ladderTween.valid());
    EXPECT_NEAR(body().position().y, y0 - 0.425f, 1e-5f);

    // The only rung is used up, so this event ends the climb. The ladder state clears at once, the
    // freeze only later.
    send("LadderDOWN");
    EXPECT_FALSE(p.isLadder);
    EXPECT_FLOAT_EQ(animator().getFloat("Ladder"), 0);
    // The 0.2 s wait is 6 frames; checking after 5 and after 7 leaves a frame of slack on either
    // side.
    world.step(5);
    EXPECT_TRUE(p.navRotateLockOff) << "LadderEnd waits 0.2 s";
    world.step(2);
    EXPECT_FALSE(p.navRotateLockOff) << "LadderEnd gives control back";
    EXPECT_TRUE(logged("회전 해제"));
}

TEST_F(PlayerMovesTest, BoardingFromTheTopMovesDownAndForwardAndTurnsRound) {
    loadMoves();
    PlayerCtrl& p = player();
    // The freeze makes the body kinematic and switches the agent off, so neither gravity nor
    // navigation disturbs the movement from two units up.
    p.rotationLockOn();
    body().setPosition({0, 2, 0});
    send("ladderDOWNTurn");
    world.stepSeconds(2.05f);
    // From height 2 the body sinks by 0.5 and moves one unit along its starting heading, not along
    // the one it ends with.
    EXPECT_TRUE(engine::approximately(body().position(), Vector3{0, 1.5f, 1}, 1e-4f)) << body().position();
    EXPECT_NEAR(body().eulerAngles().y, 180, 1e-2f);
}

// ---- turns ----

TEST_F(PlayerMovesTest, AHalfTurnIsAHundredAndEightyDegreesInOnePointThreeSecondsAndANewOneTakesOver) {
    // Checks one complete turn, then a turn that is interrupted. A new turn replaces the running
    // one and adds its 180 degrees to the heading at that moment.
    loadMoves();
    PlayerCtrl& p = player();
    p.rotationLockOn();
    send("rotateHalfLeft");
    world.stepSeconds(1.35f);
    EXPECT_NEAR(body().eulerAngles().y, 180, 1e-2f);
    EXPECT_FALSE(p.rotateTween.valid());

    send("rotateHalfRight");
    // Well inside the 1.3 s of the turn, so the next event meets one that is still running.
    world.stepSeconds(0.5f);
    const float midway = body().eulerAngles().y;
    EXPECT_GT(yawGap(midway, 180), 10) << "turning";
    send("rotateHalfLeft");
    world.stepSeconds(1.35f);
    // Compared as a gap between headings because the sum can pass 360: a midway heading of 250
    // gives 430, which is the same direction as 70.
    EXPECT_NEAR(yawGap(body().eulerAngles().y, midway + 180), 0, 1e-2f) << "the new turn starts where the old one was";
}

TEST_F(PlayerMovesTest, TheSpinTurnsAboutTheOwnUpAndLeftAxesAndStopsAtItsAngles) {
    // At this speed each spin is done in its first frame, so the result is exact.
    loadMoves({{"rotateSpeed", 180 * 30}});
    // The spin has two stages, 180 degrees about up and then 35 about left. At 5400 degrees a
    // second one frame covers 180 degrees, enough to complete either stage.
    PlayerCtrl& p = player();
    p.rotationLockOn();
    send("turn180");
    EXPECT_TRUE(logged("180 달라진 모습 보여줄께"));
    // One frame for each stage; both log the same end line, hence the count of two.
    world.step(2);
    EXPECT_EQ(count("다이빙 회전 종료"), 2);
    // The order of the product matters: the tilt stands on the right, so it is applied about the
    // body's own left axis as already turned by the first stage.
    const engine::Quaternion want =
        engine::Quaternion::angleAxis(180, Vector3::up()) * engine::Quaternion::angleAxis(35, Vector3::left());
    // Forward and up together pin down the whole orientation; forward alone would leave a roll
    // about it unnoticed.
    EXPECT_TRUE(engine::approximately(body().forward(), want * Vector3::forward(), 1e-4f)) << body().forward();
    EXPECT_TRUE(engine::approximately(body().up(), want * Vector3::up(), 1e-4f)) << body().up();
}

TEST_F(PlayerMovesTest, TheSpinWithoutASpeedIsRefused) {
    // No `rotateSpeed` is passed, so it is 0. At that speed a spin would never reach its angle,
    // which is why it is refused with a log line.
    loadMoves();
    send("turn180");
    world.step(3);
    EXPECT_TRUE(logged("player: PlayerCtrl.rotateSpeed is 0; the spin needs a speed above 0 and is skipped"));
    EXPECT_NEAR(body().eulerAngles().y, 0, 1e-4f);
}

// ---- slide ----

TEST_F(PlayerMovesTest, TheSlideDragsFromFiveDownAndItsEndStopsTheBodyAndGivesTheAgentBack) {
    // Runs a slide from start to finish. Walking body and agent go off at the start and return
    // separately: the agent when the slide's end is done, the walking body only with a later lock
    // release.
    loadMoves();
    PlayerCtrl& p = player();
    engine::NavMeshAgent& agentNav = nav();
    p.divingOn();
    EXPECT_TRUE(animator().getBool("Sliding"));
    EXPECT_FALSE(world.get<ThirdPersonCharacter>("player").enabled());
    EXPECT_FALSE(agentNav.enabled());
    world.step();
    EXPECT_FLOAT_EQ(drag(), 5);
    world.step(15);
    // The drag falls by 2 per second from 5, so 15 frames of 1/30 s take off 1 and leave 4.
    EXPECT_NEAR(drag(), 5 - 2 * 15.0f / 30, 1e-4f);
    world.engine.time().setTimeScale(0);
    world.step(10);
    EXPECT_NEAR(drag(), 4, 1e-4f) << "held while time is stopped";
    world.engine.time().setTimeScale(1);
    // Going from 4 to 0.4 takes 1.8 s, so three seconds are ample for the fall to finish.
    world.stepSeconds(3);
    EXPECT_GE(drag(), 0.4f) << "the last drag written is at least 0.4";
    // One frame lowers the drag by 2/30, about 0.067, so the last value written lies less than one
    // such step above the limit.
    EXPECT_LT(drag(), 0.4f + 2.0f / 30 + 1e-4f);

    p.divingOff();
    EXPECT_FALSE(animator().getBool("Sliding"));
    EXPECT_TRUE(logged("다이빙 오프중"));
    world.stepSeconds(0.5f);
    EXPECT_GT(drag(), 0.1f) << "the end drags on while v bounces down";
    // Now 1.1 s after `divingOff`: the agent must still be off, because its return comes after a
    // separate wait.
    world.stepSeconds(0.6f);
    EXPECT_FALSE(agentNav.enabled()) << "a second's wait after the drag";
    int frames = 0;
    // The body is pushed again before every step, so the zero velocity found afterwards must come
    // from the frame that enabled the agent. The cap of 60 frames turns a return that never comes
    // into a failed assertion, not an endless loop.
    while (!agentNav.enabled() && frames++ < 60) {
        world.get<engine::Rigidbody>("player").velocity = {1, 0, 1};
        world.step();
    }
    ASSERT_TRUE(agentNav.enabled());
    EXPECT_EQ(drag(), 0);
    EXPECT_EQ(world.get<engine::Rigidbody>("player").velocity, Vector3::zero());
    EXPECT_TRUE(agentNav.enabled());
    EXPECT_FALSE(world.get<ThirdPersonCharacter>("player").enabled()) << "the walking body waits for a lock release";
    p.rotationLockOffNav();
    EXPECT_TRUE(world.get<ThirdPersonCharacter>("player").enabled());
}

// ---- crouch ----

TEST_F(PlayerMovesTest, CrouchingShowsTheCeilingObjectAndCeilingOnOffEndsItAfterItsDelay) {
    // The first half switches crouching on and off by hand; the second uses the timed call, which
    // does both with a delay between them.
    loadMoves();
    PlayerCtrl& p = player();
    engine::GameObject& ceiling = world.object("ceiling");
    p.ceilingOn();
    EXPECT_TRUE(ceiling.activeSelf());
    EXPECT_TRUE(animator().getBool("Crouch"));
    send("ceilingOff");
    EXPECT_FALSE(ceiling.activeSelf());
    EXPECT_FALSE(animator().getBool("Crouch"));

    p.ceilingOnOff(0.5f);
    EXPECT_TRUE(ceiling.activeSelf());
    // Half a second is 15 frames: still crouching after 14, standing again after 16.
    world.step(14);
    EXPECT_TRUE(animator().getBool("Crouch"));
    world.step(2);
    EXPECT_FALSE(ceiling.activeSelf());
    EXPECT_FALSE(animator().getBool("Crouch"));
}

// ---- footsteps ----

TEST_F(PlayerMovesTest, SurfaceChangesSwitchTheEmittersParametersAndTheOldSchemeOnlyLogs) {
    // Walks one player through a chain of surfaces. A change sets the old surface's parameter to 0
    // and the new one's to 1, so at most one of the three is on.
    loadMoves();
    PlayerCtrl& p = player();
    EXPECT_FLOAT_EQ(foot("stone"), 1) << "the first frame sets the initial surface";
    struct Case {
        GroundType next;
        float stone, wood, room;
    };
    // The rows depend on their order, since each starts on the surface the row before left behind.
    // The Wooden row, for example, proves that Room is cleared only because Room was on.
    const Case cases[] = {
        {GroundType::wood, 0, 1, 0},
        {GroundType::room, 0, 0, 1},
        {GroundType::Wooden, 0, 0, 0},  // older scheme: the room goes off, nothing comes on
        {GroundType::stone, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.next));
        p.changeGroundType(c.next);
        EXPECT_EQ(p.groundType, c.next);
        EXPECT_FLOAT_EQ(foot("stone"), c.stone);
        EXPECT_FLOAT_EQ(foot("wood"), c.wood);
        EXPECT_FLOAT_EQ(foot("Room"), c.room);
    }
    EXPECT_EQ(count("구방식 발소리 사용하지 않음"), 2) << "setting Wooden and clearing it";
}

TEST_F(PlayerMovesTest, EveryStepRestartsTheEmitterRunsTheFootActionAndIsSilentOnEngineAudioWhileMuted) {
    loadMoves({{"footAction", ref("stepNode")}, {"footSet", Json::parse(R"([{ "type": "stone",
                 "footSounds": [{ "asset": "Audio/Stone1" }] }])")}},
              {object("stepNode", {component("Action_Base", {{"debugText", "step"}})})});
    // Taken after loading, so starts made while the stage came up do not count as steps.
    const int before = emitterStarts();
    for (int i = 0; i < 3; ++i) send("RunSound");
    EXPECT_EQ(emitterStarts() - before, 3);
    EXPECT_EQ(count("액션 발동 : step"), 3);
    EXPECT_TRUE(world.get<StudioEventEmitter>("foot").IsPlaying());
    // A clip is set for stone, so the silence comes from the mute and not from an empty set. Not
    // even an audio source is created.
    EXPECT_EQ(sources(), 0u) << "engine audio is muted by default";
    EXPECT_TRUE(clipsPlayed().empty());
}

TEST_F(PlayerMovesTest, EngineAudioStepsPlayARandomClipOfTheLastSetForTheSurface) {
    loadMoves({{"FootSoundMute", false}, {"footSet", Json::parse(R"([
        { "type": "stone", "footSounds": [{ "asset": "Audio/Wood1" }] },
        { "type": "wood", "footSounds": [{ "asset": "Audio/Wood1" }] },
        { "type": "stone", "footSounds": [{ "asset": "Audio/Stone1" }, { "asset": "Audio/Stone2" },
                                          { "asset": "Audio/Stone3" }] },
        { "type": "grass", "footSounds": [] } ])")}});
    // Seeding makes the random picks repeatable, so whether 30 steps reach all three clips does
    // not vary from run to run.
    world.engine.random().seed(3);
    PlayerCtrl& p = player();
    for (int i = 0; i < 30; ++i) send("RunSound");
    EXPECT_EQ(sources(), 1u) << "the source is added once";
    // Two sets are for stone, at index 0 and 2, and the later one wins. The first holds Wood1, so
    // a pick from it would spoil the set of names compared below.
    EXPECT_EQ(p.useFootSet, 2);
    std::vector<std::string> clips = clipsPlayed();
    EXPECT_EQ(clips.size(), 30u);
    EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()), (std::set<std::string>{"Stone1", "Stone2", "Stone3"}));

    struct Case {
        GroundType surface;
        const char* clip;  // null: no play
    };
    // Sand has no set and grass has an empty one; both must stay silent without disturbing later
    // steps.
    const Case cases[] = {{GroundType::wood, "Wood1"}, {GroundType::sand, nullptr}, {GroundType::grass, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.surface));
        p.changeGroundType(c.surface);
        // Read after the surface change, so the comparison below covers the one step alone.
        const size_t played = clipsPlayed().size();
        send("RunSound");
        clips = clipsPlayed();
        // An assertion, so that the last clip is compared only when this step is known to have
        // added it.
        ASSERT_EQ(clips.size(), played + (c.clip ? 1 : 0));
        if (c.clip) {
            EXPECT_EQ(clips.back(), c.clip);
        }
    }
    EXPECT_TRUE(logged("player: PlayerCtrl.footSet has no clips for the surface grass; the step is silent"));
    EXPECT_EQ(sources(), 1u);
}

TEST_F(PlayerMovesTest, WithoutAnEmitterAStepRunsOnlyTheFootActionAndSurfacesLogTheMissingEmitter) {
    loadMoves({{"studio", nullptr}, {"FootSoundMute", false}, {"footAction", ref("stepNode")},
               {"footSet", Json::parse(R"([{ "type": "stone", "footSounds": [{ "asset": "Audio/Stone1" }] }])")}},
              {object("stepNode", {component("Action_Base", {{"debugText", "step"}})})});
    // Engine audio is unmuted and has a clip for stone here, yet nothing plays: without an emitter
    // a step ends after the foot action.
    const std::string missing = "player: PlayerCtrl.studio is not set; the character's footstep sounds are missing";
    EXPECT_EQ(count(missing), 1) << "the first frame's surface";
    send("RunSound");
    EXPECT_EQ(count("액션 발동 : step"), 1);
    EXPECT_EQ(emitterStarts(), 0);
    EXPECT_TRUE(clipsPlayed().empty());
    player().changeGroundType(GroundType::wood);
    // Going from stone to wood changes two parameters, one off and one on, which adds two lines to
    // the one from loading.
    EXPECT_EQ(count(missing), 3) << "once per parameter change";
}

TEST_F(PlayerMovesTest, SoundOffMutesTheEngineAudioStepsForItsGameTime) {
    // Starts unmuted, so the mute seen after the message can only come from `soundOff`.
    loadMoves({{"FootSoundMute", false}});
    PlayerCtrl& p = player();
    send("soundOff", 0.5f);
    EXPECT_TRUE(p.FootSoundMute);
    world.engine.time().setTimeScale(0);
    // A full second of stopped time, twice the requested mute, must not use up any of it.
    world.step(30);
    EXPECT_TRUE(p.FootSoundMute) << "game time";
    world.engine.time().setTimeScale(1);
    // Half a second of game time is 15 frames, so the mute holds after 14 and is gone after 16.
    world.step(14);
    EXPECT_TRUE(p.FootSoundMute);
    world.step(2);
    EXPECT_FALSE(p.FootSoundMute);
}

TEST_F(PlayerMovesTest, SoundCallRunsTheTaggedActionAndIgnoresMissingOrEmptyTags) {
    loadMoves({{"fmodSound", Json::parse(R"([{ "key": "splash", "value": { "ref": "splashNode" } },
                                             { "key": "empty", "value": null }])")}},
              {object("splashNode", {component("Action_Base", {{"debugText", "splash"}})})});
    // One tag with a node, one whose entry holds null and one without an entry. The last two pass
    // quietly, and the first runs its node exactly once.
    for (const char* tag : {"splash", "empty", "nothing"}) send("soundCall", std::string(tag));
    EXPECT_EQ(count("액션 발동 : splash"), 1);
    send("CollectionGrabSound");  // no hub in this stage: nothing happens
}

TEST_F(PlayerMovesTest, AGrabPlaysTheHubsCollectionSound) {
    loadMoves(Json::object(), {object("ui", {component("UISceneManager", {{"collectionSound", ref("pickup")}})}),
                   object("pickup", {component("ActionFMOD_PlayCall", {{"nextAction", {ref("pickupEnd")}}})}),
                   object("pickupEnd", {component("Action_Base", {{"debugText", "pickup"}})})});
    // The message takes the sound from the UISceneManager in the scene. The sound node is followed
    // by an action with the debug text "pickup", whose log line is the evidence that the chain
    // ran, and ran once.
    send("CollectionGrabSound");
    EXPECT_EQ(count("액션 발동 : pickup"), 1);
}

} // namespace
} // namespace qmr::test
