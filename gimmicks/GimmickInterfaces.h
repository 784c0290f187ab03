#pragma once
// The small interfaces that gimmicks, selectable objects, triggers and their receivers answer, so
// the input hub, the camera rig and action nodes can reach them without knowing their kinds.
//
// Index
//   CamRotate ............. told before and after a camera quarter turn
//   JoyPadInput, BtnType .. joypad buttons handed on by the input hub
//   ThrowItem ............. receivers of a carried item
//   GetIsCheck ............ whether a tap on the player may end the carried item's use
//   SMove ................. receivers of a tapped point for a selectable object
//   Item .................. a thing the player carries
//   TargetChanger ......... takes a new player and target transform
//   TriggerSendInTarget ... takes over what entered a trigger
//   MoveGimmic ............ a pushed gimmick that takes the tap marker as its target
//   ScorpionGimmick ....... a gimmick a ride walks to and strikes
//   RiderModel ............ a gimmick that keeps the player riding to it
#include "core/Ref.h"
#include "math/Vector.h"
#include "player/MoveStates.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace qmr {

class EventObject;
class EventObjectItem;
class PlayerCtrl;

/// Told by the camera rig around a 90-degree turn that an action asked for with this receiver.
class CamRotate {
public:
    virtual ~CamRotate() = default;
    /// Before the turn starts.
    virtual void camRotateBefore() = 0;
    /// After the turn has ended and the rig's quarter is updated; `notEndAction` keeps the use going.
    virtual void camRotateAfter(bool notEndAction) = 0;
    /// The player the turn is for; the camera-turn action hands it on.
    virtual void setPlayer(engine::Transform* playerTran) = 0;
};

/// Joypad buttons the input hub hands on. Kept with the interface that takes them.
enum class BtnType : int32_t { A = 0, B = 1, Menu = 2 };

constexpr auto enumEntries(BtnType) {
    return std::to_array<engine::EnumEntry<BtnType>>({{BtnType::A, "A"}, {BtnType::B, "B"}, {BtnType::Menu, "Menu"}});
}

class JoyPadInput {
public:
    virtual ~JoyPadInput() = default;
    /// A button press while the hub's stick drives `nowJoyState`; answers the state the hub takes next.
    virtual JoyState inputJoyBtn(BtnType btn, JoyState nowJoyState) = 0;
};

/// A receiver of a carried item: a character or an altar.
class ThrowItem {
public:
    virtual ~ThrowItem() = default;
    /// The gimmick that takes over the player when the item is handed over.
    virtual EventObject* getEventObject() = 0;
    /// Takes the item.
    virtual void throwing(EventObjectItem* item) = 0;
};

class GetIsCheck {
public:
    virtual ~GetIsCheck() = default;
    /// True while a tap on the player must not end the carried item's use.
    virtual bool getIsCheck() = 0;
};

/// Takes the world point tapped while a selectable object is in use.
class SMove {
public:
    virtual ~SMove() = default;
    virtual void SetDestinationMove(engine::Vector3 point) = 0;
};

/// A thing the player carries.
class Item {
public:
    virtual ~Item() = default;
    virtual engine::Transform* getTransform() = 0;
    virtual std::string getTag() = 0;
};

/// Takes a new player and a new target from the target-changing action.
class TargetChanger {
public:
    virtual ~TargetChanger() = default;
    virtual void playerChange(engine::Transform* target) = 0;
    virtual void targetChange(engine::Transform* target) = 0;
};

/// An action that takes over what entered a trigger.
class TriggerSendInTarget {
public:
    using TargetList = std::vector<engine::Ref<engine::Transform>>;

    virtual ~TriggerSendInTarget() = default;
    /// Replaces the action's targets by `targets`.
    virtual void setInTarget(const TargetList& targets) = 0;
    /// From now on the action works on a trigger's own list of who is inside, as it is when the
    /// action runs. The action only reads it; the handle expires with the trigger. A receiver that
    /// cannot follow a live list takes what is inside now.
    virtual void setInTarget(std::weak_ptr<const TargetList> shared) {
        if (std::shared_ptr<const TargetList> now = shared.lock()) setInTarget(*now);
    }
    /// Adds one target unless it is there already.
    virtual void setInTarget(engine::Transform* target) = 0;
};

/// A gimmick pushed or walked along by taps while it holds control.
class MoveGimmic {
public:
    virtual ~MoveGimmic() = default;
    /// The tap marker is the new target of the push.
    virtual void moveBoxPosInput(engine::Transform* movePointTran) = 0;
    virtual void stoping() = 0;
};

/// A gimmick a ride is sent to when the rider taps it.
class ScorpionGimmick {
public:
    virtual ~ScorpionGimmick() = default;
    /// Turns toward `ride`; answers where the ride should walk, or zero when the gimmick moves the
    /// ride itself.
    virtual engine::Vector3 tuch(engine::Transform* ride) = 0;
};

/// A gimmick that keeps the riding player.
class RiderModel {
public:
    virtual ~RiderModel() = default;
    virtual void setRiderPlayer(PlayerCtrl* player) = 0;
};

} // namespace qmr
