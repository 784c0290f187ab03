#pragma once
// Sensors that report what enters, stays in and leaves their volume to whoever registered
// callbacks (creatures use them as eyes and ears). The action sensor also runs action chains for
// admitted targets and hands its list of who is inside to the actions of its sendList; the two
// pass-through kinds report every collider.
//
// Index
//   TriggerEventBase ......... the callbacks, setTriggerESE
//   TriggerEventAction ....... door channels with callbacks, sendList
//   TriggerEventSendTarget ... pass-through
//   TriggerEventSendTrans .... pass-through
#include "gimmicks/EventTriggerDoor.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/GimmickInterfaces.h"
#include "core/Component.h"

#include <functional>
#include <vector>

namespace qmr {

/// Holds the enter, stay and exit callbacks; the kinds decide when to call them.
class TriggerEventBase : public engine::Behaviour {
public:
    using Callback = std::function<void(engine::Transform*)>;

    Callback visibleEnter;
    Callback visibleStay;
    Callback visibleExit;

    /// Replaces all three callbacks; an empty one clears that callback.
    void setTriggerESE(Callback enter, Callback stay, Callback exit);

    static void describe(engine::Describer<TriggerEventBase>& d);

protected:
    /// Calls `callback`, when set, with the toucher's transform; the tap marker is not reported.
    static void report(const Callback& callback, engine::Collider& other);
};

/// The door's channels for admitted targets, each followed by its callback. Before its first
/// frame every receiver of sendList is handed the sensor's own list of who is inside.
class TriggerEventAction : public TriggerEventBase, public GetPlayerTran, public TriggerChannels {
public:
    std::vector<engine::Ref<TriggerSendInTarget>> sendList;

    TriggerEventAction();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    /// The first target when the player is admitted automatically; the argument is not used.
    engine::Transform* getPlayerTrans(engine::Transform* trans) override;

    static void describe(engine::Describer<TriggerEventAction>& d);
};

/// Reports every collider that touches it, on every physics step for stay.
class TriggerEventSendTarget : public TriggerEventBase {
public:
    void onTriggerEnter(engine::Collider& other) override { report(visibleEnter, other); }
    void onTriggerStay(engine::Collider& other) override { report(visibleStay, other); }
    void onTriggerExit(engine::Collider& other) override { report(visibleExit, other); }

    static void describe(engine::Describer<TriggerEventSendTarget>& d);
};

/// Reports every collider that touches it, on every physics step for stay.
class TriggerEventSendTrans : public TriggerEventBase {
public:
    void onTriggerEnter(engine::Collider& other) override { report(visibleEnter, other); }
    void onTriggerStay(engine::Collider& other) override { report(visibleStay, other); }
    void onTriggerExit(engine::Collider& other) override { report(visibleExit, other); }

    static void describe(engine::Describer<TriggerEventSendTrans>& d);
};

} // namespace qmr
