#pragma once
// One small kind of each second-generation movement base, for tests. Each keeps its own state
// machine the way real kinds do (nowState, nextState, a switch in stateCheke) and writes what its
// hooks did into `calls`, in order, so a test can check the per-frame order.
#include "creatures/NewAI_RootMotion.h"
#include "creatures/NewAI_TransMove.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr::test {

/// Life starts in Idle unless a state was asked for. Idle stands; Chase walks after chaseTarget and stands again within arriveDis; Turn only turns
/// toward chaseTarget.
enum class TestTransState : int32_t { None = 0, Idle = 1, Chase = 2, Turn = 3 };

constexpr auto enumEntries(TestTransState) {
    using S = TestTransState;
    return std::to_array<engine::EnumEntry<S>>({{S::None, "None"}, {S::Idle, "Idle"}, {S::Chase, "Chase"}, {S::Turn, "Turn"}});
}

class TestTransCreature : public NewAI_TransMove {
public:
    TestTransState nowState = TestTransState::None;
    TestTransState nextState = TestTransState::None;
    float arriveDis = 1;
    std::string requestInCalc;   // asked for once, from the next stateCalc
    std::string requestOnEntry;  // asked for once, from the next state's entry work
    int initCount = 0;
    int steps = 0;          // loop steps that did their work
    float stateTime = 0;    // scaled seconds in the current state
    std::vector<std::string> calls;

    void init() override;
    void chaseInit() override;
    void stateCalc() override;
    void stateCheke() override;
    void changeState(const std::string& nextStateSrt) override;
    void lifeStartChild() override;
    void childPause() override;
    void childReStart() override;
    void onGUIChild(engine::DebugGui& gui) override;

    static void describe(engine::Describer<TestTransCreature>& d);
};

/// Life starts in Idle unless a state was asked for (and sets the animator bool "Life"). Idle writes the floats toward rest; Walk walks to chaseTarget by the floats and stands again
/// within arriveDis.
enum class TestRootState : int32_t { None = 0, Idle = 1, Walk = 2 };

constexpr auto enumEntries(TestRootState) {
    using S = TestRootState;
    return std::to_array<engine::EnumEntry<S>>({{S::None, "None"}, {S::Idle, "Idle"}, {S::Walk, "Walk"}});
}

class TestRootCreature : public NewAI_RootMotion {
public:
    TestRootState nowState = TestRootState::None;
    TestRootState nextState = TestRootState::None;
    float arriveDis = 1.5f;
    int initCount = 0;
    int steps = 0;  // state-machine steps
    std::vector<std::string> calls;

    using NewAI_RootMotion::damp;
    void init() override;
    void chaseInit() override;
    void stateCalc() override;
    void stateCheke() override;
    void changeState(const std::string& nextStateStr) override;
    void lifeStartChild() override;
    void lifeStopChild() override;
    void lookAtChild() override;
    void lookAtStart() override;

    static void describe(engine::Describer<TestRootCreature>& d);
};

} // namespace qmr::test
