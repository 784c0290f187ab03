// Scene-object actions: switches, layers, particle playback, pooled copies, one-at-a-time
// activation, rigid bodies and the time scale.
#include "ActionGraph.h"

#include "actions/ActionSceneObject.h"
#include "core/Scene.h"
#include "frame/GameManager.h"
#include "physics/Rigidbody.h"
#include "render/ParticleSystem.h"
#include "support/GimmickKinds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using engine::Vector3;

// Builds small scenes as Json graphs, loads them into a World, fires a node and compares the
// objects' state with what the case expects. Chaining is made visible by junction nodes: a node's
// nextAction points at junction "a", whose runs appear in trace(world) and are counted by runsOf.
// The trace is read from the world's log, so clearing the log also restarts the count.
// Table-driven tests load a new World for each case, so a case starts from scene data, while
// several uses inside one case share the node's state on purpose. Effects that belong to a frame
// or a physics step show only after world.step().
Json component(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }
// The id doubles as the name, which is what lets rootNamed and the copy tests find objects by
// name. "active" is written only when false, so other objects load with the loader's own default.
Json placed(const std::string& id, Vector3 at, std::vector<Json> components = {}, bool active = true) {
    Json o = {{"id", id}, {"name", id}, {"components", components}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
    if (!active) o["active"] = false;
    return o;
}
// On a key clash the value from extra wins, and it replaces the old value whole instead of merging
// into it. Passing {"OnEnableObjects", {}} therefore drops the activeObj list inside it. base is
// taken by value, so the caller's Json stays as it was.
Json withFields(Json base, const Json& extra) {
    base.update(extra);
    return base;
}
// Counts exact matches of the id in the trace since the log was last cleared. An id that has not
// run gives 0.
int runsOf(const World& world, const std::string& id) {
    const std::vector<std::string> t = trace(world);
    return static_cast<int>(std::count(t.begin(), t.end(), id));
}
// Lists direct children only; grandchildren are not visited. The pointers are borrowed from the
// scene and go stale once the objects are destroyed.
std::vector<engine::GameObject*> childrenOf(engine::GameObject& o) {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* c : o.transform().children()) out.push_back(&c->gameObject());
    return out;
}
// Returns the first root with that name, or null when there is none, so callers assert the result
// before they use it.
engine::GameObject* rootNamed(engine::Scene& scene, const std::string& name) {
    for (engine::GameObject* o : scene.rootObjects())
        if (o->name() == name) return o;
    return nullptr;
}

// ---- ActionChangeEnable ----

// "on" starts inactive, "off" active; the node switches them and chains to "a".
std::string switchScene(const Json& fields) {
    // The caller's fields are laid over these defaults, so a case names only what it changes. No
    // "type" or "nextStyle" is set here, which leaves both to the node's own defaults unless a
    // case gives them.
    const Json node = withFields({{"isOneFrame", true},
                                  {"OnEnableObjects", {{"activeObj", next({"on"})}}},
                                  {"OffEnableObjects", {{"activeObj", next({"off"})}}},
                                  {"nextAction", next({"a"})}},
                                 fields);
    // The tag is added through withFields because placed has no parameter for it. The player loads
    // active, like "off", while "on" loads inactive.
    return graph({nodeObject("gm", "GameManager"), withFields(placed("player", {}), {{"tag", "PLAYER"}}),
                  placed("on", {}, {}, false), placed("off", {}), nodeObject("sw", "ActionChangeEnable", node),
                  junction("a")});
}

