/*
 * Borrows the player's head look-at solver from enable to disable. onEnable finds the solver,
 * remembers its values and hands it this component's target and spine curve; lateUpdate then
 * writes the weights and clamps every frame; onDisable writes back the target, the curve and the
 * body, head, eye and clamp settings. The captured flag ties the three together: it is set once
 * the remembered values are real, and without it the other two methods do nothing.
 */
#include "player/PlayerLookAtIkCtrl.h"

#include "anim/IKSolvers.h"
#include "core/GameObject.h"
#include "frame/GameManager.h"
#include "log/Log.h"
#include "player/PlayerCtrl.h"

namespace qmr {

void PlayerLookAtIkCtrl::onEnable() {
    // Cleared first, so an early return below leaves lateUpdate and onDisable idle instead of
    // working with values from an earlier enable.
    captured = false;
    // An unset solver is looked up through the manager's player and then kept for later enables;
    // for a solver already set, the player is searched among its parents.
    if (!playerheadLookAt) {
        GameManager* manager = GameManager::instens.get();
        engine::Transform* p = manager ? manager->getPlayerTran() : nullptr;
        player = p ? p->gameObject().getComponent<PlayerCtrl>() : nullptr;
        if (PlayerCtrl* ctrl = player.get()) playerheadLookAt = ctrl->headLookAt;
    } else {
        player = playerheadLookAt->gameObject().getComponentInParent<PlayerCtrl>();
    }
    engine::HeadLookAtIK* solver = playerheadLookAt.get();
    if (!solver) {
        engine::log::error("{}: PlayerLookAtIkCtrl finds no head look-at solver of the player; nothing is overridden",
                           gameObject().name());
        return;
    }
    // Reading must come before writing, or the remembered target would be this component's own.
    // Target and spine curve are assigned just here, so changing them while enabled has no effect
    // until the next enable, whereas a changed weight arrives with the next unpaused lateUpdate.
    lookTargetRmb = solver->target;
    solver->target = lookTarget;
    weightRmb = solver->weight;
    body_weightRmb = solver->bodyWeight;
    head_weightRmb = solver->headWeight;
    eyes_weightRmb = solver->eyesWeight;
    clamp_weightRmb = solver->clampWeight;
    clamp_weight_HeadRmb = solver->clampWeightHead;
    clamp_weight_eyesRmb = solver->clampWeightEyes;
    clamp_SmoothingRmb = solver->clampSmoothing;
    spineWeightCurveRmb = solver->spineWeightCurve;
    solver->spineWeightCurve = spineWeightCurve;
    captured = true;
}

void PlayerLookAtIkCtrl::lateUpdate() {
    engine::HeadLookAtIK* solver = playerheadLookAt.get();
    // A pause or a missing lookTarget restores nothing; it just stops the writing.
    if (!captured || !solver || !lookTarget || isPause) return;
    solver->weight = weight;
    solver->bodyWeight = body_weight;
    solver->headWeight = head_weight;
    solver->eyesWeight = eyes_weight;
    solver->clampWeight = clamp_weight;
    solver->clampWeightHead = clamp_weight_Head;
    solver->clampWeightEyes = clamp_weight_eyes;
    solver->clampSmoothing = clamp_Smoothing;
}

void PlayerLookAtIkCtrl::onDisable() {
    // Only what onEnable took is put back.
    if (!captured) return;
    // Dropped before the solver is checked, so a repeated disable does nothing even when the
    // solver has gone.
    captured = false;
    engine::HeadLookAtIK* solver = playerheadLookAt.get();
    if (!solver) return;
    solver->target = lookTargetRmb;
    solver->bodyWeight = body_weightRmb;
    solver->headWeight = head_weightRmb;
    solver->eyesWeight = eyes_weightRmb;
    solver->clampWeight = clamp_weightRmb;
    solver->clampWeightHead = clamp_weight_HeadRmb;
    solver->clampWeightEyes = clamp_weight_eyesRmb;
    solver->clampSmoothing = clamp_SmoothingRmb;
    solver->spineWeightCurve = spineWeightCurveRmb;
    PlayerCtrl* ctrl = player.get();
    if (!ctrl) return;
    // A null remembered target skips the re-parenting, yet setFocus below still runs.
    if (engine::Transform* target = lookTargetRmb.get()) target->setParent(&ctrl->transform(), true);
    ctrl->setFocus(nullptr, "HeadIK", 0);
}

void PlayerLookAtIkCtrl::describe(engine::Describer<PlayerLookAtIkCtrl>& d) {
    d.field("isPause", &PlayerLookAtIkCtrl::isPause);
    d.field("weight", &PlayerLookAtIkCtrl::weight);
    d.field("body_weight", &PlayerLookAtIkCtrl::body_weight);
    d.field("head_weight", &PlayerLookAtIkCtrl::head_weight);
    d.field("eyes_weight", &PlayerLookAtIkCtrl::eyes_weight);
    d.field("clamp_weight", &PlayerLookAtIkCtrl::clamp_weight);
    d.field("clamp_weight_Head", &PlayerLookAtIkCtrl::clamp_weight_Head);
    d.field("clamp_weight_eyes", &PlayerLookAtIkCtrl::clamp_weight_eyes);
    d.field("clamp_Smoothing", &PlayerLookAtIkCtrl::clamp_Smoothing);
    d.field("spineWeightCurve", &PlayerLookAtIkCtrl::spineWeightCurve);
    d.field("playerheadLookAt", &PlayerLookAtIkCtrl::playerheadLookAt);
    d.field("player", &PlayerLookAtIkCtrl::player);
    d.field("lookTarget", &PlayerLookAtIkCtrl::lookTarget);
    d.state("lookTargetRmb", &PlayerLookAtIkCtrl::lookTargetRmb);
    d.state("weightRmb", &PlayerLookAtIkCtrl::weightRmb);
    d.state("body_weightRmb", &PlayerLookAtIkCtrl::body_weightRmb);
    d.state("head_weightRmb", &PlayerLookAtIkCtrl::head_weightRmb);
    d.state("eyes_weightRmb", &PlayerLookAtIkCtrl::eyes_weightRmb);
    d.state("clamp_weightRmb", &PlayerLookAtIkCtrl::clamp_weightRmb);
    d.state("clamp_weight_HeadRmb", &PlayerLookAtIkCtrl::clamp_weight_HeadRmb);
    d.state("clamp_weight_eyesRmb", &PlayerLookAtIkCtrl::clamp_weight_eyesRmb);
    d.state("clamp_SmoothingRmb", &PlayerLookAtIkCtrl::clamp_SmoothingRmb);
    d.state("spineWeightCurveRmb", &PlayerLookAtIkCtrl::spineWeightCurveRmb);
    d.state("captured", &PlayerLookAtIkCtrl::captured);
}
QMR_REGISTER(PlayerLookAtIkCtrl);

} // namespace qmr
