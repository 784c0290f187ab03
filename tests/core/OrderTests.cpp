/*
 * Checks the order in which the engine wakes, updates and loads things, by comparing what probes
 * write to the shared journal, or the list of loaded scenes, with the order expected. One test
 * holds a small scene under construction and wakes it through finishConstruction. Another makes
 * thousands of random changes to the hierarchy and compares each frame with a separate walk of the
 * tree. The last follows a chain of scenes in which an awake asks for the next load. The journal
 * outlives a single engine, so it has to be cleared before a frame is compared.
 */
#include "Probe.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// Enables a behaviour or activates an object from its awake.
struct Enabler : engine::Behaviour {
    engine::Ref<Probe> probe;
    engine::Ref<engine::GameObject> object;
    void awake() override {
        if (probe) probe->setEnabled(true);
        if (object) object->setActive(true);
    }
};

// The lines of the journal that end with `suffix`.
Strings linesEnding(const std::string& suffix) {
    Strings out;
    // The match takes in the dot and the case of the letters, so ".update" keeps "p3.update" and
    // leaves out "p3.lateUpdate".
    for (const std::string& line : journal())
        if (line.ends_with(suffix)) out.push_back(line);
    return out;
}

// What a frame must call, worked out from the hierarchy alone: depth first, components in list
// order, loaded scenes first and the persistent one last.
void expectedCalls(const engine::GameObject& o, const std::string& suffix, Strings& out) {
    // An inactive object hides its whole subtree, so the walk stops here without visiting the
    // children.
    if (!o.activeInHierarchy()) return;
    // A disabled probe is left out on its own: later components and the children of the object
    // still count.
    for (const auto& c : o.components())
        if (auto* p = dynamic_cast<const Probe*>(c.get()); p && p->enabled()) out.push_back(p->label + suffix);
    for (const engine::Transform* child : o.transform().children()) expectedCalls(child->gameObject(), suffix, out);
}

Strings expectedFrame(engine::Engine& engine, const std::string& suffix) {
    Strings out;
    for (engine::Scene* s : engine.scenes().frameScenes())
        for (const engine::GameObject* root : s->rootObjects()) expectedCalls(*root, suffix, out);
    return out;
}

// A scene source whose scenes hold one object that loads `next[name]` (additively) in its awake.
struct Loader : engine::Behaviour {
    std::string next;
    void awake() override {
        if (!next.empty()) engine::Engine::current().scenes().loadScene(next, engine::LoadSceneMode::additive);
    }
};

class ChainSource : public engine::SceneSource {
public:
    std::map<std::string, std::string> next;
    std::unique_ptr<engine::PreparedScene> prepare(const std::string& name, std::vector<std::string>&) override {
        auto p = std::make_unique<engine::PreparedScene>();
        p->name = name;
        return p;
    }
    bool instantiate(const engine::PreparedScene& p, engine::Scene& into, std::vector<std::string>&) override {
        // `next` is filled in after addComponent returns, so this relies on awake being held back
        // until the scene is built; an awake run inside addComponent would find it empty and load
        // nothing. The map's operator[] gives an empty string for a name without a successor,
        // which ends the chain.
        into.createObject(p.name).addComponent<Loader>().next = next[p.name];
        return true;
    }
};

} // namespace

TEST(LifeCycle, AwakeAlwaysComesBeforeOnEnable) {
    enum class Way { enableLater, enableSibling, activateLater, toggleWhileBuilt };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"an earlier awake enables a later behaviour", Way::enableLater},
        {"an awake enables a behaviour after it on the same object", Way::enableSibling},
        {"an earlier awake activates a later object", Way::activateLater},
        {"a behaviour toggled while its scene is built", Way::toggleWhileBuilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineTest t;
        // Holds back awake and onEnable, so the cases can change enabled and active flags before
        // anything has woken.
        t.scene.constructing = true;
        engine::GameObject& a = t.scene.createObject("a");
        auto& enabler = a.addComponent<Enabler>();
        // In the sibling case the probe sits on the enabler's own object, added after it, so the
        // enabler's awake still comes first.
        engine::GameObject& b = c.way == Way::enableSibling ? a : t.scene.createObject("b");
        Probe& p = t.probe(b, "b");
        switch (c.way) {
        case Way::enableLater:
        case Way::enableSibling:
            // The probe starts disabled and is enabled by the enabler's awake, at a moment when
            // its own awake has not run yet; onEnable must not slip in ahead of it.
            p.setEnabled(false);
            enabler.probe = &p;
            break;
        case Way::activateLater:
            b.setActive(false);
            enabler.object = &b;
            break;
        case Way::toggleWhileBuilt:
            // The flag ends where it began, so neither change may leave an extra onEnable behind.
            p.setEnabled(false);
            p.setEnabled(true);
            break;
        }
        EXPECT_TRUE(journal().empty()) << "nothing runs while the scene is built";
        t.scene.constructing = false;
        // Wakes the finished hierarchy from its roots; "a" was created first, so the enabler acts
        // before "b" is reached.
        t.engine.finishConstruction(t.scene.rootObjects());
        EXPECT_EQ(journal(), (Strings{"b.awake", "b.onEnable"}));
    }
}

