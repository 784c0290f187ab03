/*
 * Small helper components change the hierarchy from inside onDisable, onDestroy or update, so that
 * an object is moved, killed or created while a destroy is pending or running. The tests then read
 * the outcome from Refs, which turn null when their target is gone, and from the object count, the
 * journal and the log. Where only teardown calls matter, a frame is stepped and the journal
 * cleared first, which keeps start and update calls out of the expected list.
 */
#include "Probe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// Moves `child` to the scene's roots from inside its own destroy calls.
struct Releaser : engine::Behaviour {
    engine::Ref<engine::GameObject> child;
    // Picks the one hook that tries the move; the other does nothing, so a run makes a single
    // attempt. Set it before the destroy.
    bool inDisable = true;
    void onDisable() override {
        if (inDisable && child) child->transform().setParent(nullptr);
    }
    void onDestroy() override {
        if (!inDisable && child) child->transform().setParent(nullptr);
    }
};

// Destroys `child` at once from inside its own onDestroy.
struct ChildKiller : engine::Behaviour {
    engine::Ref<engine::GameObject> child;
    void onDestroy() override {
        // The child is already due to go with its parent, so this asks for its destroy a second
        // time while the parent's is still running.
        if (child) engine::destroyImmediate(*child);
    }
};

// Runs `act` once, in its first update.
struct Once : engine::Behaviour {
    std::function<void()> act;
    void update() override {
        if (!act) return;
        // The action is taken out and act cleared before the call, so later updates return early.
        // The explicit null is needed because a moved-from std::function is not guaranteed to be
        // empty.
        auto run = std::move(act);
        act = nullptr;
        run();
    }
};

// Every object reachable from the scene roots, so freed ones show up under the sanitizer.
size_t reachable(const engine::Scene& scene) {
    size_t n = 0;
    scene.visit([&](engine::GameObject& o) {
        // Reading the name touches the object's own memory, which merely counting visits would not
        // do.
        n += o.name().empty() ? 0 : 1;
        return true;
    });
    return n;
}

} // namespace

TEST(Destroy, ChildMovedOutDuringItsParentsDestroyIsDestroyedWithIt) {
    struct Case {
        const char* name;
        bool inDisable;
        bool immediate;
    };
    const Case cases[] = {
        {"moved in onDisable, deferred destroy", true, false},
        {"moved in onDestroy, deferred destroy", false, false},
        {"moved in onDisable, immediate destroy", true, true},
        {"moved in onDestroy, immediate destroy", false, true},
    };
    // A new engine for each case keeps the object and log counts from carrying over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineTest t;
        engine::GameObject& parent = t.scene.createObject("parent");
        engine::GameObject& child = t.scene.createObject("child", &parent.transform());
        t.probe(child, "child");
        auto& releaser = parent.addComponent<Releaser>();
        releaser.child = &child;
        releaser.inDisable = c.inDisable;
        // The plain reference dangles once the child is destroyed, so the later check goes through
        // a Ref.
        engine::Ref<engine::GameObject> childRef(&child);
        t.engine.step();
        journal().clear();
        if (c.immediate) engine::destroyImmediate(parent);
        else engine::destroy(parent);
        // The first frame carries out a deferred destroy; the second would show any call still
        // reaching the dead objects.
        t.engine.stepFrames(2);
        EXPECT_FALSE(childRef) << "the child goes with its parent";
        EXPECT_EQ(t.scene.objectCount(), 0u);
        EXPECT_EQ(reachable(t.scene), 0u);
        EXPECT_EQ(journal(), (Strings{"child.onDisable", "child.onDestroy"}));
        // The attempted move is refused and logged once, whichever hook made it, and that is why
        // the child still goes with its parent.
        EXPECT_EQ(t.log.count("child: cannot change parent while it is being destroyed"), 1);
    }
}

TEST(Destroy, ChildDestroyedAtOnceFromItsParentsDestroyIsFreedOnce) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "parent destroyed at once" : "parent destroyed at the end of the frame");
        EngineTest t;
        engine::GameObject& keeper = t.scene.createObject("keeper");
        engine::GameObject& parent = t.scene.createObject("parent");
        engine::GameObject& child = t.scene.createObject("child", &parent.transform());
        t.probe(child, "child");
        parent.addComponent<ChildKiller>().child = &child;
        t.engine.step();
        journal().clear();
        if (immediate) engine::destroyImmediate(parent);
        else engine::destroy(parent);
        t.engine.step();
        // One pair of calls, although both the parent's destroy and ChildKiller ask for the
        // child's end.
        EXPECT_EQ(journal(), (Strings{"child.onDisable", "child.onDestroy"}));
        EXPECT_EQ(t.scene.objectCount(), 1u);
        // Freed slots are handed out once each: two new objects live side by side.
        engine::Ref<engine::GameObject> a(&t.scene.createObject("a"));
        engine::Ref<engine::GameObject> b(&t.scene.createObject("b"));
        t.engine.step();
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(a->name(), "a");
        EXPECT_EQ(b->name(), "b");
        EXPECT_EQ(t.scene.objectCount(), 3u);
        // The keeper stays first and the new objects follow in the order they were made, with no
        // trace of the dead parent or child among the roots.
        EXPECT_EQ(t.scene.rootObjects(), (std::vector<engine::GameObject*>{&keeper, a.get(), b.get()}));
    }
}

