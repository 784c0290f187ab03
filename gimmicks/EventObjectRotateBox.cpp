/*
 * Lets a pad that reports Idle move on to turning this piece, while any other state passes through
 * as it came in.
 */
#include "gimmicks/EventObjectRotateBox.h"

#include "reflect/Describer.h"

namespace qmr {

JoyState EventObjectRotateBox::inputJoyBtn(BtnType btn, JoyState nowJoyState) {
    EventObject::inputJoyBtn(btn, nowJoyState);
    return nowJoyState == JoyState::Idle ? JoyState::RotateBox : nowJoyState;
}

void EventObjectRotateBox::describe(engine::Describer<EventObjectRotateBox>& d) { d.base<EventObject>(); }
QMR_REGISTER(EventObjectRotateBox);

} // namespace qmr
