/*
 * Probes write their label and the hook name to a journal, and the tests compare it with the full
 * expected call order. On an active object awake and onEnable run as soon as a component is added,
 * unless the scene is constructing, when finishConstruction runs them later. Stepping the engine
 * brings start, update and lateUpdate, and carries out pending destroys at the end of the frame.
 * Many tests clear the journal between phases so that each list covers one phase.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace coretest;
using Strings = std::vector<std::string>;

TEST(LifeCycle, ConstructedObjectsWakeInSceneOrderAndStartBeforeFirstUpdate) {
    EngineTest t;
    t.scene.constructing = true;
    engine::GameObject& a = t.scene.createObject("a");
    engine::GameObject& child = t.scene.createObject("child", &a.transform());
    engine::GameObject& b = t.scene.createObject("b");
    // Components added in reverse, so only scene order can give the expected sequence.
    t.probe(b, "b");
    t.probe(child, "child");
    t.probe(a, "a");
    t.scene.constructing = false;
    EXPECT_TRUE(journal().empty()) << "nothing wakes while the scene is constructing";
    // Only the roots are passed, yet the child wakes too, after its parent a and before the next
    // root b.
    t.engine.finishConstruction(t.scene.rootObjects());
    EXPECT_EQ(journal(), (Strings{"a.awake", "a.onEnable", "child.awake", "child.onEnable", "b.awake", "b.onEnable"}));
    journal().clear();
    t.engine.step();
    // Waking finishes one component before the next, while a frame goes phase by phase: all
    // starts, then all updates, then all late updates.
    EXPECT_EQ(journal(), (Strings{"a.start", "child.start", "b.start", "a.update", "child.update", "b.update",
                                  "a.lateUpdate", "child.lateUpdate", "b.lateUpdate"}));
}

TEST(LifeCycle, InactiveObjectAwakesOnFirstActivationOnly) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    // Must come before the probe is added, or the probe would wake at once.
    o.setActive(false);
    t.probe(o, "p");
    t.engine.step();
    EXPECT_TRUE(journal().empty());
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    // The second activation gives onEnable alone, since awake has already been spent.
    EXPECT_EQ(journal(), (Strings{"p.awake", "p.onEnable", "p.onDisable", "p.onEnable"}));
}

TEST(LifeCycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : engine::Behaviour {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            Probe& p = gameObject().addComponent<Probe>();
            // The label is set after addComponent has already run awake and onEnable, so those two
            // are logged under the default "probe" and the later calls under "late".
            p.label = "late";
        }
    };
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    o.addComponent<Spawner>();
    t.engine.step();
    // awake and onEnable run at once; start and update wait for the next frame.
    EXPECT_EQ(journal(), (Strings{"probe.awake", "probe.onEnable"}));
    journal().clear();
    t.engine.step();
    EXPECT_EQ(journal(), (Strings{"late.start", "late.update", "late.lateUpdate"}));
}

TEST(LifeCycle, DisabledComponentGetsAwakeButNoEnableOrStart) {
    EngineTest t;
    t.scene.constructing = true;
    engine::GameObject& o = t.scene.createObject("o");
    Probe& p = t.probe(o, "p");
    // Done before finishConstruction, so the component is already disabled when its awake comes.
    p.setEnabled(false);
    t.scene.constructing = false;
    t.engine.finishConstruction(t.scene.rootObjects());
    t.engine.step();
    EXPECT_EQ(journal(), (Strings{"p.awake"}));
    journal().clear();
    p.setEnabled(true);
    t.engine.step();
    // Enabling calls onEnable, and the start held back earlier comes in the following frame, ahead
    // of the first update.
    EXPECT_EQ(journal(), (Strings{"p.onEnable", "p.start", "p.update", "p.lateUpdate"}));
}

TEST(LifeCycle, DestroyIsDeferredToTheEndOfTheFrameAndMarkedObjectsGetNoCalls) {
    struct Killer : engine::Behaviour {
        engine::Ref<engine::GameObject> victim;
        void update() override {
            if (victim) engine::destroy(*victim);
        }
    };
    EngineTest t;
    engine::GameObject& k = t.scene.createObject("k");
    engine::GameObject& v = t.scene.createObject("v");
    t.probe(v, "v");
    engine::Ref<engine::GameObject> ref(&v);
    // The killer's object was made before the victim's, so its update runs first in the frame.
    k.addComponent<Killer>().victim = ref;
    // Drops the victim's awake and onEnable, which ran when its probe was added.
    journal().clear();
    t.engine.step();
    // Killer updates first; the victim's update and lateUpdate are skipped once it is marked.
    EXPECT_EQ(journal(), (Strings{"v.start", "v.onDisable", "v.onDestroy"}));
    EXPECT_FALSE(ref) << "a destroyed object reads as null";
    EXPECT_EQ(t.scene.objectCount(), 1u);
}

namespace {
struct Single : engine::Behaviour {
    // Shared by all instances and kept for the life of the process, so a test must reset it before
    // making any.
    static inline int alive = 0;
    void awake() override {
        if (alive > 0) {
            // The destroy is deferred, so the object still exists while construction finishes, but
            // its mark keeps start from being called. The early return leaves the count at 1.
            engine::destroy(gameObject());
            return;
        }
        ++alive;
    }
    void start() override { journal().push_back(gameObject().name() + ".start"); }
};
} // namespace

TEST(LifeCycle, DuplicateDestroyedInAwakeNeverStarts) {
    EngineTest t;
    Single::alive = 0;
    t.scene.constructing = true;
    t.scene.createObject("first").addComponent<Single>();
    t.scene.createObject("second").addComponent<Single>();
    t.scene.constructing = false;
    t.engine.finishConstruction(t.scene.rootObjects());
    t.engine.stepFrames(2);
    EXPECT_EQ(journal(), (Strings{"first.start"}));
}

TEST(LifeCycle, OnlyOverriddenHooksAreCalled) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    Quiet& q = o.addComponent<Quiet>();
    // The type's hook mask holds the update bit alone, and three frames then give three updates.
    EXPECT_EQ(engine::typeOf<Quiet>().hooks, engine::hookUpdate);
    t.engine.stepFrames(3);
    EXPECT_EQ(q.updates, 3);
}

TEST(LifeCycle, LayerOutsideRangeIsRefusedWithAnError) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    // The valid layer comes first, so the check shows that 32 and -1 leave the 8 untouched. Each
    // refusal adds one log line, giving two.
    o.setLayer(8);
    o.setLayer(32);
    o.setLayer(-1);
    EXPECT_EQ(o.layer(), 8);
    EXPECT_EQ(t.log.lines().size(), 2u);
    EXPECT_EQ(t.log.lines()[0].level, engine::log::Level::error);
}

TEST(LifeCycle, FindWithTagSkipsInactiveObjectsAndFollowsSceneOrder) {
    EngineTest t;
    // Made first and tagged, so it would be the first match if inactive objects were not skipped.
    engine::GameObject& hidden = t.scene.createObject("hidden");
    hidden.setTag("PLAYER");
    hidden.setActive(false);
    engine::GameObject& root = t.scene.createObject("root");
    engine::GameObject& deep = t.scene.createObject("deep", &root.transform());
    deep.setTag("PLAYER");
    engine::GameObject& later = t.scene.createObject("later");
    later.setTag("PLAYER");
    // Deep lies below root, and the search goes down a root's children before it moves on to the
    // next root, so it beats later.
    EXPECT_EQ(engine::GameObject::findWithTag("PLAYER"), &deep);
    EXPECT_EQ(engine::GameObject::findGameObjectsWithTag("PLAYER").size(), 2u);
    EXPECT_EQ(engine::GameObject::findWithTag("NONE"), nullptr);
}

TEST(LifeCycle, SendMessageReachesEveryComponentThatRegisteredTheName) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    t.probe(o, "one");
    t.probe(o, "two");
    o.addComponent<Quiet>();
    journal().clear();
    EXPECT_TRUE(o.sendMessage("ping"));
    // The argument reaches the method and shows in the journal as the trailing 7.
    EXPECT_TRUE(o.sendMessage("pingWith", 7));
    EXPECT_EQ(journal(), (Strings{"one.ping", "two.ping", "one.ping 7", "two.ping 7"}));
    EXPECT_FALSE(o.sendMessage("nope"));
    EXPECT_EQ(t.log.count("o: no component has a method named nope"), 1);
}

TEST(LifeCycle, ParentingKeepsWorldPoseAndFollowsActiveState) {
    EngineTest t;
    engine::GameObject& parent = t.scene.createObject("parent");
    parent.transform().setPosition({1, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    engine::GameObject& child = t.scene.createObject("child");
    child.transform().setPosition({1, 0, 1});
    child.transform().setParent(&parent.transform());
    EXPECT_NEAR(child.transform().position().x, 1, 1e-5);
    EXPECT_NEAR(child.transform().position().z, 1, 1e-5);
    // The child sits at world offset (0, 0, 1) from the parent. Undoing the parent's 90 degree
    // turn about y brings that onto the local x axis as -1.
    EXPECT_NEAR(child.transform().localPosition().x, -1, 1e-5);
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // The child is already below the parent, so this would close a loop; the parent stays a root.
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr) << "a cycle is refused";
}

TEST(LifeCycle, DelayedDestroyWaitsScaledTimeAndHoldsWhileTimeIsStopped) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    engine::Ref<engine::GameObject> ref(&o);
    // Half a second is 15 frames at this step length. Ten frames pass, the 30 at time scale 0 add
    // nothing, and the last five complete the wait.
    engine::destroy(o, 0.5f);
    t.engine.stepFrames(10);
    EXPECT_TRUE(ref);
    t.engine.time().setTimeScale(0);
    t.engine.stepFrames(30);
    EXPECT_TRUE(ref) << "frozen while time is stopped";
    t.engine.time().setTimeScale(1);
    t.engine.stepFrames(5);
    EXPECT_FALSE(ref);
    // A target destroyed by other means first is simply skipped.
    engine::GameObject& other = t.scene.createObject("other");
    // The delayed destroy is still waiting when the object dies on the next line. Five more frames
    // run past its due time of 0.1 seconds, or three frames.
    engine::destroy(other, 0.1f);
    engine::destroyImmediate(other);
    t.engine.stepFrames(5);
    EXPECT_EQ(t.scene.objectCount(), 0u);
}
