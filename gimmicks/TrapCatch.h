#pragma once
// Catches: a trap, trigger, action or creature attack tells whatever it caught, through the first
// TrapCatch receiver on the caught object, what kind of catch it was.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace engine {
class Transform;
}

namespace qmr {

/// The kind of catch. None is a test catch: the player does not end the run for it.
enum class GameOverType : int32_t { None = 0, Trap = 1, CobraBreak = 2, FadeOut = 3, OffGround = 4, Fire = 5, Stomp = 6 };

constexpr auto enumEntries(GameOverType) {
    using G = GameOverType;
    return std::to_array<engine::EnumEntry<GameOverType>>({{G::None, "None"},
                                                            {G::Trap, "Trap"},
                                                            {G::CobraBreak, "CobraBreak"},
                                                            {G::FadeOut, "FadeOut"},
                                                            {G::OffGround, "OffGround"},
                                                            {G::Fire, "Fire"},
                                                            {G::Stomp, "Stomp"}});
}

/// Everything a catch can reach: the player, gimmicks, creatures, the box-drag action. Receivers
/// ignore the kinds they do not answer.
class TrapCatch {
public:
    virtual ~TrapCatch() = default;
    /// `dirForceTran` is the transform the force came from, or null when the sender has none.
    virtual void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) = 0;
};

} // namespace qmr
