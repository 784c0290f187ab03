/*
 * Moves an object frame by frame in two ways: along a fixed line with a gradual rise, or out and
 * back on quadratic curves. In both, action() checks the references, works out the geometry and
 * starts a coroutine that writes a new position, waits a frame and repeats. The references are
 * looked up again after a wait, because the object may have been destroyed meanwhile. Every way
 * out of an action or its coroutine calls actionBase() once, so the chain goes on even when
 * nothing flew.
 */
#include "actions/ActionThrow.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {
namespace {

float frameStep() { return engine::Engine::current().time().deltaTime(); }

/// The quadratic Bezier point at t between a and b, bent toward c.
engine::Vector3 bezier(engine::Vector3 a, engine::Vector3 c, engine::Vector3 b, float t) {
    // The weights add up to 1: t = 0 gives a, t = 1 gives b, and t = 0.5 gives a/4 + c/2 + b/4, so
    // the curve leans toward c without reaching it. Mind that the control point is the second
    // argument.
    const float u = 1 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

/// Distances below this count as "already on the target": dividing by them would fling the object.
constexpr float onTargetDistance = 1e-4f;

/// The slowest a speed curve may fly the object, units per second.
constexpr float minimumSpeed = 0.1f;

} // namespace

// ---- ActionThrow ----

void ActionThrow::action() {
    // Both references must be tested before checkValue(), which dereferences them without a check
    // of its own.
    engine::Transform* thrown = throwTran.get();
    engine::Transform* aim = targetTran.get();
    if (!thrown || !aim) {
        engine::log::error("{}: ActionThrow has no {}; nothing is thrown", name(), thrown ? "targetTran" : "throwTran");
        actionBase();
        return;
    }
    // dis has to be fresh here: the test below keeps throwGo() from dividing by a distance of
    // almost 0.
    checkValue();
    if (dis < onTargetDistance) {
        // Nothing to cross: the flight is over where it starts.
        thrown->setPosition(aim->position());
        flightEnded(*thrown);
        return;
    }
    // The designer's curve stays as set, so every throw scales the same values anew.
    ChangerFloat curve = speedChanger;
    if (isSpeedChanger) {
        // The curve runs over distance instead of seconds, hence its time is dis. With speed 4, a
        // curve from 1 to 0.5 and 10 units to cross, the object starts at 4 units per second and
        // nears 2 as the covered distance approaches 10.
        curve.start *= speed;
        curve.end *= speed;
        curve.time = dis;
        curve.reFirstSetting();
    }
    startRoutine(throwGo(std::move(curve)));
}

void ActionThrow::checkValue() {
    // dir points from the target back to the object, so throwGo() subtracts it to approach.
    dir = throwTran->position() - targetTran->position();
    dis = dir.magnitude();
    if (isDebug) engine::log::info("계산이 완료됨{} dis{}", engine::toString(dir), dis);
}

// The curve is taken by value so that it lives in the coroutine's own frame; a reference to the
// local in action() would dangle after the first wait.
engine::Routine ActionThrow::throwGo(ChangerFloat curve) {
    engine::Vector3 p = throwTran->position();
    const engine::Vector3 n = dir.normalized();
    // Like n, this points away from the target and is subtracted below. Its height is cleared so
    // that `forward` acts on the ground plane only and the climb is left to n and `up`.
    engine::Vector3 f = n / dis * forward;
    f.y = 0;
    float flightSpeed = speed;
    float covered = 0;
    while (covered < dis) {
        engine::Transform* thrown = throwTran.get();
        if (!thrown) {
            engine::log::error("{}: the throwTran of ActionThrow is gone; the flight ends", name());
            actionBase();
            co_return;
        }
        const float dt = frameStep();
        p = p - (n * (dt * flightSpeed) + f * dt);
        if (isSpeedChanger) {
            // A curve that falls to 0 would hold the object in the air for good, and one that only
            // tends to 0 would never let it arrive: the flight never crawls slower than this.
            flightSpeed = std::max(curve.changeValue(covered), minimumSpeed);
        }
        // The rise follows the distance covered, so it adds up to `up` and stands still with time.
        const float step = dt * flightSpeed;
        // Each frame adds the share of `up` that matches its share of the way: with dis 10 and a
        // step of 0.1, one hundredth of `up`.
        p.y += up * step / dis;
        if (isDebug) engine::log::info("time : {}", covered);
        thrown->setPosition(p);
        if (isRotate) thrown->rotate({0, rotateSpeed * dt, 0});
        covered += step;
        co_await vantleTooth::WaitFrame();
    }
    // The loop condition looks only at the distance, so the object may have vanished during the
    // last wait and is tested once more.
    if (engine::Transform* thrown = throwTran.get()) flightEnded(*thrown);
    else {
        engine::log::error("{}: the throwTran of ActionThrow is gone; the flight ends", name());
        actionBase();
    }
}

void ActionThrow::flightEnded(engine::Transform& thrown) {
    // The object is switched off before the chain goes on, so the nodes that follow already find
    // it inactive.
    if (isThrowUnActive) thrown.gameObject().setActive(false);
    if (isDebug) engine::log::info("던지기 끝");
    actionBase();
}

// ---- ActionThrowBoomerang ----

void ActionThrowBoomerang::awake() {
    engine::Scene& scene = gameObject().scene();
    // A marker that is already set is kept; only an empty reference gets a new object in this
    // node's scene.
    if (!point) point = &scene.createObject("BoomerangPoint").transform();
    if (!starter) starter = &scene.createObject("BoomerangStarter").transform();
}

void ActionThrowBoomerang::action() {
    if (!model || !target || !point || !starter) {
        engine::log::error("{}: ActionThrowBoomerang has no {}; nothing is thrown", name(),
                           !model ? "model" : !target ? "target" : !point ? "point" : "starter");
        actionBase();
        return;
    }
    // Cleared for each throw, so a vanished target is logged once per flight although
    // endPosition() can be asked twice.
    loggedTargetGone = false;
    // This must be read before calPoint(), which may turn the model toward the target.
    rotateRemember = model->localEulerAngles();
    calPoint(model->position(), target->position());
    startRoutine(boomerangGo());
}

void ActionThrowBoomerang::calPoint(engine::Vector3 from, engine::Vector3 to) {
    starter->setPosition(from);
    point->setPosition(to);
    // The marker faces the starter first, because targetCorrection and the control points below
    // are given in its frame, where forward leads back to the thrower.
    point->lookAt(*starter);
    if (targetCorrection != engine::Vector3::zero()) point->setPosition(point->transformPoint(targetCorrection));
    if (engine::Transform* m = model.get(); m && rotateLook) {
        m->lookAt(*point);
        if (rotateCorrection != engine::Vector3::zero()) m->rotate(rotateCorrection);
    }
    const float d = engine::distance(starter->position(), point->position());
    const float sx = d * rangeMargin.x;
    const float sz = d * rangeMargin.z;
    const float leftY = leftThrow ? rangeMargin.y : -rangeMargin.y;
    // With d 10, rangeMargin (0.3, 1, 0.5), leftThrow set and an unscaled marker, the left point
    // is (3, 1, 5) and the right (-3, -1, 5) in the marker's frame. Without leftThrow both heights
    // change sign, so the outward leg bends by +rangeMargin.y either way and the return by the
    // opposite.
    pointLeft = point->transformPoint({sx, leftY, sz});
    pointRight = point->transformPoint({-sx, -leftY, sz});
}

engine::Vector3 ActionThrowBoomerang::endPosition() {
    if (engine::Transform* t = target.get()) return t->position();
    if (!loggedTargetGone) {
        engine::log::error("{}: the target of ActionThrowBoomerang is gone; the flight ends where it was last seen", name());
        loggedTargetGone = true;
    }
    return point->position();
}

engine::Routine ActionThrowBoomerang::boomerangGo() {
    // Both legs share speedTime equally: with 2 seconds in all, a frame of 0.02 advances t by
    // 0.02.
    const float leg = speedTime * 0.5f;
    // A leg of no length is flown in one step.
    auto advance = [leg](float t) { return leg > 0 ? t + frameStep() / leg : 2.0f; };
    auto spin = [this](engine::Transform& m) {
        if (modelSpin) m.rotate({0, spinSpeed * frameStep(), 0});
    };
    auto modelGone = [this] {
        engine::log::error("{}: the model of ActionThrowBoomerang is gone; the flight ends", name());
        actionBase();
    };

    float t = 0;
    engine::Vector3 a = starter->position();
    // Start and bend are copied once, so a moving target shifts only the end of this leg. The
    // control points that calPoint() lays anew meanwhile serve the way back.
    engine::Vector3 c = leftThrow ? pointLeft : pointRight;
    while (t <= 1) {
        engine::Transform* m = model.get();
        if (!m) co_return modelGone();
        if (engine::Transform* aim = target.get(); aim && point->position() != aim->position())
            calPoint(starter->position(), aim->position());
        t = advance(t);
        // t is capped because the last step usually passes 1, which would carry the model beyond
        // the end of the curve.
        m->setPosition(bezier(a, c, point->position(), std::min(t, 1.0f)));
        spin(*m);
        co_await vantleTooth::WaitFrame();
    }
    if (!model) co_return modelGone();
    model->setPosition(endPosition());
    co_await vantleTooth::WaitFrame();
    // An attack ends here, so the model's remembered rotation is not put back.
    if (isAttack) {
        actionBase();
        co_return;
    }

    t = 0;
    if (!model) co_return modelGone();
    // The end is asked for again after the wait, so the return starts from where the target is
    // now.
    a = endPosition();
    c = leftThrow ? pointRight : pointLeft;
    while (t <= 1) {
        engine::Transform* m = model.get();
        if (!m) co_return modelGone();
        t = advance(t);
        m->setPosition(bezier(a, c, starter->position(), std::min(t, 1.0f)));
        spin(*m);
        co_await vantleTooth::WaitFrame();
    }
    if (!model) co_return modelGone();
    model->setPosition(starter->position());
    // The rotation is restored last, which undoes the facing and spin of the flight before the
    // chain goes on.
    model->setLocalEulerAngles(rotateRemember);
    actionBase();
}

// ---- descriptions ----

void ActionThrow::describe(engine::Describer<ActionThrow>& d) {
    d.base<ActionEvent>();
    d.field("throwTran", &ActionThrow::throwTran);
    d.field("targetTran", &ActionThrow::targetTran);
    d.field("speed", &ActionThrow::speed);
    d.field("isSpeedChanger", &ActionThrow::isSpeedChanger);
    d.field("speedChanger", &ActionThrow::speedChanger);
    d.field("isRotate", &ActionThrow::isRotate);
    d.field("rotateSpeed", &ActionThrow::rotateSpeed);
    d.field("forward", &ActionThrow::forward);
    d.field("up", &ActionThrow::up);
    d.field("isThrowUnActive", &ActionThrow::isThrowUnActive);
    // Values computed by a throw are described as state, the ones set beforehand as fields.
    d.state("dis", &ActionThrow::dis);
    d.state("dir", &ActionThrow::dir);
    d.field("isDebug", &ActionThrow::isDebug);
}
QMR_REGISTER(ActionThrow);

void ActionThrowBoomerang::describe(engine::Describer<ActionThrowBoomerang>& d) {
    d.base<ActionEvent>();
    d.field("model", &ActionThrowBoomerang::model);
    d.state("point", &ActionThrowBoomerang::point);
    d.state("starter", &ActionThrowBoomerang::starter);
    d.field("target", &ActionThrowBoomerang::target);
    d.field("rangeMargin", &ActionThrowBoomerang::rangeMargin);
    d.field("targetCorrection", &ActionThrowBoomerang::targetCorrection);
    d.field("speedTime", &ActionThrowBoomerang::speedTime);
    d.field("leftThrow", &ActionThrowBoomerang::leftThrow);
    d.field("isAttack", &ActionThrowBoomerang::isAttack);
    d.field("rotateLook", &ActionThrowBoomerang::rotateLook);
    d.field("rotateCorrection", &ActionThrowBoomerang::rotateCorrection);
    d.field("modelSpin", &ActionThrowBoomerang::modelSpin);
    d.field("spinSpeed", &ActionThrowBoomerang::spinSpeed);
    d.state("pointLeft", &ActionThrowBoomerang::pointLeft);
    d.state("pointRight", &ActionThrowBoomerang::pointRight);
    d.state("rotateRemember", &ActionThrowBoomerang::rotateRemember);
}
QMR_REGISTER(ActionThrowBoomerang);

} // namespace qmr