TEST(ActionChangeEnable, EachTypeSwitchesAndChainsAsItSays) {
    // The state expected after one use: the activeSelf of the three objects, and whether that use
    // alone ran "a".
    struct Use {
        bool on, off, player, chained;
    };
    struct Case {
        const char* name;
        Json fields;
        std::vector<Use> uses;
    };
    // The uses of a case run in order on one node, so the second row depends on the direction the
    // first one left behind. In the reCall case, use 1 gives on=true, off=false and chains; use 2
    // gives on=false, off=true and does not. The isPlayer case empties both object sets, so "on"
    // and "off" keep their loaded states, false and true, through both uses and only the player
    // moves.
    const Case cases[] = {
        {"reCall: the On set on and the Off set off, then the reverse", Json::object(),
         {{true, false, true, true}, {false, true, true, false}}},
        {"oneMore: the same direction every use; recall chains each time", {{"type", "oneMore"}, {"nextStyle", "recall"}},
         {{true, false, true, true}, {true, false, true, true}}},
        {"oneMore with the none style never chains", {{"type", "oneMore"}}, {{true, false, true, false}, {true, false, true, false}}},
        {"none neither flips nor chains", {{"type", "none"}}, {{true, false, true, false}, {true, false, true, false}}},
        {"isPlayer with isPlayerActive false: the player goes off, then on",
         {{"isPlayer", true}, {"OnEnableObjects", Json::object()}, {"OffEnableObjects", Json::object()}},
         {{false, true, false, true}, {false, true, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(switchScene(c.fields));
        int use = 0;
        for (const Use& u : c.uses) {
            // Numbers the uses from 1, so a failure message tells which row of the case broke.
            SCOPED_TRACE(++use);
            // Without this the count of "a" would add up over the uses, and a second chaining use
            // would read 2 instead of 1.
            world.log.clear();
            world.get<ActionChangeEnable>("sw").action();
            EXPECT_EQ(world.object("on").activeSelf(), u.on);
            EXPECT_EQ(world.object("off").activeSelf(), u.off);
            EXPECT_EQ(world.object("player").activeSelf(), u.player);
            EXPECT_EQ(runsOf(world, "a"), u.chained ? 1 : 0);
        }
    }
}

// With isOneFrame false, action() only queues the switch and its chain step, and both run when
// world.step() finishes the frame. Two calls in the same frame therefore queue two switches before
// either has changed isUseCheck.
TEST(ActionChangeEnable, WithoutOneFrameBothFiringsOfAFrameSwitchAtItsEndInTheirOwnDirection) {
    World world;
    world.load(switchScene({{"isOneFrame", false}}));
    ActionChangeEnable& sw = world.get<ActionChangeEnable>("sw");
    sw.action();
    sw.action();
    EXPECT_FALSE(world.object("on").activeSelf()) << "nothing switches before the end of the frame";
    EXPECT_FALSE(sw.isUseCheck) << "the chain step waits with the switch";
    world.step();
    // Both firings saw isUseCheck false, so both switch the same way; each then flips it.
    EXPECT_TRUE(world.object("on").activeSelf());
    EXPECT_FALSE(world.object("off").activeSelf());
    // Two flips cancel out: false to true for the first firing, then back to false for the second.
    EXPECT_FALSE(sw.isUseCheck);
    EXPECT_EQ(runsOf(world, "a"), 1) << "the second flip of a toggle does not chain";
}

// playerChange replaces the On set and targetChange replaces the Off set. The objects are chosen
// so that their roles are crossed: "off" is now to be switched on and the player to be switched
// off.
TEST(ActionChangeEnable, RetargetingReplacesTheSwitchedObjectsAndAResetStartsOver) {
    World world;
    world.load(switchScene(Json::object()));
    ActionChangeEnable& sw = world.get<ActionChangeEnable>("sw");
    sw.playerChange(&world.object("off").transform());
    sw.targetChange(&world.object("player").transform());
    sw.action();
    // "off" was active from the start, so this shows that it left the Off set; under the old sets
    // this use would have switched it off.
    EXPECT_TRUE(world.object("off").activeSelf());
    EXPECT_FALSE(world.object("player").activeSelf());
    EXPECT_FALSE(world.object("on").activeSelf()) << "no longer in the On set";
    // The use flipped the flag to true, which gives the reset below something to undo.
    EXPECT_TRUE(sw.isUseCheck);
    sw.reset();
    EXPECT_FALSE(sw.isUseCheck);
    EXPECT_FALSE(sw.reCall);
}

// ---- layers ----

TEST(LayerActions, ChangeLayerReachesInactiveDescendantsOnlyWithChangeChild) {
    // The tree is three levels deep and its leaf is inactive, so one scene covers both depth and
    // inactive objects. With changeChild false only "tree" gets layer 7; with it true, "branch"
    // and "leaf" get it as well.
    for (bool changeChild : {false, true}) {
        SCOPED_TRACE(changeChild);
        World world;
        Json tree = placed("tree", {});
        Json branch = placed("branch", {});
        branch["children"] = Json::array({placed("leaf", {}, {}, false)});
        tree["children"] = Json::array({branch});
        world.load(graph({tree, nodeObject("lay", "ActionChangeLayer",
                                           {{"list", next({"tree"})}, {"changeLayer", 7}, {"changeChild", changeChild},
                                            {"nextAction", next({"a"})}}),
                          junction("a")}));
        world.get<ActionChangeLayer>("lay").action();
        EXPECT_EQ(world.object("tree").layer(), 7);
        // An object without a "layer" in its data loads on layer 0, so 0 means that it was not
        // touched.
        EXPECT_EQ(world.object("branch").layer(), changeChild ? 7 : 0);
        EXPECT_EQ(world.object("leaf").layer(), changeChild ? 7 : 0);
        EXPECT_EQ(runsOf(world, "a"), 1);
    }
}

// Three calls are made: one without a target, one with null and one with a real transform. Each of
// them chains, so "a" runs three times although only the last call changes a layer.
TEST(LayerActions, TargetLayerNeedsATargetAndChainsEitherWay) {
    World world;
    world.load(graph({placed("thing", {}), nodeObject("lay", "ActionChangeTargetLayer", {{"changeLayer", 5}, {"nextAction", next({"a"})}}),
                      junction("a")}));
    ActionChangeTargetLayer& lay = world.get<ActionChangeTargetLayer>("lay");
    lay.action();
    lay.actionTarget(nullptr);
    // The two calls without a usable target leave one line between them, not one each.
    EXPECT_EQ(world.log.count("든것도 없으면서 뭘 바꾸라고!!"), 1);
    EXPECT_EQ(world.object("thing").layer(), 0);
    lay.actionTarget(&world.object("thing").transform());
    EXPECT_EQ(world.object("thing").layer(), 5);
    EXPECT_EQ(runsOf(world, "a"), 3);
}

// The node alternates between two directions: odd uses set changeLayer, even uses set the layer to
// return to. Each direction has its own action, and an action without its "Many" flag runs for one
// use only.
TEST(LayerActions, LayerActionTogglesLayersAndSpendsItsOnceActions) {
    World world;
    Json wall = placed("wall", {});
    // The wall gives no agoLayer, so this loaded layer is the one it returns to. A value other
    // than 0 tells a remembered layer apart from a default.
    wall["layer"] = 3;
    // The two entries differ on purpose. The wall's change action "once" lacks isChangeMany, but
    // its reset action "back" may repeat. The gate's "many" may repeat and it has no reset action.
    // The gate also names agoLayer 2 although it loads on layer 0, so its way back leads to 2 and
    // not to where it started.
    const Json targets = Json::array(
        {{{"target", ref("wall")}, {"changeLayer", 8}, {"changeAction", ref("once")}, {"isChangeEnable", true},
          {"resetAction", ref("back")}, {"isResetEnable", true}, {"isResetMany", true}},
         {{"target", ref("gate")}, {"changeLayer", 9}, {"agoLayer", 2}, {"changeAction", ref("many")}, {"isChangeEnable", true},
          {"isChangeMany", true}}});
    world.load(graph({wall, placed("gate", {}), nodeObject("la", "ActionChangeLayerAction", {{"targets", targets}}),
                      junction("once"), junction("many"), junction("back")}));
    ActionChangeLayerAction& la = world.get<ActionChangeLayerAction>("la");
    struct Use {
        int wall, gate;
        std::vector<std::string> fired;
    };
    // Use 1 runs both change actions. Use 2 returns the layers to 3 and 2 and runs "back". Use 3
    // changes them again, but "once" is spent, so only "many" runs. Use 4 repeats use 2.
    const Use uses[] = {{8, 9, {"once", "many"}}, {3, 2, {"back"}}, {8, 9, {"many"}}, {3, 2, {"back"}}};
    for (const Use& u : uses) {
        world.log.clear();
        la.action();
        EXPECT_EQ(world.object("wall").layer(), u.wall) << "agoLayer 0 took the layer at creation";
        EXPECT_EQ(world.object("gate").layer(), u.gate);
        EXPECT_EQ(trace(world), u.fired);
    }
    la.reset();
    world.log.clear();
    // This use goes in the change direction. Had the reset restored the spent action, the trace
    // would read "once", "many".
    la.action();
    EXPECT_EQ(trace(world), std::vector<std::string>{"many"}) << "a reset does not give back a spent action";
}

// ---- looks ----

TEST(ActionChangeParticlePlay, PlaysFromTheStartThenStops) {
    // playOnAwake is off so that the system is idle until the node starts it.
    World world;
    world.load(graph({placed("torch", {}, {component("ParticleSystem", {{"playOnAwake", false}})}),
                      nodeObject("fx", "ActionChangeParticlePlay",
                                 {{"particle", {{"ref", "torch"}, {"component", "ParticleSystem"}}}, {"nextStyle", "recall"},
                                  {"nextAction", next({"a"})}}),
                      junction("a")}));
    engine::ParticleSystem& ps = world.get<engine::ParticleSystem>("torch");
    // Moves the playhead away from zero, so that reading 0 after the action proves a rewind and
    // not just an untouched clock.
    ps.setTime(3);
    // Held as the base type, so both uses go through the ActionEvent interface.
    ActionEvent& fx = world.get<ActionChangeParticlePlay>("fx");
    fx.action();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.time(), 0);
    // Lets playback get under way before the second use, which has to stop it.
    world.step(3);
    fx.action();
    EXPECT_FALSE(ps.isPlaying());
    // Both the starting and the stopping use chain, as nextStyle is "recall".
    EXPECT_EQ(runsOf(world, "a"), 2);
}

// ---- copies ----

TEST(ActionChangePoolingObject, AnInactiveTemplateFillsAPoolThatGrowsWhenEveryCopyIsBusy) {
    // The pool is filled while the scene loads, before any action. No baseSize is given, so the
    // five copies come from the node's default size.
    World world;
    Json drop = placed("drop", {1, 2, 3});
    // A yaw other than 0 makes it visible that a placed copy takes over the drop point's rotation
    // and not only its position.
    drop["transform"]["rotation"] = {0, 90, 0};
    engine::Scene& scene = world.load(graph({placed("rock", {}, {component("BoxCollider")}, false), drop,
                                             nodeObject("pool", "ActionChangePoolingObject",
                                                        {{"target", ref("rock")}, {"baseTran", ref("drop")},
                                                         {"nextAction", next({"a"})}}),
                                             junction("a")}));
    ActionChangePoolingObject& pool = world.get<ActionChangePoolingObject>("pool");
    // The copies hang under a root object named after the node plus "_Pooling". It is there right
    // after the load, and the assertion keeps a missing parent from being dereferenced below.
    engine::GameObject* parent = rootNamed(scene, "pool_Pooling");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(pool.list.size(), 5u);
    for (const auto& copy : pool.list) EXPECT_FALSE(copy->activeSelf()) << "copies keep the template's state";

    // Six uses meet five copies. The first five each activate an idle one; the sixth finds all of
    // them active, so the list grows to six and the new copy is placed in the same call.
    for (int i = 0; i < 6; ++i) pool.action();
    ASSERT_EQ(pool.list.size(), 6u);
    EXPECT_EQ(childrenOf(*parent).size(), 6u);
    // After the sixth use nowNum equals the last index of the list of six.
    EXPECT_EQ(pool.nowNum, 5);
    for (const auto& copy : pool.list) {
        EXPECT_TRUE(copy->activeInHierarchy());
        // Every use places a copy at the same drop point, so all six share one position. The
        // tolerance allows for float rounding when world positions are computed through the
        // parent.
        EXPECT_LT((copy->transform().position() - Vector3(1, 2, 3)).magnitude(), 1e-5f);
        EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3f);
    }
    EXPECT_EQ(runsOf(world, "a"), 6);
    EXPECT_FALSE(world.object("rock").activeSelf()) << "the template is never used itself";
}

TEST(ActionChangePoolingObject, WithoutRoomOrDataItPlacesNothing) {
    // Each case loads a pool of two copies and uses it three times; the numbers are totals after
    // the third use.
    struct Case {
        const char* name;
        Json fields;
        bool shelfActive;
        size_t copies;
        int chained;     // of three uses
        int activeCopies;
    };
    // In the first case uses 1 and 2 place a copy each and chain, and use 3 finds no room and
    // stops there: 2 chains, 2 active. In the second the busy test looks at the state in the
    // hierarchy, which stays false under an inactive shelf, so the same copy is taken each time: 3
    // chains but 1 active. In the third a null baseTran overrides the default, so nothing is
    // activated, yet all three uses chain.
    const Case cases[] = {
        {"every copy busy without isAddCreate: nothing placed, no chain", {{"isAddCreate", false}}, true, 2, 2, 2},
        {"copies under an inactive parent never count as busy", {{"isAddCreate", false}}, false, 2, 3, 1},
        {"no baseTran: logged, nothing placed, chains", {{"baseTran", nullptr}}, true, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("rock", {}, {}, false), placed("drop", {}), placed("shelf", {}, {}, c.shelfActive),
                          nodeObject("pool", "ActionChangePoolingObject",
                                     withFields({{"target", ref("rock")}, {"baseTran", ref("drop")}, {"poolParent", ref("shelf")},
                                                 {"baseSize", 2}, {"nextAction", next({"a"})}},
                                                c.fields)),
                          junction("a")}));
        ActionChangePoolingObject& pool = world.get<ActionChangePoolingObject>("pool");
        for (int i = 0; i < 3; ++i) pool.action();
        EXPECT_EQ(pool.list.size(), c.copies);
        EXPECT_EQ(childrenOf(world.object("shelf")).size(), c.copies);
        EXPECT_EQ(runsOf(world, "a"), c.chained);
        // Counts activeSelf and not activeInHierarchy, because under the inactive shelf the latter
        // is false even for a copy that has been switched on.
        EXPECT_EQ(std::count_if(pool.list.begin(), pool.list.end(), [](const auto& o) { return o->activeSelf(); }),
                  c.activeCopies);
    }
}

