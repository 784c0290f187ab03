// What gimmicks, triggers, traps, selectable objects and creatures rely on from the input hub, the
// player, the navigation agent and the camera rig.
#include "player/PlayerScene.h"

#include "actions/ActionCamera.h"
#include "gimmicks/GimmickInterfaces.h"
#include "player/CameraHelpers.h"
#include "player/FocusIK.h"
#include "player/FollowCam.h"
#include "gimmicks/dispersePixels.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qmr::test {

/// A turn requester that notes the rig's quarter at each call: "before 0", "after 1 end".
class QuarterProbe : public engine::Behaviour, public CamRotate {
public:
    // Entries stay in call order, so one list comparison checks both the order of the two
    // callbacks and the quarter each of them saw.
    std::vector<std::string> calls;
    void camRotateBefore() override { calls.push_back("before " + quarter()); }
    // The suffix carries the flag: true gives "after 1 keep", false gives "after 1 end".
    void camRotateAfter(bool notEndAction) override {
        calls.push_back("after " + quarter() + (notEndAction ? " keep" : " end"));
    }
    void setPlayer(engine::Transform*) override {}
    static void describe(engine::Describer<QuarterProbe>&) {}

private:
    // Reads the rig's counter at the moment of the callback, so the text shows whether the counter
    // had already advanced. Without a rig it yields "none" instead of following a null pointer.
    static std::string quarter() {
        FollowCam* rig = FollowCam::instens.get();
        return rig ? std::to_string(rig->camRoatateNum) : "none";
    }
};
// loadStage asks for this kind by the text "QuarterProbe" in its scene data, so a rename here has
// to be made there too.
QMR_REGISTER(QuarterProbe);

/// Counts how often the hub ran its stop callbacks.
class ContractWatch : public engine::Behaviour {
public:
    // A count rather than a flag, so a case can tell a single run of the callbacks from a repeated
    // one.
    int fired = 0;
    void moveStop() { ++fired; }
    static void describe(engine::Describer<ContractWatch>&) {}
};
QMR_REGISTER(ContractWatch);

