#include "anim/AnimationClip.h"

#include "math/Mathf.h"
#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
AnimationClip::~AnimationClip() = default;

void AnimationClip::checkLoaded(ReadContext& ctx) {
    if (length > 0) return;
    ctx.pushField("length");
    ctx.error("a clip lasts longer than 0 seconds, got " + mathf::toString(length));
    ctx.popField();
}

void AnimationClip::describe(Describer<AnimationClip>& d) {
    d.field("length", &AnimationClip::length);
    d.field("isLooping", &AnimationClip::isLooping);
    d.field("rootVelocity", &AnimationClip::rootVelocity);
    d.field("rootTurnSpeed", &AnimationClip::rootTurnSpeed);
}
QMR_REGISTER(AnimationClip);

} // namespace engine