// No poolCount is given, so each use makes a new object. The two true flags in notRotateSetXYZ
// drop the base's pitch and roll: from (30, 45, 60) a copy keeps (0, 45, 0).
TEST(ActionCreateGameObject, WithoutAPoolEachUseMakesACopyThatKeepsOnlyTheBasesYaw) {
    World world;
    Json base = placed("base", {});
    base["transform"]["rotation"] = {30, 45, 60};
    engine::Scene& scene = world.load(graph(
        {placed("crate", {9, 9, 9}), base,
         nodeObject("maker", "ActionCreateGameObject",
                    {{"copyTarget", ref("crate")}, {"rotateObjBase", ref("base")}, {"notRotateSetXYZ", {{"x", true}, {"z", true}}},
                     {"nextAction", next({"a"})}}),
         junction("a")}));
    ActionCreateGameObject& maker = world.get<ActionCreateGameObject>("maker");
    // Sets the point at which later copies appear and hands the same vector back. It is set once
    // and serves both uses.
    EXPECT_EQ(maker.setVector3({1, 0, 2}), Vector3(1, 0, 2));
    maker.action();
    maker.action();
    std::vector<engine::GameObject*> crates;
    // A copy has the same name as its template, so the search goes by name and leaves out the
    // template by its address.
    for (engine::GameObject* o : scene.rootObjects())
        if (o->name() == "crate" && o != &world.object("crate")) crates.push_back(o);
    ASSERT_EQ(crates.size(), 2u) << "copies made without a pool stay at the scene root";
    for (engine::GameObject* c : crates) {
        EXPECT_TRUE(c->activeSelf());
        EXPECT_LT((c->transform().position() - Vector3(1, 0, 2)).magnitude(), 1e-5f);
        const Vector3 e = c->transform().eulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.y, 45, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
    }
    // The template stands at (9, 9, 9), away from the copies' point, so a template moved by
    // mistake would show here.
    EXPECT_EQ(world.object("crate").transform().position(), Vector3(9, 9, 9));
    EXPECT_EQ(runsOf(world, "a"), 2);
}

