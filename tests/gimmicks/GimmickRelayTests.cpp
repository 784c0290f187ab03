// The gimmick event relay: phase runners, calls by type, rewiring, resets and the object sets it
// switches around the camera's quarter turns.
#include "gimmicks/GimmickScene.h"
#include "support/GimmickKinds.h"

#include "gimmicks/StoryManagerBase.h"
#include "physics/Collider.h"
#include "player/FollowCam.h"
#include "render/Renderer.h"

#include <array>

namespace qmr::test {
namespace {

using namespace gimmick;
using G = GimmickActionType;

/// Writes "<object> action" and "<object> reset" into one list shared by all of them.
class SequenceAction : public ActionEvent {
public:
    // Not owned, and used without a null check, so it has to be set before the action can run. It
    // points into the test's stage, which must outlive the calls.
    Calls* seen = nullptr;
    using ActionEvent::action;
    // The name is read at call time, so an object renamed after wiring is recorded under its new
    // name. The using line above keeps the base's other action overloads visible, which this
    // override would otherwise hide.
    void action() override { seen->push_back(gameObject().name() + " action"); }
    void reset() override { seen->push_back(gameObject().name() + " reset"); }
};

/// A renderer that draws no mesh (a sprite, a line).
class FlatRenderer : public engine::Renderer {
public:
    bool isMeshRenderer() const override { return false; }
};

// The order is that of GimmickActionType, whose phases start at 1 because 0 is none: index + 1 is
// the type. gimmickEnd at index 7 is type 8, and camRotate at index 8 is type 9. Adding or moving
// a phase means changing this list, the runners below and the type numbers in the tables together.
constexpr std::array<const char*, 9> slotNames = {"activeOn",     "activeOff",     "gimmickSelectOn",
                                                  "gimmickSelectOff", "gimmickAction", "gimmickLookOn",
                                                  "gimmickReady", "gimmickEnd",    "camRotate"};

/// A relay with one sequence action per slot named in `wired` (each on an object of the slot's name).
struct RelayStage {
    World world;
    // The wired actions keep a pointer to this list, so the stage must stay where it was built; a
    // copy or a move would leave them writing to the old one.
    Calls seen;
    // Wires all nine slots unless a list is given; an explicit empty list wires none. Each slot's
    // object exists either way, so a test can borrow the object of an unwired slot.
    explicit RelayStage(std::vector<std::string> wired = {slotNames.begin(), slotNames.end()}) {
        std::vector<Json> objects = {obj("relay", {comp("StoryManagerBase")})};
        for (const char* n : slotNames) objects.push_back(obj(n, {}));
        world.load(scene(objects));
        for (const std::string& n : wired) {
            SequenceAction& a = world.object(n).addComponent<SequenceAction>();
            a.seen = &seen;
            // Goes through changeAction() as game code would, so the tests also rely on rewiring
            // working for types 1 to 9.
            relay().changeAction(static_cast<G>(slotIndex(n) + 1), &a);
        }
    }
    static int slotIndex(const std::string& n) {
        for (int i = 0; i < 9; ++i)
            if (n == slotNames[i]) return i;
        return -1;
    }
    StoryManagerBase& relay() { return world.get<StoryManagerBase>("relay"); }
};

// Each slot can be run by its own method or by its type number, and both must reach the same
// action. The list is cleared for each slot and compared whole, so a call that spilled over into
// another slot would show up as an extra entry.
TEST(GimmickRelay, EachRunnerAndEachTypeRunsItsOwnSlotOnly) {
    using Runner = void (StoryManagerBase::*)();
    // Listed in slot order, so one index gives the method, the name and, with 1 added, the type.
    const std::array<Runner, 9> runners = {
        &StoryManagerBase::gimmickActiveOn, &StoryManagerBase::gimmickActiveOff, &StoryManagerBase::gimmickSelectOn,
        &StoryManagerBase::gimmickSelectOff, &StoryManagerBase::gimmickAction, &StoryManagerBase::gimmickLookOn,
        &StoryManagerBase::gimmickReady, &StoryManagerBase::gimmickEnd, &StoryManagerBase::camRotate};
    RelayStage s;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(slotNames[i]);
        s.seen.clear();
        (s.relay().*runners[i])();
        s.relay().actionCall(static_cast<G>(i + 1));
        const std::string ran = std::string(slotNames[i]) + " action";
        EXPECT_EQ(s.seen, (Calls{ran, ran}));
    }
}

// Type 0 is reported, while numbers outside the phases, 10 above and -1 below, are passed over
// without a word.
TEST(GimmickRelay, CallsOfNoTypeOrAnUnknownTypeRunNothing) {
    struct Case {
        int type;
        const char* logLine;  // empty: nothing is logged
    };
    const Case cases[] = {{0, "호출할 대상을 선택해야합니다."}, {10, ""}, {-1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RelayStage s;
        // Drops whatever loading and wiring may have logged, so the whole log can be compared
        // instead of searched.
        s.world.log.clear();
        s.relay().actionCall(static_cast<G>(c.type));
        EXPECT_TRUE(s.seen.empty());
        // The first character decides: an empty text starts with its terminator, which is false,
        // and then no line is expected.
        EXPECT_EQ(s.world.logTexts(), *c.logLine ? Calls{c.logLine} : Calls{});
    }
}

// Type 8 is the end slot. Emptying it leaves the other action alone, and refilling it puts spare
// in its place. Types 0 and 10 are refused, so both original actions still run.
TEST(GimmickRelay, RewiringReplacesOneSlotAndRefusesNoTypeAndUnknownTypes) {
    struct Case {
        const char* name;
        int type;
        bool withAction;
        const char* logLine;
        Calls afterRunningAll;  // every runner, in slot order
    };
    const Case cases[] = {
        {"emptied end", 8, false, "", {"gimmickAction action"}},
        {"end rewired", 8, true, "", {"gimmickAction action", "spare action"}},
        {"no type", 0, true, "타입을 설정하시오!! ", {"gimmickAction action", "gimmickEnd action"}},
        {"beyond the types", 10, true, "여기 들어오면 끝장인거야", {"gimmickAction action", "gimmickEnd action"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayStage s({"gimmickAction", "gimmickEnd"});
        // camRotate is not wired in this stage, so its object can carry the spare action. Renaming
        // it makes the entry read "spare action", which cannot be taken for a run of the camRotate
        // slot.
        engine::GameObject& spareObject = s.world.object("camRotate");
        spareObject.setName("spare");
        SequenceAction& spare = spareObject.addComponent<SequenceAction>();
        spare.seen = &s.seen;
        s.world.log.clear();
        s.relay().changeAction(static_cast<G>(c.type), c.withAction ? &spare : nullptr);
        EXPECT_EQ(s.world.logTexts(), *c.logLine ? Calls{c.logLine} : Calls{});
        // Runs all nine types in order. The unwired slots add nothing, and the end slot's action
        // comes after gimmickAction because 8 follows 5.
        for (int t = 1; t <= 9; ++t) s.relay().actionCall(static_cast<G>(t));
        EXPECT_EQ(s.seen, c.afterRunningAll);
    }
}

// The first two lists are wired out of slot order on purpose. camRotate is set first but is reset
// last, so the order comes from the slots and not from the wiring.
TEST(GimmickRelay, ResetGoesThroughTheSetSlotsInSlotOrder) {
    struct Case {
        std::vector<std::string> wired;
        Calls resets;
    };
    const Case cases[] = {
        {{"camRotate", "gimmickAction"}, {"gimmickAction reset", "camRotate reset"}},
        {{"gimmickEnd", "activeOn", "gimmickLookOn"}, {"activeOn reset", "gimmickLookOn reset", "gimmickEnd reset"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        RelayStage s(c.wired);
        s.relay().resetAction();
        EXPECT_EQ(s.seen, c.resets);
    }
}

/// The relay's quarter sets: for quarter `q`, each of its four sets names `both` (in every
/// set, so "on" and "off" meet), and its "off" set of the turn's side also names a wall with a
/// collider, a mesh collider, a flat renderer and a mesh renderer; its actions record. Quarter
/// (q + 1) % 4 would hide a decoy on either side.
struct QuarterStage {
    World world;
    Calls seen;
    explicit QuarterStage(int q) {
        const char* names[] = {"camAngle_0", "camAngle_90", "camAngle_180", "camAngle_270"};
        Json wallSet = {{"activeObj", {ref("both"), ref("wall")}},
                        {"colliderObj", {ref("wall")}},
                        {"meshColliderObj", {ref("rock")}},
                        {"meshRendererObj", {ref("rock")}}};
        Json onSet = {{"activeObj", {ref("both")}}};
        Json quarter = {{"angle_In_On", onSet}, {"angle_In_Off", wallSet}, {"angle_Out_On", onSet}, {"angle_Out_Off", wallSet}};
        Json decoy = {{"angle_In_Off", {{"activeObj", {ref("decoy")}}}}, {"angle_Out_Off", {{"activeObj", {ref("decoy")}}}}};
        Json sets = Json::object();
        sets[names[q]] = quarter;
        // The remainder wraps the last quarter round to the first: for q = 3 the decoy goes under
        // camAngle_0.
        sets[names[(q + 1) % 4]] = decoy;
        world.load(scene({obj("relay", {comp("StoryManagerBase", {{"camChangeEnables", sets}})}),
                          obj("rig", {comp("FollowCam")}), obj("both", {}), obj("decoy", {}),
                          obj("wall", {comp("BoxCollider")}), obj("rock", {comp("MeshCollider"), comp("Renderer")}),
                          obj("in", {}), obj("out", {})}));
        // These actions are added in code after loading, so the scene data cannot refer to them,
        // and the quarter's two action fields are filled by hand below.
        for (const char* a : {"in", "out"}) world.object(a).addComponent<SequenceAction>().seen = &seen;
        quarterOf(q).angle_In_action = world.object("in").getComponent<SequenceAction>();
        quarterOf(q).angle_Out_action = world.object("out").getComponent<SequenceAction>();
        // A flat renderer listed before the mesh renderer is passed over; the mesh one still switches.
        FlatRenderer& flat = world.object("wall").addComponent<FlatRenderer>();
        // Loading has already put rock's renderer in both lists. Inserting at the front makes the
        // flat one come first on either side, so leaving and entering both have to get past it.
        for (enableObjects* side : {&quarterOf(q).angle_In_Off, &quarterOf(q).angle_Out_Off})
            side->meshRendererObj.insert(side->meshRendererObj.begin(), engine::Ref<engine::Renderer>(&flat));
        // The relay reads the quarter from the camera rig, so this number picks which of the four
        // sets is used.
        rig().camRoatateNum = q;
    }
    // Returns the relay's own settings rather than a copy, so changes made through it take effect.
    // q has to be 0 to 3, as it is not checked.
    CamAngleOn& quarterOf(int q) {
        CamAngle& a = relay().camChangeEnables;
        CamAngleOn* all[] = {&a.camAngle_0, &a.camAngle_90, &a.camAngle_180, &a.camAngle_270};
        return *all[q];
    }
    StoryManagerBase& relay() { return world.get<StoryManagerBase>("relay"); }
    FollowCam& rig() { return world.get<FollowCam>("rig"); }
    bool active(const char* id) { return world.object(id).activeSelf(); }
};

// Leaving a quarter uses its Out sets and entering uses its In sets, each followed by the action
// of that side. The object named both shows the order: were the off set applied first, the on set
// would switch it back on and it would end up active.
TEST(GimmickRelay, EachQuarterSwitchesItsOwnSetsOnBeforeOffThenRunsItsAction) {
    for (int q = 0; q < 4; ++q) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::to_string(q) + (before ? " leaving" : " entering"));
            // Built anew for each of the eight rounds, because a switch leaves the wall and rock
            // off and the next round could not tell its own effect from that.
            QuarterStage s(q);
            if (before) s.relay().enableActiveCamChangeBefore();
            else s.relay().enableActiveCamChangeAfter();
            EXPECT_FALSE(s.active("both")) << "on first, then off: an object in both ends off";
            EXPECT_FALSE(s.active("wall"));
            EXPECT_FALSE(s.world.get<engine::BoxCollider>("wall").enabled());
            EXPECT_FALSE(s.world.get<engine::MeshCollider>("rock").enabled());
            EXPECT_FALSE(s.world.object("rock").getComponent<engine::Renderer>()->enabled);
            EXPECT_TRUE(s.world.object("wall").getComponent<FlatRenderer>()->enabled) << "not a mesh renderer: skipped";
            EXPECT_TRUE(logged(s.world, "relay: StoryManagerBase.camChangeEnables.meshRendererObj entry wall is not a "
                                        "mesh renderer; skipped"));
            EXPECT_TRUE(s.active("decoy")) << "the next quarter's sets stay untouched";
            EXPECT_EQ(s.seen, Calls{before ? "out action" : "in action"});
        }
    }
}

// Nothing is switched and neither side's action runs if the quarter cannot be told, whether the
// number is out of range or there is no camera rig to read it from.
TEST(GimmickRelay, AQuarterIndexOutsideTheFourOrNoRigSwitchesNothing) {
    QuarterStage s(0);
    // The first value past the last quarter, as the valid ones are 0 to 3.
    s.rig().camRoatateNum = 4;
    s.relay().enableActiveCamChangeBefore();
    s.relay().enableActiveCamChangeAfter();
    EXPECT_TRUE(s.active("wall"));
    EXPECT_TRUE(s.seen.empty());

    // Removed at once rather than at the end of a frame, so the next call, made without a step,
    // already finds no rig. This case is logged.
    engine::destroyImmediate(s.world.object("rig"));
    s.relay().enableActiveCamChangeBefore();
    EXPECT_TRUE(s.active("wall"));
    EXPECT_TRUE(logged(s.world, "relay: the scene has no FollowCam; StoryManagerBase.camChangeEnables is not applied"));
}

} // namespace
} // namespace qmr::test
