// The self-destroying object and the retired particle controller.
#include "support/World.h"

#include "frame/GameManager.h"
#include "gimmicks/ParticleManager.h"
#include "gimmicks/selfDestroy.h"

#include <nlohmann/json.hpp>

namespace qmr::test {
namespace {

using Json = nlohmann::json;

// With no fields given, selfDestroy receives an empty object and falls back to its own delay,
// which the first case below relies on.
std::string sparkScene(Json fields = Json::object()) {
    return Json{{"scene", "Sparks"},
                {"objects", {{{"id", "spark"}, {"name", "spark"}, {"components", {{{"type", "selfDestroy"}, {"fields", fields}}}}}}}}
        .dump();
}

TEST(selfDestroy, RemovesItsObjectAfterTheDelay) {
    struct Case {
        const char* name;
        Json fields;
        bool stopTime;   // time scale 0 for the first second
        bool deactivate; // the object goes inactive at once
        // Measured on the unscaled clock, so time spent at scale 0 counts here although the delay
        // itself does not advance: 1 second stopped plus a 0.5 delay gives 1.5.
        double goneAt;   // unscaled seconds
    };
    const Case cases[] = {
        {"one second by default", Json::object(), false, false, 1.0},
        {"the designer's delay", {{"delayInSecond", 0.5}}, false, false, 0.5},
        {"the delay stands still while time is stopped", {{"delayInSecond", 0.5}}, true, false, 1.5},
        {"an inactive object still goes", {{"delayInSecond", 0.5}}, false, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(sparkScene(c.fields));
        // Held as a Ref, not a plain reference, because the object is tested after its
        // destruction; the Ref then reads false.
        engine::Ref<engine::GameObject> spark = &world.object("spark");
        if (c.deactivate) spark->setActive(false);
        if (c.stopTime) {
            world.engine.time().setTimeScale(0);
            world.stepSeconds(1);
            world.engine.time().setTimeScale(1);
        }
        // Stops 0.1 seconds short of goneAt, then the 0.15 step below passes it by 0.05. In the
        // stopped case about 1 second has already gone, so this steps 1.5 - 1 - 0.1 = 0.4.
        // Subtracting the clock lets one formula serve the stopped and the running cases.
        world.stepSeconds(static_cast<float>(c.goneAt - world.engine.time().unscaledTime() - 0.1));
        EXPECT_TRUE(spark) << "not before the delay";
        world.stepSeconds(0.15f);
        EXPECT_FALSE(spark);
    }
}

TEST(selfDestroy, AnObjectMadeInactiveGoesOnceItIsFirstActivated) {
    World world;
    Json scene = {{"scene", "Sparks"},
                  {"objects", {{{"id", "spark"}, {"name", "spark"}, {"active", false},
                                {"components", {{{"type", "selfDestroy"}, {"fields", {{"delayInSecond", 0.5}}}}}}}}}};
    world.load(scene.dump());
    engine::Ref<engine::GameObject> spark = &world.object("spark");
    // Twice the delay, so a countdown that began at load would already have destroyed the object.
    world.stepSeconds(1);
    EXPECT_TRUE(spark) << "its creation step has not run yet";
    spark->setActive(true);
    // Counted from the activation: 0.6 covers the 0.5 delay.
    world.stepSeconds(0.6f);
    EXPECT_FALSE(spark);
}

TEST(ParticleManager, SaysItIsUnusedAndTakesNoNoticeOfStoppedTime) {
    World world;
    Json scene = {{"scene", "Stage"},
                  {"objects", {{{"id", "gm"}, {"name", "gm"}, {"components", {{{"type", "GameManager"}}}}},
                               {{"id", "fx"}, {"name", "fx"}, {"components", {{{"type", "ParticleManager"}}}}}}}};
    world.load(scene.dump());
    world.step();
    ParticleManager& fx = *world.object("fx").getComponent<ParticleManager>();
    EXPECT_TRUE(world.log.contains("이거 지금 안써요"));
    EXPECT_TRUE(fx.firstStart) << "registered for stopping time";
    // Goes through the manager's own stop, then its start, and fx must keep isTimeStop false after
    // both.
    GameManager::instens->stopTime();
    EXPECT_FALSE(fx.isTimeStop);
    GameManager::instens->startTime();
    EXPECT_FALSE(fx.isTimeStop);
}

} // namespace
} // namespace qmr::test
