#pragma once
// Player lookup for components that ask another object for the player.
namespace engine {
class Transform;
}

namespace qmr {

class GetPlayerTran {
public:
    virtual ~GetPlayerTran() = default;
    /// The player transform when `trans` is the asked object's own transform, else null.
    virtual engine::Transform* getPlayerTrans(engine::Transform* trans) = 0;
};

} // namespace qmr
