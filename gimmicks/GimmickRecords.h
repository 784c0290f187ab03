#pragma once
// Small types of gimmicks that actions and the player keep in their fields.
#include "core/Ref.h"
#include "core/Transform.h"
#include "reflect/Describer.h"

#include <array>
#include <cstdint>
#include <string>

namespace qmr {

class ActionEvent;

/// A gimmick's phases as its event relay runs them; none names no phase.
enum class GimmickActionType : int32_t {
    none = 0,
    gimmickActiveOn = 1,
    gimmickActiveOff = 2,
    gimmickSelectOn = 3,
    gimmickSelectOff = 4,
    gimmickAction = 5,
    gimmickLookOn = 6,
    gimmickReady = 7,
    gimmickEnd = 8,
    camRotate = 9,
};

constexpr auto enumEntries(GimmickActionType) {
    using G = GimmickActionType;
    return std::to_array<engine::EnumEntry<GimmickActionType>>({{G::none, "none"},
                                                                 {G::gimmickActiveOn, "gimmickActiveOn"},
                                                                 {G::gimmickActiveOff, "gimmickActiveOff"},
                                                                 {G::gimmickSelectOn, "gimmickSelectOn"},
                                                                 {G::gimmickSelectOff, "gimmickSelectOff"},
                                                                 {G::gimmickAction, "gimmickAction"},
                                                                 {G::gimmickLookOn, "gimmickLookOn"},
                                                                 {G::gimmickReady, "gimmickReady"},
                                                                 {G::gimmickEnd, "gimmickEnd"},
                                                                 {G::camRotate, "camRotate"}});
}

/// Which action runs when `target` is tapped (a selectable object's options, the player's tagged actions).
struct STargetAction {
    engine::Ref<engine::Transform> target;
    engine::Ref<ActionEvent> action;
    std::string tag;  // shown in debug lines

    static void describe(engine::Describer<STargetAction>& d);
};

} // namespace qmr
