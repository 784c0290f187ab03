#pragma once
// A piece the player turns by dragging or with the stick once a lever or switch has handed it
// control. This is what the input hub drives; the turning and snapping belong to the piece kind.
#include "actions/ActionEvent.h"
#include "gimmicks/EventObject.h"
#include "math/Vector.h"

namespace qmr {

class EventObjectRotateBox : public EventObject, public MoveRotateGimmick {
public:
    /// A press that does not hit the player, in viewport units.
    void startPos(engine::Vector3 point) override = 0;
    /// Every frame while the pointer is held.
    void ingPos(engine::Vector3 point) override = 0;
    /// On release; the piece snaps to its nearest notch.
    void endPos(engine::Vector3 point) override = 0;
    /// The player character was tapped: the hub drops the piece.
    void focusOutAction() override = 0;
    /// Every frame while the stick drives the piece (stick direction on the ground plane).
    virtual void joyRotate(engine::Vector3 stick) = 0;
    /// The stick was released.
    virtual void joyRotateEnd(engine::Vector3 stick) = 0;

    /// The base's buttons; a pad in Idle moves on to turning this piece.
    JoyState inputJoyBtn(BtnType btn, JoyState nowJoyState) override;

    static void describe(engine::Describer<EventObjectRotateBox>& d);

protected:
    EventObjectRotateBox() = default;
};

} // namespace qmr