// The template is active here, yet the pooled copies start inactive, so this node switches them
// off itself instead of keeping the template's state.
TEST(ActionCreateGameObject, APoolStartsInactiveUnderItsOwnParentAndGrowsThere) {
    World world;
    engine::Scene& scene = world.load(graph({placed("crate", {}), placed("maker", {5, 0, 0},
                                                                      {component("ActionCreateGameObject",
                                                                                 {{"copyTarget", ref("crate")}, {"poolCount", 2}})})}));
    ActionCreateGameObject& maker = world.get<ActionCreateGameObject>("maker");
    EXPECT_EQ(maker.rotateObjBase.get(), &world.object("maker").transform()) << "an empty base is the node itself";
    engine::GameObject* parent = rootNamed(scene, "poolParent_maker");
    ASSERT_NE(parent, nullptr);
    // The node stands at (5, 0, 0), so a parent at the origin shows that it does not take over the
    // node's position.
    EXPECT_EQ(parent->transform().position(), Vector3(0, 0, 0));
    ASSERT_EQ(maker.poolLIst.size(), 2u);
    for (const auto& copy : maker.poolLIst) EXPECT_FALSE(copy->activeSelf());
    // The first two uses take the two idle copies and the third finds none. The list grows to
    // three and the new copy joins the same parent.
    for (int i = 0; i < 3; ++i) maker.action();
    EXPECT_EQ(maker.poolLIst.size(), 3u);
    EXPECT_EQ(childrenOf(*parent).size(), 3u);
    for (const auto& copy : maker.poolLIst) EXPECT_TRUE(copy->activeSelf());
}

