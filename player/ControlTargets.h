#pragma once
// What the input hub calls on the things it hands control to: gimmicks, selectable objects, rotate
// boxes, rides, playable creatures and the mirror twin. Only the operations the hub uses; the kinds
// themselves live with the gimmicks and creatures.
#include "math/Vector.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace engine {
class Transform;
}

namespace qmr {

class PlayerCtrl;
class ThrowItem;

/// Kind of a selectable object: how it takes drags and taps.
enum class SObjectType : int32_t { None = 0, Move = 1, AniRotate = 2, MoveBox = 3 };

constexpr auto enumEntries(SObjectType) {
    using S = SObjectType;
    return std::to_array<engine::EnumEntry<SObjectType>>(
        {{S::None, "None"}, {S::Move, "Move"}, {S::AniRotate, "AniRotate"}, {S::MoveBox, "MoveBox"}});
}

class EventObject {
public:
    virtual ~EventObject() = default;
    /// Turn towards the player and start the walk to it.
    virtual void movePointClick(engine::Transform* playerTran) = 0;
    /// Drop the gimmick's focus and selection.
    virtual void focusOut() = 0;
};

class EventObjectRotateBox : public virtual EventObject {
public:
    virtual void startPos(engine::Vector3 viewportPos) = 0;
    virtual void ingPos(engine::Vector3 viewportPos) = 0;
    virtual void endPos(engine::Vector3 viewportPos) = 0;
    virtual void focusOutAction() = 0;
    virtual void joyRotate(engine::Vector3 stick) = 0;
    virtual void joyRotateEnd(engine::Vector3 stick) = 0;
};

class EventObjectItem {
public:
    virtual ~EventObjectItem() = default;
    /// Hands the carried item to `target`; none is allowed.
    virtual void itemAction(ThrowItem* target) = 0;
};

/// Pushed gimmicks: a new push target.
class MoveGimmic {
public:
    virtual ~MoveGimmic() = default;
    virtual void moveBoxPosInput(engine::Transform* movePoint) = 0;
};

class SEventObject {
public:
    virtual ~SEventObject() = default;
    SObjectType sType = SObjectType::None;
    virtual void selectOn(PlayerCtrl* player) = 0;
    virtual void selectCancle() = 0;
    virtual void selectOff() = 0;
    virtual void optionCall(engine::Transform* target) = 0;
    virtual void SetDestination(engine::Vector3 point) = 0;
    virtual void startPos(engine::Vector3 point) = 0;
    virtual void ingPos(engine::Vector3 point) = 0;
    virtual void endPos(engine::Vector3 point) = 0;
};

class RideParent {
public:
    virtual ~RideParent() = default;
    virtual void rideChoice(PlayerCtrl* player) = 0;
    virtual void SetDestination(engine::Vector3 point) = 0;
    virtual void ResetPath() = 0;
};

class I_PlayableSet {
public:
    virtual ~I_PlayableSet() = default;
    virtual void SetDestination(engine::Transform* target, bool drag) = 0;
    virtual engine::Transform* getTransfrom() = 0;
};

/// A gimmick a ride can use: answers the point the ride walks to, zero when it moves the ride itself.
class ScorpionGimmick {
public:
    virtual ~ScorpionGimmick() = default;
    virtual engine::Vector3 tuch(engine::Transform* ride) = 0;
};

class RiderModel {
public:
    virtual ~RiderModel() = default;
    virtual void setRiderPlayer(PlayerCtrl* player) = 0;
};

/// The mirror twin: reflects a tapped point into its half of the stage.
class MirrorAgent {
public:
    virtual ~MirrorAgent() = default;
    virtual engine::Vector3 SetDestinationMirror(engine::Vector3 point) = 0;
};

} // namespace qmr
