/*
 * Bells schedule their own methods by name, and a ring writes its label and the current frame
 * count to the shared journal, so one list shows both order and timing. The tests schedule first,
 * then step the engine, then compare the journal.
 */
#include "Probe.h"
#include "reflect/Describer.h"

#include <gtest/gtest.h>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

class Bell : public engine::Behaviour {
public:
    std::string label;
    void ring() { journal().push_back(label + " " + std::to_string(engine::Engine::current().time().frameCount())); }
    void ringAndRingAgainAtOnce() {
        ring();
        // Due at once, but scheduled while calls are running, so it rings one frame later: "chain
        // 1" is followed by "chain 2".
        invoke("ring", 0);
    }
    static void describe(engine::Describer<Bell>& d) {
        d.method("ring", &Bell::ring);
        d.method("ringAndRingAgainAtOnce", &Bell::ringAndRingAgainAtOnce);
    }
};

struct Bells {
    EngineTest t;
    // Must stay below t, whose scene its initializer uses.
    engine::GameObject& object = t.scene.createObject("bells");
    Bell& add(std::string label) {
        Bell& b = object.addComponent<Bell>();
        b.label = std::move(label);
        return b;
    }
};

} // namespace

TEST(DelayedCalls, CallsDueInOneFrameRunByDueTimeThenFirstScheduledFirst) {
    Bells w;
    Bell& a = w.add("a");
    Bell& b = w.add("b");
    Bell& c = w.add("c");
    a.invoke("ring", 0.2f);
    b.invoke("ring", 0.1f);
    c.invoke("ring", 0.1f);
    w.t.engine.time().setTimeScale(10);  // one frame covers every delay
    w.t.engine.step();
    EXPECT_EQ(journal(), (Strings{"b 1", "c 1", "a 1"}));
}

TEST(DelayedCalls, EachCallRunsAtMostOncePerFrameAndNeverInTheFrameItWasScheduled) {
    Bells w;
    Bell& behind = w.add("behind");
    Bell& chain = w.add("chain");
    behind.invokeRepeating("ring", 0, 0.01f);  // three repeats due per frame
    chain.invoke("ringAndRingAgainAtOnce", 0);
    w.t.engine.stepFrames(3);
    EXPECT_EQ(journal(), (Strings{"behind 1", "chain 1", "behind 2", "chain 2", "behind 3"}));
}

TEST(DelayedCalls, CancelledCallsLeaveTheOthersDueInScheduleOrder) {
    Bells w;
    std::vector<Bell*> bells;
    for (int i = 0; i < 200; ++i) {
        bells.push_back(&w.add(std::to_string(i)));
        bells.back()->invoke("ring", 0.5f);
        bells.back()->invoke("ringAndRingAgainAtOnce", 5.0f);
    }
    Strings kept;
    for (int i = 0; i < 200; ++i) {
        // Cancelling by name leaves the same bell's pending ring in place.
        bells[i]->cancelInvoke("ringAndRingAgainAtOnce");
        // Every fourth bell is kept, 50 of 200. Half a second falls on frame 15, so bell 4 should
        // write "4 15".
        if (i % 4 == 0) kept.push_back(std::to_string(i) + " 15");
        else bells[i]->cancelInvoke();
    }
    EXPECT_TRUE(bells[0]->isInvoking("ring"));
    EXPECT_FALSE(bells[0]->isInvoking("ringAndRingAgainAtOnce"));
    EXPECT_FALSE(bells[1]->isInvoking());
    w.t.engine.stepSeconds(0.4f);
    EXPECT_TRUE(journal().empty());
    w.t.engine.stepSeconds(0.1f);
    EXPECT_EQ(journal(), kept);
    EXPECT_FALSE(bells[0]->isInvoking());
    // Steps past the 5 second mark, where the cancelled calls would have come due.
    w.t.engine.stepSeconds(5);
    EXPECT_EQ(journal().size(), kept.size());
}
