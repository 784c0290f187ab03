// A routine frame belongs to the object whose member routine it is, even when another
// component's routine awaits it or starts it.
#include "Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

int64_t frame() { return engine::Engine::current().time().frameCount(); }

// Its routines touch `this` after every wait, so a frame left running after the object is
// freed is a use after free under the sanitizer.
class Callee : public engine::Behaviour {
public:
    int steps = 0;
    // relay dereferences this, so it must be set before a relay is started.
    engine::Ref<Callee> next;
    engine::Routine relay() {
        co_await next->slow();
        ++steps;
    }
    // Never returns by itself, so an awaiter gets past it only when this frame is ended from
    // outside.
    engine::Routine slow() {
        for (;;) {
            co_await engine::nextFrame();
            ++steps;
        }
    }
    engine::Routine offAfterAFrame() {
        co_await engine::nextFrame();
        ++steps;
        // The routine is still running when its object goes inactive. It carries on to the next
        // co_await and is ended there, so the second increment is not reached and `steps` stays at
        // 1.
        gameObject().setActive(false);
        co_await engine::nextFrame();
        ++steps;
    }
    engine::Routine destroyedAfterAFrame() {
        co_await engine::nextFrame();
        ++steps;
        // Frees the object while its own routine is on the stack. Nothing between here and the
        // next co_await may touch a member, and the increment after the wait must never run.
        engine::destroyImmediate(gameObject());
        co_await engine::nextFrame();
        ++steps;
    }
    engine::Routine throwsAfterAFrame() {
        co_await engine::nextFrame();
        ++steps;
        throw std::runtime_error("the lamp burnt out");
    }
    engine::Routine throwsSomethingOdd() {
        co_await engine::nextFrame();
        // Not derived from std::exception, so there is no message to report and the logged line
        // ends without one.
        throw 42;
    }
};

using Call = engine::Routine (Callee::*)();

class Caller : public engine::Behaviour {
public:
    engine::Ref<Callee> callee;
    Strings seen;
    // Notes the frame before the call, when the awaited routine is over, and one frame later. The
    // last note shows that the caller still works normally after its callee was ended early.
    engine::Routine callThrough(Call call) {
        seen.push_back("before " + std::to_string(frame()));
        co_await ((*callee).*call)();
        seen.push_back("after " + std::to_string(frame()));
        co_await engine::nextFrame();
        seen.push_back("later " + std::to_string(frame()));
    }
};

// The members are built in the order they are declared: engine, then objects, then components.
// Each one uses those above it, so the order must be kept. `caller` and `callee` are plain
// references and dangle once their objects are destroyed.
struct Pair {
    EngineTest t;
    engine::GameObject& callerObject = t.scene.createObject("caller");
    engine::GameObject& calleeObject = t.scene.createObject("callee");
    Caller& caller = callerObject.addComponent<Caller>();
    Callee& callee = calleeObject.addComponent<Callee>();
    Pair() { caller.callee = &callee; }
};

} // namespace

