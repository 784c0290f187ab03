#include "player/FollowCam.h"

#include "reflect/Describer.h"

namespace qmr {

engine::Ref<FollowCam> FollowCam::instens;

void FollowCam::awake() { instens = this; }

void FollowCam::onDestroy() {
    if (instens == this) instens.reset();
}

void FollowCam::describe(engine::Describer<FollowCam>& d) {
    d.base<GameObjectParent>();
    d.state("turning", &FollowCam::turning);
}
QMR_REGISTER(FollowCam);

} // namespace qmr