TEST(Destroy, ChildMovedOutBeforeTheDestroyRunsIsSavedAndLivesOn) {
    EngineTest t;
    engine::GameObject& parent = t.scene.createObject("parent");
    engine::GameObject& saved = t.scene.createObject("saved", &parent.transform());
    engine::GameObject& doomed = t.scene.createObject("doomed", &parent.transform());
    engine::GameObject& grandchild = t.scene.createObject("grandchild", &saved.transform());
    engine::GameObject& joiner = t.scene.createObject("joiner");
    t.probe(saved, "saved");
    t.probe(grandchild, "grandchild");
    t.probe(doomed, "doomed");
    t.probe(joiner, "joiner");
    // Made last, so its update comes after those of the probes in the same frame.
    auto& driver = t.scene.createObject("driver").addComponent<Once>();
    // Capturing locals by reference is fine because the action runs inside step, while this test's
    // scope is still open.
    driver.act = [&] {
        // Marks the parent and all below it: saved, grandchild and doomed. The next line gives
        // doomed a destroy of its own, which leaving the parent does not cancel.
        engine::destroy(parent);
        engine::destroy(doomed);
        EXPECT_TRUE(saved.markedDestroyed());
        // The destroy is only pending here and runs at the end of the frame, so these moves are
        // accepted, unlike ones made from onDisable or onDestroy.
        saved.transform().setParent(nullptr);
        doomed.transform().setParent(nullptr);
        joiner.transform().setParent(&parent.transform());
        EXPECT_FALSE(saved.markedDestroyed()) << "leaving a subtree marked for destroy unmarks";
        EXPECT_FALSE(grandchild.markedDestroyed());
        EXPECT_NE(grandchild.getComponent<Probe>(), nullptr);
        EXPECT_TRUE(doomed.markedDestroyed()) << "its own destroy still stands";
        EXPECT_TRUE(joiner.markedDestroyed()) << "joining a subtree marked for destroy marks";
    };
    // Taken before stepping, since the references to doomed and joiner dangle after the first
    // frame.
    engine::Ref<engine::GameObject> savedRef(&saved), grandRef(&grandchild), doomedRef(&doomed), joinerRef(&joiner);
    t.engine.step();
    t.engine.step();
    EXPECT_TRUE(savedRef);
    EXPECT_TRUE(grandRef);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(joinerRef);
    // Only the survivors' updates are collected. Doomed and joiner also update in frame 1, before
    // they are marked, and the suffix test leaves out lateUpdate because of its capital U.
    Strings updates;
    for (const std::string& line : journal())
        if (line.ends_with(".update") && !line.starts_with("doomed") && !line.starts_with("joiner"))
            updates.push_back(line);
    // Frame 1: both update before the driver marks them; frame 2: they update again, unmarked.
    EXPECT_EQ(updates, (Strings{"saved.update", "grandchild.update", "saved.update", "grandchild.update"}));
    EXPECT_EQ(t.log.count("saved: cannot change parent while it is being destroyed"), 0);
    // Saved, grandchild and driver remain.
    EXPECT_EQ(t.scene.objectCount(), 3u);
}

TEST(Destroy, NothingJoinsAnObjectWhoseDestroyIsRunning) {
    // From the dying object's onDestroy: move a live object below it, and make one below it.
    struct Gatherer : engine::Behaviour {
        engine::Ref<engine::GameObject> other;
        engine::Ref<engine::GameObject> spawned;
        void onDestroy() override {
            // Refused, so the live object keeps its place among the roots and outlives the parent.
            if (other) other->transform().setParent(&transform());
            // The object is still made when its parent is refused; it becomes a root instead.
            spawned = &gameObject().scene().createObject("spawned", &transform());
        }
    };
    EngineTest t;
    engine::GameObject& parent = t.scene.createObject("parent");
    engine::GameObject& other = t.scene.createObject("other");
    t.probe(other, "other");
    auto& gatherer = parent.addComponent<Gatherer>();
    gatherer.other = &other;
    engine::Ref<engine::GameObject> otherRef(&other);
    t.engine.step();
    // Runs onDestroy before returning, so the checks below need no further frame.
    engine::destroyImmediate(parent);
    ASSERT_TRUE(otherRef);
    EXPECT_EQ(other.transform().parent(), nullptr);
    EXPECT_EQ(t.log.count("other: cannot be parented under parent, which is being destroyed"), 1);
    EXPECT_EQ(t.log.count("spawned: cannot be made under parent, which is being destroyed"), 1);
    ASSERT_EQ(t.scene.rootObjects().size(), 2u);
    EXPECT_EQ(t.scene.rootObjects()[1]->name(), "spawned");
    journal().clear();
    t.engine.step();
    // No start is listed, because other had it in the frame before the destroy. Its normal calls
    // show that the refused move left it working.
    EXPECT_EQ(journal(), (Strings{"other.update", "other.lateUpdate"}));
}