// A missing template is a logged condition that does not break the chain. The maker also asks for
// a pool of two, so filling a pool without a template is covered as well.
TEST(CopyActions, WithoutATemplateTheyLogAndChain) {
    World world;
    world.load(graph({placed("drop", {}),
                      nodeObject("pool", "ActionChangePoolingObject", {{"baseTran", ref("drop")}, {"nextAction", next({"a"})}}),
                      nodeObject("maker", "ActionCreateGameObject", {{"poolCount", 2}, {"nextAction", next({"a"})}}), junction("a")}));
    world.get<ActionChangePoolingObject>("pool").action();
    world.get<ActionCreateGameObject>("maker").action();
    EXPECT_TRUE(world.log.contains("pool: ActionChangePoolingObject has no target; nothing is placed"));
    EXPECT_TRUE(world.log.contains("maker: ActionCreateGameObject has no copyTarget; nothing is made"));
    EXPECT_TRUE(world.get<ActionChangePoolingObject>("pool").list.empty());
    // Both nodes chain to the same junction, so 2 means one run from each.
    EXPECT_EQ(runsOf(world, "a"), 2);
}

// ---- one at a time ----

TEST(ActionChangeRotateActive, ActivatesInTurnAndWrapsOrIsSpent) {
    struct Case {
        const char* name;
        Json fields;
        std::vector<std::string> activeAfterEachUse;  // "" when none is active
    };
    // A preset index past the end restarts at 0 when rotating: callCount 7 with three objects
    // gives "o0" first, not 7 % 3 = 1. Without isRotate such an index counts as used up, so
    // nothing is activated. In the second case the fourth use leaves "o2" active, because a spent
    // use does not switch off the last object either.
    const Case cases[] = {
        {"isRotate goes 0, 1, 2, 0", Json::object(), {"o0", "o1", "o2", "o0"}},
        {"without isRotate the fourth use changes nothing", {{"isRotate", false}}, {"o0", "o1", "o2", "o2"}},
        {"a preset index past the end wraps with isRotate", {{"callCount", 7}}, {"o0", "o1"}},
        {"a preset index past the end is spent without isRotate", {{"callCount", 7}, {"isRotate", false}}, {"", ""}},
        {"an empty list only chains", {{"list", Json::array()}}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // All three objects start inactive, and isCallUnActive makes a use switch off the others,
        // so one object at most is active after each use.
        world.load(graph({placed("o0", {}, {}, false), placed("o1", {}, {}, false), placed("o2", {}, {}, false),
                          nodeObject("ra", "ActionChangeRotateActive",
                                     withFields({{"list", next({"o0", "o1", "o2"})}, {"isCallUnActive", true},
                                                 {"nextAction", next({"a"})}},
                                                c.fields)),
                          junction("a")}));
        std::vector<std::string> seen;
        for (size_t i = 0; i < c.activeAfterEachUse.size(); ++i) {
            world.get<ActionChangeRotateActive>("ra").action();
            // The ids of all active objects are joined, so two active at once would read "o0o1"
            // and fail the comparison.
            std::string active;
            for (const char* id : {"o0", "o1", "o2"})
                if (world.object(id).activeSelf()) active += id;
            seen.push_back(active);
        }
        EXPECT_EQ(seen, c.activeAfterEachUse);
        EXPECT_EQ(runsOf(world, "a"), static_cast<int>(c.activeAfterEachUse.size())) << "every use chains";
    }
}

// ---- bodies ----

TEST(ActionRigidKinematicOn, TogglesKinematicAndAResetBringsBackTheScenesDirection) {
    // isUseCheck is true in the scene data, so the first use turns kinematic on and the second
    // turns it off. The list refers to Action_Base components, and the node finds the Rigidbody on
    // the same object. "bare" has none and is passed over.
    World world;
    world.load(graph({placed("crate", {}, {component("BoxCollider"), component("Rigidbody"), component("Action_Base")}),
                      placed("bare", {}, {component("Action_Base")}),
                      nodeObject("kin", "ActionRigidKinematicOn",
                                 {{"isUseCheck", true}, {"rigidbodys", {{{"ref", "crate"}, {"component", "Action_Base"}},
                                                                        {{"ref", "bare"}, {"component", "Action_Base"}}}}})}));
    ActionRigidKinematicOn& kin = world.get<ActionRigidKinematicOn>("kin");
    engine::Rigidbody& body = world.get<engine::Rigidbody>("crate");
    kin.action();
    EXPECT_TRUE(body.isKinematic);
    // The line appears once for the use, although the list has two entries.
    EXPECT_EQ(world.log.count("떨어트릴 준비"), 1);
    kin.action();
    EXPECT_FALSE(body.isKinematic);
    kin.reset();
    EXPECT_TRUE(kin.isUseCheck);
    kin.action();
    EXPECT_TRUE(body.isKinematic);
}

TEST(ActionSendForce, WakesActiveBodiesAndPushesThemAwayFromTheSource) {
    struct Case {
        const char* name;
        float force;
        bool isParentNull;
        float speedAfterStep;
    };
    // The last case works out as 100 N / 2 kg = 50 m/s², and over a step of 0.02 s that gives 1
    // m/s.
    const Case cases[] = {
        {"force 0 only wakes", 0, false, 0},
        {"force 0 with isParentNull wakes and unparents", 0, true, 0},
        {"a force pushes for one step: 100 N on 2 kg for 0.02 s", 100, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Fifty frames a second make one step 0.02 s long, which the expected speed depends on.
        world.engine.time().setTargetFrameRate(50);
        // The bodies start kinematic so that waking them can be seen, and gravity is off so that
        // the push is the only source of speed.
        const Json body = component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}, {"mass", 2}});
        // The holder at z=1 and the ball at local z=1 put the ball at world z=2. Unparenting has
        // to keep that 2; if only the local position survived, it would read 1.
        Json holder = placed("holder", {0, 0, 1});
        holder["children"] = Json::array({placed("ball", {0, 0, 1}, {component("SphereCollider"), body})});
        world.load(graph({placed("src", {}), holder, placed("asleep", {3, 0, 0}, {component("SphereCollider"), body}, false),
                          nodeObject("push", "ActionSendForce",
                                     {{"list", {{{"ref", "ball"}, {"component", "Rigidbody"}}, {{"ref", "asleep"}, {"component", "Rigidbody"}}}},
                                      {"_Tran", ref("src")}, {"force", c.force}, {"isParentNull", c.isParentNull},
                                      {"nextAction", next({"a"})}}),
                          junction("a")}));
        world.get<ActionSendForce>("push").action();
        engine::Rigidbody& ball = world.get<engine::Rigidbody>("ball");
        EXPECT_FALSE(ball.isKinematic);
        // The parent is gone exactly in the case that asks for it; a push by itself leaves the
        // ball under its holder.
        EXPECT_EQ(ball.transform().parent() == nullptr, c.isParentNull);
        EXPECT_LT((ball.transform().position() - Vector3(0, 0, 2)).magnitude(), 1e-5f) << "the world placement stays";
        EXPECT_TRUE(world.get<engine::Rigidbody>("asleep").isKinematic) << "inactive bodies are passed over";
        EXPECT_EQ(runsOf(world, "a"), 1);
        // The action only hands the force to the body; the speed appears once physics has run a
        // step.
        world.step();
        EXPECT_NEAR(ball.velocity.z, c.speedAfterStep, 1e-4f) << "along the line from the source";
        EXPECT_NEAR(ball.velocity.x, 0, 1e-4f);
        // Spin is checked only where nothing was pushed; the test makes no claim about the pushed
        // ball's rotation.
        if (c.force == 0) {
            EXPECT_EQ(ball.angularVelocity, Vector3(0, 0, 0)) << "no force, no spin";
        }
        // Activating the skipped body afterwards shows that no force was stored for it: it is
        // still kinematic and keeps its place over three steps.
        world.object("asleep").setActive(true);
        world.step(3);
        EXPECT_EQ(world.object("asleep").transform().position(), Vector3(3, 0, 0));
    }
}

