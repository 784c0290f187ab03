/*
 * Checks that routines due in the same phase of a frame resume in the order they were started, not
 * in the order their waits began or fell due. A Sequence component awaits a list of waits and then
 * notes its name and the frame number, so one list shows both order and timing. The second test
 * adds stopped routines and a wait that never ends, to show that they disturb neither.
 */
#include "Probe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

class Sequence : public engine::Behaviour {
public:
    Strings seen;
    // Awaits each wait in turn, then notes "<name> <frame>".
    engine::Routine run(std::string name, std::vector<engine::WaitAwaiter> waits) {
        // The awaiter is moved out of the vector, which lives in the coroutine frame because
        // `waits` is taken by value.
        for (engine::WaitAwaiter& w : waits) co_await std::move(w);
        seen.push_back(name + " " + std::to_string(engine::Engine::current().time().frameCount()));
    }
};

using Waits = std::vector<engine::WaitAwaiter>;

} // namespace

TEST(RoutineOrder, RoutinesDueInOnePhaseResumeInStartOrderWhateverOrderTheirWaitsBegan) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<Waits()> first, second;  // started in this order
        Strings seen;
    };
    // A frame lasts 1/30 s. At time scale 10 it covers 0.33 s, so 0.3 and 0.1 both fall due in
    // frame 1; in real time 0.1 s takes 3 frames and 0.09 s takes 2.7, so both resume in frame 3.
    const Case cases[] = {
        {"scaled seconds, the later target first", 10, [] { return Waits{engine::seconds(0.3f)}; },
         [] { return Waits{engine::seconds(0.1f)}; }, {"first 1", "second 1"}},
        {"real seconds, the later target first", 1, [] { return Waits{engine::realSeconds(0.1f)}; },
         [] { return Waits{engine::realSeconds(0.09f)}; }, {"first 3", "second 3"}},
        {"next frame, the first began its wait last", 1,
         [] { return Waits{engine::endOfFrame(), engine::nextFrame()}; },
         [] { return Waits{engine::nextFrame(), engine::nextFrame()}; }, {"first 2", "second 2"}},
        {"end of frame, the first began its wait last", 1,
         [] { return Waits{engine::nextFrame(), engine::endOfFrame()}; },
         [] { return Waits{engine::endOfFrame()}; }, {"first 1", "second 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineTest t;
        Sequence& s = t.scene.createObject("s").addComponent<Sequence>();
        t.engine.time().setTimeScale(c.timeScale);
        s.startRoutine(s.run("first", c.first()));
        s.startRoutine(s.run("second", c.second()));
        t.engine.stepFrames(4);
        EXPECT_EQ(s.seen, c.seen);
    }
}

TEST(RoutineOrder, StoppedAndEndlessWaitsLeaveTheOthersOnTime) {
    EngineTest t;
    Sequence& s = t.scene.createObject("s").addComponent<Sequence>();
    // A NaN target never compares as reached, so this routine stays active to the end.
    s.startRoutine(s.run("never", Waits{engine::seconds(std::nanf(""))}));
    for (int i = 0; i < 1000; ++i) {
        s.stopRoutine(s.startRoutine(s.run("stopped", Waits{engine::seconds(0.05f)})));
        s.stopRoutine(s.startRoutine(s.run("stopped", Waits{engine::nextFrame()})));
    }
    s.startRoutine(s.run("sleeper", Waits{engine::seconds(0.1f)}));
    s.startRoutine(s.run("napper", Waits{engine::nextFrame()}));
    t.engine.stepFrames(5);
    // The nap ends in frame 1, and 0.1 s at 1/30 s a frame ends in frame 3.
    EXPECT_EQ(s.seen, (Strings{"napper 1", "sleeper 3"}));
    EXPECT_EQ(t.engine.scheduler().activeCount(), 1u) << "the NaN wait never ends";
}
