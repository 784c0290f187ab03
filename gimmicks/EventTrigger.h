#pragma once
// The child trigger of a gimmick: the spot the gimmick's mover walks the player to, and a trigger
// volume whose kinds react to what enters, stays and leaves. On creation each trigger finds the
// gimmick that owns it (this object or an ancestor).
//
// Index
//   base ........ EventTrigger (parentEventObj, noneParent, resetTrigger, closeTrigger)
//   kinds ....... EventTriggerBox (the plain walk target)
#include "core/Ref.h"
#include "frame/GameObjectParent.h"

namespace engine {
class BoxCollider;
class Collider;
}

namespace qmr {

class EventObject;

/// The tap marker (tagged "MovePoint") touches volumes as it moves; every trigger and sensor
/// handler ignores it through this one check.
bool isTapMarker(const engine::Collider& entrant);

class EventTrigger : public GameObjectParent {
public:
    engine::Ref<EventObject> parentEventObj;  // the owning gimmick, looked up on creation
    bool noneParent = false;                  // the lookup found none

    /// The base step every kind runs first: looks up the owning gimmick.
    void awake() override;

    /// Reopens the trigger after its gimmick is reset.
    virtual void resetTrigger() = 0;
    /// Called when focus leaves the gimmick.
    virtual void closeTrigger() = 0;

    static void describe(engine::Describer<EventTrigger>& d);

protected:
    EventTrigger() = default;
};

/// The plain walk target of most gimmicks. The player leaving it clears `isTrigger`; nothing reads
/// `isTrigger`, `maxRange` or `isDebug`: they are kept for scenes.
class EventTriggerBox : public EventTrigger {
public:
    bool isTrigger = false;
    float maxRange = 0.02f;
    bool isDebug = false;
    engine::Ref<engine::BoxCollider> collider;  // its own box collider, found on creation

    void awake() override;
    void onTriggerExit(engine::Collider& other) override;
    void resetTrigger() override { isTrigger = true; }
    void closeTrigger() override { isTrigger = false; }

    static void describe(engine::Describer<EventTriggerBox>& d);
};

} // namespace qmr
