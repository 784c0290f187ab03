/*
 * Bends bone transforms toward targets and can take its own work back again. The base class wraps
 * each derived solver: solveIK gathers the bones, rewinds those still holding its last result,
 * runs solve, then notes what was written for the next rewind. Derived classes supply the bone
 * list and the turning, where turnToward aims single bones and reach drives a chain's tip to a
 * point. Every bone that solve turns must also come from collectBones, or its turns would pile up
 * from frame to frame.
 */
#include "anim/IKSolvers.h"

#include "anim/AnimatorSystem.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void collect(const std::vector<Ref<Transform>>& bones, std::vector<Transform*>& out) {
    for (const Ref<Transform>& b : bones)
        if (Transform* t = b.get()) out.push_back(t);
}

// Turns `bone` so its forward points more toward `goal`, by `w` (0 to 1) of the turn, less the clamp.
void turnToward(Transform& bone, Vector3 goal, float w, float clamp, int smoothing) {
    // Written as a negation so that a NaN weight also stops here.
    if (!(w > 0)) return;
    const Vector3 dir = goal - bone.position();
    if (dir.sqrMagnitude() < 1e-10f) return;
    const Quaternion q = Quaternion::fromToRotation(bone.forward(), dir);
    float s = Quaternion::angle(Quaternion::identity(), q) / 180.0f;
    // A 90 degree turn gives s = 0.5, which smoothstep leaves at 0.5, so clamp 0.5 and w 1 make
    // share 0.75 and the bone turns 67.5 degrees. At 45 degrees s falls from 0.25 to about 0.16
    // and then 0.07 in two rounds, so small turns are hardly cut.
    for (int i = 0; i < smoothing; ++i) s = s * s * (3 - 2 * s);
    const float share = mathf::clamp01(w) * (1 - mathf::clamp01(clamp) * s);
    if (share > 0) bone.setRotation(Quaternion::slerp(Quaternion::identity(), q, share) * bone.rotation());
}

// Cyclic coordinate descent of `chain` (root to tip) toward `goal`, mixed by `weight`.
void reach(const std::vector<Ref<Transform>>& bones, Vector3 goal, float weight, int iterations, float tolerance) {
    // Kept between solves: the frame runs on one thread and a solve calls nothing outside.
    static std::vector<Transform*> chain;
    static std::vector<Quaternion> unsolved;
    chain.clear();
    unsolved.clear();
    collect(bones, chain);
    if (!(weight > 0) || chain.size() < 2) return;
    for (Transform* t : chain) unsolved.push_back(t->localRotation());
    Transform& tip = *chain.back();
    for (int it = 0; it < iterations; ++it) {
        // Starts at the bone before the tip and works back to the root; the tip itself is not
        // turned, since that cannot move it. For four bones i runs 2, 1, 0. Positions are read
        // afresh each time because every turn moves the tip.
        for (size_t i = chain.size() - 1; i-- > 0;) {
            Transform& bone = *chain[i];
            const Vector3 toTip = tip.position() - bone.position();
            const Vector3 toGoal = goal - bone.position();
            if (toTip.sqrMagnitude() < 1e-10f || toGoal.sqrMagnitude() < 1e-10f) continue;
            bone.setRotation(Quaternion::fromToRotation(toTip, toGoal) * bone.rotation());
        }
        // Tested after a whole sweep, so a positive iteration count gives at least one sweep even
        // when the tip starts on the goal.
        if ((tip.position() - goal).magnitude() <= tolerance) break;
    }
    if (weight >= 1) return;
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->setLocalRotation(Quaternion::slerp(unsolved[i], chain[i]->localRotation(), weight));
}

} // namespace

// ---- IKSolver ----

IKSolver::~IKSolver() = default;

void IKSolver::onEnable() { AnimatorSystem::current().add(*this); }

// Uses tryCurrent so that going off without an engine still restores the bones. Clearing pose_
// makes the next enable start from the bones as they then are.
void IKSolver::onDisable() {
    if (AnimatorSystem* s = AnimatorSystem::tryCurrent()) s->remove(*this);
    restore();
    pose_.clear();
}

void IKSolver::restore() {
    for (const Pose& p : pose_) {
        auto* t = dynamic_cast<Transform*>(detail::lookup(p.bone));
        if (t && t->localRotation() == p.written) t->setLocalRotation(p.unsolved);
    }
}

void IKSolver::solveIK() {
    bones_.clear();
    collectBones(bones_);
    std::vector<Pose>& pose = nextPose_;
    pose.clear();
    for (Transform* t : bones_) {
        const auto was = std::find_if(pose_.begin(), pose_.end(), [t](const Pose& p) { return p.bone == t->id(); });
        // Without this rewind each solve would start from the last one's result and the turns
        // would add up. It also runs at weight 0, which is how the bones return to the unsolved
        // pose once the weight drops.
        if (was != pose_.end() && t->localRotation() == was->written) t->setLocalRotation(was->unsolved);
        pose.push_back({t->id(), t->localRotation(), {}});
    }
    solve();
    for (size_t i = 0; i < bones_.size(); ++i) pose[i].written = bones_[i]->localRotation();
    pose_.swap(nextPose_);
}