namespace {

using engine::Vector3;
using Texts = std::vector<std::string>;

/// The floor, the player at the origin with its focus points, the stage frame with its hub, the
/// camera rig, a held-to-be gimmick "gimmick" (tapped through its recording mover "gmover"), a
/// second gimmick "other", a selectable object "sitem", a walker "walker" beside the player, a
/// spot "spot" and a turn requester "asker".
class NeighbourStage : public PlayerStage {
public:
    void loadStage() {
        Parts p;
        // The player's focus points are named here by id, while the objects themselves follow as
        // children of the player two lines down. The setFocus cases look them up by these same
        // names.
        p.ctrlFields = {{"focusIKs", {ref("HeadIK"), ref("LeftHandIK")}}};
        Json player = playerObject("player", {0, 0, 0}, p);
        // The assignment sets the whole children list, so another child of the player has to be
        // added here. HeadIK stands 1.6 up and 0.2 forward, LeftHandIK is given no position of its
        // own.
        player["children"] = {object("HeadIK", {}, "", {0, 1.6f, 0.2f}), object("LeftHandIK", {})};
        Json rig = object("rig", {component("FollowCam")}, "FOLLOWCAM");
        rig["children"] = {object("cam", {component("Camera", {{"orthographic", true}})}, "MainCamera")};
        // Everything goes in through a single load because objects refer to each other regardless
        // of order: "gimmick" names "gmover", which is listed after it. "spot" has a position that
        // no other object here shares, so a destination near (2, 0, -3) can be told apart from the
        // rest.
        load({floorObject(), player, rig,
              object("gimmick", {component("TestGimmick", {{"mover", ref("gmover")}})}, "TRIGGER_ON", {3, 0, 3}),
              object("gmover", {component("TestMoving")}),
              object("other", {component("TestGimmick")}, "TRIGGER_ON", {-3, 0, 3}),
              object("sitem", {component("TestSItem")}, "SItem", {0, 0, 4}),
              object("walker", {component("NavMeshAgent", {{"radius", 0.3}, {"speed", 2}}), component("NavAgent")}, "",
                     {-4, 0, -4}),
              object("spot", {}, "", {2, 0, -3}), object("asker", {component("QuarterProbe"), component("ContractWatch"),
                                      component("ActionCamRotation", {{"camRotationLeft", true}, {"camRotateCount", 1}})})});
    }
    // The "hub" object is not in the list above; it comes with the stage frame of the base class.
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform* tran(const char* id) { return &world.object(id).transform(); }
    TestGimmick& gimmick(const char* id = "gimmick") { return world.get<TestGimmick>(id); }
    TestSItem& sItem() { return world.get<TestSItem>("sitem"); }
    /// Calls that reached the recording kinds since the last look, then forgets them.
    Texts take(std::vector<std::string>& calls) {
        // The argument is the live record of the component, so it is copied before it is cleared.
        // The next look then shows only what happened in between.
        Texts out = calls;
        calls.clear();
        return out;
    }
    /// Registers the stop-callback counter with the hub.
    void watch() {
        ContractWatch& w = world.get<ContractWatch>("asker");
        // The hub empties this list when it runs it, so one watch() accounts for at most one
        // count. Call it before the stop that a case wants to observe.
        hub().moveCheck.add(w, &ContractWatch::moveStop);
    }
    int watchFired() { return world.get<ContractWatch>("asker").fired; }
};

// One row of a contract table: act brings the stage into a situation, expect reads the outcome. An
// act may also check intermediate states that later steps would overwrite. The two share nothing
// but the stage they are given.
struct HubCase {
    const char* member;
    std::function<void(NeighbourStage&)> act;
    std::function<void(NeighbourStage&)> expect;
};

/// Each case on a fresh stage.
void runCases(const std::vector<HubCase>& cases) {
    for (const HubCase& c : cases) {
        // Adds the row's text to each failure reported below, since the rows of a table share one
        // test name.
        SCOPED_TRACE(c.member);
        // Built inside the loop so that it is destroyed before the next row begins. Locks, log
        // lines and held gimmicks of one row therefore do not reach the next.
        NeighbourStage s;
        s.loadStage();
        // An ASSERT that fails inside act returns from that function only, so expect still runs on
        // the half-prepared stage and may report further failures.
        c.act(s);
        c.expect(s);
    }
}

// The rows drive the hub mostly through checkMoveState, the entry for a press on an object, and
// read the result from its point state, its held objects and the calls noted by the recording
// kinds.
TEST(HubContract, TheInputHubHandsControlOverAndBackAsGimmicksExpect) {
    const std::vector<HubCase> cases = {
        {"instens is the scene's hub and it controls the stage's player", [](NeighbourStage&) {},
         [](NeighbourStage& s) {
             EXPECT_EQ(MovePoint::instens.get(), &s.hub());
             EXPECT_EQ(s.hub().ctrlPlayer.get(), &s.player());
         }},
        {"inputLockOn is a flag, not a counter",
         [](NeighbourStage& s) {
             // Two locks against one unlock: a counter would still stand at 1 here and keep the
             // input locked.
             s.hub().inputLockOn();
             s.hub().inputLockOn();
             s.hub().inputLockOff();
         },
         [](NeighbourStage& s) { EXPECT_FALSE(s.hub().isInputLock); }},
        {"inputLockOff(time) clears the lock after real seconds, also while time is stopped",
         [](NeighbourStage& s) {
             s.hub().inputLockOn();
             s.hub().inputLockOff(0.5f);
             // Time is stopped after the delayed unlock has been requested, so a delay measured in
             // game time would not run out. The check at 0.3 s is still inside the 0.5 s wait, the
             // one at 0.6 s is past it.
             GameManager::instens->stopTime();
             s.world.stepSeconds(0.3f);
             EXPECT_TRUE(s.hub().isInputLock);
             s.world.stepSeconds(0.3f);
         },
         [](NeighbourStage& s) { EXPECT_FALSE(s.hub().isInputLock); }},
        {"joyMoveLockOn and joyMoveLockOff", [](NeighbourStage& s) { s.hub().joyMoveLockOn(); },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.hub().isJoyMoveLock);
             // Both halves are checked in one row, because the stick lock has no time limit here
             // and stays until it is taken off.
             s.hub().joyMoveLockOff();
             EXPECT_FALSE(s.hub().isJoyMoveLock);
         }},
        {"a tap on a TRIGGER_ON gimmick holds it and starts its tap step once",
         [](NeighbourStage& s) {
             s.hub().checkMoveState(s.tran("gimmick"), false);
             s.hub().checkMoveState(s.tran("gimmick"), false);
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().ctrlGimmic.get(), &s.gimmick());
             EXPECT_EQ(s.take(s.world.get<TestMoving>("gmover").calls), Texts{"action"}) << "the second tap is ignored";
             // Holding a gimmick does not yet hand over control. The point state stays Player
             // until the gimmick asks for another state through onGimmic.
             EXPECT_EQ(s.hub().getPointState(), PointState::Player);
         }},
        {"joyCheckState locks the stick and handles the target as a tap",
         [](NeighbourStage& s) { s.hub().joyCheckState(s.tran("gimmick")); },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.hub().isJoyMoveLock);
             EXPECT_EQ(s.hub().ctrlGimmic.get(), &s.gimmick());
         }},
        {"onGimmic(tran, name) switches to the named state for the held gimmick only",
         [](NeighbourStage& s) {
             s.hub().checkMoveState(s.tran("gimmick"), false);
             // "other" is not the held gimmick, so its request changes nothing and is logged with
             // its name at the end of the message.
             s.hub().onGimmic(s.tran("other"), "MoveGimmick");
             EXPECT_EQ(s.hub().getPointState(), PointState::Player);
             s.hub().onGimmic(s.tran("gimmick"), "Player");
             EXPECT_EQ(s.hub().getPointState(), PointState::Player) << "a name of no gimmick state";
             // The valid request comes last, which also shows that the two refused ones before it
             // did not make the hub let go of the gimmick.
             s.hub().onGimmic(s.tran("gimmick"), "ButtonGimmick");
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().getPointState(), PointState::ButtonGimmick);
             EXPECT_TRUE(s.logged("이건 뭔가 잘못됐어other"));
         }},
        {"a tap on SItem selects it with the player; a ground tap cancels the selection",
         [](NeighbourStage& s) {
             s.hub().checkMoveState(s.tran("sitem"), false);
             // Taking the record here empties it, so the list compared after the ground tap holds
             // the cancel alone.
             EXPECT_EQ(s.take(s.sItem().calls), Texts{"selectOnAction"});
             EXPECT_EQ(s.sItem().playerCtrl.get(), &s.player());
             s.hub().checkMoveState(s.tran("floor"), false);
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.take(s.sItem().calls), Texts{"selectCancleAction"});
             EXPECT_EQ(s.hub().ctrlVantleGimmic.get(), nullptr);
         }},
        {"onGimmic(tran, state, joy) accepts the selected object once per state",
         [](NeighbourStage& s) {
             s.hub().checkMoveState(s.tran("sitem"), false);
             // The order matters: the wrong object is refused while the state is still free, then
             // the selected one is accepted. Its repeat is refused even with a different joy
             // state, because the point state is already SItem.
             EXPECT_FALSE(s.hub().onGimmic(s.tran("other"), PointState::SItem, JoyState::Item));
             EXPECT_TRUE(s.hub().onGimmic(s.tran("sitem"), PointState::SItem, JoyState::Item));
             EXPECT_FALSE(s.hub().onGimmic(s.tran("sitem"), PointState::SItem, JoyState::MoveBox));
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().getPointState(), PointState::SItem);
             // The refused repeat asked for MoveBox, so Item here shows that a refusal leaves the
             // joy state as it was.
             EXPECT_EQ(s.hub().getJoyState(), JoyState::Item);
             EXPECT_EQ(s.count("주제를 모르는 애송이sitem"), 1);
         }},
        {"in SItem a press on the player locks input and lets the object go",
         [](NeighbourStage& s) {
             // Enters SItem directly, without the tap that would have noted a "selectOnAction".
             // That is why the record below holds the release only.
             s.hub().setVantleGimmick(&s.sItem());
             s.hub().checkMoveState(s.tran("player"), false);
         },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.hub().isInputLock);
             EXPECT_EQ(s.take(s.sItem().calls), Texts{"selectOffAction"});
         }},
        {"in SItem a press elsewhere walks the player there when the object moves nothing",
         [](NeighbourStage& s) {
             // The tap comes first because it is what gives the object its player;
             // setVantleGimmick then brings the hub into SItem.
             s.hub().checkMoveState(s.tran("sitem"), false);  // selected with the player
             s.hub().setVantleGimmick(&s.sItem());
             // The walk goes to the hub's own position, not to that of the floor object passed
             // below, so the hub has to be moved before the press is handled.
             s.hub().transform().setPosition({2, 0, -3});  // where the press hit
             s.hub().checkMoveState(s.tran("floor"), false);
         },
         [](NeighbourStage& s) { EXPECT_LT(flatDistance(s.nav().destination, {2, 0, -3}), 0.05f); }},
        {"setVantleGimmick switches to SItem, and back to Player with none",
         [](NeighbourStage& s) {
             s.hub().setVantleGimmick(&s.sItem());
             // Checked in between, since a fresh hub is in Player anyway and the final check alone
             // would not show that the state had changed.
             EXPECT_EQ(s.hub().getPointState(), PointState::SItem);
             s.hub().setVantleGimmick(nullptr);
         },
         [](NeighbourStage& s) { EXPECT_EQ(s.hub().getPointState(), PointState::Player); }},
        {"removeSEventObject forgets only the selected object",
         [](NeighbourStage& s) {
             s.hub().setVantleGimmick(&s.sItem());
             // Set to something other than Idle so that the return to Idle on removal becomes
             // visible.
             s.hub().setJoyState(JoyState::Item);
             // A request for an object that is not selected is logged with that object's name and
             // leaves the selection in place.
             s.hub().removeSEventObject(s.tran("other"));
             EXPECT_EQ(s.hub().ctrlVantleGimmic.get(), &s.sItem());
             s.hub().removeSEventObject(s.tran("sitem"));
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().ctrlVantleGimmic.get(), nullptr);
             EXPECT_EQ(s.hub().getJoyState(), JoyState::Idle);
             EXPECT_TRUE(s.logged("어떤놈이 중간에 방해를하냐?other"));
         }},
        {"followObjStop(true) stops the walk and runs the stop callbacks; false leaves them",
         [](NeighbourStage& s) {
             s.player().SetDestinationMove({3, 0, 0});
             s.world.step();
             // Precondition: without a planned path, the later check that the path is gone would
             // prove nothing. The single step before it gives the agent time to plan.
             ASSERT_TRUE(s.nav().hasPath);
             // One registration covers both stops. The call with false has to leave it waiting, so
             // that the call with true still finds it.
             s.watch();
             s.hub().followObjStop(false);
             EXPECT_EQ(s.watchFired(), 0);
             EXPECT_FALSE(s.nav().hasPath);
             // The walk has already ended here, so this also shows that the callbacks run when
             // there is no path left to stop.
             s.hub().followObjStop(true);
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.watchFired(), 1);
             // The callbacks are used up by one run. Whoever wants to hear of the next stop has to
             // register again.
             EXPECT_TRUE(s.hub().moveCheck.empty());
         }},
        {"setMovingPoint puts the marker on the target and taps it: held gimmicks are dropped, the player walks",
         [](NeighbourStage& s) {
             s.hub().checkMoveState(s.tran("gimmick"), false);
             // Drops what the tap itself noted, so the calls examined below come from
             // setMovingPoint.
             s.take(s.gimmick().calls);
             s.hub().setMovingPoint(s.tran("spot"));
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().ctrlGimmic.get(), nullptr);
             const Texts calls = s.take(s.gimmick().calls);
             // Searches for one entry instead of comparing the whole list, so the row does not fix
             // what else the gimmick notes while it is dropped.
             EXPECT_NE(std::find(calls.begin(), calls.end(), "resetGimmic"), calls.end()) << "its focusOut ran";
             EXPECT_LT(flatDistance(s.nav().destination, {2, 0, -3}), 0.05f);
         }},
        {"resetPlayer(-1) hands control back and leaves the input lock alone",
         [](NeighbourStage& s) {
             // Sets up one thing of each sort that the reset has to undo: a held gimmick, a
             // gimmick state, the stick lock and a waiting stop callback. The input lock is the
             // one thing that has to survive it.
             s.hub().checkMoveState(s.tran("gimmick"), false);
             s.hub().onGimmic(s.tran("gimmick"), "MoveGimmick");
             s.hub().inputLockOn();
             s.hub().joyMoveLockOn();
             s.watch();
             s.hub().resetPlayer(-1);
             // The second of waiting would reveal an input unlock that was merely delayed rather
             // than left out.
             s.world.stepSeconds(1);
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.hub().getPointState(), PointState::Player);
             EXPECT_EQ(s.hub().getJoyState(), JoyState::Idle);
             EXPECT_EQ(s.hub().ctrlGimmic.get(), nullptr);
             EXPECT_FALSE(s.hub().isJoyMoveLock);
             EXPECT_EQ(s.watchFired(), 1);
             EXPECT_TRUE(s.hub().isInputLock);
         }},
    };
    runCases(cases);
}

