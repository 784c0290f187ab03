#include "player/FollowCam.h"

#include "anim/Animator.h"
#include "reflect/Describer.h"

namespace qmr {

engine::Ref<FollowCam> FollowCam::instens;

void FollowCam::awake() { instens = this; }

void FollowCam::onDestroy() {
    if (instens == this) instens.reset();
}

namespace {

void setSlowEffect(const FollowCam& rig, bool on) {
    // The camera is a child of the rig; a rig without an animated camera has no slow look.
    if (engine::Animator* camAni = rig.gameObject().getComponentInChildren<engine::Animator>()) camAni->setBool("SlowEffect", on);
}

} // namespace

void FollowCam::slowEffectOn() { setSlowEffect(*this, true); }

void FollowCam::slowEffectOff() { setSlowEffect(*this, false); }

void FollowCam::describe(engine::Describer<FollowCam>& d) {
    d.base<GameObjectParent>();
    d.state("turning", &FollowCam::turning);
    d.method("slowEffectOn", &FollowCam::slowEffectOn);
    d.method("slowEffectOff", &FollowCam::slowEffectOff);
}
QMR_REGISTER(FollowCam);

} // namespace qmr