TEST(SceneOrder, EveryPhaseFollowsTheHierarchyThroughAnySequenceOfChanges) {
    EngineTest t;
    engine::Scene& other = t.engine.scenes().createScene("other");
    // The fixed seed repeats the same changes on every run, so a failing round can be reproduced.
    std::mt19937 rng(20240611);
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<engine::Ref<Probe>> probes;
    int made = 0;
    // A plain remainder is used because the standard distributions may give different numbers on
    // different libraries. `n` must not be zero, which is why the pickers test for an empty list
    // first.
    auto roll = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto pickObject = [&]() -> engine::GameObject* {
        // Destroying an object also takes its descendants, whose references then read as null;
        // they are dropped here before one is picked.
        std::erase_if(objects, [](const auto& r) { return !r; });
        return objects.empty() ? nullptr : objects[roll(objects.size())].get();
    };
    auto pickProbe = [&]() -> Probe* {
        std::erase_if(probes, [](const auto& r) { return !r; });
        return probes.empty() ? nullptr : probes[roll(probes.size())].get();
    };
    // The running number makes each label unique, so two equal lists of lines mean the same probes
    // in the same order.
    auto addProbe = [&](engine::GameObject& o) { probes.emplace_back(&t.probe(o, "p" + std::to_string(made++))); };
    auto make = [&](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& o = s.createObject("o", parent);
        objects.emplace_back(&o);
        addProbe(o);
        return o;
    };
    for (int i = 0; i < 8; ++i) make(t.scene, nullptr);

    for (int round = 0; round < 80; ++round) {
        for (int op = 0; op < 40; ++op) {
            engine::GameObject* o = pickObject();
            engine::GameObject* to = pickObject();
            if (!o) {
                make(t.scene, nullptr);
                continue;
            }
            // Destruction is certain above 250 objects and the bulk case 13 is skipped, which
            // keeps the tree from growing without limit.
            const bool crowded = objects.size() > 250;
            switch (roll(14)) {
            case 0: make(roll(4) == 0 ? other : t.scene, nullptr); break;
            case 1: make(o->scene(), &o->transform()); break;
            case 2: addProbe(*o); break;
            case 3:
                // Moving an object below its own descendant would close a loop in the tree, so
                // such a target is skipped.
                if (to && !to->transform().isChildOf(o->transform())) o->transform().setParent(&to->transform(), roll(2) == 0);
                break;
            case 4: o->transform().setParent(nullptr); break;
            case 5: o->transform().setSiblingIndex(roll(4)); break;
            case 6: o->transform().setAsLastSibling(); break;
            case 7:
            case 8:
                if (crowded || roll(2) == 0) engine::destroyImmediate(*o);
                break;
            case 9:
                if (Probe* p = pickProbe()) engine::destroyImmediate(*p);
                break;
            case 10: o->setActive(!o->activeSelf()); break;
            case 11:
                if (Probe* p = pickProbe()) p->setEnabled(!p->enabled());
                break;
            case 12:
                if (roll(3) == 0) engine::dontDestroyOnLoad(*o);
                break;
            case 13:
                // Many children in front of each other: the same place in the order again and again.
                if (!crowded)
                    for (int k = 0; k < 70; ++k) make(o->scene(), &o->transform()).transform().setAsFirstSibling();
                break;
            }
        }
        // Drops the calls made by the changes themselves, along with those of the round before, so
        // that only this frame is compared.
        journal().clear();
        t.engine.step();
        // The expected list is worked out after the step. That is sound because Probe's callbacks
        // only write to the journal and leave the hierarchy as the frame found it.
        ASSERT_EQ(linesEnding(".update"), expectedFrame(t.engine, ".update")) << "round " << round;
        ASSERT_EQ(linesEnding(".lateUpdate"), expectedFrame(t.engine, ".lateUpdate")) << "round " << round;
    }
}

TEST(SceneManager, LoadAskedForWhileAScenesObjectsWakeWaitsForTheNextFrame) {
    EngineTest t;
    auto source = std::make_unique<ChainSource>();
    // Must be filled before the source is moved into the scene manager on the next line.
    source->next = {{"First", "Second"}, {"Second", "Third"}};
    t.engine.scenes().setSource(std::move(source));
    engine::SceneManager& scenes = t.engine.scenes();
    ASSERT_TRUE(scenes.loadScene("First", engine::LoadSceneMode::additive));
    auto loaded = [&] {
        Strings names;
        for (engine::Scene* s : scenes.loadedScenes()) names.push_back(s->name());
        return names;
    };
    t.engine.step();
    // First is loaded in this frame and its awake asks for Second, which must not appear until the
    // following step.
    EXPECT_EQ(loaded(), (Strings{"test", "First"}));
    EXPECT_TRUE(scenes.busy()) << "Second is queued for the next frame";
    t.engine.step();
    EXPECT_EQ(loaded(), (Strings{"test", "First", "Second"}));
    t.engine.step();
    // Third has no successor, so its awake asks for nothing and the manager is idle afterwards.
    EXPECT_EQ(loaded(), (Strings{"test", "First", "Second", "Third"}));
    EXPECT_FALSE(scenes.busy());
}
