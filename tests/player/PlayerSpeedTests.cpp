// Walking speed: slow-downs, their smooth removal, direct changes and the speed ramp.
#include "PlayerScene.h"

#include <memory>

namespace qmr::test {
namespace {

// No test here sends the player anywhere. Each one reads playerSpeed and its inputs directly, and
// so the fixture builds a player without an Animator.
class PlayerSpeedTest : public PlayerTest {
protected:
    void SetUp() override {
        Parts p;
        p.animator = false;
        load({floorObject(), playerObject("player", {0, 0, -5}, p)});
    }
    /// Lists `r` at 0.5 and starts its smooth removal over 2 s.
    void listAndFade(SpeedReduction& r) {
        // The value has to be set before the add, because listing the record is what brings the
        // speed to 1 - 0.5 = 0.5, the level the fade then starts from.
        r.reductionSpeed = 0.5f;
        player().reductionSpeedAdd(r);
        player().reductionSpeedRemove(r, 2);
    }
};

// The rule is max(0, 1 - sum of reductions) * changer. For 0.3, 0.5 and 0.4 the sum is 1.2, so the
// bracket is held at 0 and a changer of 2 still gives 0. For 0.25 it is 0.75 * 2 = 1.5.
TEST_F(PlayerSpeedTest, SpeedIsOneLessTheListedSlowDownsNeverBelowZeroTimesTheChanger) {
    struct Case {
        const char* name;
        std::vector<float> reductions;
        float changer;
        float speed;
    };
    const Case cases[] = {
        {"nothing listed", {}, 1, 1},
        {"0.3 and 0.5", {0.3f, 0.5f}, 1, 0.2f},
        {"0.4 more is not negative", {0.3f, 0.5f, 0.4f}, 1, 0},
        {"the changer multiplies after the clamp", {0.3f, 0.5f, 0.4f}, 2, 0},
        {"the changer alone", {0.25f}, 2, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCtrl& p = player();
        // Sized once, before any record is listed: records are told apart by identity, so growing
        // the vector later would move them away from the listed ones.
        std::vector<SpeedReduction> records(c.reductions.size());
        p.playerSpeedChange(c.changer, false, 0);
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].reductionSpeed = c.reductions[i];
            p.reductionSpeedAdd(records[i]);
        }
        EXPECT_FLOAT_EQ(p.playerSpeed, c.speed);
        // All cases share one player, so each must unlist its records. A removal over 0 s acts at
        // once and leaves the changer alone in the speed.
        for (SpeedReduction& r : records) p.reductionSpeedRemove(r, 0);
        EXPECT_FLOAT_EQ(p.playerSpeed, c.changer);
    }
}

TEST_F(PlayerSpeedTest, ARecordIsListedOnceAndAnUnlistedRemovalChangesNothing) {
    PlayerCtrl& p = player();
    SpeedReduction r;
    r.reductionSpeed = 0.3f;
    p.reductionSpeedAdd(r);
    p.reductionSpeedAdd(r);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.7f);
    SpeedReduction copy = r;  // another record with the same value
    // Equal values do not merge: 1 - 0.3 - 0.3 = 0.4.
    p.reductionSpeedAdd(copy);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.4f);
    p.reductionSpeedRemove(copy, 0);
    p.reductionSpeedRemove(copy, 0);
    p.reductionSpeedRemove(copy, 1);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.7f);
    EXPECT_EQ(p.speedReductions.size(), 1u);
}

TEST_F(PlayerSpeedTest, ADirectChangeHoldsOnlyUntilTheNextRecomputation) {
    PlayerCtrl& p = player();
    p.playerSpeedChange(0.5f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f);
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f);
    // Had the direct change been kept as a factor, this add would give 0.8 * 0.5 = 0.4. The
    // expected 0.8 shows it was simply overwritten.
    SpeedReduction r;
    r.reductionSpeed = 0.2f;
    p.reductionSpeedAdd(r);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.8f);
}

TEST_F(PlayerSpeedTest, ASmoothRemovalRaisesTheSpeedOverItsGameTimeAndRestoresTheRecord) {
    PlayerCtrl& p = player();
    SpeedReduction r;
    listAndFade(r);
    float last = p.playerSpeed;
    // Thirty frames make one second, half of the fade, so the reduction has gone from 0.5 to about
    // 0.25.
    for (int frame = 0; frame < 30; ++frame) {
        world.step();
        EXPECT_GE(p.playerSpeed, last);
        last = p.playerSpeed;
    }
    EXPECT_NEAR(p.playerSpeed, 0.75f, 0.03f) << "halfway after one second of two";
    p.reductionSpeedAdd(r);  // still listed: nothing changes
    EXPECT_EQ(p.speedReductions.size(), 1u);

    // Held while the game time stands.
    world.engine.time().setTimeScale(0);
    // Ten frames pass but no game time does, so a fade that counted frames would move here.
    world.step(10);
    EXPECT_NEAR(p.playerSpeed, last, 1e-5f);
    world.engine.time().setTimeScale(1);

    // One second of the fade is left; the extra 0.2 s covers rounding to whole frames.
    world.stepSeconds(1.2f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 1);
    EXPECT_TRUE(p.speedReductions.empty());
    EXPECT_FLOAT_EQ(r.reductionSpeed, 0.5f);
    p.reductionSpeedAdd(r);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f);
}

