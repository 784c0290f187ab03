/*
 * Implements test doubles for gimmicks, rides, creatures and receivers: most overrides add one
 * text entry to the object's own calls list, and a test compares that list with the order it
 * expects. Where a caller needs a return value, the double gives a fixed one or one taken from a
 * field the test sets. A few overrides go on to the base after recording, so the real behaviour
 * still runs and its effects come after the entry. TestChannelAction writes to the log instead of
 * a list. Each kind has a describe and a QMR_REGISTER line, which make it known to scene data.
 */
#include "support/GimmickKinds.h"

#include "core/GameObject.h"
#include "log/Log.h"

#include "core/Transform.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

#include <fmt/format.h>

namespace qmr::test {

namespace {
// A null pointer becomes "none", so a call without a target still leaves an entry with the usual
// number of words. An object that is itself named "none" would read the same.
std::string nameOf(const engine::Component* c) { return c ? c->gameObject().name() : "none"; }
std::string nameOf(const engine::Transform* t) { return t ? t->gameObject().name() : "none"; }
} // namespace

// No spaces around the commas, so a point stays one word in an entry: (0.5, 1.5, -2.25) gives
// "0.5,1.5,-2.25".
std::string pointText(engine::Vector3 p) { return fmt::format("{},{},{}", p.x, p.y, p.z); }

// ---- TestGimmick ----

void TestGimmick::resetGimmic() { calls.push_back("resetGimmic"); }
void TestGimmick::resetPlayerIK() { calls.push_back("resetPlayerIK"); }
void TestGimmick::moveBoxPosInput(engine::Transform* movePointTran) { calls.push_back("moveBoxPosInput " + nameOf(movePointTran)); }
void TestGimmick::stoping() { calls.push_back("stoping"); }
// The answer is the same for each ride, null included; a test sets tuchAnswer before the call to
// steer what the caller gets.
engine::Vector3 TestGimmick::tuch(engine::Transform* ride) {
    calls.push_back("tuch " + nameOf(ride));
    return tuchAnswer;
}
void TestGimmick::setRiderPlayer(PlayerCtrl* player) {
    calls.push_back("setRiderPlayer " + nameOf(static_cast<engine::Component*>(player)));
}
// The item is ignored, so the entry does not tell which one was thrown.
void TestGimmick::throwing(EventObjectItem*) { calls.push_back("throwing"); }
void TestGimmick::eventTriggerAction() { calls.push_back("eventTriggerAction"); }
void TestGimmick::lookOnChild() { calls.push_back("lookOnChild"); }
void TestGimmick::nextGimmickReadyChild(EventObject* eventObject) {
    calls.push_back("nextGimmickReadyChild " + nameOf(static_cast<engine::Component*>(eventObject)));
}
// Both overloads answer from endAnswer and differ only in their entry: this one writes the bare
// name, the other adds the event object's name, or "none" for null. A test can so tell which
// overload was reached.
bool TestGimmick::endGimmickActionChild() {
    calls.push_back("endGimmickActionChild");
    return endAnswer;
}
bool TestGimmick::endGimmickActionChild(EventObject* eventObject) {
    calls.push_back("endGimmickActionChild " + nameOf(static_cast<engine::Component*>(eventObject)));
    return endAnswer;
}
void TestGimmick::selectCancleChild() { calls.push_back("selectCancleChild"); }

// Only the two answers are described as fields; calls is left out, as it is filled at run time.
void TestGimmick::describe(engine::Describer<TestGimmick>& d) {
    d.base<EventObject>();
    d.field("endAnswer", &TestGimmick::endAnswer);
    d.field("tuchAnswer", &TestGimmick::tuchAnswer);
}
QMR_REGISTER(TestGimmick);

// ---- TestRotateBox ----

void TestRotateBox::startPos(engine::Vector3 point) { calls.push_back("startPos " + pointText(point)); }
// The drag and stick overrides do not call the base versions, so the base's own handling of them
// does not run here.
void TestRotateBox::ingPos(engine::Vector3 point) { calls.push_back("ingPos " + pointText(point)); }
void TestRotateBox::endPos(engine::Vector3 point) { calls.push_back("endPos " + pointText(point)); }
void TestRotateBox::focusOutAction() { calls.push_back("focusOutAction"); }
void TestRotateBox::joyRotate(engine::Vector3 stick) { calls.push_back("joyRotate " + pointText(stick)); }
void TestRotateBox::joyRotateEnd(engine::Vector3 stick) { calls.push_back("joyRotateEnd " + pointText(stick)); }

void TestRotateBox::describe(engine::Describer<TestRotateBox>& d) { d.base<EventObjectRotateBox>(); }
QMR_REGISTER(TestRotateBox);

// ---- TestSItem ----

void TestSItem::selectOnAction() { calls.push_back("selectOnAction"); SEventObject::selectOnAction(); }
// As in the other phases of this kind, the entry is written before the base runs. If the base
// enters a further phase from inside this call, that phase's entry lands after this one, which
// keeps the list in order of entry.
void TestSItem::selectCancleAction() { calls.push_back("selectCancleAction"); SEventObject::selectCancleAction(); }
void TestSItem::selectOffAction() { calls.push_back("selectOffAction"); SEventObject::selectOffAction(); }
void TestSItem::optionAction() { calls.push_back("optionAction"); SEventObject::optionAction(); }
void TestSItem::startAction() { calls.push_back("startAction"); SEventObject::startAction(); }
void TestSItem::endAction() { calls.push_back("endAction"); SEventObject::endAction(); }
void TestSItem::lookAction() { calls.push_back("lookAction"); SEventObject::lookAction(); }
void TestSItem::inputEndAction() { calls.push_back("inputEndAction"); SEventObject::inputEndAction(); }

void TestSItem::describe(engine::Describer<TestSItem>& d) { d.base<SEventObject>(); }
QMR_REGISTER(TestSItem);

void TestSMove::SetDestinationMove(engine::Vector3 point) { calls.push_back("SetDestinationMove " + pointText(point)); }
void TestSMove::describe(engine::Describer<TestSMove>& d) { d.base<GameObjectParent>(); }
QMR_REGISTER(TestSMove);

// ---- TestTrigger ----

void TestTrigger::closeTrigger() { calls.push_back("closeTrigger"); }
void TestTrigger::resetTrigger() { calls.push_back("resetTrigger"); }
void TestTrigger::describe(engine::Describer<TestTrigger>& d) { d.base<EventTrigger>(); }
QMR_REGISTER(TestTrigger);

// ---- TestAction ----

void TestAction::action() { calls.push_back("action"); }
// The sender is a plain engine::Object, so the cast finds out whether it is a component with a
// game object to name. A null sender or one of another type gives "none": type 2 from a component
// on "Door" gives "action Door 2", from null "action none 2".
void TestAction::action(engine::Object* sender, int actionType) {
    calls.push_back(fmt::format("action {} {}", nameOf(dynamic_cast<engine::Component*>(sender)), actionType));
}
// The one override of this kind that also runs the base, so the node's own state is still reset;
// the others replace the base behaviour with the entry.
void TestAction::reset() {
    calls.push_back("reset");
    ActionEvent::reset();
}
// Returns joyAnswer whatever the button or the incoming state. The state is written as its number,
// so expected texts depend on the values of JoyState.
JoyState TestAction::inputJoyBtn(int btn, JoyState nowJoyState, engine::Transform* option) {
    calls.push_back(fmt::format("inputJoyBtn {} {} {}", btn, static_cast<int>(nowJoyState), nameOf(option)));
    return joyAnswer;
}
void TestAction::startPos(engine::Vector3 pos) { calls.push_back("startPos " + pointText(pos)); }
void TestAction::ingPos(engine::Vector3 pos) { calls.push_back("ingPos " + pointText(pos)); }
void TestAction::endPos(engine::Vector3 pos) { calls.push_back("endPos " + pointText(pos)); }
void TestAction::focusOutAction() { calls.push_back("focusOutAction"); }
void TestAction::actionStop() { calls.push_back("actionStop"); }

// With joyAnswer described, scene data can choose the pad answer for each node.
void TestAction::describe(engine::Describer<TestAction>& d) {
    d.base<ActionEvent>();
    d.field("joyAnswer", &TestAction::joyAnswer);
}
QMR_REGISTER(TestAction);

void TestMoving::describe(engine::Describer<TestMoving>& d) { d.base<ActionMoving>(); }
QMR_REGISTER(TestMoving);

// ---- TestRide ----

void TestRide::move(engine::Vector3 dir) { calls.push_back("move " + pointText(dir)); }
void TestRide::SetDestination(engine::Vector3 point) { calls.push_back("SetDestination " + pointText(point)); }
// The base call must stay: without it the choice would be recorded but the ride's normal reaction
// would be lost.
void TestRide::rideChoice(PlayerCtrl* player) {
    calls.push_back("rideChoice " + nameOf(static_cast<engine::Component*>(player)));
    RideParent::rideChoice(player);
}
// The answer is 0 for any input, so a caller that uses the result gets no turn from this ride; the
// two arguments are seen only in the entry.
float TestRide::rotationInPlace(float turnAmount, float turnParcent) {
    calls.push_back(fmt::format("rotationInPlace {} {}", turnAmount, turnParcent));
    return 0;
}
// Neither speed call changes a speed; the value is only written down, as in "speedAdd 0.5".
void TestRide::speedAdd(float v) { calls.push_back(fmt::format("speedAdd {}", v)); }
void TestRide::speedSet(float v) { calls.push_back(fmt::format("speedSet {}", v)); }

void TestRide::describe(engine::Describer<TestRide>& d) { d.base<RideParent>(); }
QMR_REGISTER(TestRide);

// ---- TestCreature ----

void TestCreature::SetDestination(engine::Transform* target, bool drag) {
    // The bool is written as a word, as in "SetDestination Goal true".
    calls.push_back(fmt::format("SetDestination {} {}", nameOf(target), drag));
}
// Inside the body lookAtTran means the parameter, which hides the method of the same name.
void TestCreature::lookAtTran(engine::Transform* lookAtTran, ActionEvent* action) {
    calls.push_back(fmt::format("lookAtTran {} {}", nameOf(lookAtTran), nameOf(static_cast<engine::Component*>(action))));
}
void TestCreature::changePatrolTarget(engine::Transform* patrolTran, ActionEvent* patrolAction) {
    calls.push_back(fmt::format("changePatrolTarget {} {}", nameOf(patrolTran), nameOf(static_cast<engine::Component*>(patrolAction))));
}
// Keeps the target besides recording it, because getTargetTran answers from this field. The other
// commands of this kind leave nothing but their entry.
void TestCreature::setTargetTran(engine::Transform* target) {
    targetTran = target;
    calls.push_back("setTargetTran " + nameOf(target));
}

void TestCreature::describe(engine::Describer<TestCreature>& d) {
    d.base<GameObjectParent>();
    d.field("targetTran", &TestCreature::targetTran);
}
QMR_REGISTER(TestCreature);

// ---- TestCamReceiver ----

void TestCamReceiver::camRotateBefore() { calls.push_back("before"); }
// The flag is true when the action is not to end: true writes "after keep", false "after end".
void TestCamReceiver::camRotateAfter(bool notEndAction) { calls.push_back(notEndAction ? "after keep" : "after end"); }
void TestCamReceiver::setPlayer(engine::Transform* playerTran) {
    calls.push_back("player " + (playerTran ? playerTran->name() : std::string("none")));
}

// Describes no base and no fields, so scene data can place this receiver but has nothing to set on
// it.
void TestCamReceiver::describe(engine::Describer<TestCamReceiver>&) {}
QMR_REGISTER(TestCamReceiver);

// ---- door triggers and sensors ----

void TestChannelAction::action() { engine::log::info("{}", name()); }
// Going through the log gives several channel actions one common order, which separate lists could
// not show. A null target logs the action's name followed by "none".
void TestChannelAction::actionTarget(engine::Transform* target) { engine::log::info("{} {}", name(), nameOf(target)); }
void TestChannelAction::describe(engine::Describer<TestChannelAction>& d) { d.base<ActionEvent>(); }
QMR_REGISTER(TestChannelAction);

// ---- catches and traps ----

void TestCatch::trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) {
    // The kind is written by its enum name, so the text does not depend on the enum's numbers; a
    // catch without a force transform ends in "none".
    calls.push_back("catch " + std::string(engine::enumName(tag)) + " " +
                    (dirForceTran ? dirForceTran->gameObject().name() : std::string("none")));
}
void TestCatch::describe(engine::Describer<TestCatch>&) {}
QMR_REGISTER(TestCatch);

} // namespace qmr::test