// The same kind of table, but most calls go straight to the player, as a trap or gimmick would
// make them, without passing through the hub.
TEST(PlayerContract, ThePlayerTakesFocusLocksCatchesAndDestinationsAsCallersExpect) {
    const std::vector<HubCase> cases = {
        {"setFocus(target, name, range) puts the named point on the target",
         [](NeighbourStage& s) { s.player().setFocus(s.tran("spot"), "HeadIK", 4.5f); },
         [](NeighbourStage& s) { EXPECT_EQ(s.tran("HeadIK")->parent(), s.tran("spot")); }},
        {"setFocus with no target puts the point back under the player",
         [](NeighbourStage& s) {
             // The point is first moved away to "spot". Otherwise it would be under the player
             // from the start and the return would show nothing.
             s.player().setFocus(s.tran("spot"), "LeftHandIK", -1);
             s.player().setFocus(nullptr, "LeftHandIK", 0);
             // Leaves room for a return that takes some time before the parent is read.
             s.world.stepSeconds(2);
         },
         [](NeighbourStage& s) { EXPECT_EQ(s.tran("LeftHandIK")->parent(), s.tran("player")); }},
        {"rotationLockOff frees the body after a rotationLockOn",
         [](NeighbourStage& s) {
             s.player().rotationLockOn();
             // The flag is true while the rotation is locked and false once it is free, so read
             // its value and not its name.
             EXPECT_TRUE(s.player().navRotateLockOff);
             s.player().rotationLockOff();
         },
         [](NeighbourStage& s) {
             EXPECT_FALSE(s.player().navRotateLockOff);
             // Being free takes more than the flag: the body answers to physics again and the
             // navigation agent is switched on, so the player can walk.
             EXPECT_FALSE(s.world.get<engine::Rigidbody>("player").isKinematic);
             EXPECT_TRUE(s.nav().enabled());
             EXPECT_TRUE(s.logged("회전 해제"));
         }},
        {"trapCatchAction with a real kind ends the run and freezes the player",
         [](NeighbourStage& s) { s.player().trapCatchAction(GameOverType::Fire, s.tran("spot")); },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.player().isGameOver);
             // The freeze shows in the same flag that rotationLockOn sets. It is already there
             // when the call returns, as no frame is stepped in this row.
             EXPECT_TRUE(s.player().navRotateLockOff);
             EXPECT_TRUE(s.world.object("player").getComponent<dispersePixels>()->enabled());
         }},
        {"trapCatchAction with None is a test catch: marked over, nothing frozen, once only",
         [](NeighbourStage& s) {
             s.player().trapCatchAction(GameOverType::None, nullptr);
             // A real kind, which would freeze the player on its own as in the row above. It is
             // ignored because the first catch has already marked the run as over.
             s.player().trapCatchAction(GameOverType::Trap, nullptr);
         },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.player().isGameOver);
             EXPECT_FALSE(s.player().navRotateLockOff);
             EXPECT_FALSE(s.world.object("player").getComponent<dispersePixels>()->enabled());
             EXPECT_TRUE(s.logged("테스트용 게임 오버"));
             EXPECT_TRUE(s.logged(" 이미 게임오버"));
         }},
        {"onGround is the walking body's grounded flag", [](NeighbourStage&) {},
         [](NeighbourStage& s) { EXPECT_TRUE(s.player().onGround()); }},
        {"SetDestinationMove walks the player to the point",
         [](NeighbourStage& s) {
             s.player().SetDestinationMove({2, 0, -3});
             // The point is about 3.6 away (2 along x, 3 along z). With the tolerance of 0.4, an
             // average of roughly 0.53 units per second is enough to arrive within the six
             // seconds.
             s.world.stepSeconds(6);
         },
         [](NeighbourStage& s) { EXPECT_LT(flatDistance(s.position(), {2, 0, -3}), 0.4f); }},
    };
    runCases(cases);
}