TEST_F(PlayerSpeedTest, ASecondSmoothRemovalDuringTheFadeIsIgnoredAndTheRecordKeepsItsValue) {
    PlayerCtrl& p = player();
    SpeedReduction r;
    listAndFade(r);
    world.stepSeconds(1);
    // The record holds about 0.25 now. A second fade starting here would take that as the value to
    // restore and would end at 3 s instead of 2 s.
    p.reductionSpeedRemove(r, 2);
    world.stepSeconds(1.2f);
    EXPECT_TRUE(p.speedReductions.empty());
    EXPECT_FLOAT_EQ(r.reductionSpeed, 0.5f) << "not the half-faded value";
    world.stepSeconds(2);
    EXPECT_FLOAT_EQ(r.reductionSpeed, 0.5f);
    p.reductionSpeedAdd(r);
    world.stepSeconds(1);
    EXPECT_EQ(p.speedReductions.size(), 1u) << "no second fade unlists it later";
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f);
}

TEST_F(PlayerSpeedTest, AnImmediateRemovalDuringAFadeEndsItAndRestoresTheRecord) {
    PlayerCtrl& p = player();
    SpeedReduction r;
    listAndFade(r);
    world.stepSeconds(1);
    p.reductionSpeedRemove(r, 0);
    EXPECT_FLOAT_EQ(r.reductionSpeed, 0.5f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 1);
    p.reductionSpeedAdd(r);
    // Runs past the moment when the cancelled fade would have ended and unlisted the record again.
    world.stepSeconds(2);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f) << "the ended fade does not come back";
}

TEST_F(PlayerSpeedTest, ARecordThatGoesAwayIsDroppedEvenDuringItsFade) {
    PlayerCtrl& p = player();
    // Heap records let the test end their lifetime while the player still lists them, one at its
    // full value and one in mid-fade.
    auto owned = std::make_unique<SpeedReduction>();
    owned->reductionSpeed = 0.4f;
    auto fading = std::make_unique<SpeedReduction>();
    fading->reductionSpeed = 0.2f;
    p.reductionSpeedAdd(*owned);
    p.reductionSpeedAdd(*fading);
    p.reductionSpeedRemove(*fading, 1);
    world.step(5);
    owned.reset();
    fading.reset();
    world.stepSeconds(1.5f);
    EXPECT_TRUE(p.speedReductions.empty());
    EXPECT_FLOAT_EQ(p.playerSpeed, 1);
}

TEST_F(PlayerSpeedTest, TheSpeedRampMovesTheChangerLinearlyAndEndsExactly) {
    PlayerCtrl& p = player();
    p.playerSpeedChange(2, true, 1);
    world.stepSeconds(0.5f);
    // Halfway from 1 to 2. The tolerance is slightly more than one frame's step of 1/30.
    EXPECT_NEAR(p.playerSpeedChanger, 1.5f, 0.04f);
    EXPECT_FLOAT_EQ(p.playerSpeed, p.playerSpeedChanger);
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(p.playerSpeedChanger, 2);
    EXPECT_FLOAT_EQ(p.playerSpeed, 2);
}

TEST_F(PlayerSpeedTest, ARampDownNeverOvershootsBelowItsEnd) {
    PlayerCtrl& p = player();
    // At 30 frames a second this is 1.5 frames, so without a stop at the end value the second
    // frame would give 1 - 0.067 / 0.05, about -0.33.
    p.playerSpeedChange(0, true, 0.05f);  // not a whole number of frames
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_GE(p.playerSpeedChanger, 0);
        EXPECT_GE(p.playerSpeed, 0);
        world.step();
    }
    EXPECT_FLOAT_EQ(p.playerSpeed, 0);
}

TEST_F(PlayerSpeedTest, ALaterChangeSupersedesARunningRamp) {
    PlayerCtrl& p = player();
    p.playerSpeedChange(2, true, 1);
    world.stepSeconds(0.3f);
    p.playerSpeedChange(0.5f, false, 0);
    // Long enough for the old ramp to have reached 2 if it were still running.
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(p.playerSpeedChanger, 0.5f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 0.5f);
}

} // namespace
} // namespace qmr::test
