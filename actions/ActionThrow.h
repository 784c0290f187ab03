#pragma once
// Throws: action nodes that fly an object through the scene at the end of every frame and chain
// when the flight is over. Both step by the scaled frame time, so a flight freezes while time
// stands still.
//
// Index
//   ActionThrow ........... a straight, rising flight toward a target, speed along a curve, spin
//   ActionThrowBoomerang .. out along a curve to a target that may move, and back along its mirror
#include "actions/ActionEvent.h"
#include "actions/ChangerFloat.h"

namespace qmr {

/// Flies throwTran from where it stands toward targetTran along the line taken at the throw. The
/// rise `up` and the extra approach `forward` are spread over the distance; with isSpeedChanger the
/// speed follows speedChanger over the distance covered (its start and end scaled by `speed`), never
/// below 0.1. An object that starts on its target is put there at once; missing references are
/// logged and the chain goes on without a flight.
class ActionThrow : public ActionEvent {
public:
    engine::Ref<engine::Transform> throwTran;
    engine::Ref<engine::Transform> targetTran;
    float speed = 1;            // units per second along the line
    bool isSpeedChanger = false;
    ChangerFloat speedChanger;  // speed over the distance covered; the designer's values stay as set
    bool isRotate = false;
    float rotateSpeed = 0;      // degrees per second about the object's own vertical
    float forward = 0;          // extra horizontal approach over the whole flight
    float up = 0;               // rise over the whole flight
    bool isThrowUnActive = false;
    float dis = 0;              // run time: distance to the target at the throw
    engine::Vector3 dir;        // run time: object minus target at the throw
    bool isDebug = false;

    using ActionEvent::action;
    void action() override;
    void targetChange(engine::Transform* target) override { targetTran = target; }
    void playerChange(engine::Transform* target) override { throwTran = target; }
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionThrow>& d);

private:
    /// dir and dis for this throw.
    void checkValue();
    engine::Routine throwGo(ChangerFloat curve);
    void flightEnded(engine::Transform& thrown);
};

/// Flies model from where it is to target along a quadratic curve bent by rangeMargin, the end
/// following the target while it moves; unless isAttack it flies back along the mirrored curve to
/// where it was thrown from and gets its rotation back. Each leg takes speedTime / 2 seconds.
class ActionThrowBoomerang : public ActionEvent {
public:
    engine::Ref<engine::Transform> model;
    engine::Ref<engine::Transform> point;    // run time: marker at the target end, facing the starter
    engine::Ref<engine::Transform> starter;  // run time: marker at the throw origin
    engine::Ref<engine::Transform> target;
    engine::Vector3 rangeMargin;       // x sideways share, y height, z share along the point's forward
    engine::Vector3 targetCorrection;  // offset of the end in the point's own frame
    float speedTime = 0;               // seconds for both legs together
    bool leftThrow = true;
    bool isAttack = false;             // out only: the model stays at the target
    bool rotateLook = true;
    engine::Vector3 rotateCorrection;  // extra turn after facing, degrees about own axes
    bool modelSpin = false;
    float spinSpeed = 0;               // degrees per second about the model's own vertical
    engine::Vector3 pointLeft;         // run time: control points in world space
    engine::Vector3 pointRight;
    engine::Vector3 rotateRemember;    // run time: the model's local Euler angles at the throw

    /// Makes the two markers when missing.
    void awake() override;
    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionThrowBoomerang>& d);

private:
    /// Lays the path from `from` to `to`: markers, facing, control points.
    void calPoint(engine::Vector3 from, engine::Vector3 to);
    engine::Routine boomerangGo();
    /// Where the outward leg ends: the target, or the end last laid out once the target is gone.
    engine::Vector3 endPosition();
    bool loggedTargetGone = false;
};

} // namespace qmr