// The list is filled during the load, without any action() call. The node's own body comes first,
// then that of its active child; the inactive child's body is left out. _Tran is not given and
// becomes the node's own transform.
TEST(ActionSendForce, ChildAddCollectsTheBodiesOfActiveDescendants) {
    World world;
    Json node = placed("push", {}, {component("ActionSendForce", {{"isChildAdd", true}}), component("Rigidbody")});
    node["children"] = Json::array({placed("awake", {}, {component("Rigidbody")}), placed("off", {}, {component("Rigidbody")}, false)});
    world.load(graph({node}));
    ActionSendForce& push = world.get<ActionSendForce>("push");
    ASSERT_EQ(push.list.size(), 2u);
    EXPECT_EQ(push.list[0].get(), &world.get<engine::Rigidbody>("push"));
    EXPECT_EQ(push.list[1].get(), &world.get<engine::Rigidbody>("awake"));
    EXPECT_EQ(push._Tran.get(), &world.object("push").transform());
}

// ---- speeds ----

TEST(ActionSetSpeed, SetsOrAddsOnTheSpeedChangerAndOnlyChainsWithoutOne) {
    // TestRide records the calls it gets as text, so the test can check which of the two methods
    // ran, with what value and in what order.
    World world;
    world.load(graph({placed("ride", {}, {component("TestRide")}), placed("rock", {}),
                      nodeObject("set", "ActionSetSpeed", {{"speed", 2}, {"isSet", true}, {"targetTran", ref("ride")}, {"nextAction", next({"a"})}}),
                      nodeObject("add", "ActionSetSpeed", {{"speed", 0.5}, {"nextAction", next({"a"})}}), junction("a")}));
    world.get<ActionSetSpeed>("set").action();
    world.get<ActionSetSpeed>("add").actionTarget(&world.object("ride").transform());
    world.get<ActionSetSpeed>("add").actionTarget(&world.object("rock").transform());
    // "add" has no targetTran of its own, so a plain action() changes no speed and goes straight
    // on to the chain, as the call with "rock" did.
    world.get<ActionSetSpeed>("add").action();
    EXPECT_EQ(world.get<TestRide>("ride").calls, (std::vector<std::string>{"speedSet 2", "speedAdd 0.5"}));
    EXPECT_EQ(runsOf(world, "a"), 4);
}

TEST(ActionSetTimeScale, SetsTheScaleAndRefusesANegativeOne) {
    struct Case {
        const char* name;
        Json fields;
        float scale;
        bool logged;
    };
    // The scales 0.5, 1 and 0 have exact float values, so the test can compare them without a
    // tolerance.
    const Case cases[] = {
        {"the default restores normal speed", Json::object(), 1, false},
        {"a slow scale", {{"scaleTime", 0.5}}, 0.5f, false},
        {"a negative scale is taken as 0", {{"scaleTime", -2}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("ts", "ActionSetTimeScale", withFields({{"nextAction", next({"a"})}}, c.fields)), junction("a")}));
        // Starts from a scale that no case expects. The default case then has to write 1 and the
        // negative one has to write 0; a node that left the scale alone would fail both.
        world.engine.time().setTimeScale(0.25f);
        world.get<ActionSetTimeScale>("ts").action();
        EXPECT_EQ(world.engine.time().timeScale(), c.scale);
        EXPECT_EQ(world.log.containsPart("refuses the negative time scale"), c.logged);
        EXPECT_EQ(runsOf(world, "a"), 1);
    }
}

} // namespace
} // namespace qmr::test
