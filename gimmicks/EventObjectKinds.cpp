/*
 * Gives one gimmick kind an arrival step that turns the player to face it, and registers two kinds
 * that describe nothing beyond EventObject.
 */
#include "gimmicks/EventObjectKinds.h"

#include "log/Log.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

namespace qmr {

void EventObjectPushObj::eventTriggerAction() {
    PlayerCtrl* player = playerCtrl.get();
    // Without a player the whole routine is skipped, including lookOn and the hand-over to
    // nextGimmick.
    if (!player) {
        engine::log::error("{}: EventObjectPushObj has no player to turn toward it", name());
        return;
    }
    startLookAtMe(&player->transform());
}

void EventObjectPushObj::describe(engine::Describer<EventObjectPushObj>& d) { d.base<EventObject>(); }
QMR_REGISTER(EventObjectPushObj);

void EventObjectActiveOnly::describe(engine::Describer<EventObjectActiveOnly>& d) { d.base<EventObject>(); }
QMR_REGISTER(EventObjectActiveOnly);

} // namespace qmr
