#pragma once
// Gimmick kinds that add nothing to the base use: what they do lives in the graphs wired to their
// relay.
//
//   EventObjectPushObj ..... turns the player to face it on arrival, then only reports its phases
//   EventObjectActiveOnly .. only reports its phases
#include "gimmicks/EventObject.h"

namespace qmr {

/// Something the player pushes or presses: on arrival the player turns to face it (input locked
/// for the turn and its wait), then the relay's look-on phase runs.
class EventObjectPushObj : public EventObject {
public:
    void resetGimmic() override {}
    void resetPlayerIK() override {}

    static void describe(engine::Describer<EventObjectPushObj>& d);

protected:
    void eventTriggerAction() override;
    void lookOnChild() override {}
    void nextGimmickReadyChild(EventObject*) override {}
    bool endGimmickActionChild() override { return false; }
    bool endGimmickActionChild(EventObject*) override { return false; }
    void selectCancleChild() override {}
};

/// A gimmick with no step of its own: arrival, focus and release reach its relay and nothing else.
class EventObjectActiveOnly : public EventObject {
public:
    void resetGimmic() override {}
    void resetPlayerIK() override {}

    static void describe(engine::Describer<EventObjectActiveOnly>& d);

protected:
    void eventTriggerAction() override {}
    void lookOnChild() override {}
    void nextGimmickReadyChild(EventObject*) override {}
    bool endGimmickActionChild() override { return false; }
    bool endGimmickActionChild(EventObject*) override { return false; }
    void selectCancleChild() override {}
};

} // namespace qmr
