#pragma once
// Small concrete kinds of the gimmick and creature bases for tests. Each writes the calls it gets
// into `calls` ("name" or "name arg"), in order, so a test can check what reached it and when.
// Naming a kind in a test (world.get<TestGimmick>) links its scene-data registration in.
#include "actions/ActionEvent.h"
#include "actions/ActionMoving.h"
#include "creatures/CreatureInterfaces.h"
#include "creatures/RideParent.h"
#include "gimmicks/EventObject.h"
#include "gimmicks/EventObjectRotateBox.h"
#include "gimmicks/EventTrigger.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/SEventObject.h"
#include "gimmicks/TrapCatch.h"

#include <string>
#include <vector>

namespace qmr::test {

/// "x,y,z" with the shortest exact float text, for call records.
std::string pointText(engine::Vector3 p);

/// A gimmick whose hooks only record; end hooks answer `endAnswer`.
class TestGimmick : public EventObject, public MoveGimmic, public ScorpionGimmick, public RiderModel, public ThrowItem {
public:
    bool endAnswer = false;
    engine::Vector3 tuchAnswer;  // what tuch answers
    std::vector<std::string> calls;

    void resetGimmic() override;
    void resetPlayerIK() override;
    void moveBoxPosInput(engine::Transform* movePointTran) override;
    void stoping() override;
    engine::Vector3 tuch(engine::Transform* ride) override;
    void setRiderPlayer(PlayerCtrl* player) override;
    EventObject* getEventObject() override { return this; }
    void throwing(EventObjectItem* item) override;

    using EventObject::lookOn;
    using EventObject::playerIKName;
    using EventObject::startLookAtMe;

    static void describe(engine::Describer<TestGimmick>& d);

protected:
    void eventTriggerAction() override;
    void lookOnChild() override;
    void nextGimmickReadyChild(EventObject* eventObject) override;
    bool endGimmickActionChild() override;
    bool endGimmickActionChild(EventObject* eventObject) override;
    void selectCancleChild() override;
};

/// A rotating piece that records the hub's drags and stick turns.
class TestRotateBox : public EventObjectRotateBox {
public:
    std::vector<std::string> calls;

    void startPos(engine::Vector3 point) override;
    void ingPos(engine::Vector3 point) override;
    void endPos(engine::Vector3 point) override;
    void focusOutAction() override;
    void joyRotate(engine::Vector3 stick) override;
    void joyRotateEnd(engine::Vector3 stick) override;
    void resetGimmic() override { calls.push_back("resetGimmic"); }
    void resetPlayerIK() override { calls.push_back("resetPlayerIK"); }

    static void describe(engine::Describer<TestRotateBox>& d);

protected:
    void eventTriggerAction() override { calls.push_back("eventTriggerAction"); }
    void lookOnChild() override {}
    void nextGimmickReadyChild(EventObject*) override {}
    bool endGimmickActionChild() override { return false; }
    bool endGimmickActionChild(EventObject*) override { return false; }
    void selectCancleChild() override {}
};

/// A selectable object that records each phase it enters, then runs it as the base does.
class TestSItem : public SEventObject {
public:
    std::vector<std::string> calls;

    void selectOnAction() override;
    void selectCancleAction() override;
    void selectOffAction() override;
    void optionAction() override;
    void startAction() override;
    void endAction() override;
    void lookAction() override;
    void inputEndAction() override;

    static void describe(engine::Describer<TestSItem>& d);
};

/// A receiver of a selectable object's tapped points that records each ("SetDestinationMove x,y,z").
class TestSMove : public GameObjectParent, public SMove {
public:
    std::vector<std::string> calls;
    void SetDestinationMove(engine::Vector3 point) override;
    static void describe(engine::Describer<TestSMove>& d);
};

/// A child trigger that records its closing.
class TestTrigger : public EventTrigger {
public:
    std::vector<std::string> calls;
    void closeTrigger() override;
    void resetTrigger() override;
    static void describe(engine::Describer<TestTrigger>& d);
};

/// An action node that records how it is run: plain, by a sender with a phase, touch phases and
/// pad buttons (answering `joyAnswer`), stops and resets.
class TestAction : public ActionEvent {
public:
    JoyState joyAnswer = JoyState::Idle;
    std::vector<std::string> calls;