TEST(NavAgentContract, TheAgentPlansForBodiesThatMoveThemselves) {
    const std::vector<HubCase> cases = {
        {"dontMove: the agent plans but moves and turns nothing",
         [](NeighbourStage& s) {
             s.world.get<NavAgent>("walker").dontMove();
             // The target lies 8 units along +x. At the walker's speed of 2 the plan cannot be
             // finished after one second, so the desired velocity checked below still points that
             // way.
             EXPECT_TRUE(s.world.get<NavAgent>("walker").SetDestination(Vector3{4, 0, -4}));
             s.world.stepSeconds(1);
         },
         [](NeighbourStage& s) {
             engine::NavMeshAgent& agent = s.nav("walker");
             EXPECT_FALSE(agent.updatePosition);
             EXPECT_FALSE(agent.updateRotation);
             EXPECT_GT(agent.desiredVelocity().x, 0.1f) << "still plans toward the point";
             // The body stays within a hundredth of its start although the agent has been planning
             // for a second.
             EXPECT_LT(flatDistance(s.position("walker"), {-4, 0, -4}), 0.01f);
         }},
        {"nextPosReset answers the planned position and plans again from the body",
         [](NeighbourStage& s) {
             NavAgent& w = s.world.get<NavAgent>("walker");
             w.dontMove();
             w.SetDestination(Vector3{4, 0, -4});
             s.world.stepSeconds(1);
             // Read before nextPosReset, which puts the agent back on the body. Afterwards the old
             // planned position can be had only from its return value.
             const Vector3 planned = s.nav("walker").nextPosition();
             // Makes sure that plan and body have drifted apart; if they coincided, the reset
             // would have nothing to correct.
             EXPECT_GT(flatDistance(planned, s.position("walker")), 0.5f);
             EXPECT_EQ(w.nextPosReset(), planned);
         },
         [](NeighbourStage& s) {
             EXPECT_LT(flatDistance(s.nav("walker").nextPosition(), s.position("walker")), 0.05f);
         }},
        {"SetDestination with a transform goes to its position, and ends a tween move",
         [](NeighbourStage& s) {
             NavAgent& w = s.world.get<NavAgent>("walker");
             w.DOMove({-4, 0, 0}, 2);
             // A tween move switches the engine agent off for its duration, so the two do not pull
             // at the same body.
             EXPECT_FALSE(s.nav("walker").enabled());
             // Called while the two-second tween is still pending. No frame is stepped in this
             // row, so ending the tween, enabling the agent and setting the destination all happen
             // within this call.
             EXPECT_TRUE(w.SetDestination(s.tran("spot")));
         },
         [](NeighbourStage& s) {
             EXPECT_TRUE(s.nav("walker").enabled());
             EXPECT_FALSE(s.world.get<NavAgent>("walker").navTweener.valid());
             EXPECT_LT(flatDistance(s.nav("walker").destination, {2, 0, -3}), 0.05f);
         }},
        {"RealNavAgent is the engine agent on the same object", [](NeighbourStage&) {},
         [](NeighbourStage& s) { EXPECT_EQ(s.world.get<NavAgent>("walker").RealNavAgent(), &s.nav("walker")); }},
    };
    runCases(cases);
}

