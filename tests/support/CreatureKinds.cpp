/*
 * Implements two test creatures, one built on NewAI_TransMove and one on NewAI_RootMotion, as
 * small state machines that write their hooks to calls so that tests can check the order. A
 * request changes only nextState. stateCalc acts on nowState and may pick a new nextState, and
 * stateCheke then makes the switch and runs the entry actions. A newly requested state therefore
 * does nothing until stateCheke has taken it over.
 */
#include "support/CreatureKinds.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "creatures/AIStateRequest.h"
#include "reflect/Describer.h"

namespace qmr::test {

namespace {
// Returns a std::string so that the journal entries can be joined with + to a literal.
template <class E> std::string stateText(E s) { return engine::enumName(s); }
} // namespace

// ---- TestTransCreature ----

void TestTransCreature::init() {
    ++initCount;
    calls.push_back("init");
}

void TestTransCreature::chaseInit() {
    // Counted here once per chaseInit, while TestRootCreature counts its steps in stateCalc, so
    // the two numbers cannot be compared.
    ++steps;
    calls.push_back("chaseInit");
}

void TestTransCreature::stateCalc() {
    calls.push_back("stateCalc " + stateText(nowState));
    stateTime += engine::Engine::current().time().deltaTime();
    if (!requestInCalc.empty()) {
        // The request is taken out and cleared before it is used, so it fires once. The explicit
        // clear is needed because a moved-from string has no guaranteed content.
        const std::string r = std::move(requestInCalc);
        requestInCalc.clear();
        changeState(r);
    }
    engine::Transform* target = chaseTarget.get();
    // Requests and stateTime are handled above this point, so they work without a target; only the
    // movement needs one.
    if (!target) return;
    switch (nowState) {
    case TestTransState::Chase:
        nextMoveDisDirCalc(target->position());
        nextMoveRotCalc(target->position());
        moveRot(1);
        movePos(1);
        // Arriving exactly at arriveDis counts. This comes after the request above, so an arrival
        // in the same step overwrites the requested state with Idle.
        if (targetDis <= arriveDis) nextState = TestTransState::Idle;
        break;
    case TestTransState::Turn:
        // Turns without moving and never picks another state, so only a request ends it.
        nextMoveRotCalc(target->position());
        moveRot(1);
        break;
    default:
        break;
    }
}

void TestTransCreature::stateCheke() {
    calls.push_back("stateCheke");
    // Asking for the state already held is no entry: stateTime runs on and no "enter" line is
    // written.
    if (nextState == nowState) return;
    nowState = nextState;
    stateTime = 0;
    calls.push_back("enter " + stateText(nowState));
    if (nowState == TestTransState::Chase) chaseStart();
    // Runs after the switch, so it sets the state for the next stateCheke. One call never enters
    // two states.
    if (!requestOnEntry.empty()) {
        const std::string r = std::move(requestOnEntry);
        requestOnEntry.clear();
        changeState(r);
    }
}

void TestTransCreature::changeState(const std::string& nextStateSrt) { requestState(*this, nextStateSrt, nextState); }

void TestTransCreature::lifeStartChild() {
    calls.push_back("lifeStartChild");
    // Only fills in a missing state, so a nextState set beforehand, for example through its
    // described field, survives the start of life.
    if (nextState == TestTransState::None) nextState = TestTransState::Idle;
}

void TestTransCreature::childPause() {
    calls.push_back("childPause");
    NewAI_TransMove::childPause();
}

void TestTransCreature::childReStart() {
    calls.push_back("childReStart");
    NewAI_TransMove::childReStart();
}

void TestTransCreature::onGUIChild(engine::DebugGui& gui) {
    // Goes through the same request as any other caller, so the switch still waits for stateCheke.
    if (gui.button("추적")) changeState("Chase");
}

void TestTransCreature::describe(engine::Describer<TestTransCreature>& d) {
    d.base<NewAI_TransMove>();
    d.field("nowState", &TestTransCreature::nowState);
    d.field("nextState", &TestTransCreature::nextState);
    d.field("arriveDis", &TestTransCreature::arriveDis);
    d.state("steps", &TestTransCreature::steps);
    d.state("stateTime", &TestTransCreature::stateTime);
}
QMR_REGISTER(TestTransCreature);

// ---- TestRootCreature ----

void TestRootCreature::init() {
    ++initCount;
    calls.push_back("init");
}

void TestRootCreature::chaseInit() { calls.push_back("chaseInit"); }

void TestRootCreature::stateCalc() {
    ++steps;
    calls.push_back("stateCalc " + stateText(nowState));
    engine::Transform* target = chaseTarget.get();
    if (nowState == TestRootState::Walk && target) {
        nextMovePos(target->position());
        moveAll(nextPosition, 1, 1, 1);
        if (targetDis <= arriveDis) nextState = TestRootState::Idle;
    } else {
        // Without a walk or a target moveAll still runs, with an empty position, so each step
        // makes exactly one moveAll call.
        moveAll({}, 1, 1, 1);
    }
}

void TestRootCreature::stateCheke() {
    calls.push_back("stateCheke");
    if (nextState == nowState) return;
    nowState = nextState;
    calls.push_back("enter " + stateText(nowState));
    if (nowState == TestRootState::Walk) chaseStart();
    // Idle also stops the chase when entered from None at the start of life, with no chase begun.
    // Other states leave the chase as it is.
    if (nowState == TestRootState::Idle) chaseStop();
}

void TestRootCreature::changeState(const std::string& nextStateStr) { requestState(*this, nextStateStr, nextState); }

void TestRootCreature::lifeStartChild() {
    calls.push_back("lifeStartChild");
    if (nextState == TestRootState::None) nextState = TestRootState::Idle;
    // The animator is optional: without one the creature still starts, and only the Life flag is
    // skipped. lifeStopChild clears the same flag.
    if (engine::Animator* ani = ani_.get()) ani->setBool("Life", true);
}

void TestRootCreature::lifeStopChild() {
    calls.push_back("lifeStopChild");
    if (engine::Animator* ani = ani_.get()) ani->setBool("Life", false);
}
void TestRootCreature::lookAtChild() { calls.push_back("lookAtChild"); }
void TestRootCreature::lookAtStart() { calls.push_back("lookAtStart"); }

void TestRootCreature::describe(engine::Describer<TestRootCreature>& d) {
    d.base<NewAI_RootMotion>();
    d.field("nowState", &TestRootCreature::nowState);
    d.field("nextState", &TestRootCreature::nextState);
    d.field("arriveDis", &TestRootCreature::arriveDis);
    d.state("steps", &TestRootCreature::steps);
}
QMR_REGISTER(TestRootCreature);

} // namespace qmr::test
