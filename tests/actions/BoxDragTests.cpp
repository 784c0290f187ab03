// Pushing a box along a grid axis: the goal in the grid's space, the glide onto a cell and its
// cancellable action, trap catches and releases.
#include "player/PlayerScene.h"

#include "actions/ActionInputMoveBox.h"
#include "gimmicks/SEventObject.h"
#include "nav/NavMeshObstacle.h"
#include "nav/NavSystem.h"

#include <gtest/gtest.h>

#include <limits>

namespace qmr::test {
namespace {

using engine::Vector3;

// The debug text repeats the object's id, because the log line that ran() and runs() look for ends
// with that text.
Json node(const std::string& id) { return object(id, {component("Action_Base", {{"debugText", id}})}); }

/// The player at the origin facing +x, and 1 m in front of it a box on a grid that runs along +x
/// from (1, 0, 0): cells 0 to 3 one metre apart, each with its action "cell N".
class BoxYard : public PlayerStage {
public:
    // Builds and loads the yard. `boxFields` is merged over the defaults by top-level key, so a
    // case names just what it changes: {"unitM", 0.5} replaces the unit and keeps the axis, sounds
    // and cell actions. A key that is given loses its whole default value, lists included.
    void loadYard(Json boxFields = Json::object(), Vector3 gridRotation = {0, 0, 0}) {
        Json fields = {{"moveAxis", {{"x", true}}},
                       {"unitM", 1},
                       {"parentTran", ref("grid")},
                       {"obs", ref("box")},
                       {"soundMoveOn", ref("sound on")},
                       {"soundMoveOff", ref("sound off")},
                       {"anyAction", ref("any cell")},
                       {"trapTypeAction", {{{"key", "Trap"}, {"value", ref("trapped")}}}},
                       {"intAction", Json::array()}};
        for (int cell = 0; cell < 4; ++cell)
            fields["intAction"].push_back({{"key", cell}, {"value", qmr::test::ref("cell " + std::to_string(cell))}});
        fields.update(boxFields);
        // The position is local to the grid: (0, 0.5, 0) under a grid at (1, 0, 0) puts the box at
        // (1, 0.5, 0) in the world. A turn of the grid about y leaves it there and only swings the
        // cells round it.
        Json box = object("box", {component("NavMeshObstacle", {{"size", {1, 1, 1}}}), component("ActionInputMoveBox", fields)},
                          "", {0, 0.5f, 0});
        Json grid = object("grid", {}, "", {1, 0, 0});
        grid["transform"]["rotation"] = {gridRotation.x, gridRotation.y, gridRotation.z};
        grid["children"] = {box};
        Parts parts;
        parts.agentFields = {{"stoppingDistance", 0.05}};  // the box comes within checkRange of its goal
        Json player = playerObject("player", {0, 0, 0}, parts);
        player["transform"]["rotation"] = {0, 90, 0};
        std::vector<Json> objects = {floorObject(), player, grid};
        for (const char* n : {"sound on", "sound off", "any cell", "trapped", "cell 0", "cell 1", "cell 2", "cell 3"})
            objects.push_back(node(n));
        load(std::move(objects));
    }
    ActionInputMoveBox& box() { return world.get<ActionInputMoveBox>("box"); }
    engine::Transform& grid() { return world.object("grid").transform(); }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    bool ran(const std::string& nodeId) { return logged("액션 발동 : " + nodeId); }
    int runs(const std::string& nodeId) { return count("액션 발동 : " + nodeId); }
    /// Drags to the grid point `local`.
    void dragTo(Vector3 local) { box().ingPos(grid().transformPoint(local)); }
    /// Steps until the glide onto the goal starts; false after `seconds`.
    bool stepUntilGlide(float seconds = 6) {
        // Counts 30 frames to the second, so the default 6 s is at most 180 steps. The flag is
        // tested before each step: if it is already set, no frame passes and the result is true at
        // once.
        for (int frame = 0; frame < seconds * 30 && !box().isCorrection; ++frame) world.step();
        return box().isCorrection;
    }
};

class BoxDragTest : public ::testing::Test, public BoxYard {};

TEST(BoxDrag, TheGoalIsTheDraggedPointInTheGridsSpaceLockedRoundedAndClamped) {
    struct Case {
        const char* name;
        Json fields;
        Vector3 gridRotation;
        Vector3 dragged;  // grid space
        Vector3 goal;     // grid space
    };
    const Case cases[] = {
        {"rounded to the unit; other axes stay", Json::object(), {0, 0, 0}, {2.4f, 3, 7}, {2, 0.5f, 0}},
        {"in a turned grid", Json::object(), {0, 90, 0}, {2.6f, 0, -4}, {3, 0.5f, 0}},
        {"an exact half goes toward zero", Json::object(), {0, 0, 0}, {2.5f, 0, 0}, {2, 0.5f, 0}},
        {"a negative half too", Json::object(), {0, 0, 0}, {-1.5f, 0, 0}, {-1, 0.5f, 0}},
        {"beyond the range stops at its end", {{"rangeMax", {0, 3}}}, {0, 0, 0}, {9, 0, 0}, {3, 0.5f, 0}},
        {"below the range too", {{"rangeMax", {1, 3}}}, {0, 0, 0}, {-4, 0, 0}, {1, 0.5f, 0}},
        {"no unit leaves it unrounded", {{"unitM", 0}}, {0, 0, 0}, {1.3f, 0, 0}, {1.3f, 0.5f, 0}},
        {"a half unit", {{"unitM", 0.5}}, {0, 0, 0}, {1.3f, 0, 0}, {1.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxYard y;
        y.loadYard(c.fields, c.gridRotation);
        y.dragTo(c.dragged);
        // goingPos is a child of the grid, as checked below, so its local position is already in
        // grid space and compares directly with the table, even when the grid is turned.
        const Vector3 goal = y.box().goingPos->localPosition();
        EXPECT_NEAR(goal.x, c.goal.x, 1e-4f);
        EXPECT_NEAR(goal.y, c.goal.y, 1e-4f);
        EXPECT_NEAR(goal.z, c.goal.z, 1e-4f);
        EXPECT_EQ(y.box().goingPos->parent(), &y.grid());
        ASSERT_TRUE(y.nav().hasPath) << "the player is sent behind the goal";
        // navDis is a world-space offset, so the goal is taken to world space before the
        // subtraction. In the first case (2, 0.5, 0) becomes (3, 0.5, 0), and the player's
        // destination must lie within 5 cm of that point less navDis.
        const Vector3 behind = y.grid().transformPoint(c.goal) - y.box().navDis;
        EXPECT_LT(flatDistance(y.nav().destination, behind), 0.05f);
    }
}

// The dragged x is 0, the box's own cell, and only y and z differ. The grab still happens, but the
// goal is unchanged, so the player must not be given a path.
TEST_F(BoxDragTest, DraggingAlongALockedAxisOnlyLeavesTheGoalAndThePlayerAlone) {
    loadYard();
    dragTo({0, 2, 5});
    EXPECT_TRUE(box().isFirstSet) << "grabbed all the same";
    EXPECT_EQ(box().goingPos->localPosition(), (Vector3{0, 0.5f, 0}));
    EXPECT_FALSE(nav().hasPath);
}

TEST_F(BoxDragTest, TheGrabbedBoxRidesWithThePlayerAndGlidesOntoItsCellWhoseActionRunsAfterTheGlide) {
    loadYard();
    ASSERT_TRUE(world.get<engine::NavMeshObstacle>("box").enabled());
    dragTo({2.2f, 0, 0});
    EXPECT_EQ(world.object("box").transform().parent(), &world.object("player").transform());
    EXPECT_FALSE(world.get<engine::NavMeshObstacle>("box").enabled()) << "no hole under the player's feet";
    EXPECT_TRUE(ran("sound on"));
    // 2.2 and 2.4 both round to cell 2, so this second drag leaves the goal as it was and must not
    // start the move, with its sound, over again.
    dragTo({2.4f, 0, 0});
    EXPECT_EQ(runs("sound on"), 1) << "once per move";

    // The start of the glide ends the moving sound and runs the any-cell action at once. The
    // cell's own action is held back, and can be cancelled through the hub's moveCheck until it
    // runs.
    ASSERT_TRUE(stepUntilGlide());
    EXPECT_TRUE(ran("sound off"));
    EXPECT_EQ(runs("any cell"), 1);
    EXPECT_FALSE(ran("cell 2")) << "the cell's action waits for the glide";
    world.stepSeconds(0.25f);
    EXPECT_TRUE(ran("cell 2"));
    EXPECT_EQ(runs("cell 2"), 1);
    for (const char* other : {"cell 0", "cell 1", "cell 3"}) EXPECT_FALSE(ran(other)) << other;
    // Converted from the world position, so the check holds whichever parent the box has at this
    // point.
    const Vector3 at = grid().inverseTransformPoint(world.object("box").transform().position());
    EXPECT_NEAR(at.x, 2, 1e-3f) << "glided exactly onto the cell";
    EXPECT_NEAR(at.y, 0.5f, 1e-3f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
    EXPECT_TRUE(hub().moveCheck.empty()) << "nothing left to cancel";

    // The release undoes the grab: the box goes back under the grid, and its obstacle, switched
    // off while the player held it, is on again.
    box().action();
    EXPECT_EQ(world.object("box").transform().parent(), &grid());
    EXPECT_TRUE(world.get<engine::NavMeshObstacle>("box").enabled());
    EXPECT_EQ(runs("any cell"), 1) << "the glide onto this cell has run already";
}

TEST_F(BoxDragTest, TheNextTapOrStopWithinTheGlideTimeCancelsTheCellsAction) {
    loadYard();
    dragTo({1, 0, 0});
    ASSERT_TRUE(stepUntilGlide());
    EXPECT_FALSE(hub().moveCheck.empty());
    // No frame has passed since the glide was seen to start, so the cell's action is still
    // waiting. The full second that follows is four times the wait after which the other tests
    // find the action run, so its absence comes from the cancel and not from too short a wait.
    hub().followObjStop(true);
    world.stepSeconds(1);
    EXPECT_TRUE(ran("any cell")) << "already run at the glide";
    EXPECT_FALSE(ran("cell 1"));

    // The next push runs its cell's action again.
    dragTo({2, 0, 0});
    // stepUntilGlide would return at once on a flag left over from the first push, so it is the
    // run of cell 2 below that proves a new glide. It also shows that a cancel does not reach
    // later pushes.
    ASSERT_TRUE(stepUntilGlide());
    world.stepSeconds(0.25f);
    EXPECT_TRUE(ran("cell 2"));
}

// Both cases must end alike: one any-cell run, control handed back, and cell 0's action after the
// glide. With no frame held, the release itself has to start the glide; after one frame the glide
// is under way, and the release must neither repeat nor cancel it.
TEST(BoxDrag, ReleasingTheBoxRunsTheActionOfTheCellItStandsOn) {
    struct Case {
        const char* name;
        int framesHeld;  // between the grab and the release
    };
    const Case cases[] = {
        {"a fresh grab: the release starts the glide", 0},
        {"the glide has started: its action still comes", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxYard y;
        y.loadYard();
        y.dragTo({0, 0, 3});  // grabs; the goal stays on the box's own cell
        y.world.step(c.framesHeld);
        y.box().action();
        EXPECT_TRUE(y.hub().getMoveLockCheck()) << "input waits a second after the release";
        EXPECT_EQ(y.runs("any cell"), 1);
        EXPECT_FALSE(y.box().navAgent);
        EXPECT_FALSE(y.box().playerCtrl);
        EXPECT_FALSE(y.hub().moveCheck.empty()) << "the player's next tap may still cancel it";
        y.world.stepSeconds(0.25f);
        EXPECT_TRUE(y.ran("cell 0")) << "handing control back does not cancel the cell's action";
        y.world.stepSeconds(1);
        EXPECT_FALSE(y.hub().getMoveLockCheck());
    }
}

// There is no drag before action(), so the box is still under the grid with its obstacle on, and
// both must stay so. The glide's goal is the cell it stands on, hence the unchanged position, yet
// the actions run as after a push.
TEST_F(BoxDragTest, ReleasingABoxNeverGrabbedGlidesItAloneAndGivesControlBack) {
    loadYard();
    const Vector3 before = world.object("box").transform().position();
    box().action();
    EXPECT_EQ(runs("any cell"), 1);
    world.stepSeconds(0.25f);
    EXPECT_TRUE(ran("cell 0"));
    EXPECT_EQ(world.object("box").transform().position(), before);
    EXPECT_EQ(world.object("box").transform().parent(), &grid());
    EXPECT_TRUE(world.get<engine::NavMeshObstacle>("box").enabled());
    world.stepSeconds(1);
    EXPECT_FALSE(hub().getMoveLockCheck());
}

// The yard's trapTypeAction lists Trap alone, so Fire finds no entry and leaves the box in the
// player's hold. The input lock tells a real release from a trap action that merely ran on a free
// box.
TEST(BoxDrag, ATrapOfAListedKindRunsItsActionReleasingAGrabbedBox) {
    struct Case {
        const char* name;
        bool grabbed;
        GameOverType kind;
        bool runs;
        bool grabbedAfter;
    };
    const Case cases[] = {
        {"listed, grabbed: released", true, GameOverType::Trap, true, false},
        {"listed, free: no release", false, GameOverType::Trap, true, false},
        {"not listed: ignored", true, GameOverType::Fire, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxYard y;
        y.loadYard();
        if (c.grabbed) y.dragTo({2, 0, 0});
        TrapCatch* receiver = y.world.object("box").getComponent<TrapCatch>();
        ASSERT_NE(receiver, nullptr);
        receiver->trapCatchAction(c.kind, nullptr);
        EXPECT_EQ(y.ran("trapped"), c.runs);
        EXPECT_EQ(y.box().isFirstSet, c.grabbedAfter);
        EXPECT_EQ(y.hub().getMoveLockCheck(), c.grabbed && c.runs) << "only a release locks input";
        EXPECT_EQ(y.world.object("box").transform().parent(), c.grabbedAfter ? &y.world.object("player").transform() : &y.grid());
    }
}

// The key is the rounded coordinate with its fraction cut off, not a number of units: with a unit
// of 0.5, both 1.0 and 1.5 give key 1, and -1.5 gives -1 because the cut goes toward zero. A unit
// of 0 or less gives the largest key, which none of the yard's cells 0 to 3 uses. Values beyond 32
// bits stop at the nearer limit, as a plain conversion of such a float is undefined in C++.
TEST(BoxCellKey, IsTheRoundedCoordinateTruncatedAndSaturates) {
    constexpr int32_t maxKey = std::numeric_limits<int32_t>::max();
    struct Case {
        float coordinate, unit;
        int32_t key;
    };
    const Case cases[] = {
        {2, 1, 2},           {1.0f, 0.5f, 1},    {1.5f, 0.5f, 1},   {-1.5f, 0.5f, -1}, {2.5f, 1, 2},
        {0, 0, 0},           {0.3f, 0, maxKey},  {-2, -1, maxKey},  {3e9f, 1, maxKey},
        {-3e9f, 1, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), 1, maxKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionInputMoveBox::cellKey(c.coordinate, c.unit), c.key) << c.coordinate << " by " << c.unit;
}

} // namespace
} // namespace qmr::test

namespace qmr::test {
namespace {

// The bundled stage's box, pushed two cells through its selectable object by the stage's player.
TEST(BundledBoxYard, TheSelectableBoxIsPushedTwoCellsAndRunsThatCellsAction) {
    PlayerStage stage;
    World& world = stage.world;
    ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
    ASSERT_NE(world.engine.scenes().loadSceneNow("TEMPLE"), nullptr);
    world.step();
    engine::Transform& grid = world.object("boxGrid").transform();
    engine::Transform& player = world.object("player").transform();
    // Moves each point to the nearest place on the nav mesh within the given extents, then
    // measures the path between them. If either point finds no mesh the result is -1, which fails
    // both checks below.
    auto pathLength = [](Vector3 a, Vector3 b) {
        engine::NavSystem& nav = engine::NavSystem::current();
        const auto from = nav.nearest(a, {1, 2, 1});
        const auto to = nav.nearest(b, {1, 2, 1});
        return from && to ? nav.mesh().pathLength(*from, *to) : -1.0f;
    };
    EXPECT_NEAR(pathLength({5, 0, -8}, {5, 0, 3}), 11, 0.1f) << "the servant's lane stays straight";
    const float behind = pathLength({0, 0, -6}, grid.transformPoint({1, 0, -1.2f}));
    EXPECT_TRUE(behind > 0 && behind < 12) << "the floor behind the box is reached: " << behind;
    // The stage opens with the player's walk in; the push starts once it is over.
    engine::NavMeshAgent& agent = world.get<engine::NavMeshAgent>("player");
    // Waits at most 30 s. Having no path counts as not yet arrived, so the loop cannot end before
    // the walk in has been given its destination.
    for (int frame = 0; frame < 30 * 30 && (!agent.hasPath || flatDistance(player.position(), agent.destination) > 0.3f); ++frame)
        world.step();
    world.stepSeconds(1);
    // One cell behind cell 0 and facing along the grid, the same stance the player has in BoxYard.
    ASSERT_TRUE(agent.warp(grid.transformPoint({-1, 0, 0})));
    player.setEulerAngles({0, 90, 0});
    world.step();

    SEventObject& selectable = world.get<SEventObject>("pushBox");
    // The push goes in through the selectable object and not through ingPos(), so this also covers
    // the link between the two components on pushBox.
    ASSERT_TRUE(selectable.startPos(grid.transformPoint({2, 0, 0})));
    ActionInputMoveBox& box = world.get<ActionInputMoveBox>("pushBox");
    EXPECT_EQ(world.object("pushBox").transform().parent(), &player);
    for (int frame = 0; frame < 30 * 8 && !box.isCorrection; ++frame) world.step();
    ASSERT_TRUE(box.isCorrection) << "the box came within reach of cell 2";
    world.stepSeconds(0.3f);
    // The box passes cell 1 on the way, but only the cell it glides onto may run its action.
    EXPECT_TRUE(stage.logged("액션 발동 : box on cell 2"));
    EXPECT_FALSE(stage.logged("액션 발동 : box on cell 1"));
    EXPECT_NEAR(grid.inverseTransformPoint(world.object("pushBox").transform().position()).x, 2, 1e-3f);

    box.action();
    EXPECT_EQ(world.object("pushBox").transform().parent(), &grid);
    EXPECT_TRUE(world.get<engine::NavMeshObstacle>("pushBox").enabled());
}

} // namespace
} // namespace qmr::test