TEST(CameraContract, TheRigTellsItsRequesterAroundATurnAndCountsQuarters) {
    // Requests a single turn for the probe and waits until it is over, so turns made one after
    // another do not overlap.
    const auto turn = [](NeighbourStage& s, bool notEndAction) {
        FollowCam& rig = s.world.get<FollowCam>("rig");
        ASSERT_TRUE(rig.camRotatoin(&s.world.get<QuarterProbe>("asker"), 1, true, notEndAction, 90, false));
        // The limit of 300 frames keeps a turn that does not end from hanging the test; the
        // missing "after" entry then fails the comparison.
        for (int i = 0; i < 300 && rig.turning; ++i) s.world.step();
    };
    // Some rows capture turn by reference, which holds because the table is run before this test
    // returns.
    const std::vector<HubCase> cases = {
        {"instens is the scene's rig", [](NeighbourStage&) {},
         [](NeighbourStage& s) { EXPECT_EQ(FollowCam::instens.get(), &s.world.get<FollowCam>("rig")); }},
        {"a turn: before in the old quarter, after in the new one, ending the use",
         [&](NeighbourStage& s) { turn(s, false); },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.world.get<QuarterProbe>("asker").calls, (Texts{"before 0", "after 1 end"}));
         }},
        {"a turn that keeps the use going, twice round to quarter 2",
         [&](NeighbourStage& s) {
             turn(s, true);
             // Starts once the first turn is complete, hence from quarter 1: the probe notes
             // "before 1" and then "after 2".
             turn(s, true);
         },
         [](NeighbourStage& s) {
             EXPECT_EQ(s.world.get<QuarterProbe>("asker").calls,
                       (Texts{"before 0", "after 1 keep", "before 1", "after 2 keep"}));
         }},
        {"ActionCamRotation on the requester's object locks input and turns for it",
         [](NeighbourStage& s) {
             s.world.get<ActionCamRotation>("asker").action();
             // Checked before any frame is stepped, because the lock has to be in place as soon as
             // action() returns.
             EXPECT_TRUE(s.hub().isInputLock);
             FollowCam& rig = s.world.get<FollowCam>("rig");
             for (int i = 0; i < 300 && rig.turning; ++i) s.world.step();
         },
         [](NeighbourStage& s) {
             // The same record as for a direct turn with false, so this action ends the
             // requester's use of the rig. The single quarter comes from the camRotateCount of 1
             // in the stage data.
             EXPECT_EQ(s.world.get<QuarterProbe>("asker").calls, (Texts{"before 0", "after 1 end"}));
         }},
        {"CamAngleOn runs its enter and leave actions when set",
         [](NeighbourStage& s) {
             // A plain local value, not part of the scene. Its leave action stays unset, so
             // outAction has to do nothing and the mover notes one "action", the one from
             // entering.
             CamAngleOn quarter;
             quarter.angle_In_action = &s.world.get<TestMoving>("gmover");
             quarter.inAction();
             quarter.outAction();
         },
         [](NeighbourStage& s) { EXPECT_EQ(s.world.get<TestMoving>("gmover").calls, Texts{"action"}); }},
    };
    runCases(cases);
}

} // namespace
} // namespace qmr::test
