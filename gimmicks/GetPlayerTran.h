#pragma once
// Player lookup: gimmicks, triggers and the stage frame answer which player a caller should use.
namespace engine {
class Transform;
}

namespace qmr {

class GetPlayerTran {
public:
    virtual ~GetPlayerTran() = default;
    /// The player as this object sees it when `trans` is the asking transform it answers to (a
    /// gimmick: its own transform), else null (a gimmick logs the refusal).
    virtual engine::Transform* getPlayerTrans(engine::Transform* trans) = 0;
};

} // namespace qmr
