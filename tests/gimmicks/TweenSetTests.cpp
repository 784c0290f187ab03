// The tween settings record: its move tween, stopping and ending it, and keeping it safe where it lives.
#include "reflect/Describer.h"
#include "support/World.h"

#include "gimmicks/DoTweenSet.h"
#include "tween/TweenSystem.h"

#include <nlohmann/json.hpp>

namespace qmr::test {

using Json = nlohmann::json;

/// Holds a set the way its owners do.
class TweenSetHolder : public engine::Behaviour {
public:
    DoTweenSet set;
    // Exposes the record under the name "set", so scene data can fill it the way SetUp does.
    static void describe(engine::Describer<TweenSetHolder>& d) { d.field("set", &TweenSetHolder::set); }
};
// Lets scene data create the component by its type name.
QMR_REGISTER(TweenSetHolder);

namespace {

class TweenSet : public ::testing::Test {
protected:
    // Only delayTime is given, so the other settings show what a record holds when scene data is
    // silent about them. The box has no transform entry and starts at the origin.
    void SetUp() override {
        Json scene = {{"scene", "Tweens"},
                      {"objects",
                       {{{"id", "owner"}, {"name", "owner"},
                         {"components", {{{"type", "TweenSetHolder"}, {"fields", {{"set", {{"delayTime", 0.5}}}}}}}}},
                        {{"id", "box"}, {"name", "box"}}}}};
        world.load(scene.dump());
    }
    DoTweenSet& set() { return world.get<TweenSetHolder>("owner").set; }
    engine::Transform& box() { return world.object("box").transform(); }
    float boxX() { return box().position().x; }
    World world;
};

TEST_F(TweenSet, DOMoveMovesTheTargetAndKeepsTheTweenUntilItEnds) {
    engine::Tween t = set().DOMove(box(), {4, 0, 0}, 1, engine::Ease::Linear);
    EXPECT_TRUE(set().tweener == t);
    EXPECT_TRUE(set().isInUse);
    world.stepSeconds(0.5f);
    // Half of a linear 1 s move to 4 is 2; the tolerance of 0.2 allows 0.05 s of motion for frame
    // timing.
    EXPECT_NEAR(boxX(), 2, 0.2f);
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(boxX(), 4);
    EXPECT_FALSE(set().isInUse) << "cleared when the tween completes";
    EXPECT_FALSE(set().tweener.valid());
}

TEST_F(TweenSet, ANewMoveStopsTheOneStillPlaying) {
    engine::Tween first = set().DOMove(box(), {4, 0, 0}, 1, engine::Ease::Linear);
    world.stepSeconds(0.5f);
    set().DOMove(box(), {-4, 0, 0}, 1, engine::Ease::Linear);
    // Checked before another step: the old tween has to be gone as soon as the new move is made,
    // or the two would fight over the box.
    EXPECT_FALSE(first.valid());
    world.stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(boxX(), -4);
}

TEST_F(TweenSet, TweenStopLeavesTheTargetWhereItIs) {
    set().DOMove(box(), {4, 0, 0}, 1, engine::Ease::Linear);
    world.stepSeconds(0.5f);
    const float x = boxX();
    set().tweenStop();
    EXPECT_FALSE(set().isInUse);
    EXPECT_FALSE(set().tweener.valid());
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(boxX(), x);
    // A tween that was merely paused would leave the box in place just as well; the count tells
    // the two apart.
    EXPECT_EQ(engine::TweenSystem::current().tweenCount(), 0) << "stopped, not left paused";
}

// The wait is the record's delayTime, 0.5 s. A 2 s move to 4 has covered 4 * 0.5 / 2 = 1 by then,
// and stepping a whole second shows that it went no further.
TEST_F(TweenSet, TweenerEndCutsTheTweenShortAfterItsDelay) {
    set().DOMove(box(), {4, 0, 0}, 2, engine::Ease::Linear);
    TweenSetHolder& owner = world.get<TweenSetHolder>("owner");
    owner.startRoutine(set().tweenerEnd());
    world.stepSeconds(1);
    EXPECT_NEAR(boxX(), 1, 0.1f) << "stopped at half a second of its two";
    EXPECT_FALSE(set().isInUse);
    EXPECT_FALSE(set().tweener.valid());
    EXPECT_EQ(engine::TweenSystem::current().tweenCount(), 0);
}

// Wait and tween both last 0.5 s and run out together. Ending the tween must not cost it the last
// stretch, so the box has to be exactly at 4.
TEST_F(TweenSet, TweenerEndLetsATweenAsLongAsItsWaitReachItsGoal) {
    set().DOMove(box(), {4, 0, 0}, 0.5f, engine::Ease::Linear);
    world.get<TweenSetHolder>("owner").startRoutine(set().tweenerEnd());
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(boxX(), 4);
    EXPECT_FALSE(set().isInUse);
    EXPECT_EQ(engine::TweenSystem::current().tweenCount(), 0);
}

TEST_F(TweenSet, TweenerEndWaitsScaledTime) {
    set().DOMove(box(), {4, 0, 0}, 2, engine::Ease::Linear);
    world.get<TweenSetHolder>("owner").startRoutine(set().tweenerEnd());
    world.engine.time().setTimeScale(0);
    // Twice the 0.5 s wait, yet none of it counts at scale 0. The 0.6 s after that does run the
    // wait out, long before the 2 s tween could finish by itself.
    world.stepSeconds(1);
    EXPECT_TRUE(set().tweener.valid());
    world.engine.time().setTimeScale(1);
    world.stepSeconds(0.6f);
    EXPECT_FALSE(set().tweener.valid());
}

TEST_F(TweenSet, TweenerEndWithoutATweenSaysSoAndEnds) {
    TweenSetHolder& owner = world.get<TweenSetHolder>("owner");
    const engine::RoutineId id = owner.startRoutine(set().tweenerEnd());
    // No step has been taken: the routine must have finished inside startRoutine.
    EXPECT_FALSE(owner.isRoutineRunning(id));
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"트위너 사용이 없습니다"}));
}

