#pragma once
// The playable character. Other components ask it for its body transforms.
#include "core/Ref.h"
#include "core/Transform.h"
#include "frame/GameObjectParent.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qmr {

/// Body parts other components ask the player for.
enum class PlayerBody : int32_t {
    Head = 0,
    LeftHand = 1,
    RightHand = 2,
    Hip = 3,
    Spine = 4,
    PlayerPivot = 5,
};

constexpr auto enumEntries(PlayerBody) {
    using B = PlayerBody;
    return std::to_array<engine::EnumEntry<PlayerBody>>({{B::Head, "Head"},
                                                          {B::LeftHand, "LeftHand"},
                                                          {B::RightHand, "RightHand"},
                                                          {B::Hip, "Hip"},
                                                          {B::Spine, "Spine"},
                                                          {B::PlayerPivot, "PlayerPivot"}});
}

class PlayerCtrl : public GameObjectParent {
public:
    engine::Ref<engine::Transform> hip;                    // the hip bone
    std::vector<engine::Ref<engine::Transform>> bodyTran;  // left hand, right hand, hip, head, spine

    engine::Transform* getHipTran() const;
    /// The transform of `bodyName`; null for a value outside PlayerBody or a missing entry.
    engine::Transform* getBodyTran(PlayerBody bodyName);

    static void describe(engine::Describer<PlayerCtrl>& d);
};

} // namespace qmr
