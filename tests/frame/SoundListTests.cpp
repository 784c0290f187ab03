// Emitter parameters and the class-wide list of playing emitters.
#include "StageScene.h"

namespace qmr::test {
namespace {

// Checks that an emitter sets only the parameters it already lists, and that stopping or
// destroying emitters takes them off RuntimeManager::FSoundList. The list tests enter emitters by
// hand instead of playing them, so the contents are known beforehand. The list is class-wide, and
// StageTest clears it around each test so that no entry from a finished world reaches the next
// one.
class SoundList : public StageTest {};

TEST_F(SoundList, ParametersMustBeListedToBeSet) {
    world.load(scene({object("fx", {component("StudioEventEmitter", {{"Params",
                                                                    {{{"Name", "wind"}, {"Value", 0.2}},
                                                                     {{"Name", "rain"}, {"Value", 0}},
                                                                     {{"Name", "wind"}, {"Value", 0.4}}}}})})}));
    StudioEventEmitter& fx = world.get<StudioEventEmitter>("fx");
    fx.SetParameter("wind", 0.7f);
    EXPECT_FLOAT_EQ(fx.Params[0].Value, 0.7f);
    EXPECT_FLOAT_EQ(fx.Params[2].Value, 0.7f) << "every entry of that name is set";
    EXPECT_FLOAT_EQ(fx.Params[1].Value, 0);
    // An unlisted name is logged and dropped: reading it back gives 0 and Params stays at three
    // entries.
    fx.SetParameter("speed", 3);
    EXPECT_TRUE(world.log.contains("FMOD 변수명 없습니다speed"));
    EXPECT_FLOAT_EQ(fx.getParameter("speed"), 0);
    EXPECT_EQ(fx.Params.size(), 3u);
}

TEST_F(SoundList, StopAllStopsEveryListedEmitterOnce) {
    std::vector<Json> objects;
    for (const char* id : {"a", "b", "c", "d"}) objects.push_back(object(id, {component("StudioEventEmitter")}));
    world.load(scene(objects));
    for (const char* id : {"a", "b", "c", "d"}) RuntimeManager::FSoundList.push_back(&world.get<StudioEventEmitter>(id));
    // With b entered twice, five entries stand for four emitters, and one call must still empty
    // the list.
    RuntimeManager::FSoundList.push_back(&world.get<StudioEventEmitter>("b"));
    RuntimeManager::FSoundStop();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    RuntimeManager::FSoundStop();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
}

TEST_F(SoundList, StopAndDestructionTakeAnEmitterOffTheList) {
    world.load(scene({object("a", {component("StudioEventEmitter")}), object("b", {component("StudioEventEmitter")})}));
    StudioEventEmitter& a = world.get<StudioEventEmitter>("a");
    StudioEventEmitter& b = world.get<StudioEventEmitter>("b");
    RuntimeManager::FSoundList = {&a, &b};
    a.Stop();
    ASSERT_EQ(RuntimeManager::FSoundList.size(), 1u);
    EXPECT_EQ(RuntimeManager::FSoundList[0].get(), &b);
    // No step follows, so the destruction itself must unlist b.
    engine::destroyImmediate(world.object("b"));
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    EXPECT_FALSE(a.IsPlaying());
}

} // namespace
} // namespace qmr::test