TEST_F(TweenSet, ACopyTakesTheSettingsButNotTheRunningTween) {
    set().DOMove(box(), {4, 0, 0}, 1, engine::Ease::Linear);
    // Copied in mid-move. The handle and the in-use flag stay behind, so a copy can't stop a tween
    // it didn't start.
    DoTweenSet copy = set();
    EXPECT_EQ(copy.delayTime, 0.5f);
    EXPECT_FALSE(copy.tweener.valid());
    EXPECT_FALSE(copy.isInUse);
    copy.tweenStop();
    EXPECT_TRUE(set().tweener.valid()) << "stopping the copy leaves the original's tween alone";
}

TEST_F(TweenSet, ATweenOutlivesTheSetThatStartedIt) {
    {
        std::vector<DoTweenSet> sets(1);
        sets[0].DOMove(box(), {4, 0, 0}, 1, engine::Ease::Linear);
        // Growing from 1 to 8 reallocates. std::vector moves elements only if their move
        // constructor is noexcept and otherwise copies them, and a copy would lose isInUse, which
        // the next line checks.
        sets.resize(8);  // moves the set
        EXPECT_TRUE(sets[0].isInUse);
        world.stepSeconds(0.5f);
    }
    // The sets were destroyed halfway through the move. Its completion now comes with no set left
    // to clear, and must still bring the box to 4.
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(boxX(), 4) << "the move plays on; its end no longer reaches the set";
}

TEST_F(TweenSet, SceneDataDefaultsAreMinusOne) {
    DoTweenSet fresh;
    EXPECT_EQ(fresh.startValue, -1);
    EXPECT_EQ(fresh.endValue, -1);
    EXPECT_EQ(fresh.delayTime, -1);
    EXPECT_EQ(fresh.ease, engine::Ease::Unset);
    EXPECT_EQ(set().startValue, -1) << "a field left out of scene data";
    EXPECT_EQ(set().delayTime, 0.5f);
}

} // namespace
} // namespace qmr::test
