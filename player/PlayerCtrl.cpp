#include "player/PlayerCtrl.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {

engine::Transform* PlayerCtrl::getHipTran() const { return hip.get(); }

engine::Transform* PlayerCtrl::getBodyTran(PlayerBody bodyName) {
    size_t index = 0;
    switch (bodyName) {
    case PlayerBody::LeftHand: index = 0; break;
    case PlayerBody::RightHand: index = 1; break;
    case PlayerBody::Hip: index = 2; break;
    case PlayerBody::Head: index = 3; break;
    case PlayerBody::Spine: index = 4; break;
    case PlayerBody::PlayerPivot: return &transform();
    default: return nullptr;
    }
    if (index >= bodyTran.size()) {
        engine::log::info("{}: PlayerCtrl.bodyTran has {} entries; body part {} is entry {}", name(), bodyTran.size(),
                          static_cast<int>(bodyName), index);
        return nullptr;
    }
    return bodyTran[index].get();
}

void PlayerCtrl::describe(engine::Describer<PlayerCtrl>& d) {
    d.base<GameObjectParent>();
    d.field("hip", &PlayerCtrl::hip);
    d.field("bodyTran", &PlayerCtrl::bodyTran);
}
QMR_REGISTER(PlayerCtrl);

} // namespace qmr
