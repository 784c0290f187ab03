#pragma once
// Base of the creatures the player boards or rides: the operations through which the input hub,
// action graphs and gimmicks drive a ride. Kinds answer every operation but rideChoice.
#include "frame/GameObjectParent.h"
#include "math/Vector.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

class PlayerCtrl;

enum class RiderType : int32_t { Scorpion = 0 };

constexpr auto enumEntries(RiderType) {
    return std::to_array<engine::EnumEntry<RiderType>>({{RiderType::Scorpion, "Scorpion"}});
}

class RideParent : public GameObjectParent {
public:
    RiderType rideType = RiderType::Scorpion;  // the cactus-cutting gimmick answers scorpions only

    /// Makes this ride the one the input hub steers; reached by name from action graphs.
    virtual void setMovePointRide() = 0;
    virtual void cutting() = 0;
    /// The ride's own steering step along `dir`.
    virtual void move(engine::Vector3 dir) = 0;
    /// Stops the ride's move.
    virtual void ResetPath() = 0;
    /// Sends the ride toward the world point.
    virtual void SetDestination(engine::Vector3 point) = 0;
    /// A tap on the ride in player mode. Boarding rides answer it; the base only logs.
    virtual void rideChoice(PlayerCtrl* player);
    virtual void rotation() = 0;
    /// One step of turning in place; answers the turn made, in degrees.
    virtual float rotationInPlace(float turnAmount, float turnParcent) = 0;

    static void describe(engine::Describer<RideParent>& d);

protected:
    RideParent() = default;
};

} // namespace qmr
