// Position tweens whose end moves while they run.
#include "TweenWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::Tween;
using engine::Vector3;
using qmr::test::near;
using qmr::test::TweenWorld;

TEST(FollowTween, EachStepHeadsForWhereTheGoalIsNowAndLandsOnIt) {
    TweenWorld w;
    engine::Transform& walker = w.make("walker").transform();
    engine::Transform& goal = w.make("goal").transform();
    goal.setPosition({10, 0, 0});
    w.tweens.follow(walker, goal, 1).setEase(Ease::Linear);
    w.step(15);
    EXPECT_TRUE(near(walker.position(), {5, 0, 0}));
    goal.setPosition({10, 0, 20});
    // The position is worked out anew from the start value and the share of time gone, not from
    // where the walker stands: 16 of 30 frames on a straight line from the origin to {10, 0, 20},
    // although it stood at {5, 0, 0} one frame before.
    w.step();
    // Half-way plus one frame of the way, towards the goal's new place.
    EXPECT_TRUE(near(walker.position(), Vector3{10, 0, 20} * (16.0f / 30.0f)));
    goal.setPosition({-4, 2, 0});
    w.step(14);
    EXPECT_EQ(walker.position(), (Vector3{-4, 2, 0})) << "the end is exact where the goal is";
}

TEST(FollowTween, AGoalThatIsDestroyedLeavesTheEndWhereItWasLastSeen) {
    TweenWorld w;
    engine::Transform& walker = w.make("walker").transform();
    engine::GameObject& goal = w.make("goal");
    goal.transform().setPosition({0, 0, 6});
    Tween t = w.tweens.follow(walker, goal.transform(), 1);
    w.step(10);
    goal.transform().setPosition({3, 0, 3});
    // This step between the move and the destruction is needed: it is where the tween sees the
    // goal at {3, 0, 3}. The end it keeps is the last one it read.
    w.step();
    engine::destroy(goal);
    w.step(30);
    EXPECT_FALSE(t.valid());
    EXPECT_EQ(walker.position(), (Vector3{3, 0, 3}));
}

TEST(FollowTween, AnyEndFunctionWorksAndAMissingOneIsRefused) {
    TweenWorld w;
    engine::Transform& walker = w.make("walker").transform();
    float height = 1;
    // The function is asked again as the tween runs, so `height`, captured by reference, has to
    // outlive the tween. Changed after 5 of 15 frames, it still decides the landing.
    w.tweens.moveFollowing(walker, [&] { return Vector3{0, height, 0}; }, 0.5f);
    w.step(5);
    height = 4;
    w.step(10);
    EXPECT_EQ(walker.position().y, 4.0f);

    Tween refused = w.tweens.moveFollowing(walker, nullptr, 1);
    EXPECT_FALSE(refused.valid());
    EXPECT_TRUE(w.world.log.contains("A following move of walker needs its end; no tween is made"));
}

} // namespace