// ---- HeadLookAtIK ----

HeadLookAtIK::~HeadLookAtIK() = default;

void HeadLookAtIK::collectBones(std::vector<Transform*>& out) const {
    collect(spine, out);
    if (Transform* h = head.get()) out.push_back(h);
    collect(eyes, out);
}

void HeadLookAtIK::solve() {
    const Transform* goal = target.get();
    if (!goal || !(weight > 0)) return;
    const Vector3 at = goal->position();
    const float w = mathf::clamp01(weight);
    for (size_t i = 0; i < spine.size(); ++i) {
        Transform* bone = spine[i].get();
        if (!bone) continue;
        // Null slots count toward the place too. With three slots it is 0, 0.5 and 1; a curve
        // value of 0.65 at 0.5, bodyWeight 0.5 and weight 1 give the middle bone 0.325.
        const float place = spine.size() > 1 ? static_cast<float>(i) / static_cast<float>(spine.size() - 1) : 1.0f;
        turnToward(*bone, at, w * bodyWeight * spineWeightCurve.evaluate(place), clampWeight, clampSmoothing);
    }
    // The head and then the eyes follow the spine, because turning a parent carries its children
    // along and each aim is measured from where the bone now points.
    if (Transform* h = head.get()) turnToward(*h, at, w * headWeight, clampWeightHead, clampSmoothing);
    for (const Ref<Transform>& e : eyes)
        if (Transform* eye = e.get()) turnToward(*eye, at, w * eyesWeight, clampWeightEyes, clampSmoothing);
}

void HeadLookAtIK::describe(Describer<HeadLookAtIK>& d) {
    d.field("target", &HeadLookAtIK::target);
    d.field("weight", &HeadLookAtIK::weight);
    d.field("bodyWeight", &HeadLookAtIK::bodyWeight);
    d.field("headWeight", &HeadLookAtIK::headWeight);
    d.field("eyesWeight", &HeadLookAtIK::eyesWeight);
    d.field("clampWeight", &HeadLookAtIK::clampWeight);
    d.field("clampWeightHead", &HeadLookAtIK::clampWeightHead);
    d.field("clampWeightEyes", &HeadLookAtIK::clampWeightEyes);
    d.field("clampSmoothing", &HeadLookAtIK::clampSmoothing);
    d.field("spineWeightCurve", &HeadLookAtIK::spineWeightCurve);
    d.field("spine", &HeadLookAtIK::spine);
    d.field("head", &HeadLookAtIK::head);
    d.field("eyes", &HeadLookAtIK::eyes);
}
QMR_REGISTER(HeadLookAtIK);

// ---- FullBodyIK ----

void IKEffector::describe(Describer<IKEffector>& d) {
    d.field("target", &IKEffector::target);
    d.field("positionWeight", &IKEffector::positionWeight);
    d.field("bones", &IKEffector::bones);
}

FullBodyIK::~FullBodyIK() = default;

void FullBodyIK::collectBones(std::vector<Transform*>& out) const {
    collect(leftHandEffector.bones, out);
    collect(rightHandEffector.bones, out);
}

void FullBodyIK::solve() {
    for (const IKEffector* e : {&leftHandEffector, &rightHandEffector})
        if (const Transform* goal = e->target.get())
            reach(e->bones, goal->position(), mathf::clamp01(e->positionWeight), iterations, 0.001f);
}

void FullBodyIK::describe(Describer<FullBodyIK>& d) {
    d.field("leftHandEffector", &FullBodyIK::leftHandEffector);
    d.field("rightHandEffector", &FullBodyIK::rightHandEffector);
    d.field("iterations", &FullBodyIK::iterations);
}
QMR_REGISTER(FullBodyIK);

// ---- CCDIK ----

CCDIK::~CCDIK() = default;

// Infinity and NaN both become 0, where a plain clamp would turn infinity into 1.
void CCDIK::setIKPositionWeight(float w) { IKPositionWeight = std::isfinite(w) ? mathf::clamp01(w) : 0.0f; }

void CCDIK::collectBones(std::vector<Transform*>& out) const { collect(bones, out); }

void CCDIK::solve() {
    // Clamped again, as the public field can be set without the setter.
    if (const Transform* goal = target.get())
        reach(bones, goal->position(), mathf::clamp01(IKPositionWeight), maxIterations, tolerance);
}

void CCDIK::describe(Describer<CCDIK>& d) {
    d.field("target", &CCDIK::target);
    d.field("IKPositionWeight", &CCDIK::IKPositionWeight);
    d.field("bones", &CCDIK::bones);
    d.field("maxIterations", &CCDIK::maxIterations);
    d.field("tolerance", &CCDIK::tolerance);
}
QMR_REGISTER(CCDIK);

} // namespace engine
