/*
 * Lists the members of the two animator request records for the reflection layer, each under its
 * own name; an AnimatorCtrl reaches its AniParameter rows through the aniParameter list, so the
 * two descriptions nest.
 */
#include "player/AnimationRecords.h"

#include "player/AnimationManager.h"
#include "reflect/Describer.h"

namespace qmr {

void AniParameter::describe(engine::Describer<AniParameter>& d) {
    d.field("type", &AniParameter::type);
    d.field("name", &AniParameter::name);
    d.field("valueBool", &AniParameter::valueBool);
    d.field("valueFloat", &AniParameter::valueFloat);
    d.field("valueInt", &AniParameter::valueInt);
    d.field("changer", &AniParameter::changer);
}

void AnimatorCtrl::describe(engine::Describer<AnimatorCtrl>& d) {
    d.field("target", &AnimatorCtrl::target);
    d.field("aniParameter", &AnimatorCtrl::aniParameter);
}

} // namespace qmr
