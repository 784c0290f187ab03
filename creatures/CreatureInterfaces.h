#pragma once
// The small command interfaces through which action nodes and the input hub reach creatures
// without knowing their kinds.
//
// Index
//   I_PlayableSet ..... a creature the player steers while riding it
//   I_LookAtSet ....... turn in place toward a point, then run an action
//   I_PatrolSet ....... the next patrol point and what runs on arrival
//   I_AIStateChange ... a state requested by its name
//   ITargetChanger .... a new chase target
//   ResetActionTAG .... re-arm the entries that carry a tag
//   ISpeedChanger ..... add to or set a body's move speed
#include <string>

namespace engine {
class Transform;
}

namespace qmr {

class ActionEvent;

/// A ridden creature the input hub steers; preferred by the hub over the older ride base.
class I_PlayableSet {
public:
    virtual ~I_PlayableSet() = default;
    /// A tap or drag while riding: `target` is what the tap hit (the hub's marker for forced moves).
    virtual void SetDestination(engine::Transform* target, bool drag) = 0;
    /// Makes this creature the ridden body; the hub then steers it.
    virtual void SetRideNew() = 0;
    /// The transform that stands for the player while riding.
    virtual engine::Transform* getTransfrom() = 0;
};

class I_LookAtSet {
public:
    virtual ~I_LookAtSet() = default;
    /// Turns in place toward `lookAtTran`, then runs `action` (either may be null).
    virtual void lookAtTran(engine::Transform* lookAtTran, ActionEvent* action) = 0;
};

class I_PatrolSet {
public:
    virtual ~I_PatrolSet() = default;
    /// Where to walk when not chasing, and what runs on arrival (either may be null).
    virtual void changePatrolTarget(engine::Transform* patrolTran, ActionEvent* patrolAction) = 0;
};

class I_AIStateChange {
public:
    virtual ~I_AIStateChange() = default;
    /// Requests the state of that exact name (case matters), or of that number given as plain
    /// decimal digits; the creature's own loop changes state at its next step. A text that names
    /// none of its states changes nothing and logs an error naming the creature and the text.
    virtual void changeState(const std::string& nextStateStr) = 0;
};

class ITargetChanger {
public:
    virtual ~ITargetChanger() = default;
    virtual void setTargetTran(engine::Transform* target) = 0;
    virtual engine::Transform* getTargetTran() = 0;
};

class ResetActionTAG {
public:
    virtual ~ResetActionTAG() = default;
    /// Re-arms this creature's entries that carry `tag`.
    virtual void sendTag(const std::string& tag) = 0;
};

class ISpeedChanger {
public:
    virtual ~ISpeedChanger() = default;
    /// Adds `v` to the body's move speed.
    virtual void speedAdd(float v) = 0;
    /// Sets the body's move speed to `v`.
    virtual void speedSet(float v) = 0;
};

} // namespace qmr
