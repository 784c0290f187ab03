// The frame calls its modules by rank, whatever order they were made in.
#include "Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace coretest;
using engine::ModuleRank;

namespace {

// One list for the whole process, created on first use; entries stay until oneFrame clears them.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// A module that notes each hook it takes.
class Noting : public engine::EngineModule {
public:
    Noting(ModuleRank rank, std::string name) : EngineModule(rank), name_(std::move(name)) {}
    void physicsStep() override { note("physicsStep"); }
    void sampleInput() override { note("sampleInput"); }
    void afterUpdate() override { note("afterUpdate"); }
    void endOfFrame() override { note("endOfFrame"); }

private:
    void note(const char* hook) { calls().push_back(name_ + "." + hook); }
    std::string name_;
};

// Services the engine makes on first use, as the real modules are.
template <ModuleRank R> class RankedService : public engine::EngineService, public Noting {
public:
    // The name is worked out before the Noting base exists, which is why nameOf is static: a
    // member function may not be called on the object at that point.
    RankedService() : Noting(R, nameOf(R)) {}

private:
    static std::string nameOf(ModuleRank rank) {
        switch (rank) {
        case ModuleRank::input: return "input";
        case ModuleRank::mainThread: return "handOver";
        case ModuleRank::tween: return "tween";
        case ModuleRank::audio: return "audio";
        // Not reached by the four aliases below, whose ranks all have a case of their own.
        default: return "other";
        }
    }
};
using InputLike = RankedService<ModuleRank::input>;
using HandOverLike = RankedService<ModuleRank::mainThread>;
using TweenLike = RankedService<ModuleRank::tween>;
using AudioLike = RankedService<ModuleRank::audio>;

// Makes a tween-like module from inside its own sampleInput: a service used for the first time
// from a module hook.
class MakesAModule : public engine::EngineService, public engine::EngineModule {
public:
    // The input rank puts the maker ahead of the tween and audio modules.
    MakesAModule() : EngineModule(ModuleRank::input) {}
    void sampleInput() override {
        calls().push_back("maker.sampleInput");
        // Asks again on later frames too, but only the first request makes the module.
        engine::Engine::current().service<TweenLike>();
    }
};

std::vector<std::string> oneFrame(engine::Engine& engine) {
    // Clearing first drops whatever earlier frames or tests noted. The list is returned by value,
    // so the next clear does not change a result already taken.
    calls().clear();
    engine.step();
    return calls();
}

} // namespace

TEST(ModuleOrder, ModulesRunByRankWhateverOrderTheyWereMadeIn) {
    // Indexed by the permutation below, so that the same four services can be made in any order.
    const std::vector<std::function<void(engine::Engine&)>> makers = {
        [](engine::Engine& e) { e.service<AudioLike>(); },
        [](engine::Engine& e) { e.service<TweenLike>(); },
        [](engine::Engine& e) { e.service<HandOverLike>(); },
        [](engine::Engine& e) { e.service<InputLike>(); },
    };
    std::vector<std::string> expected;
    // Hooks form the outer loop because a hook reaches all modules before the next hook begins.
    // That gives 12 entries, starting with input.sampleInput and handOver.sampleInput.
    for (const char* hook : {"sampleInput", "afterUpdate", "endOfFrame"})
        for (const char* rank : {"input", "handOver", "tween", "audio"}) expected.push_back(std::string(rank) + "." + hook);
    // Must start sorted: next_permutation returns false when it wraps back to sorted order, so the
    // loop covers all 24 orders. Testing at the bottom includes the first one.
    std::vector<size_t> order = {0, 1, 2, 3};
    do {
        // A new engine for each order, since a service already made would not be made again.
        EngineTest t;
        t.engine.time().setTimeScale(0);  // no fixed steps in these frames
        std::string made;
        for (size_t i : order) {
            makers[i](t.engine);
            made += std::to_string(i);
        }
        SCOPED_TRACE("made in order " + made);
        EXPECT_EQ(oneFrame(t.engine), expected);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ModuleOrder, ModulesOfOneRankKeepTheOrderAdded) {
    EngineTest t;
    t.engine.time().setTimeScale(0);
    Noting first(ModuleRank::physics, "first"), second(ModuleRank::physics, "second");
    Noting input(ModuleRank::input, "input");
    // Second goes in before first, so the expected order follows the adding and not the
    // declarations. Input is added between them but moves ahead by rank.
    t.engine.addModule(second);
    t.engine.addModule(input);
    t.engine.addModule(first);
    t.engine.addModule(second);  // again: stays where it is
    EXPECT_EQ(oneFrame(t.engine),
              (std::vector<std::string>{"input.sampleInput", "second.sampleInput", "first.sampleInput",
                                        "input.afterUpdate", "second.afterUpdate", "first.afterUpdate",
                                        "input.endOfFrame", "second.endOfFrame", "first.endOfFrame"}));
    // These modules live on the stack and are destroyed before the engine, which was declared
    // earlier, so they are taken out while they still exist.
    t.engine.removeModule(second);
    t.engine.removeModule(first);
    t.engine.removeModule(input);
}

TEST(ModuleOrder, AModuleMadeDuringAHookJoinsFromTheNextHook) {
    EngineTest t;
    t.engine.time().setTimeScale(0);
    t.engine.service<MakesAModule>();
    t.engine.service<AudioLike>();  // a module after the maker, so the list grows under the hook
    // The tween module is made during sampleInput and has no entry for it, but from afterUpdate on
    // it runs ahead of audio. Its rank places it before audio in the list, and audio must still
    // get sampleInput exactly once despite the shift.
    EXPECT_EQ(oneFrame(t.engine),
              (std::vector<std::string>{"maker.sampleInput", "audio.sampleInput", "tween.afterUpdate", "audio.afterUpdate",
                                        "tween.endOfFrame", "audio.endOfFrame"}));
}

TEST(ModuleOrder, AModuleRemovedDuringAHookGetsNoFurtherCall) {
    EngineTest t;
    t.engine.time().setTimeScale(0);
    Noting later(ModuleRank::audio, "later");
    struct Remover : engine::EngineModule {
        engine::EngineModule* target = nullptr;
        Remover() : EngineModule(ModuleRank::input) {}
        // Runs while the engine is going through its modules. The remover has the earlier rank, so
        // the target is gone before its own first call and the frame notes nothing.
        void sampleInput() override { engine::Engine::current().removeModule(*target); }
    } remover;
    remover.target = &later;
    t.engine.addModule(remover);
    t.engine.addModule(later);
    EXPECT_EQ(oneFrame(t.engine), std::vector<std::string>{});
    // Only the remover is left to take out; it has already removed the other module.
    t.engine.removeModule(remover);
}
