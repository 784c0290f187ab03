/*
 * Checks the order, removal and re-entry rules of the multicast list. Listeners append
 * "<label>.<operation>" to one shared call record, which fire() clears before it invokes the list,
 * so each comparison sees a single run. One operation changes the list while it is running, which
 * is how the tests tell a snapshot from a live walk.
 */
#include "frame/Multicast.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

class Listener : public engine::Behaviour {
public:
    std::string label;
    qmr::Multicast<>* list = nullptr;
    void ping() { calls.push_back(label + ".ping"); }
    void pong() { calls.push_back(label + ".pong"); }
    /// Takes itself off the list and adds `pong` while the list runs.
    void swap() {
        calls.push_back(label + ".swap");
        list->remove(*this, &Listener::swap);
        list->add(*this, &Listener::pong);
    }
};

struct Fixture {
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("test");
    Listener& a = make("a");
    Listener& b = make("b");
    // The list is declared after the listeners, so make() takes its address before it is
    // constructed. That is allowed because the pointer is only stored and not used until later.
    qmr::Multicast<> list;
    Fixture() { calls.clear(); }
    Listener& make(const std::string& name) {
        Listener& l = scene.createObject(name).addComponent<Listener>();
        l.label = name;
        l.list = &list;
        return l;
    }
    std::vector<std::string> fire() {
        calls.clear();
        list.invoke();
        return calls;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(Multicast, DuplicatesRunEachTimeAndRemovalTakesTheLastMatchingEntry) {
    Fixture f;
    f.list.add(f.a, &Listener::ping);
    f.list.add(f.b, &Listener::ping);
    f.list.add(f.a, &Listener::pong);
    f.list.add(f.a, &Listener::ping);
    EXPECT_EQ(f.fire(), (Calls{"a.ping", "b.ping", "a.pong", "a.ping"}));

    // The entries are a.ping, b.ping, a.pong, a.ping. The search runs from the end, so the fourth
    // goes and the first keeps its place at the front.
    f.list.remove(f.a, &Listener::ping);
    EXPECT_EQ(f.fire(), (Calls{"a.ping", "b.ping", "a.pong"})) << "the later duplicate goes";
    f.list.remove(f.b, &Listener::pong);
    EXPECT_EQ(f.fire(), (Calls{"a.ping", "b.ping", "a.pong"})) << "no entry matches both target and operation";
    f.list.remove(f.a);
    EXPECT_EQ(f.fire(), (Calls{"a.ping", "b.ping"})) << "by target alone the last of its entries goes";
}

TEST(Multicast, FiringWalksASnapshotSkipsDestroyedTargetsAndFireAndClearDropsLateAdditions) {
    Fixture f;
    f.list.add(f.a, &Listener::swap);
    f.list.add(f.b, &Listener::ping);
    EXPECT_EQ(f.fire(), (Calls{"a.swap", "b.ping"})) << "an entry added while firing waits for the next call";
    // The first run removed a.swap and appended a.pong, so b now comes first.
    EXPECT_EQ(f.fire(), (Calls{"b.ping", "a.pong"}));

    engine::destroy(f.b.gameObject());
    // The step lets the destruction take effect. The entry for b was never removed by hand, and
    // the list has to skip it.
    f.engine.step();
    EXPECT_EQ(f.fire(), (Calls{"a.pong"}));

    f.list.clear();
    f.list.add(f.a, &Listener::swap);
    calls.clear();
    f.list.invokeAndClear();
    EXPECT_EQ(calls, (Calls{"a.swap"}));
    EXPECT_TRUE(f.list.empty()) << "the entry the callee added is cleared with the rest";
}