    using ActionEvent::action;
    void action() override;
    void action(engine::Object* sender, int actionType) override;
    void reset() override;
    JoyState inputJoyBtn(int btn, JoyState nowJoyState, engine::Transform* option) override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    void endPos(engine::Vector3 pos) override;
    void focusOutAction() override;
    void actionStop() override;

    static void describe(engine::Describer<TestAction>& d);
};

/// A gimmick's walk-to-trigger mover that records its starts instead of walking.
class TestMoving : public ActionMoving {
public:
    std::vector<std::string> calls;

    using ActionMoving::action;
    void action() override { calls.push_back("action"); }

    static void describe(engine::Describer<TestMoving>& d);
};

/// A ride that records what the hub sends it; rideChoice records, then logs as the base does.
class TestRide : public RideParent, public ISpeedChanger {
public:
    std::vector<std::string> calls;

    void setMovePointRide() override { calls.push_back("setMovePointRide"); }
    void cutting() override { calls.push_back("cutting"); }
    void move(engine::Vector3 dir) override;
    void ResetPath() override { calls.push_back("ResetPath"); }
    void SetDestination(engine::Vector3 point) override;
    void rideChoice(PlayerCtrl* player) override;
    void rotation() override { calls.push_back("rotation"); }
    float rotationInPlace(float turnAmount, float turnParcent) override;
    void speedAdd(float v) override;
    void speedSet(float v) override;

    static void describe(engine::Describer<TestRide>& d);
};

/// A playable creature and command target that records every command.
class TestCreature : public GameObjectParent,
                     public I_PlayableSet,
                     public I_LookAtSet,
                     public I_PatrolSet,
                     public I_AIStateChange,
                     public ITargetChanger,
                     public ResetActionTAG {
public:
    std::vector<std::string> calls;
    engine::Ref<engine::Transform> targetTran;

    void SetDestination(engine::Transform* target, bool drag) override;
    void SetRideNew() override { calls.push_back("SetRideNew"); }
    engine::Transform* getTransfrom() override { return &transform(); }
    void lookAtTran(engine::Transform* lookAtTran, ActionEvent* action) override;
    void changePatrolTarget(engine::Transform* patrolTran, ActionEvent* patrolAction) override;
    void changeState(const std::string& nextStateStr) override { calls.push_back("changeState " + nextStateStr); }
    void setTargetTran(engine::Transform* target) override;
    engine::Transform* getTargetTran() override { return targetTran.get(); }
    void sendTag(const std::string& tag) override { calls.push_back("sendTag " + tag); }

    static void describe(engine::Describer<TestCreature>& d);
};

/// Asks the camera rig for turns: records "before", "after end" or "after keep", and "player <name>".
class TestCamReceiver : public engine::Behaviour, public CamRotate {
public:
    std::vector<std::string> calls;
    void camRotateBefore() override;
    void camRotateAfter(bool notEndAction) override;
    void setPlayer(engine::Transform* playerTran) override;
    static void describe(engine::Describer<TestCamReceiver>& d);
};

// ---- door triggers and sensors ----

/// A channel action: logs "<name>" when run plain and "<name> <target>" when run for a target.
class TestChannelAction : public ActionEvent {
public:
    using ActionEvent::action;
    void action() override;
    void actionTarget(engine::Transform* target) override;
    static void describe(engine::Describer<TestChannelAction>& d);
};

// ---- catches and traps ----

/// A catch receiver that records "catch <kind> <force transform's object or none>".
class TestCatch : public engine::Behaviour, public TrapCatch {
public:
    std::vector<std::string> calls;
    void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) override;
    static void describe(engine::Describer<TestCatch>& d);
};

} // namespace qmr::test
