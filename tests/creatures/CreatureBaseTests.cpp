// The ride base, the scorpion's hidden flag and the creature command interfaces as components
// answer them.
#include "support/GimmickKinds.h"
#include "support/World.h"

#include "creatures/ScorpionCtrl.h"
#include "player/PlayerCtrl.h"
#include "reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qmr::test {
namespace {

using Json = nlohmann::json;

// Wraps the objects in the scene envelope and serializes them, because the world loads a scene
// from text.
std::string scene(Json objects) { return Json{{"scene", "Creatures"}, {"objects", objects}}.dump(); }

TEST(CreatureRegistry, TheBasesAndTheScorpionAreSceneTypes) {
    for (const char* name : {"RideParent", "ScorpionCtrl", "NewAI_TransMove", "NewAI_RootMotion", "EventObject", "SEventObject", "EventObjectRotateBox",
                             "EventTrigger", "StoryManagerBase"}) {
        // The trace puts the type name into a failure message, and EXPECT lets the loop go on, so
        // one run reports every missing name.
        SCOPED_TRACE(name);
        EXPECT_NE(engine::TypeRegistry::instance().find(name), nullptr);
    }
}

TEST(ScorpionCtrl, TheHiddenFlagLoadsAndDefaultsOff) {
    World world;
    // Object "a" writes the flag, while "b" has no fields object at all, so its check covers the
    // member's default and not a false read from the scene.
    world.load(scene({{{"id", "a"}, {"name", "a"}, {"components", {{{"type", "ScorpionCtrl"}, {"fields", {{"isHide", true}}}}}}},
                      {{"id", "b"}, {"name", "b"}, {"components", {{{"type", "ScorpionCtrl"}}}}}}));
    EXPECT_TRUE(world.get<ScorpionCtrl>("a").isHide);
    EXPECT_FALSE(world.get<ScorpionCtrl>("b").isHide);
}

TEST(RideParent, TheBaseRideChoiceOnlyLogs) {
    World world;
    // Brace depth matters here: nlohmann makes an object of a list whose elements are all
    // string-led pairs and an array of any other list. The components value needs one level for
    // the array and one for the component inside it.
    world.load(scene({{{"id", "ride"}, {"name", "ride"}, {"components", {{{"type", "TestRide"}}}}},
                      {{"id", "hero"}, {"name", "hero"}, {"components", {{{"type", "PlayerCtrl"}}}}}}));
    TestRide& ride = world.get<TestRide>("ride");
    ride.rideChoice(&world.get<PlayerCtrl>("hero"));
    // Comparing the whole list also proves that the choice was recorded once and that nothing else
    // was called.
    EXPECT_EQ(ride.calls, std::vector<std::string>{"rideChoice hero"});
    std::vector<std::string> t = world.logTexts();
    EXPECT_NE(std::find(t.begin(), t.end(), "사용하지 않습니다"), t.end());
}

TEST(CreatureInterfaces, CallersFindEachInterfaceOnTheObjectsComponents) {
    World world;
    world.load(scene({{{"id", "ride"}, {"name", "ride"}, {"components", {{{"type", "TestRide"}}}}},
                      {{"id", "beast"}, {"name", "beast"}, {"components", {{{"type", "TestCreature"}}}}},
                      {{"id", "bare"}, {"name", "bare"}, {"components", {{{"type", "ScorpionCtrl"}}}}}}));
    engine::GameObject& ride = world.object("ride");
    engine::GameObject& beast = world.object("beast");
    engine::GameObject& bare = world.object("bare");
    // The lookup goes by C++ base class, so a TestRide component answers for RideParent and for
    // ISpeedChanger without either being named in the scene.
    EXPECT_NE(ride.getComponent<RideParent>(), nullptr);
    EXPECT_NE(ride.getComponent<ISpeedChanger>(), nullptr);
    EXPECT_EQ(ride.getComponent<I_PlayableSet>(), nullptr);
    EXPECT_NE(beast.getComponent<I_PlayableSet>(), nullptr);
    EXPECT_EQ(beast.getComponent<I_PlayableSet>()->getTransfrom(), &beast.transform());
    EXPECT_NE(beast.getComponent<I_AIStateChange>(), nullptr);
    EXPECT_NE(beast.getComponent<ResetActionTAG>(), nullptr);
    EXPECT_EQ(beast.getComponent<RideParent>(), nullptr);
    // An object that has a component but not the interface gives null, so callers have to test the
    // result before using it.
    EXPECT_EQ(bare.getComponent<ISpeedChanger>(), nullptr);

    // Setter and getter are reached through separate lookups, so the target has to be kept in the
    // component itself.
    beast.getComponent<ITargetChanger>()->setTargetTran(&ride.transform());
    EXPECT_EQ(beast.getComponent<ITargetChanger>()->getTargetTran(), &ride.transform());
}

} // namespace
} // namespace qmr::test
