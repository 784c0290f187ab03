/*
 * Gives rideChoice a default that only logs, so kinds without boarding need not override it, and
 * lists the ride's type and three of its operations for reflection.
 */
#include "creatures/RideParent.h"

#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {

void RideParent::rideChoice(PlayerCtrl*) { engine::log::info("사용하지 않습니다"); }

void RideParent::describe(engine::Describer<RideParent>& d) {
    d.base<GameObjectParent>();
    d.field("rideType", &RideParent::rideType);
    d.method("setMovePointRide", &RideParent::setMovePointRide);
    d.method("cutting", &RideParent::cutting);
    d.method("ResetPath", &RideParent::ResetPath);
}
QMR_REGISTER(RideParent);

} // namespace qmr