TEST(RoutineOwner, AnAwaitedRoutineEndsWithItsOwnObjectAndTheAwaiterCarriesOnNextFrame) {
    struct Case {
        const char* name;
        Call call;
        std::function<void(Pair&)> endCallee;  // between frames 2 and 3
        Strings seen;
        int steps;  // of the callee at the end, when it still exists
    };
    // After two frames `slow` has made 2 steps. A deferred destroy lets frame 3 run first, so the
    // caller resumes in frame 4; destroying or deactivating at once frees the caller to resume in
    // frame 3. The callees that end themselves do so in frame 1, so their caller resumes in frame
    // 2.
    const Case cases[] = {
        {"callee destroyed at the end of a frame", &Callee::slow, [](Pair& p) { engine::destroy(p.calleeObject); },
         {"before 0", "after 4", "later 5"}, -1},
        {"callee destroyed at once", &Callee::slow, [](Pair& p) { engine::destroyImmediate(p.calleeObject); },
         {"before 0", "after 3", "later 4"}, -1},
        {"callee deactivated", &Callee::slow, [](Pair& p) { p.calleeObject.setActive(false); },
         {"before 0", "after 3", "later 4"}, 2},
        {"callee deactivates itself while it runs", &Callee::offAfterAFrame, [](Pair&) {},
         {"before 0", "after 2", "later 3"}, 1},
        {"callee destroys itself at once while it runs", &Callee::destroyedAfterAFrame, [](Pair&) {},
         {"before 0", "after 2", "later 3"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        engine::RoutineId id = p.caller.startRoutine(p.caller.callThrough(c.call));
        p.t.engine.stepFrames(2);
        c.endCallee(p);
        p.t.engine.stepFrames(4);
        EXPECT_EQ(p.caller.seen, c.seen);
        EXPECT_FALSE(p.caller.isRoutineRunning(id));
        EXPECT_EQ(p.t.engine.scheduler().activeCount(), 0u);
        // A negative `steps` marks the cases in which the callee is gone. The Ref tells this,
        // while the plain reference in Pair cannot.
        EXPECT_EQ(static_cast<bool>(p.caller.callee), c.steps >= 0);
        // With the callee destroyed there is no counter left to read.
        if (!p.caller.callee) continue;
        // Two more frames with the object active again would raise `steps` if the ended routine
        // had only been paused.
        p.calleeObject.setActive(true);
        p.t.engine.stepFrames(2);
        EXPECT_EQ(p.callee.steps, c.steps) << "not resumed on reactivation";
    }
}

TEST(RoutineOwner, EndingAFrameInTheMiddleOfAChainEndsWhatItAwaitsAndOnlyThat) {
    for (bool middle : {true, false}) {
        SCOPED_TRACE(middle ? "the middle object destroyed" : "the innermost object destroyed");
        Pair p;
        engine::GameObject& thirdObject = p.t.scene.createObject("third");
        Callee& third = thirdObject.addComponent<Callee>();
        p.callee.next = &third;
        // Builds a chain of three frames on three objects: callThrough awaits relay, which awaits
        // the third object's slow.
        p.caller.startRoutine(p.caller.callThrough(&Callee::relay));
        p.t.engine.stepFrames(2);
        engine::destroyImmediate(middle ? p.calleeObject : thirdObject);
        p.t.engine.stepFrames(3);
        // Only the survivor's counter can be read. With the middle object gone, the innermost
        // stays at the 2 steps it made before; with the innermost gone, relay resumes in frame 3,
        // counts 1 and returns, which lets the caller resume in that same frame.
        if (middle) EXPECT_EQ(third.steps, 2) << "its frame, awaited by the middle one, ended with it";
        else EXPECT_EQ(p.callee.steps, 1) << "the middle one carried on as if the innermost returned";
        EXPECT_EQ(p.caller.seen, (Strings{"before 0", "after 3", "later 4"}));
        EXPECT_EQ(p.t.engine.scheduler().activeCount(), 0u);
    }
}

TEST(RoutineOwner, DestroyingTheAwaiterEndsTheWholeChain) {
    Pair p;
    p.caller.startRoutine(p.caller.callThrough(&Callee::slow));
    p.t.engine.stepFrames(2);
    // The destroy takes effect at the end of the coming frame, so the callee gets a third step
    // before the chain ends.
    engine::destroy(p.callerObject);
    p.t.engine.stepFrames(3);
    EXPECT_EQ(p.callee.steps, 3) << "the frame that destroyed the caller still ran the callee";
    EXPECT_EQ(p.t.engine.scheduler().activeCount(), 0u);
}

TEST(RoutineOwner, ARoutineStartedForAnotherComponentEndsWithEitherObject) {
    for (bool destroyStarter : {false, true}) {
        SCOPED_TRACE(destroyStarter ? "starter destroyed" : "routine's own object destroyed");
        Pair p;
        // The routine belongs to the callee but is started through the caller, so the scheduler
        // has to end it when either of them goes.
        engine::RoutineId id = p.caller.startRoutine(p.callee.slow());
        p.t.engine.stepFrames(2);
        engine::destroyImmediate(destroyStarter ? p.callerObject : p.calleeObject);
        p.t.engine.stepFrames(2);
        EXPECT_FALSE(p.t.engine.scheduler().isRunning(id));
        EXPECT_EQ(p.t.engine.scheduler().activeCount(), 0u);
        // In the other case the callee itself was destroyed and its counter must not be read.
        if (destroyStarter) {
            EXPECT_EQ(p.callee.steps, 2);
        }
    }
}

TEST(RoutineOwner, ARoutineEndingWithAnExceptionNamesItsOwner) {
    struct Case {
        const char* name;
        std::string scenePath;
        std::string fileId;
        std::string objectName;
        Call call;
        bool awaited;  // through the caller's routine
        std::string line;
    };
    const std::string ended = "a routine ended with an exception";
    // Without a scene path the line names the scene and the object. With one it gives the path and
    // the file id, adding the object name in brackets only when it differs from the id: "lamp1"
    // with "Lamp" shows both, "Lamp" with "Lamp" shows one.
    const Case cases[] = {
        {"object made at run time", "", "", "lamp", &Callee::throwsAfterAFrame, false,
         "scene \"test\": object \"lamp\", component Callee: " + ended + ": the lamp burnt out"},
        {"object from a scene file", "scenes/Temple.json", "lamp1", "Lamp", &Callee::throwsAfterAFrame, false,
         "scenes/Temple.json: object \"lamp1\" (Lamp), component Callee: " + ended + ": the lamp burnt out"},
        {"file id equal to the name", "scenes/Temple.json", "Lamp", "Lamp", &Callee::throwsAfterAFrame, false,
         "scenes/Temple.json: object \"Lamp\", component Callee: " + ended + ": the lamp burnt out"},
        {"not a standard exception", "scenes/Temple.json", "lamp1", "Lamp", &Callee::throwsSomethingOdd, false,
         "scenes/Temple.json: object \"lamp1\" (Lamp), component Callee: " + ended},
        {"awaited routine names its own object", "scenes/Temple.json", "lamp1", "Lamp", &Callee::throwsAfterAFrame,
         true, "scenes/Temple.json: object \"lamp1\" (Lamp), component Callee: " + ended + ": the lamp burnt out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        p.t.scene.path = c.scenePath;
        p.calleeObject.fileId = c.fileId;
        p.calleeObject.setName(c.objectName);
        // In the awaited case the caller starts the chain, yet the expected line still names
        // Callee, whose routine threw.
        if (c.awaited) p.caller.startRoutine(p.caller.callThrough(c.call));
        else p.callee.startRoutine((p.callee.*c.call)());
        p.t.engine.stepFrames(3);
        // The whole list is compared, so a second report of the same exception, for instance from
        // the awaiting routine, would fail here.
        EXPECT_EQ(p.t.log.texts(), Strings{c.line});
        EXPECT_EQ(p.t.engine.faults(), Strings{c.line}) << "the exception fails the run";
        EXPECT_EQ(p.t.engine.scheduler().activeCount(), 0u);
        if (c.awaited) {
            EXPECT_EQ(p.caller.seen, Strings{"before 0"}) << "the exception ends the awaiting chain too";
        }
    }
}
